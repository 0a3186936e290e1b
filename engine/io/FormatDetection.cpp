/*
 * Finds a stream's file type from its opening bytes. Detect runs fixed tests on the first 12
 * bytes, then the built-in probes in a set order, then each registry row's probe, and last the
 * camera RAW probe; the first yes wins, so the order settles overlaps. The probes here read
 * through TPeek, which puts the position back, so they can run one after another on one stream.
 * FindStreamFormat and FindFileFormat catch exceptions from Detect and from opening the file, and
 * FindFileFormat then weighs the result against the extension's registry row.
 */
#include "engine/io/FormatDetection.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/png/PngReader.h"
#include "engine/formats/psd/PsdProbe.h"
#include "engine/io/LayersFile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Up to N bytes from the stream's position, which is put back.
template <std::size_t N>
struct TPeek {
  // Bytes past Got stay zero; callers check Has before trusting them.
  explicit TPeek(TStream& Stream) {
    const Int64 start = Stream.Position();
    Got = Stream.Read(Bytes, N);
    Stream.SetPosition(start);
  }
  bool Has(Int64 n) const { return Got >= n; }
  bool Is(std::size_t At, std::string_view Text) const {
    return Has(Int64(At + Text.size())) && std::memcmp(Bytes + At, Text.data(), Text.size()) == 0;
  }
  // Little-endian: bytes 0x2A and 0x00 give 42. There is no bounds check, so At plus the width
  // must stay within N.
  Cardinal LE16(std::size_t At) const { return Bytes[At] | Bytes[At + 1] << 8; }
  Cardinal LE32(std::size_t At) const { return LE16(At) | LE16(At + 2) << 16; }
  Cardinal BE32(std::size_t At) const {
    return Cardinal(Bytes[At]) << 24 | Cardinal(Bytes[At + 1]) << 16 | Cardinal(Bytes[At + 2]) << 8 | Bytes[At + 3];
  }
  Byte Bytes[N] = {};
  Int64 Got = 0;
};

// The first Count bytes as text up to their first zero byte.
std::string LeadingText(const Byte* Bytes, std::size_t Count) {
  // strnlen stops at Count: "PCX2" followed by a zero gives "PCX2", but five non-zero bytes give
  // all five and match none of Detect's four-letter tests.
  const char* p = reinterpret_cast<const char*>(Bytes);
  return std::string(p, strnlen(p, Count));
}

