/*
 * Keeps one image's parameters and metadata in three parts: option values in the TIOParamsOptions
 * block, EXIF values in the TExifFields block, and lists, thumbnail, maker note, annotations and
 * ICC profiles as owned members. The setters keep linked fields in step (DPI with EXIF resolution,
 * every per-format image index, the two orientations) and pass DPI changes to the owner's attached
 * view. SetDefaults restores everything, ResetForLoad clears only what a read fills again, and
 * Assign copies a whole record. Annotations and profiles are made by their Get calls and freed by
 * a reset, so the plain accessors can return null.
 */
#include "engine/metadata/IOParams.h"

#include <ctime>

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/ExifBlock.h"
#include "engine/metadata/ICC.h"
#include "engine/metadata/ImagingAnnot.h"
#include "engine/viewbase/ViewBitmapClient.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Arith.h"

namespace {

// Today as the platform's date value: whole days since 30 December 1899, local time.
double Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The local offset is added before dividing by 86400, so the day changes at local midnight.
  // 25569 is the day value of 1 January 1970, so at time 0 with offset 0 the result is 25569.
  const Int64 seconds = Int64(now) + local.tm_gmtoff;
  return double(seconds / 86400 + 25569);
}

void CopyStringList(TStringList& Target, const TStringList& Source) {
  Target.Clear();
  for (int i = 0; i < Source.Count(); ++i) Target.Add(Source.Strings(i));
}

// Copies Source's profile into Target, made on demand; no source profile frees Target's.
void CopyProfile(std::unique_ptr<TMXORVICC>& Target, const TMXORVICC* Source) {
  if (!Source) {
    Target.reset();
    return;
  }
  if (!Target) Target = std::make_unique<TMXORVICC>();
  Target->Assign(*Source);
}

}  // namespace

TIOParamsVals::TIOParamsVals(TViewBitmapClient* Owner) : Owner(Owner) { SetDefaults(); }

TIOParamsVals::~TIOParamsVals() = default;

void TIOParamsVals::SetDefaults() {
  // The options block goes back to its initialisers first, and the steps below then overwrite
  // TgaDate, the sizes, DPI and indices. Without an owner, Width, Height, DpiX and DpiY stay 0.
  static_cast<TIOParamsOptions&>(*this) = TIOParamsOptions{};
  TgaDate = Today();
  if (Owner) {
    if (TBitmap* graphic = Owner->GetGraphic()) {
      Width = graphic->Width();
      Height = graphic->Height();
    }
    // These go through the setters, so the EXIF resolutions and any attached view follow.
    // ResetExif below then puts the EXIF fields back to their own defaults.
    SetDpiX(DefaultDpiX);
    SetDpiY(DefaultDpiY);
  }
  SetImageIndex(0);
  // The markers are cleared before ResetExif, so its marker scan finds nothing to delete.
  JpegMarkers.Clear();
  IptcInfo.Clear();
  GifComments.Clear();
  PngTextKeys.Clear();
  PngTextValues.Clear();
  PxmComments.Clear();
  ResetExif();
  imagingAnnot_.reset();
  inputICC_.reset();
  outputICC_.reset();
  defaultICC_.reset();
  XmpPacket.clear();
}

void TIOParamsVals::ResetForLoad() {
  IptcInfo.Clear();
  imagingAnnot_.reset();
  JpegMarkers.Clear();
  ResetExif();
  GifComments.Clear();
  PngTextKeys.Clear();
  PngTextValues.Clear();
  TiffDocumentName.clear();
  TiffImageDescription.clear();
  TiffPageName.clear();
  TgaDescriptor.clear();
  TgaAuthor.clear();
  TgaImageName.clear();
  PxmComments.Clear();
  XmpPacket.clear();
  // Only the input profile is dropped; the output and default profiles are kept across reads.
  inputICC_.reset();
}

void TIOParamsVals::ResetExif() {
  ExifPresent = 0;
  ExifThumbnail.reset();
  static_cast<TExifFields&>(*this) = TExifFields{};
  ExifMakerNote.Reset();
  // Only the first APP1 marker with an EXIF header is removed. The loop stops there because
  // deleting shifts the later indices.
  for (Integer i = 0; i < JpegMarkers.Count(); ++i) {
    if (JpegMarkers.GetMarker(i) == 0xE1 && IsExifHeader(JpegMarkers.GetData(i), JpegMarkers.GetSize(i))) {
      JpegMarkers.Delete(i);
      break;
    }
  }
}

