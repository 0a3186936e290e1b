/*
 * Builds and reads the EXIF block of JPEG files: "Exif" and two zero bytes, then a TIFF structure.
 * BuildExifBlock turns the record's EXIF fields into TIFF directories and adds the tags the
 * standard requires that are missing. It then encodes ExifThumbnail as a JPEG for the 1st
 * directory. ParseExifBlock and ReadExifFromEmbeddedTiff read fields into a scratch record, copy
 * them into the record and decode a thumbnail into ExifThumbnail, which they empty first. The
 * thumbnail's JPEG encoding and decoding run on TQuietProgress records, so their failures do not
 * touch the caller's progress.
 */
#include "engine/formats/jpeg/JpegExif.h"

#include "engine/base/Definitions.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/metadata/ExifBlock.h"
#include "engine/metadata/ExifOrientation.h"
#include "engine/metadata/ExifTags.h"
#include "engine/metadata/IOParams.h"
#include "platform/tiff/TiffReader.h"
#include "platform/tiff/TiffWriter.h"

namespace {

// A progress record of its own: no callback, an aborting byte that fails nothing outside.
struct TQuietProgress {
  // Rec points at this object's own byte, so a copy of the struct would still point at the
  // original's.
  TAbortingByte Aborting{0};
  TMXORVProgressRec Rec;
  TQuietProgress() { Rec.Aborting = &Aborting; }
};

// Decodes a thumbnail image of a TIFF directory into Thumbnail, which is cleared to zero first;
// an image the coder does not extract, or one larger than the thumbnail limit, stays undecoded.
void DecodeThumbnail(TStream& Stream, Int64 Base, const TTiffDirectory& Directory, TMXORVBitmap& Thumbnail) {
  // Extraction is bounded by MaxExifThumbnailSide, as the header comment above says.
  const TTiffImage image = ReadTiffImage(Stream, Base, Directory, MaxExifThumbnailSide);
  if (image.Kind == TTiffImage::tiRaw) {
    Thumbnail.Allocate(image.Width, image.Height, ie24RGB);
    for (Integer y = 0; y < image.Height; ++y) {
      TRGB* row = reinterpret_cast<TRGB*>(Thumbnail.Scanline(y));
      // Samples are packed, width*samples bytes a row: y = 2, width 160, 3 samples starts at byte
      // 960. Any count other than 3 is read as grey from the first sample.
      const Byte* p = image.Data.data() + std::size_t(y) * std::size_t(image.Width) * std::size_t(image.Samples);
      for (Integer x = 0; x < image.Width; ++x, p += image.Samples)
        row[x] = image.Samples == 3 ? MakeRGB(p[0], p[1], p[2]) : MakeRGB(p[0], p[0], p[0]);
    }
  } else if (image.Kind == TTiffImage::tiJpeg) {
    TMXORVMemStream jpeg(image.Data.data(), Int64(image.Data.size()));
    // A record of its own: the thumbnail's resolution is nobody's business.
    TIOParamsVals params(nullptr);
    TQuietProgress progress;
    TJpegReadOptions options;
    // The first pass reads only the header, so an oversized thumbnail is refused before its pixels
    // are decoded; the second pass decodes from position 0.
    options.ParamsOnly = true;
    options.ReadMetadata = false;
    options.ReadIcc = false;
    LoadJpeg(jpeg, nullptr, &Thumbnail, params, progress.Rec, options);
    if (progress.Aborting || params.Width > MaxExifThumbnailSide || params.Height > MaxExifThumbnailSide) return;
    jpeg.SetPosition(0);
    options.ParamsOnly = false;
    LoadJpeg(jpeg, nullptr, &Thumbnail, params, progress.Rec, options);
  }
}

// The fields the EXIF standard requires of a JPEG file's block that the record leaves out: the
// resolution the JFIF header gives, centred chroma samples, the EXIF directory's versions,
// component order, colour space and the picture's pixel size, and a thumbnail's resolution
// (the standard's default of 72 dots per inch; the 1st directory is written with a thumbnail
// only).
void AddRequiredTags(const TIOParamsVals& Record, Integer Width, Integer Height, TTiffExif& Exif) {
  constexpr Word tagXResolution = 282, tagYResolution = 283, tagResolutionUnit = 296, tagYCbCrPositioning = 531,
                 tagExifVersion = 36864,
                 tagComponentsConfiguration = 37121, tagFlashpixVersion = 40960, tagColorSpace = 40961,
                 tagPixelXDimension = 40962, tagPixelYDimension = 40963;
  // Each tag is added only when Find fails, so values already in the record win. A resolution of 0
  // falls back to the default DPI.
  if (!Exif.Ifd0.Find(tagXResolution)) Exif.Ifd0.SetRational(tagXResolution, Cardinal(Record.DpiX ? Record.DpiX : DefaultDpiX), 1);
  if (!Exif.Ifd0.Find(tagYResolution)) Exif.Ifd0.SetRational(tagYResolution, Cardinal(Record.DpiY ? Record.DpiY : DefaultDpiY), 1);
  if (!Exif.Ifd0.Find(tagYCbCrPositioning)) Exif.Ifd0.SetShorts(tagYCbCrPositioning, {1});
  if (!Exif.Exif.Find(tagExifVersion)) Exif.Exif.SetBytes(tagExifVersion, ttUndefined, {'0', '2', '3', '0'});
  if (!Exif.Exif.Find(tagComponentsConfiguration)) Exif.Exif.SetBytes(tagComponentsConfiguration, ttUndefined, {1, 2, 3, 0});
  if (!Exif.Exif.Find(tagFlashpixVersion)) Exif.Exif.SetBytes(tagFlashpixVersion, ttUndefined, {'0', '1', '0', '0'});
  if (!Exif.Exif.Find(tagColorSpace)) Exif.Exif.SetShorts(tagColorSpace, {1});
  if (!Exif.Exif.Find(tagPixelXDimension)) Exif.Exif.SetLongs(tagPixelXDimension, {Cardinal(Width)});
  if (!Exif.Exif.Find(tagPixelYDimension)) Exif.Exif.SetLongs(tagPixelYDimension, {Cardinal(Height)});
  if (!Exif.Ifd1.Find(tagXResolution)) Exif.Ifd1.SetRational(tagXResolution, 72, 1);
  if (!Exif.Ifd1.Find(tagYResolution)) Exif.Ifd1.SetRational(tagYResolution, 72, 1);
  // Unit 2 is inches in TIFF, matching the 72 dots per inch above.
  if (!Exif.Ifd1.Find(tagResolutionUnit)) Exif.Ifd1.SetShorts(tagResolutionUnit, {2});
}

// Afterwards ExifThumbnail always exists and holds no image, so callers can dereference it.
void EmptyThumbnail(TIOParamsVals& Record) {
  if (!Record.ExifThumbnail) Record.ExifThumbnail = std::make_unique<TMXORVBitmap>();
  Record.ExifThumbnail->FreeImage(true);
}

}  // namespace

