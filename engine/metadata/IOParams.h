// The per-image parameter and metadata record every reader fills and every writer reads, and
// the progress record handed to each reader and writer with it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/NumericHelpers.h"
#include "engine/base/ProgressEvent.h"
#include "engine/metadata/ExifFields.h"
#include "engine/metadata/IOParamsOptions.h"
#include "engine/metadata/IptcList.h"
#include "engine/metadata/MarkerList.h"
#include "engine/metadata/RowColorSpace.h"
#include "engine/metadata/TagsHandler.h"
#include "platform/rtl/Lists.h"

class TMXORVBitmap;
class TMXORVICC;
class TMXORVImagingAnnot;
class TViewBitmapClient;

struct TMXORVProgressRec {
  TMXORVProgressEvent OnProgress;  // the IO component's DoProgress, or empty
  TObject* Sender = nullptr;
  Integer RowCounter = 0;
  Integer SecondCounter = 0;
  double PercentPerRow = 0;
  double SecondFactor = 0;
  TAbortingByte* Aborting = nullptr;  // the IO component's aborting byte

  bool IsAborting() const { return Aborting && *Aborting; }
  void SetAborting() const {
    if (Aborting) *Aborting = 1;
  }
  void Report(Integer Percent) const {
    if (OnProgress) OnProgress(Sender, Percent);
  }
};

class TIOParamsVals : public TObject, public TIOParamsOptions, public TExifFields {
 public:
  // Owner may be null: a free-standing record keeps its size and DPI 0 after SetDefaults.
  explicit TIOParamsVals(TViewBitmapClient* Owner);
  ~TIOParamsVals() override;
  TIOParamsVals(const TIOParamsVals&) = delete;
  TIOParamsVals& operator=(const TIOParamsVals&) = delete;

  void SetDefaults();
  // Clears the metadata before a read; sizes, options, palette and names keep their values.
  void ResetForLoad();
  void ResetExif();
  // Copies every field and object of Source; the owner stays.
  void Assign(const TIOParamsVals& Source);

  // Store the value, mirror it into the EXIF resolution and tell the owner's attached view.
  void SetDpiX(Integer Value);
  void SetDpiY(Integer Value);
  // The DPI becomes the truncated value; the EXIF field keeps it exactly.
  void SetExifXResolution(double Value);
  void SetExifYResolution(double Value);
  // Both write TiffOrientation and ExifOrientation.
  void SetTiffOrientation(Integer Value);
  void SetExifOrientation(Integer Value);
  void SetImageIndex(Integer Value);
  void SetImageCount(Integer Value);
  void SetThumbnailOnly(Byte Value);
  void SetRawExifThumbnailOnly(Byte Value) { RawExifThumbnailOnly = Value; }

  // Indexed EXIF arrays; an index outside the array raises std::out_of_range.
  void SetExifIsoSpeed(Integer Index, Integer Value) { ExifISOSpeedRatings.at(std::size_t(Index)) = Value; }
  Integer GetExifIsoSpeed(Integer Index) const { return ExifISOSpeedRatings.at(std::size_t(Index)); }
  void SetExifWhitePoint(Integer Index, double Value) { ExifWhitePoint.at(std::size_t(Index)) = Value; }
  double GetExifWhitePoint(Integer Index) const { return ExifWhitePoint.at(std::size_t(Index)); }
  void SetExifPrimaryChromaticities(Integer Index, double Value) {
    ExifPrimaryChromaticities.at(std::size_t(Index)) = Value;
  }
  double GetExifPrimaryChromaticities(Integer Index) const { return ExifPrimaryChromaticities.at(std::size_t(Index)); }
  void SetExifYCbCrCoefficients(Integer Index, double Value) { ExifYCbCrCoefficients.at(std::size_t(Index)) = Value; }
  double GetExifYCbCrCoefficients(Integer Index) const { return ExifYCbCrCoefficients.at(std::size_t(Index)); }
  void SetExifReferenceBlackWhite(Integer Index, double Value) {
    ExifReferenceBlackWhite.at(std::size_t(Index)) = Value;
  }
  double GetExifReferenceBlackWhite(Integer Index) const { return ExifReferenceBlackWhite.at(std::size_t(Index)); }

  // Created empty on first use; GetOutputICC opens a new one on the sRGB profile.
  TMXORVICC* GetInputICC();
  TMXORVICC* GetDefaultICC();
  TMXORVICC* GetOutputICC();
  TMXORVICC* InputICC() const { return inputICC_.get(); }
  TMXORVICC* OutputICC() const { return outputICC_.get(); }
  TMXORVICC* DefaultICC() const { return defaultICC_.get(); }
  void FreeInputICC();
  TMXORVImagingAnnot* GetImagingAnnot();
  TMXORVImagingAnnot* ImagingAnnot() const { return imagingAnnot_.get(); }

  Integer PaletteCount() const { return Integer(Palette.size()); }
  void FreePalette() { Palette.clear(); }

  TViewBitmapClient* Owner;
  TStringList GifComments;
  TMXORVMarkerList JpegMarkers;
  TStringList PngTextKeys;
  TStringList PngTextValues;
  TMXORVIPTCInfoList IptcInfo;
  TStringList PxmComments;
  // EXIF objects; the plain EXIF fields come from TExifFields.
  std::unique_ptr<TMXORVBitmap> ExifThumbnail;
  TMXORVTagsHandler ExifMakerNote;

 private:
  std::unique_ptr<TMXORVImagingAnnot> imagingAnnot_;
  std::unique_ptr<TMXORVICC> inputICC_;
  std::unique_ptr<TMXORVICC> outputICC_;
  std::unique_ptr<TMXORVICC> defaultICC_;
};

// The profiles of the record that a row conversion through it may use.
TRowColorProfiles RowColorProfilesOf(TIOParamsVals& Params);
