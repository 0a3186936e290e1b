// Device-independent bitmaps as BMP files, icons and video frames store them: the header with
// its colour masks and colour table, read and checked against the bytes given, and the
// run-length decoder of 4- and 8-bit pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/graphics/GdiTypes.h"

// Largest width or height accepted from a file, and most pixels of an RLE picture (whose data
// can be far smaller than its pixels).
constexpr int kMaxBmpDimension = 65535;
constexpr long long kMaxBmpRlePixels = 1LL << 26;

// The most bytes a header with its masks and colour table takes.
constexpr std::size_t kMaxDibInfoSize = 124 + 16 + 256 * 4;

struct TDibInfo {
  std::uint32_t HeaderSize = 0;  // 12 (OS/2 core header), 40, 52, 56, 64, 108 or 124
  int Width = 0;
  int Height = 0;                // without its sign
  bool TopDown = false;          // a negative height in the file: the first row is the top one
  int BitCount = 0;              // 1, 4, 8, 16, 24 or 32
  std::uint32_t Compression = BI_RGB;  // BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
  // Red, green, blue and alpha masks of 16- and 32-bit pixels: the file's bit fields, else the
  // defaults (5-5-5, or 8-8-8 with no alpha). Alpha 0: none.
  std::uint32_t Masks[4] = {0, 0, 0, 0};
  // The colour table of the palette depths, 2^BitCount entries; those the file leaves out are black.
  std::vector<RGBQUAD> Colors;
  int ColorsGiven = 0;           // entries the file holds
  std::int32_t XPelsPerMeter = 0;
  std::int32_t YPelsPerMeter = 0;
  // Where the pixels of a packed DIB start: after the header, the masks and the colour table
  // (which 16- to 32-bit pictures may carry too). It may lie past the bytes given.
  std::uint64_t PixelOffset = 0;
};

// Reads a header, its masks and its colour table from the first Size bytes of Data. False
// when the bytes end too early or a field cannot be right: an unknown header size, planes
// other than 1, a side of 0 or above kMaxBmpDimension, a bit count or compression the depth
// does not have, masks that overlap or are not one run of bits, more colours than the depth
// holds, a top-down or larger than kMaxBmpRlePixels RLE picture.
bool ParseDibInfo(const Byte* Data, std::size_t Size, TDibInfo& Info);

// Bytes of one stored row: BitCount x Width bits rounded up to 32.
std::int64_t DibStride(const TDibInfo& Info);

// Decodes BI_RLE8 (Bits 8) or BI_RLE4 (Bits 4) data into rows of one index byte per pixel.
// RowAt(y) gives row y counted from the bottom, as the data lists them; rows are asked for in
// rising order, each once, and pixels the data skips are left as they are. Decoding ends at
// the end-of-bitmap code, past the last row or at the end of the data; the answer is false in
// the last case (the data stopped early).
template <class TRowAt>
bool DecodeDibRle(const Byte* Data, std::size_t Size, int Bits, int Width, int Height, TRowAt&& RowAt) {
  int x = 0, y = 0;
  Byte* row = Height > 0 ? RowAt(0) : nullptr;
  auto moveDown = [&](int rows) {
    const int target = y + rows;
    while (y < target && y < Height) {
      ++y;
      if (y < Height) row = RowAt(y);
    }
  };
  std::size_t i = 0;
  while (y < Height) {
    if (i + 1 >= Size) return false;
    const int n = Data[i], c = Data[i + 1];
    i += 2;
    if (n > 0) {
      // A run of n pixels; 4-bit runs alternate the two nibbles of c.
      const int count = x < Width ? (n < Width - x ? n : Width - x) : 0;
      if (Bits == 8) {
        std::memset(row + x, c, std::size_t(count));
      } else {
        for (int k = 0; k < count; ++k) row[x + k] = Byte((k & 1) ? c & 15 : c >> 4);
      }
      x = x + n < Width ? x + n : Width;
      continue;
    }
    if (c == 0) {
      x = 0;
      moveDown(1);
    } else if (c == 1) {
      return true;
    } else if (c == 2) {
      if (i + 1 >= Size) return false;
      x = x + Data[i] < Width ? x + Data[i] : Width;
      const int down = Data[i + 1];
      i += 2;
      moveDown(down);
    } else {
      // c literal pixels, padded to a whole number of 16-bit words.
      const std::size_t bytes = Bits == 8 ? std::size_t(c) : (std::size_t(c) + 1) / 2;
      if (i + bytes > Size) return false;
      const int count = x < Width ? (c < Width - x ? c : Width - x) : 0;
      const Byte* in = Data + i;
      if (Bits == 8) {
        std::memcpy(row + x, in, std::size_t(count));
      } else {
        for (int k = 0; k < count; ++k) row[x + k] = Byte((k & 1) ? in[k >> 1] & 15 : in[k >> 1] >> 4);
      }
      x = x + c < Width ? x + c : Width;
      i += (bytes + 1) & ~std::size_t(1);
    }
  }
  return true;
}
