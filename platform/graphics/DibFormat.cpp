/*
 * Reads the little-endian fields of a DIB header and rejects sizes, depths and compressions that
 * cannot go together. It then takes the colour masks and colour table that follow and records
 * where the pixels would start. ValidMask and ReadMasks do the mask checks, and DibStride gives
 * the padded row size that the decoders read by.
 */
#include "platform/graphics/DibFormat.h"

#include <bit>

namespace {

std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const Byte* p) { return std::uint16_t(p[0] | p[1] << 8); }

// A mask must be one run of set bits inside the pixel.
bool ValidMask(std::uint32_t m, int bitCount) {
  if (m == 0) return false;
  // A 32-bit pixel skips this test, since shifting by 32 is undefined.
  if (bitCount < 32 && (m >> bitCount) != 0) return false;
  const std::uint32_t shifted = m >> std::countr_zero(m);
  // Shifting out the trailing zeros turns a single run into 2^k-1, which adding one clears: 0x03E0
  // becomes 0x1F and 0x1F & 0x20 is 0, while 0x05 & 0x06 is 0x04 and fails.
  return (shifted & (shifted + 1)) == 0;
}

bool KnownHeaderSize(std::uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// The bit fields of a BI_BITFIELDS picture: in the larger headers, or after a 40-byte one.
bool ReadMasks(const Byte* Data, std::size_t Size, TDibInfo& Info, std::uint64_t& Pos) {
  const Byte* fields = nullptr;
  // A 40-byte header is followed by three masks, which pos steps over. Larger headers hold the
  // masks at offset 40, and they hold the alpha mask at 52 only from 56 bytes up.
  if (Info.HeaderSize == 40) {
    if (Size < 40 + 12) return false;
    fields = Data + 40;
    Pos += 12;
  } else if (Info.HeaderSize >= 52) {
    fields = Data + 40;
  } else {
    return false;
  }
  for (int i = 0; i < 3; ++i) Info.Masks[i] = U32(fields + 4 * i);
  if (Info.HeaderSize >= 56) Info.Masks[3] = U32(Data + 52);
  for (int i = 0; i < 3; ++i) {
    if (!ValidMask(Info.Masks[i], Info.BitCount)) return false;
    for (int j = 0; j < i; ++j) {
      if (Info.Masks[i] & Info.Masks[j]) return false;
    }
  }
  const std::uint32_t colour = Info.Masks[0] | Info.Masks[1] | Info.Masks[2];
  // A bad or overlapping alpha mask is dropped rather than refusing the picture; the colour masks
  // must be valid and disjoint.
  if (Info.Masks[3] && (!ValidMask(Info.Masks[3], Info.BitCount) || (Info.Masks[3] & colour))) Info.Masks[3] = 0;
  return true;
}

}  // namespace

bool ParseDibInfo(const Byte* Data, std::size_t Size, TDibInfo& Info) {
  Info = TDibInfo{};
  if (Size < 4) return false;
  Info.HeaderSize = U32(Data);
  if (!KnownHeaderSize(Info.HeaderSize) || Size < Info.HeaderSize) return false;
  std::int64_t width, height;
  int planes;
  std::uint32_t clrUsed = 0;
  if (Info.HeaderSize == 12) {
    width = U16(Data + 4);
    // The core header has 16-bit sides with a signed height, and no compression, resolution or
    // colour-count fields.
    height = std::int16_t(U16(Data + 6));
    planes = U16(Data + 8);
    Info.BitCount = U16(Data + 10);
  } else {
    width = std::int32_t(U32(Data + 4));
    height = std::int32_t(U32(Data + 8));
    planes = U16(Data + 12);
    Info.BitCount = U16(Data + 14);
    Info.Compression = U32(Data + 16);
    Info.XPelsPerMeter = std::int32_t(U32(Data + 24));
    Info.YPelsPerMeter = std::int32_t(U32(Data + 28));
    clrUsed = U32(Data + 32);
  }
  Info.TopDown = height < 0;
  // Height is 64-bit, so negating the smallest 32-bit value cannot overflow, and the side check
  // then rejects it.
  if (Info.TopDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxBmpDimension || height > kMaxBmpDimension) return false;
  Info.Width = int(width);
  Info.Height = int(height);
  const int bits = Info.BitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const std::uint32_t compression = Info.Compression;
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4)) return false;
  if (compression == BI_BITFIELDS && bits != 16 && bits != 32) return false;
  if (compression != BI_RGB && !rle && compression != BI_BITFIELDS) return false;
  // RLE pixel counts are bounded because their data can be tiny: 65535 by 65535 is far above 2^26
  // and is refused.
  if (rle && (Info.TopDown || width * height > kMaxBmpRlePixels)) return false;

  std::uint64_t pos = Info.HeaderSize;
  if (compression == BI_BITFIELDS) {
    if (!ReadMasks(Data, Size, Info, pos)) return false;
  } else if (bits == 16) {
    Info.Masks[0] = 0x7C00, Info.Masks[1] = 0x03E0, Info.Masks[2] = 0x001F;
  } else if (bits == 32) {
    Info.Masks[0] = 0xFF0000, Info.Masks[1] = 0xFF00, Info.Masks[2] = 0xFF;
  }

  if (bits <= 8) {
    const std::uint32_t maxColors = 1u << bits;
    // A colour count of 0 means the full table. With a 4-bit depth, a 40-byte header and 3
    // colours, the entries come from bytes 40 to 51, the other 13 stay black and pos becomes 52.
    const std::uint32_t count = clrUsed ? clrUsed : maxColors;
    if (count > maxColors) return false;
    const std::uint64_t entrySize = Info.HeaderSize == 12 ? 3 : 4;
    if (pos + count * entrySize > Size) return false;
    Info.Colors.assign(maxColors, RGBQUAD{});
    for (std::uint32_t i = 0; i < count; ++i) {
      const Byte* e = Data + pos + i * entrySize;
      Info.Colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    Info.ColorsGiven = int(count);
    pos += count * entrySize;
  } else {
    // Deeper pictures may carry a table of clrUsed entries too; it is skipped, so PixelOffset may
    // lie past Size.
    pos += std::uint64_t(clrUsed) * 4;
  }
  Info.PixelOffset = pos;
  return true;
}

// Width 33 at 1 bit is 33 bits, which rounds up to 64 bits, or 8 bytes.
std::int64_t DibStride(const TDibInfo& Info) { return (std::int64_t(Info.BitCount) * Info.Width + 31) / 32 * 4; }
