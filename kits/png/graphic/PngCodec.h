// The small routines the PNG chunk codec shares: byte order, the chunk CRC,
// row sizes, the Paeth predictor, grey ramps and whole-buffer zlib coding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/Types.h"

// Every multi-byte number in a PNG file is big-endian.
inline std::uint32_t ReadBigEndian32(const Byte* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline void WriteBigEndian32(Byte* p, std::uint32_t v) {
  p[0] = Byte(v >> 24), p[1] = Byte(v >> 16), p[2] = Byte(v >> 8), p[3] = Byte(v);
}

// The PNG standard's CRC-32 advanced over length bytes, without the initial
// and final complement: a chunk's CRC is ~UpdateCrc32(0xFFFFFFFF, name and data).
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* buffer, std::size_t length);

// Bytes of one PNG row without its filter byte; 0 for an unknown colour type.
std::int64_t RowByteCount(std::int64_t width, int colorType, int bitDepth);

// The Paeth predictor on bytes.
inline Byte PaethSelect(Byte left, Byte above, Byte upperLeft) {
  const int p = int(left) + above - upperLeft;
  const int pa = p > left ? p - left : left - p;
  const int pb = p > above ? p - above : above - p;
  const int pc = p > upperLeft ? p - upperLeft : upperLeft - p;
  if (pa <= pb && pa <= pc) return left;
  if (pb <= pc) return above;
  return upperLeft;
}

using TGammaMap = std::array<Byte, 256>;

// A palette of n grey entries, entry i = gamma[MulDiv(i, 255, n - 1)].
TPalette MakeGreyRamp(int n, const TGammaMap& gamma);

// Whole-buffer zlib coding for text chunks. On failure the output holds what
// was made so far and message zlib's text; the inflated size never exceeds
// limit (exceeding it is a failure).
bool InflateBuffer(const Byte* input, std::size_t size, std::size_t limit, std::vector<Byte>& output,
                   std::string& message);
bool DeflateBuffer(const Byte* input, std::size_t size, int level, std::vector<Byte>& output,
                   std::string& message);

// Zeroed memory for image buffers, taken up only where it is written; sizes are
// 64-bit and bounded as platform bitmaps are; EPNGOutMemory when the memory
// cannot be had.
TPixelMemory AllocateImageBuffer(std::int64_t bytes);
