// Single pixels of the engine bitmap. Public coordinates are checked here so that the
// row loops elsewhere can stay unchecked.
#include <cmath>
#include <cstring>

#include "engine/bitmap/Bitmap.h"

namespace {

// Reads a T from bytes at any alignment by copying, so a pixel at an offset such as X x 3 needs no
// aligned address.
template <class T>
T Load(const Byte* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Writes a T to bytes at any alignment by copying, matching Load.
template <class T>
void Store(Byte* p, const T& v) {
  std::memcpy(p, &v, sizeof v);
}

// Trunc(f x 255) as a byte, with values outside 0..1 (and NaN) clamped first.
Byte FloatToByte(float f) {
  // A NaN fails every comparison, so this line sends NaN, zero and negatives to 0. For example,
  // 0.5 gives 127.5 and truncates to 127.
  if (!(f > 0.0f)) return 0;
  if (f >= 1.0f) return 255;
  return Byte(f * 255);
}

}  // namespace

// Row Y when a pixel of Bytes bytes at column X lies inside the bitmap and its row; else null.
// Bytes 0 asks for the bit X of a 1-bit row.
Byte* TMXORVBitmap::CheckedRow(Integer X, Integer Y, Integer Bytes) {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return nullptr;
  // The number of row bytes the pixel needs. With Bytes 0 and X 13 that is 13 / 8 + 1 = 2. With
  // Bytes 3 and X 4 it is 5 x 3 = 15. Int64 keeps (X + 1) x Bytes from overflowing for large X.
  const Int64 end = Bytes == 0 ? Int64(X) / 8 + 1 : (Int64(X) + 1) * Bytes;
  // This also refuses a pixel size that fits width_ but not the actual row. An example is asking
  // for 4-byte pixels of a 1-byte-per-pixel bitmap.
  if (end > rowLen_) return nullptr;
  return Scanline(Y);
}

Byte TMXORVBitmap::GetPixelByte(Integer X, Integer Y) {
  const Byte* row = CheckedRow(X, Y, 1);
  // A coordinate outside the bitmap reads as 0 and is not an error.
  return row ? row[X] : 0;
}

void TMXORVBitmap::SetPixelByte(Integer X, Integer Y, Byte V) {
  Byte* row = CheckedRow(X, Y, 1);
  if (!row) return;
  row[X] = V;
  // Only lowers alphaFull_. Writing 255 never sets it back to true.
  if (V != 255) alphaFull_ = false;
}

Word TMXORVBitmap::GetPixelWord(Integer X, Integer Y) {
  const Byte* row = CheckedRow(X, Y, 2);
  return row ? Load<Word>(row + std::size_t(X) * 2) : 0;
}

void TMXORVBitmap::SetPixelWord(Integer X, Integer Y, Word V) {
  Byte* row = CheckedRow(X, Y, 2);
  if (!row) return;
  Store(row + std::size_t(X) * 2, V);
  // The same rule for 16-bit values: anything below 65535 means the channel is no longer fully
  // opaque.
  if (V != 65535) alphaFull_ = false;
}

float TMXORVBitmap::GetPixelSingle(Integer X, Integer Y) {
  const Byte* row = CheckedRow(X, Y, 4);
  return row ? Load<float>(row + std::size_t(X) * 4) : 0.0f;
}

void TMXORVBitmap::SetPixelSingle(Integer X, Integer Y, float V) {
  Byte* row = CheckedRow(X, Y, 4);
  if (!row) return;
  Store(row + std::size_t(X) * 4, V);
  // Written as a negated comparison so that a NaN also clears alphaFull_.
  if (!(V >= 1.0f)) alphaFull_ = false;
}

TCMYK TMXORVBitmap::GetPixelCMYK(Integer X, Integer Y) {
  const Byte* row = CheckedRow(X, Y, 4);
  return row ? Load<TCMYK>(row + std::size_t(X) * 4) : TCMYK{};
}

void TMXORVBitmap::SetPixelCMYK(Integer X, Integer Y, TCMYK V) {
  // The CMYK and RGB setters do not touch alphaFull_.
  if (Byte* row = CheckedRow(X, Y, 4)) Store(row + std::size_t(X) * 4, V);
}

TRGB TMXORVBitmap::GetPixelRGB(Integer X, Integer Y) {
  const Byte* row = CheckedRow(X, Y, 3);
  return row ? Load<TRGB>(row + std::size_t(X) * 3) : TRGB{};
}

void TMXORVBitmap::SetPixelRGB(Integer X, Integer Y, TRGB V) {
  if (Byte* row = CheckedRow(X, Y, 3)) Store(row + std::size_t(X) * 3, V);
}

TRGB48 TMXORVBitmap::GetPixelRGB48(Integer X, Integer Y) {
  const Byte* row = CheckedRow(X, Y, 6);
  return row ? Load<TRGB48>(row + std::size_t(X) * 6) : TRGB48{};
}

void TMXORVBitmap::SetPixelRGB48(Integer X, Integer Y, TRGB48 V) {
  Byte* row = CheckedRow(X, Y, 6);
  if (!row) return;
  Store(row + std::size_t(X) * 6, V);
  // Only pure 65535 white in all three channels keeps alphaFull_.
  if (V.r != 65535 || V.g != 65535 || V.b != 65535) alphaFull_ = false;
}

// The returned address lets callers write without further checks. It is null outside the bitmap.
TRGB* TMXORVBitmap::GetRGBPixelAddress(Integer X, Integer Y) {
  Byte* row = CheckedRow(X, Y, 3);
  return row ? reinterpret_cast<TRGB*>(row + std::size_t(X) * 3) : nullptr;
}

TRGB TMXORVBitmap::GetPixelAsRGB(Integer X, Integer Y) {
  // Converts from the current pixelFormat_. Coordinates outside the bitmap, and formats not
  // listed, give a default TRGB.
  switch (pixelFormat_) {
    case ie1g: {
      const Byte* row = CheckedRow(X, Y, 0);
      // A set bit becomes white and a clear bit becomes black.
      return row && GetBit(row, Cardinal(X)) ? MakeRGB(255, 255, 255) : TRGB{};
    }
    case ie8p: {
      TRGB c;
      const Byte* row = CheckedRow(X, Y, 1);
      if (row) GetPaletteEntry(row[X], c);
      return c;
    }
    case ie8g: {
      Byte v = GetPixelByte(X, Y);
      return MakeRGB(v, v, v);
    }
    case ie16g: {
      // Only the high byte is kept: 0x1234 becomes 0x12.
      Byte v = Byte(GetPixelWord(X, Y) >> 8);
      return MakeRGB(v, v, v);
    }
    case ie24RGB:
      return GetPixelRGB(X, Y);
    case ie32f: {
      Byte v = FloatToByte(GetPixelSingle(X, Y));
      return MakeRGB(v, v, v);
    }
    case ieCMYK:
      return CMYKToRGB(GetPixelCMYK(X, Y));
    case ieRGB48: {
      TRGB48 c = GetPixelRGB48(X, Y);
      // Each 16-bit channel keeps its high byte.
      return MakeRGB(Byte(c.r >> 8), Byte(c.g >> 8), Byte(c.b >> 8));
    }
    case ieCIELab: {
      const Byte* row = CheckedRow(X, Y, 3);
      return row ? CIELabToRGB(Load<TCIELab>(row + std::size_t(X) * 3)) : TRGB{};
    }
    default:
      return TRGB{};
  }
}