bool TiffHeader(const Byte* b) {
  return (b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
         (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42);
}

// The directory head is six bytes and each entry sixteen. The check wants a zero word, Type at 2,
// at least one entry counted at 4, and the first entry's non-zero data size at 14 and offset at
// 18. The offset must lie past the head and every entry, so one entry needs at least 22.
bool IconDirectory(TStream& Stream, Cardinal Type) {
  TPeek<22> p(Stream);
  if (!p.Has(22) || p.LE16(0) != 0 || p.LE16(2) != Type) return false;
  const Cardinal count = p.LE16(4);
  const Cardinal size = p.LE32(14), offset = p.LE32(18);
  return count >= 1 && size > 0 && offset >= 6 + 16 * count;
}

TMXORVFileType Detect(TStream& Stream, Int64 Size) {
  {
    TPeek<12> p(Stream);
    // Each test needs both a minimum Size and enough peeked bytes; the text tests also need a zero
    // right after the letters.
    if (Size > 12 && p.Has(12) && LeadingText(p.Bytes, 5) == "JFIF") return ioJPEG;
    if (Size > 13 && p.Is(0, "GIF")) return ioGIF;
    if (Size > 12 && p.Has(5) && LeadingText(p.Bytes, 5) == "PCX2") return ioPCX;
    if (Size > 4 && p.Has(4) && LeadingText(p.Bytes, 4) == "PCX") return ioPCX;
    if (Size > 14 && p.Has(2) && p.LE16(0) == 0x4D42) return ioBMP;
    if (Size > 128 && p.Has(2) && p.Bytes[0] == 0x0A && p.Bytes[1] <= 5) return ioPCX;
    if (Size > 12 && p.Has(5) && LeadingText(p.Bytes, 5) == "TIFF") return ioTIFF;
  }
  // A TIFF header with "CR" at byte 8 is left to the camera RAW probe at the end.
  if (ProbeTiff(Stream) && !ProbeTiffCameraRaw(Stream)) return ioTIFF;
  if (Size > 8 && ProbePng(Stream)) return ioPNG;
  if (ProbeIco(Stream)) return ioICO;
  if (ProbeCur(Stream)) return ioCUR;
  if (ProbeTga(Stream)) return ioTGA;
  if (ProbePxm(Stream)) return ioPXM;
  if (ProbeJpeg(Stream) >= 0) return ioJPEG;
  if (ProbeJp2Box(Stream)) return ioJP2;
  if (ProbeJ2kCodestream(Stream)) return ioJ2K;
  if (ProbeAvi(Stream)) return ioAVI;
  if (ProbeDcx(Stream)) return ioDCX;
  if (ProbeWmf(Stream)) return ioWMF;
  if (ProbeEmf(Stream)) return ioEMF;
  if (ProbePsd(Stream)) return ioPSD;
  if (ProbeVectorObjects(Stream)) return ioIEV;
  if (ProbeLayersFile(Stream)) return ioLYR;
  if (ProbeLayersAndObjects(Stream)) return ioALL;
  // Built-in rows carry the placeholder probe that answers false, so only registered rows with
  // their own probe can match here; each probe starts from the same position.
  const Int64 start = Stream.Position();
  for (Integer i = 0; i < FileFormatCount(); ++i) {
    const TMXORVFileFormatInfo* row = FileFormatByIndex(i);
    if (!row->TryFunction) continue;
    Stream.SetPosition(start);
    if (row->TryFunction(Stream, row->FileType)) return row->FileType;
  }
  Stream.SetPosition(start);
  return ProbeCameraRaw(Stream) ? ioRAW : ioUnknown;
}

}  // namespace

bool ProbeAvi(TStream& Stream) {
  TPeek<12> p(Stream);
  return p.Is(0, "RIFF") && p.Is(8, "AVI ");
}

bool ProbeTiff(TStream& Stream) {
  TPeek<8> p(Stream);
  // II means little-endian and MM big-endian. The first directory offset must be at least 8, past
  // the header: II, 42, 0 with offset 8 passes, and offset 4 fails.
  return p.Has(8) && TiffHeader(p.Bytes) && (p.Bytes[0] == 'I' ? p.LE32(4) : p.BE32(4)) >= 8;
}

bool ProbeTiffCameraRaw(TStream& Stream) {
  TPeek<10> p(Stream);
  return p.Has(10) && TiffHeader(p.Bytes) && p.Is(8, "CR");  // Canon CR2
}

bool ProbeCameraRaw(TStream& Stream) {
  TPeek<16> p(Stream);
  return ProbeTiffCameraRaw(Stream) || p.Is(6, "HEAPCCDR") || p.Is(0, "IIRO") || p.Is(0, "IIRS") ||
         p.Is(0, "MMOR") || p.Is(0, "IIU\0") || p.Is(0, "FUJIFILM") || p.Is(0, std::string_view("\0MRM", 4)) ||
         p.Is(0, "FOVb");
}

bool ProbeIco(TStream& Stream) { return IconDirectory(Stream, 1); }

bool ProbeCur(TStream& Stream) { return IconDirectory(Stream, 2); }

bool ProbeTga(TStream& Stream) {
  TPeek<18> p(Stream);
  if (!p.Has(18)) return false;
  const Byte mapType = p.Bytes[1], imageType = p.Bytes[2], depth = p.Bytes[16], descriptor = p.Bytes[17];
  const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                         imageType == 10 || imageType == 11;
  const bool mapped = imageType == 1 || imageType == 9;
  const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  // Colour-mapped image types 1 and 9 need map type 1, the others map type 0. Width at 12 and
  // height at 14 must be non-zero, and the top two descriptor bits clear; type 2 with map type 1
  // fails.
  return mapType <= 1 && knownType && (mapType == 1) == mapped && knownDepth && p.LE16(12) > 0 && p.LE16(14) > 0 &&
         (descriptor & 0xC0) == 0;
}

