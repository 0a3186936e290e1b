// Filling the engine bitmap and whole-bitmap tests.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/BitRun.h"
#include "engine/bitmap/Bitmap.h"

namespace {

// Toward zero; NaN gives 0 and values past the 64-bit range saturate.
Int64 SafeTrunc(double v) {
  // The bound 9.2e18 lies just below 2^63 (about 9.22e18), so the cast below never overflows.
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return Int64(v);
}

// Only the low 32 bits are kept; for example, -1 becomes 0xFFFFFFFF.
TColor AsColor(Int64 v) { return TColor(std::uint32_t(std::uint64_t(v))); }

// The bytes of one pixel of value Value; returns their count. ExactFloat keeps the real
// value for ie32f (Fill), otherwise it is truncated first (FillRect). Full tells whether the
// value is the format's full value.
Integer MakePattern(TMXORVPixelFormat format, double Value, bool ExactFloat, Byte (&pattern)[6], bool& full) {
  // The colour is worked out for every format but used only by the colour cases. For those, full
  // means the colour is white.
  const Int64 v = SafeTrunc(Value);
  const TRGB c = ColorToTRGB(AsColor(v));
  const bool white = c == MakeRGB(255, 255, 255);
  full = white;
  switch (format) {
    case ie1g:
      // Using 255 lets a byte fill set all eight bits, while FillRect only tests whether the byte
      // is nonzero.
      pattern[0] = v != 0 ? 255 : 0;
      full = v != 0;
      return 1;
    case ie8p:
    case ie8g:
      // Only the low byte is kept: 511 writes 255, but full stays false because v is not exactly
      // 255.
      pattern[0] = Byte(v);
      full = v == 255;
      return 1;
    case ie16g: {
      Word w = Word(v);
      std::memcpy(pattern, &w, 2);
      full = v == 65535;
      return 2;
    }
    case ie24RGB:
      std::memcpy(pattern, &c, 3);
      return 3;
    case ie32f: {
      float f = ExactFloat ? float(Value) : float(v);
      std::memcpy(pattern, &f, 4);
      full = f == 1.0f;
      return 4;
    }
    case ieCMYK: {
      TCMYK k = RGBToCMYK(c);
      std::memcpy(pattern, &k, 4);
      return 4;
    }
    case ieRGB48: {
      // Multiplying by 257 spreads 0..255 over 0..65535, so 255 becomes 65535 and 128 becomes
      // 32896.
      TRGB48 w{Word(c.r * 257), Word(c.g * 257), Word(c.b * 257)};
      std::memcpy(pattern, &w, 6);
      return 6;
    }
    case ieCIELab: {
      TCIELab lab = RGBToCIELab(c);
      std::memcpy(pattern, &lab, 3);
      return 3;
    }
    default:
      // A size of 0 makes Fill and FillRect write nothing.
      return 0;
  }
}

}  // namespace

void TMXORVBitmap::FillRows(const Byte* Pattern, Integer Size) {
  if (IsEmpty() || Size == 0) return;
  // The memset starts at row height-1, which lies first in memory, and covers the padding too.
  if (Size == 1 && location_ != ieFile) {
    // In memory and in a platform bitmap the rows are one bottom-up block.
    std::memset(Scanline(height_ - 1), Pattern[0], std::size_t(rowLen_) * std::size_t(height_));
    return;
  }
  std::vector<Byte> row(static_cast<std::size_t>(rowLen_));
  // The padded row repeats the pattern, cut off at the row's end. Example: three ie24RGB pixels at
  // 32-bit alignment give a row length of 12, so bytes 9..11 get pattern bytes 0..2.
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = Pattern[i % std::size_t(Size)];
  TAccessModeScope writing(*this, AccessWrite);
  for (Integer y = 0; y < height_; ++y) std::memcpy(Scanline(y), row.data(), row.size());
}

void TMXORVBitmap::Fill(double Value) {
  Byte pattern[6];
  bool full;
  Integer size = MakePattern(pixelFormat_, Value, true, pattern, full);
  if (size == 0) return;
  FillRows(pattern, size);
  // The flag is set on the bitmap itself, so an ie8g alpha channel filled with 255 is marked full.
  alphaFull_ = full;
}

void TMXORVBitmap::FillSpan(Integer X1, Integer Y1, Integer X2, Integer Y2, const Byte* Pattern, Integer Size) {
  // The callers have already clipped X1..X2 and Y1..Y2 to the bitmap; the span starts at byte
  // X1*Size.
  std::vector<Byte> span(std::size_t(X2 - X1 + 1) * std::size_t(Size));
  for (std::size_t i = 0; i < span.size(); ++i) span[i] = Pattern[i % std::size_t(Size)];
  const std::size_t offset = std::size_t(X1) * std::size_t(Size);
  for (Integer y = Y1; y <= Y2; ++y) std::memcpy(Scanline(y) + offset, span.data(), span.size());
}

void TMXORVBitmap::FillRect(Integer X1, Integer Y1, Integer X2, Integer Y2, double Value) {
  X1 = IMax(X1, 0);
  Y1 = IMax(Y1, 0);
  X2 = IMin(X2, width_ - 1);
  Y2 = IMin(Y2, height_ - 1);
  // This runs after clipping; a zero width makes X2 equal -1, which ends it here.
  if (Y2 < Y1 || X2 < X1 || IsEmpty()) return;
  Byte pattern[6];
  bool full;
  // Passing false truncates ie32f values, so 0.5 fills 0. AlphaFull is not touched.
  Integer size = MakePattern(pixelFormat_, Value, false, pattern, full);
  if (pixelFormat_ == ie1g) {
    for (Integer y = Y1; y <= Y2; ++y) FillBitRun(Scanline(y), X1, X2, pattern[0] != 0);
  } else if (size > 0) {
    FillSpan(X1, Y1, X2, Y2, pattern, size);
  }
}

// Padding bytes count too, so a channel whose padding is not 255 (for example after FillRect only)
// is not full.
void TMXORVBitmap::CheckAlphaFull() {
  TAccessModeScope reading(*this, AccessRead);
  for (Integer y = 0; y < height_; ++y) {
    const Byte* row = Scanline(y);
    for (Integer i = 0; i < rowLen_; ++i)
      if (row[i] != 255) {
        alphaFull_ = false;
        return;
      }
  }
  alphaFull_ = true;
}

bool TMXORVBitmap::IsAllZero() {
  TAccessModeScope reading(*this, AccessRead);
  for (Integer y = 0; y < height_; ++y) {
    const Byte* row = Scanline(y);
    for (Integer i = 0; i < rowLen_; ++i)
      if (row[i] != 0) return false;
  }
  return true;
}

bool IsGrayScale(TMXORVBitmap& Bitmap) {
  // Every palette entry is checked, used or not; an empty palette counts as gray.
  if (Bitmap.PixelFormat() == ie8p) {
    for (Integer i = 0; i < Bitmap.PaletteLength(); ++i) {
      const TRGB c = Bitmap.Palette()[i];
      if (c.r != c.g || c.g != c.b) return false;
    }
    return true;
  }
  if (Bitmap.PixelFormat() != ie24RGB) return true;
  TAccessModeScope reading(Bitmap, AccessRead);
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* p = Bitmap.Scanline(y);
    for (Integer x = 0; x < Bitmap.Width(); ++x, p += 3)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}
