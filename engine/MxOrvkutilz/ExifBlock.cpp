/*
 * Moves EXIF and XMP data between APP1 payloads, TIFF structures inside camera files, and the
 * parameter record. Parsing reads the TIFF EXIF into a fresh record, copies its fields over the
 * caller's with CopyExifFields, sets ExifPresent and decodes a thumbnail into ExifThumbnail, which
 * EmptyThumbnail first creates or clears. Building goes the other way, saving a non-empty
 * thumbnail as JPEG into the 1st directory. Thumbnail coding runs with a TQuietProgress, so an
 * abort there only drops the thumbnail.
 */
#include "engine/MxOrvkutilz/ExifBlock.h"

#include <algorithm>
#include <cstring>

#include "engine/MxOrvkCoreMK/IOParams.h"
#include "engine/MxOrvkutilz/Bitmap.h"
#include "engine/MxOrvkutilz/EngineStreams.h"
#include "engine/MxOrvkutilz/ExifOrientation.h"
#include "engine/MxOrvkutilz/ExifTags.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "platform/tiff/TiffReader.h"
#include "platform/tiff/TiffWriter.h"

namespace {

constexpr Integer ExifHeaderSize = 6;  // "Exif" and two zero bytes
constexpr Integer XmpHeaderSize = sizeof XmpIdentifier;  // with its zero byte: 29
constexpr Int64 TiffSearchWindow = 131072;

// A progress record of its own: no callback, an aborting byte that fails nothing outside.
struct TQuietProgress {
  Byte Aborting = 0;
  TMXORVProgressRec Rec;
  // Rec points at this object's own byte, so a copy would still point at the original's byte.
  TQuietProgress() { Rec.Aborting = &Aborting; }
};

// Decodes a thumbnail image of a TIFF directory into Thumbnail, which is cleared to zero first;
// an image the coder does not extract, or one larger than the thumbnail limit, stays undecoded.
void DecodeThumbnail(TStream& Stream, Int64 Base, const TTiffDirectory& Directory, TMXORVBitmap& Thumbnail) {
  // The reader is given the 400-pixel thumbnail limit.
  const TTiffImage image = ReadTiffImage(Stream, Base, Directory, MaxExifThumbnailSide);
  if (image.Kind == TTiffImage::tiRaw) {
    Thumbnail.Allocate(image.Width, image.Height, ie24RGB);
    for (Integer y = 0; y < image.Height; ++y) {
      TRGB* row = reinterpret_cast<TRGB*>(Thumbnail.Scanline(y));
      // Raw rows are packed as Width times Samples bytes; any sample count other than 3 is read as
      // gray from the first sample.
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
    options.ParamsOnly = true;
    options.ReadMetadata = false;
    options.ReadIcc = false;
    LoadJpeg(jpeg, nullptr, &Thumbnail, params, progress.Rec, options);
    // The first pass reads only the parameters; an abort or a side above 400 leaves the thumbnail
    // undecoded.
    if (progress.Aborting || params.Width > MaxExifThumbnailSide || params.Height > MaxExifThumbnailSide) return;
    // Rewound so the full decode starts again at the JPEG's first byte.
    jpeg.SetPosition(0);
    options.ParamsOnly = false;
    LoadJpeg(jpeg, nullptr, &Thumbnail, params, progress.Rec, options);
  }
}

void EmptyThumbnail(TIOParamsVals& Record) {
  // The thumbnail bitmap is created on first use; an existing one is freed.
  if (!Record.ExifThumbnail) Record.ExifThumbnail = std::make_unique<TMXORVBitmap>();
  Record.ExifThumbnail->FreeImage(true);
}

}  // namespace

bool IsExifHeader(const void* Payload, Integer Size) {
  // Five bytes are compared, so the literal's terminating zero must follow "Exif".
  return Payload && Size >= 5 && std::memcmp(Payload, "Exif", 5) == 0;
}

void CopyExifFields(TIOParamsVals& Source, TIOParamsVals& Target) {
  // Assigns only the TExifFields part of the record; the fields after it go through setters or are
  // copied one by one.
  static_cast<TExifFields&>(Target) = Source;
  Target.ExifImageDescription = Source.TiffImageDescription;
  Target.SetExifOrientation(Source.ExifOrientation);
  Target.SetExifXResolution(Source.ExifXResolution);
  Target.SetExifYResolution(Source.ExifYResolution);
  // The maker note stream is cleared, refilled from the source, and its directory read again.
  Target.ExifMakerNote.Stream->Clear();
  Target.ExifMakerNote.Stream->CopyFrom(*Source.ExifMakerNote.Stream, 0);
  Target.ExifMakerNote.ReadDirectory();
}

void BuildExifBlock(TIOParamsVals& Record, std::vector<Byte>& Block) {
  TTiffExif exif;
  ExifFieldsToTiff(Record, exif);
  std::vector<Byte> thumbnail;
  if (Record.ExifThumbnail && !Record.ExifThumbnail->IsEmpty()) {
    TIOParamsVals params(nullptr);
    params.SetImageIndex(1);
    // TIFF compression 6 is JPEG; quality and colour space come from the fresh record's TIFF JPEG
    // settings.
    params.TiffCompression = 6;
    params.JpegQuality = params.TiffJpegQuality;
    params.JpegColorSpace = TMXORVJpegColorSpace(params.TiffJpegColorSpace);
    TMemoryStream jpeg;
    TQuietProgress progress;
    SaveJpeg(jpeg, *Record.ExifThumbnail, params, progress.Rec);
    // After an abort the block is written without a thumbnail.
    if (!progress.Aborting) thumbnail.assign(jpeg.Memory(), jpeg.Memory() + jpeg.Size());
  }
  std::vector<Byte> tiff;
  WriteTiffExif(exif, thumbnail, tiff);
  // The 6-byte header that ParseExifBlock skips.
  Block.assign({'E', 'x', 'i', 'f', 0, 0});
  Block.insert(Block.end(), tiff.begin(), tiff.end());
}

bool ParseExifBlock(const void* Payload, Integer Size, TIOParamsVals& Record) {
  if (Size < ExifHeaderSize || !IsExifHeader(Payload, Size)) return false;
  // A fresh record, so fields absent from the block end up with its values rather than the
  // caller's.
  TIOParamsVals fields(Record.Owner);
  TMXORVMemStream tiff(static_cast<const Byte*>(Payload) + ExifHeaderSize, Size - ExifHeaderSize);
  EmptyThumbnail(Record);
  TTiffExif exif;
  // If the TIFF cannot be read, the fresh record's fields are still copied, ExifPresent is still
  // set and true is returned.
  if (ReadTiffExif(tiff, 0, exif)) ExifFieldsFromTiff(exif, fields);
  CopyExifFields(fields, Record);
  Record.ExifPresent = 1;
  // Offsets in the block are relative to the byte after the 6-byte header, hence base 0.
  if (exif.HasIfd1) DecodeThumbnail(tiff, 0, exif.Ifd1, *Record.ExifThumbnail);
  // Only a parsed APP1 thumbnail is turned by the TIFF orientation.
  ApplyExifOrientation(*Record.ExifThumbnail, Record.TiffOrientation);
  return true;
}

Int64 FindEmbeddedTiffHeader(TStream& Stream) {
  const Int64 start = Stream.Position();
  const Int64 total = Stream.Size();
  // At most 131072 bytes are read; a position at or past the end reads nothing.
  std::vector<Byte> buffer(std::size_t(std::clamp<Int64>(total - start, 0, TiffSearchWindow)));
  const Int64 got = buffer.empty() ? 0 : Stream.Read(buffer.data(), Int64(buffer.size()));
  Stream.SetPosition(start);
  // Each candidate needs 8 bytes: byte order, magic number and first directory offset.
  for (Int64 i = 0; i + 8 <= got; ++i) {
    const Byte* p = buffer.data() + i;
    const bool intel = p[0] == 'I' && p[1] == 'I', motorola = p[0] == 'M' && p[1] == 'M';
    if (!intel && !motorola) continue;
    const Cardinal magic = intel ? Cardinal(p[2] | p[3] << 8) : Cardinal(p[2] << 8 | p[3]);
    const Integer offset = Integer(intel ? Cardinal(p[4]) | Cardinal(p[5]) << 8 | Cardinal(p[6]) << 16 | Cardinal(p[7]) << 24
                                         : Cardinal(p[4]) << 24 | Cardinal(p[5]) << 16 | Cardinal(p[6]) << 8 | Cardinal(p[7]));
    // The offset is checked against the whole stream size. Example: bytes I I 2A 00 08 00 00 00
    // give little-endian magic 42 and offset 8, so i is returned.
    if (offset >= 0 && offset < total && (magic == 42 || magic == 0x4F52 || magic == 0x5352)) return i;
  }
  return -1;
}

bool ReadExifFromEmbeddedTiff(TStream& Stream, TIOParamsVals& Record) {
  const Int64 start = Stream.Position();
  TIOParamsVals fields(Record.Owner);
  EmptyThumbnail(Record);
  TTiffExif exif;
  // The TIFF's own offsets are read relative to the stream's position.
  if (ReadTiffExif(Stream, start, exif)) ExifFieldsFromTiff(exif, fields);
  CopyExifFields(fields, Record);
  Record.ExifPresent = 1;
  TMXORVBitmap& thumbnail = *Record.ExifThumbnail;
  DecodeThumbnail(Stream, start, exif.Ifd0, thumbnail);
  // An empty or all-zero thumbnail from the 0th directory is dropped in favour of the 1st; an
  // all-zero result from the 1st is dropped as well.
  if (thumbnail.IsEmpty() || thumbnail.IsAllZero()) {
    thumbnail.FreeImage(true);
    if (exif.HasIfd1) DecodeThumbnail(Stream, start, exif.Ifd1, thumbnail);
    if (!thumbnail.IsEmpty() && thumbnail.IsAllZero()) thumbnail.FreeImage(true);
  }
  Stream.SetPosition(start);
  return true;
}

const Byte* FindXmpPacket(const void* Payload, Integer Size) {
  // The payload must hold the identifier, its zero byte and at least one more byte.
  if (!Payload || Size < XmpHeaderSize + 1) return nullptr;
  const Byte* p = static_cast<const Byte*>(Payload);
  // Only the first 24 bytes of the identifier are compared.
  if (std::memcmp(p, XmpIdentifier, 24) != 0) return nullptr;
  // The packet starts after the payload's first zero byte.
  const void* zero = std::memchr(p, 0, std::size_t(Size));
  return zero ? static_cast<const Byte*>(zero) + 1 : nullptr;
}

bool ReadXmpMarker(const void* Payload, Integer Size, TIOParamsVals& Record) {
  const Byte* packet = FindXmpPacket(Payload, Size);
  if (!packet) return false;
  const Byte* end = static_cast<const Byte*>(Payload) + Size;
  // The packet runs to the end of the payload.
  Record.XmpPacket.assign(reinterpret_cast<const char*>(packet), std::size_t(end - packet));
  return true;
}

void BuildXmpMarker(TIOParamsVals& Record, std::vector<Byte>& Block) {
  // The identifier with its zero byte, then the packet.
  Block.assign(XmpIdentifier, XmpIdentifier + XmpHeaderSize);
  Block.insert(Block.end(), Record.XmpPacket.begin(), Record.XmpPacket.end());
}