void TIOParamsVals::Assign(const TIOParamsVals& Source) {
  if (&Source == this) return;
  // The warning count and code come from this record's own last JPEG read, so they are saved and
  // put back around the block copy.
  const Integer warningCount = JpegWarningCount, warningCode = JpegWarningCode;
  static_cast<TIOParamsOptions&>(*this) = Source;
  JpegWarningCount = warningCount;
  JpegWarningCode = warningCode;
  // Through the setters, so an attached view hears of them; the EXIF copy below then puts the
  // source's exact EXIF resolutions and orientation back.
  SetDpiX(Source.DpiX);
  SetDpiY(Source.DpiY);
  // Each call sets all six indices, so the last call wins. With the source's TiffPageIndex 3 and
  // CurImageIndex 0, every index here ends at 0.
  SetImageIndex(Source.TiffPageIndex);
  SetImageIndex(Source.GifFrameIndex);
  SetImageIndex(Source.DcxPageIndex);
  SetImageIndex(Source.IcoImageIndex);
  SetImageIndex(Source.CurImageIndex);
  SetTiffOrientation(Source.TiffOrientation);
  static_cast<TExifFields&>(*this) = Source;
  CopyStringList(GifComments, Source.GifComments);
  JpegMarkers.Assign(&Source.JpegMarkers);
  CopyStringList(PngTextKeys, Source.PngTextKeys);
  CopyStringList(PngTextValues, Source.PngTextValues);
  IptcInfo.Assign(&Source.IptcInfo);
  CopyStringList(PxmComments, Source.PxmComments);
  if (Source.imagingAnnot_)
    GetImagingAnnot()->Assign(Source.imagingAnnot_.get());
  else
    imagingAnnot_.reset();
  // A source without a thumbnail leaves this record's own thumbnail in place.
  if (Source.ExifThumbnail) {
    if (!ExifThumbnail) ExifThumbnail = std::make_unique<TMXORVBitmap>();
    ExifThumbnail->Assign(Source.ExifThumbnail.get());
  }
  // The maker note is copied as its raw stream and then read again, so its parsed directory
  // matches the copied bytes.
  ExifMakerNote.Stream->Clear();
  ExifMakerNote.Stream->CopyFrom(*Source.ExifMakerNote.Stream, 0);
  ExifMakerNote.ReadDirectory();
  CopyProfile(inputICC_, Source.inputICC_.get());
  CopyProfile(outputICC_, Source.outputICC_.get());
  CopyProfile(defaultICC_, Source.defaultICC_.get());
}

void TIOParamsVals::SetDpiX(Integer Value) {
  DpiX = Value;
  ExifXResolution = Value;
  if (Owner && Owner->AttachedMxOrvkCore()) Owner->AttachedMxOrvkCore()->SetDpiX(Value);
}

void TIOParamsVals::SetDpiY(Integer Value) {
  DpiY = Value;
  ExifYResolution = Value;
  if (Owner && Owner->AttachedMxOrvkCore()) Owner->AttachedMxOrvkCore()->SetDpiY(Value);
}

void TIOParamsVals::SetExifXResolution(double Value) {
  // SetDpiX also writes the truncated value into ExifXResolution, so the exact value must be
  // stored after it. For example, 299.7 gives DpiX 299 and ExifXResolution 299.7.
  SetDpiX(Integer(Trunc(Value)));
  ExifXResolution = Value;
}

void TIOParamsVals::SetExifYResolution(double Value) {
  SetDpiY(Integer(Trunc(Value)));
  ExifYResolution = Value;
}

void TIOParamsVals::SetTiffOrientation(Integer Value) {
  TiffOrientation = Value;
  ExifOrientation = Value;
}

void TIOParamsVals::SetExifOrientation(Integer Value) { SetTiffOrientation(Value); }

// One index serves every format: each per-format index field gets the same value.
void TIOParamsVals::SetImageIndex(Integer Value) {
  ImageIndex = Value;
  TiffPageIndex = Value;
  DcxPageIndex = Value;
  GifFrameIndex = Value;
  IcoImageIndex = Value;
  CurImageIndex = Value;
}

void TIOParamsVals::SetImageCount(Integer Value) {
  ImageCount = Value;
  TiffPageCount = Value;
  GifFrameCount = Value;
  AviFrameCount = Value;
  MultiPageCount = Value;
}

void TIOParamsVals::SetThumbnailOnly(Byte Value) {
  ThumbnailOnly = Value;
  JpegExifThumbnailOnly = Value;
}

TMXORVICC* TIOParamsVals::GetInputICC() {
  if (!inputICC_) inputICC_ = std::make_unique<TMXORVICC>();
  return inputICC_.get();
}

TMXORVICC* TIOParamsVals::GetDefaultICC() {
  if (!defaultICC_) defaultICC_ = std::make_unique<TMXORVICC>();
  return defaultICC_.get();
}

TMXORVICC* TIOParamsVals::GetOutputICC() {
  if (!outputICC_) {
    outputICC_ = std::make_unique<TMXORVICC>();
    // Only a newly made output profile is opened on sRGB; an existing one is returned as it is.
    outputICC_->OpenDefaultSRGB();
  }
  return outputICC_.get();
}

void TIOParamsVals::FreeInputICC() { inputICC_.reset(); }

TMXORVImagingAnnot* TIOParamsVals::GetImagingAnnot() {
  if (!imagingAnnot_) imagingAnnot_ = std::make_unique<TMXORVImagingAnnot>(this);
  return imagingAnnot_.get();
}

TRowColorProfiles RowColorProfilesOf(TIOParamsVals& Params) {
  TRowColorProfiles profiles;
  // The input and default profiles are taken as they are and may be null. The output profile is
  // fetched through a callback, so it is made only if a conversion asks for it. The callback holds
  // Params by reference, so Params must outlive the result.
  profiles.InputICC = Params.InputICC();
  profiles.DefaultICC = Params.DefaultICC();
  profiles.OutputICC = [&Params] { return Params.GetOutputICC(); };
  return profiles;
}