bool ProbePxm(TStream& Stream) {
  TPeek<3> p(Stream);
  // strchr finds the string's terminating zero for a zero byte, so the extra test keeps "P6"
  // followed by a zero from passing.
  return p.Has(3) && p.Bytes[0] == 'P' && p.Bytes[1] >= '1' && p.Bytes[1] <= '6' &&
         std::strchr(" \t\r\n", p.Bytes[2]) && p.Bytes[2] != 0;
}

bool ProbeJp2Box(TStream& Stream) {
  static const Byte signature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  TPeek<12> p(Stream);
  return p.Has(12) && std::memcmp(p.Bytes, signature, 12) == 0;
}

bool ProbeJ2kCodestream(TStream& Stream) {
  TPeek<4> p(Stream);
  return p.Has(4) && p.Bytes[0] == 0xFF && p.Bytes[1] == 0x4F && p.Bytes[2] == 0xFF && p.Bytes[3] == 0x51;
}

bool ProbeDcx(TStream& Stream) {
  TPeek<4> p(Stream);
  return p.Has(4) && p.LE32(0) == 987654321;
}

bool ProbeWmf(TStream& Stream) {
  TPeek<6> p(Stream);
  if (!p.Has(6)) return false;
  if (p.LE32(0) == 0x9AC6CDD7) return true;  // placeable metafile
  const Cardinal type = p.LE16(0), headerWords = p.LE16(2), version = p.LE16(4);
  return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

bool ProbeEmf(TStream& Stream) {
  TPeek<44> p(Stream);
  return p.Has(44) && p.LE32(0) == 1 && p.Is(40, " EMF");
}

bool ProbeLayersFile(TStream& Stream) {
  TPeek<LayersFileProbeSize> p(Stream);
  TLayersFileHeader header;
  return p.Has(LayersFileProbeSize) && ParseLayersFileProbe(p.Bytes, header) && header.Version > 0;
}

bool ProbeVectorObjects(TStream&) { return false; }

bool ProbeLayersAndObjects(TStream&) { return false; }

TMXORVFileType FindStreamFormat(TStream& Stream) {
  Int64 start = 0;
  TMXORVFileType found = ioUnknown;
  try {
    start = Stream.Position();
    found = Detect(Stream, Stream.Size());
  } catch (const std::exception&) {
    found = ioUnknown;
  }
  try {
    Stream.SetPosition(start);
  } catch (const std::exception&) {
  }
  return found;
}

TMXORVFileType FindFileFormat(const std::string& FileName, bool VerifyExtension) {
  if (FileName.empty()) return ioUnknown;
  TMXORVFileType found = ioUnknown;
  try {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    found = FindStreamFormat(file);
  } catch (const std::exception&) {
    found = ioUnknown;
  }
  const TMXORVFileFormatInfo* row = FindFileFormatByExtension(ExtractFileExt(FileName));
  // A RAW extension turns TIFF content into RAW: "shot.nef" with a plain TIFF header gives ioRAW.
  if (row && row->FileType == ioRAW && found == ioTIFF) found = ioRAW;
  // A row not marked Internal decides by extension alone, whatever the content.
  if (row && !row->Internal) return row->FileType;
  // Checks content against the extension: "a.png" holding a JFIF stream gives ioUnknown here and
  // ioJPEG without VerifyExtension, while icon and cursor content take the extension's type.
  if (VerifyExtension && found != ioUnknown) {
    if (!row) return ioUnknown;
    if (found == ioICO || found == ioCUR) return row->FileType;
    if (found != row->FileType) return ioUnknown;
  }
  return found;
}
