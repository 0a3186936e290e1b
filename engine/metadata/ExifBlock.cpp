/*
 * Recognises and takes apart the APP1 payloads that carry EXIF and XMP, copies one record's EXIF
 * block into another record, and scans a stream for a TIFF header. ReadXmpMarker and
 * BuildXmpMarker are inverses: the packet stored in the record is everything after the
 * identifier's zero byte, and building puts the 29-byte identifier back in front of it.
 */
#include "engine/metadata/ExifBlock.h"

#include <algorithm>
#include <cstring>

#include "engine/metadata/IOParams.h"

namespace {

constexpr Integer XmpHeaderSize = sizeof XmpIdentifier;  // with its zero byte: 29
// How far ahead FindEmbeddedTiffHeader looks, and so also the most it reads into memory at once.
constexpr Int64 TiffSearchWindow = 131072;

}  // namespace

bool IsExifHeader(const void* Payload, Integer Size) {
  return Payload && Size >= 5 && std::memcmp(Payload, "Exif", 5) == 0;
}

void CopyExifFields(TIOParamsVals& Source, TIOParamsVals& Target) {
  // Copies the whole plain-value block first; the lines after it overwrite the description with
  // the TIFF one and pass orientation and resolutions through the record's setters.
  static_cast<TExifFields&>(Target) = Source;
  Target.ExifImageDescription = Source.TiffImageDescription;
  Target.SetExifOrientation(Source.ExifOrientation);
  Target.SetExifXResolution(Source.ExifXResolution);
  Target.SetExifYResolution(Source.ExifYResolution);
  // The maker note is a stream and not part of the block, so it is emptied, refilled from Source
  // and parsed again to keep Target's directory in step with its bytes.
  Target.ExifMakerNote.Stream->Clear();
  Target.ExifMakerNote.Stream->CopyFrom(*Source.ExifMakerNote.Stream, 0);
  Target.ExifMakerNote.ReadDirectory();
}

Int64 FindEmbeddedTiffHeader(TStream& Stream) {
  const Int64 start = Stream.Position();
  const Int64 total = Stream.Size();
  std::vector<Byte> buffer(std::size_t(std::clamp<Int64>(total - start, 0, TiffSearchWindow)));
  const Int64 got = buffer.empty() ? 0 : Stream.Read(buffer.data(), Int64(buffer.size()));
  Stream.SetPosition(start);
  // Each candidate needs eight bytes: byte order, magic and first-directory offset. For example
  // "II", 42, 0, then 8, 0, 0, 0 at i gives magic 42 and offset 8, and i is returned.
  for (Int64 i = 0; i + 8 <= got; ++i) {
    const Byte* p = buffer.data() + i;
    const bool intel = p[0] == 'I' && p[1] == 'I', motorola = p[0] == 'M' && p[1] == 'M';
    if (!intel && !motorola) continue;
    const Cardinal magic = intel ? Cardinal(p[2] | p[3] << 8) : Cardinal(p[2] << 8 | p[3]);
    const Integer offset = Integer(intel ? Cardinal(p[4]) | Cardinal(p[5]) << 8 | Cardinal(p[6]) << 16 | Cardinal(p[7]) << 24
                                         : Cardinal(p[4]) << 24 | Cardinal(p[5]) << 16 | Cardinal(p[6]) << 8 | Cardinal(p[7]));
    // The offset is checked against the size of the whole stream, not against the window that was
    // read.
    if (offset >= 0 && offset < total && (magic == 42 || magic == 0x4F52 || magic == 0x5352)) return i;
  }
  return -1;
}

const Byte* FindXmpPacket(const void* Payload, Integer Size) {
  if (!Payload || Size < XmpHeaderSize + 1) return nullptr;
  const Byte* p = static_cast<const Byte*>(Payload);
  if (std::memcmp(p, XmpIdentifier, 24) != 0) return nullptr;
  // The packet starts after the first zero anywhere in the payload; only 24 bytes of the
  // identifier were compared.
  const void* zero = std::memchr(p, 0, std::size_t(Size));
  return zero ? static_cast<const Byte*>(zero) + 1 : nullptr;
}

bool ReadXmpMarker(const void* Payload, Integer Size, TIOParamsVals& Record) {
  const Byte* packet = FindXmpPacket(Payload, Size);
  if (!packet) return false;
  const Byte* end = static_cast<const Byte*>(Payload) + Size;
  // The packet runs to the payload's end, so any trailing bytes are kept with it.
  Record.XmpPacket.assign(reinterpret_cast<const char*>(packet), std::size_t(end - packet));
  return true;
}

void BuildXmpMarker(TIOParamsVals& Record, std::vector<Byte>& Block) {
  Block.assign(XmpIdentifier, XmpIdentifier + XmpHeaderSize);
  Block.insert(Block.end(), Record.XmpPacket.begin(), Record.XmpPacket.end());
}
