// The option and result fields of a parameter record that are plain values, with the defaults
// SetDefaults gives them; the record copies and resets them as one block.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/NumericHelpers.h"
#include "platform/rtl/Types.h"

using TMXORVFileType = Integer;

enum TMXORVJpegColorSpace : Byte { jcRGB = 0, jcGray = 1, jcYCbCr = 2, jcCMYK = 3, jcYCbCrK = 4 };

// SetDefaults assigns a fresh TIOParamsOptions over the record, and Assign copies this block
// whole. Any default a field needs must therefore be its initialiser here.
struct TIOParamsOptions {
  // General image fields.
  Integer BitsPerSample = 8;
  std::string FileName;
  Integer SamplesPerPixel = 3;
  Integer Width = 0;
  Integer Height = 0;
  // Set through TIOParamsVals::SetDpiX so that ExifXResolution and an attached view follow.
  // SetDefaults leaves it 0 when the record has no owner.
  Integer DpiX = 0;
  Integer DpiY = 0;
  TMXORVFileType FileType = 0;
  // SetImageIndex writes this field together with TiffPageIndex, DcxPageIndex, GifFrameIndex,
  // IcoImageIndex and CurImageIndex.
  Integer ImageIndex = 0;
  // SetImageCount writes the same value into TiffPageCount, GifFrameCount, AviFrameCount and
  // MultiPageCount.
  Integer ImageCount = 0;
  // SetThumbnailOnly copies this value into JpegExifThumbnailOnly.
  Byte ThumbnailOnly = 0;

  // TIFF options.
  Byte TiffCompression = 0;
  Integer TiffPageIndex = 0;
  Integer TiffImageOffset = -1;
  Byte TiffPhotometInterpret = 2;
  Integer TiffPlanarConfig = 1;
  Integer TiffXPos = 0;
  Integer TiffYPos = 0;
  // ResetForLoad empties the three TIFF texts, the three TGA texts and XmpPacket before each read.
  std::string TiffDocumentName;
  std::string TiffImageDescription;
  std::string TiffPageName;
  Integer TiffPageNumber = -1;
  Integer TiffPagesTotal = -1;
  // SetTiffOrientation and SetExifOrientation both keep this equal to ExifOrientation.
  Integer TiffOrientation = 1;
  Byte TiffFillOrder = 0;
  Integer TiffJpegQuality = 80;
  Byte TiffJpegColorSpace = 2;
  Integer TiffRowsPerStrip = 1;
  Integer TiffPageCount = 0;
  Integer TiffStripCount = 1;
  Byte TiffByteOrderIntel = 1;

  Integer DcxPageIndex = 0;

  // GIF options.
  std::string GifVersion = "GIF89a";
  Integer GifFrameIndex = 0;
  Integer GifFrameLeft = 0;
  Integer GifFrameTop = 0;
  Integer GifDelayTime = 0;
  Byte GifHasTransparentColor = 0;
  TRGB GifTransparentColor{};
  Byte GifInterlaced = 0;
  Integer GifScreenWidth = 0;
  Integer GifScreenHeight = 0;
  TRGB GifBackgroundColor{};
  Integer GifRatio = 0;
  Byte GifDisposal = 2;
  Integer GifFrameCount = 0;

  // JPEG options and results.
  TMXORVJpegColorSpace JpegColorSpace = jcYCbCr;
  Integer JpegQuality = 80;
  Byte JpegDctMethod = 0;
  Byte JpegOptimize = 0;
  Integer JpegSmoothing = 0;
  Byte JpegProgressive = 0;
  Byte JpegScale = 1;
  Integer JpegScaleUsed = 1;
  // Assign keeps the target's own warning count and code rather than taking the source's.
  Integer JpegWarningCount = 0;
  Integer JpegWarningCode = 0;
  Integer JpegOriginalWidth = 0;
  Integer JpegOriginalHeight = 0;
  Byte JpegAutoRotate = 0;
  Byte JpegExifThumbnailOnly = 0;

  // PCX and BMP options. PcxPlanes: the planes of the PCX file read; PcxVersion: the version
  // byte of the PCX header read, and written.
  Byte PcxPlanes = 1;
  double BmpXYRatio = 1.0;
  Byte BmpCompressed = 0;
  Integer PcxVersion = 5;
  Byte BmpVersion = 1;
  Byte PcxEncoding = 1;
  Byte BmpTopDown = 0;
  Byte BmpUseAlpha = 0;

  Integer IcoImageIndex = 0;
  TRGB IcoBackground = MakeRGB(255, 255, 255);
  Integer CurImageIndex = 0;
  Integer CurHotX = 0;
  Integer CurHotY = 0;
  TRGB CurBackground = MakeRGB(255, 255, 255);

  // PNG options and results.
  Byte PngInterlaced = 0;
  TRGB PngBackground{};
  Byte PngFilter = 0;
  Integer PngCompression = 5;

  // TGA options.
  Integer TgaXPos = 0;
  Integer TgaYPos = 0;
  Byte TgaCompressed = 1;
  std::string TgaDescriptor;
  std::string TgaAuthor;
  // Left 0 here; SetDefaults replaces it with today's date value.
  double TgaDate = 0;
  std::string TgaImageName;
  TRGB TgaBackground{};
  double TgaAspectRatio = 1.0;
  double TgaGamma = 2.2;
  Byte TgaGrayLevel = 0;


  // ResetExif clears this along with the EXIF fields.
  Byte ExifPresent = 0;

  Integer AviFrameCount = 0;
  Integer AviFrameDelay = 0;

  // Multi-page, PostScript, PDF and camera-raw options.
  Integer MultiPageCount = 0;
  Integer PsPaperWidth = 595;
  Integer PsPaperHeight = 842;
  Byte PsCompression = 1;
  std::string PsTitle = "No Title";
  Integer PdfPaperWidth = 595;
  Integer PdfPaperHeight = 842;
  Byte PdfCompression = 2;
  std::string PdfTitle;
  std::string PdfAuthor;
  std::string PdfSubject;
  std::string PdfKeywords;
  std::string PdfCreator;
  std::string PdfProducer;
  double RawGamma = 0.6;
  double RawBrightness = 1.0;
  double RawRedScale = 1.0;
  double RawBlueScale = 1.0;
  Byte RawQuickInterpolate = 1;
  Byte RawUseAutoWB = 0;
  Byte RawUseCameraWB = 0;
  Byte RawFourColorRGB = 0;
  std::string RawCamera;
  Byte RawExifThumbnailOnly = 0;
  Byte RawHalfSize = 0;
  Byte RawAutoAdjustColors = 0;
  Byte RawGetExifThumbnail = 0;
  Integer RawOutputBitsPerSample = 8;
  Integer RawUserBlack = 0;

  Byte PsdLoadLayers = 0;
  Byte PsdReplaceLayers = 1;
  std::string XmpPacket;
  Byte NativePixelFormat = 0;
  // ResetForLoad keeps the palette; only FreePalette empties it.
  std::vector<TRGB> Palette;
  // Only the first element is given, so IcoSizes starts with one 64 by 64 entry followed by 15
  // zero sizes. Likewise IcoBitCounts starts with 8 followed by 15 zeros.
  std::array<TSize, 16> IcoSizes{{{64, 64}}};
  std::array<Integer, 16> IcoBitCounts{{8}};

};