void BuildExifBlock(TIOParamsVals& Record, Integer Width, Integer Height, std::vector<Byte>& Block) {
  TTiffExif exif;
  ExifFieldsToTiff(Record, exif);
  AddRequiredTags(Record, Width, Height, exif);
  std::vector<Byte> thumbnail;
  if (Record.ExifThumbnail && !Record.ExifThumbnail->IsEmpty()) {
    TIOParamsVals params(nullptr);
    // A fresh record: the thumbnail's compression, quality and colour space come from its
    // defaults, never from Record's settings.
    params.SetImageIndex(1);
    params.TiffCompression = 6;
    params.JpegQuality = params.TiffJpegQuality;
    params.JpegColorSpace = TMXORVJpegColorSpace(params.TiffJpegColorSpace);
    TMemoryStream jpeg;
    TQuietProgress progress;
    SaveJpeg(jpeg, *Record.ExifThumbnail, params, progress.Rec);
    // A failed encoding leaves the thumbnail bytes empty instead of failing the block.
    if (!progress.Aborting) thumbnail.assign(jpeg.Memory(), jpeg.Memory() + jpeg.Size());
  }
  std::vector<Byte> tiff;
  WriteTiffExif(exif, thumbnail, tiff);
  Block.assign({'E', 'x', 'i', 'f', 0, 0});
  Block.insert(Block.end(), tiff.begin(), tiff.end());
}

bool ParseExifBlock(const void* Payload, Integer Size, TIOParamsVals& Record) {
  // False only for a short or wrong header; past it the result is true and ExifPresent is set,
  // even when the TIFF cannot be read.
  if (Size < ExifHeaderSize || !IsExifHeader(Payload, Size)) return false;
  // When ReadTiffExif fails, fields keep a fresh record's values, and CopyExifFields still puts
  // them into Record.
  TIOParamsVals fields(Record.Owner);
  TMXORVMemStream tiff(static_cast<const Byte*>(Payload) + ExifHeaderSize, Size - ExifHeaderSize);
  // Emptied before decoding, so a block without a 1st directory leaves no earlier thumbnail
  // behind.
  EmptyThumbnail(Record);
  TTiffExif exif;
  if (ReadTiffExif(tiff, 0, exif)) ExifFieldsFromTiff(exif, fields);
  CopyExifFields(fields, Record);
  Record.ExifPresent = 1;
  if (exif.HasIfd1) DecodeThumbnail(tiff, 0, exif.Ifd1, *Record.ExifThumbnail);
  // The thumbnail is turned to Record's orientation, as copied from this block.
  ApplyExifOrientation(*Record.ExifThumbnail, Record.TiffOrientation);
  return true;
}

bool ReadExifFromEmbeddedTiff(TStream& Stream, TIOParamsVals& Record) {
  const Int64 start = Stream.Position();
  TIOParamsVals fields(Record.Owner);
  EmptyThumbnail(Record);
  TTiffExif exif;
  if (ReadTiffExif(Stream, start, exif)) ExifFieldsFromTiff(exif, fields);
  CopyExifFields(fields, Record);
  Record.ExifPresent = 1;
  TMXORVBitmap& thumbnail = *Record.ExifThumbnail;
  // The 0th directory's image is tried first. The 1st directory's is used only when that gives
  // nothing or all-zero pixels, and an all-zero result from it is dropped too.
  DecodeThumbnail(Stream, start, exif.Ifd0, thumbnail);
  if (thumbnail.IsEmpty() || thumbnail.IsAllZero()) {
    thumbnail.FreeImage(true);
    if (exif.HasIfd1) DecodeThumbnail(Stream, start, exif.Ifd1, thumbnail);
    if (!thumbnail.IsEmpty() && thumbnail.IsAllZero()) thumbnail.FreeImage(true);
  }
  // The stream goes back to where the TIFF starts, and the result is always true.
  Stream.SetPosition(start);
  return true;
}
