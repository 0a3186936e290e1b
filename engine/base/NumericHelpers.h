// The engine's small shared helpers: rounding, clamping, the three-byte colour
// record TRGB, gray levels, single bits of 1-bit rows and red/blue swaps.
#pragma once

#include <cstring>

#include "engine/base/BitUtils.h"
#include "engine/base/Definitions.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

// One pixel of an ie24RGB row and one palette entry: bytes blue, green, red.
#pragma pack(push, 1)
struct TRGB {
  Byte b = 0;
  Byte g = 0;
  Byte r = 0;
  constexpr bool operator==(const TRGB&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TRGB) == 3);

// x toward zero (low 32 bits of the 64-bit value), plus 1 when the fraction is positive.
Integer CeilToInt(long double x);
// x toward zero, minus 1 when the fraction is negative.
Integer FloorToInt(long double x);

inline double DMin(double a, double b) { return b < a ? b : a; }
inline double DMax(double a, double b) { return b > a ? b : a; }
inline Integer IMin(Integer a, Integer b) { return a <= b ? a : b; }
inline Integer IMax(Integer a, Integer b) { return b > a ? b : a; }
// The lower bound is tested first, so lo > hi gives lo for v <= lo and hi otherwise.
inline Integer ClampInt(Integer v, Integer lo, Integer hi) { return v <= lo ? lo : v < hi ? v : hi; }
inline Byte ClampByte(Integer v) { return v < 0 ? 0 : v > 255 ? 255 : Byte(v); }
inline void SwapInt(Integer& a, Integer& b) {
  Integer t = a;
  a = b;
  b = t;
}
inline void SwapByte(Byte& a, Byte& b) {
  Byte t = a;
  a = b;
  b = t;
}
void OrderRectCorners(Integer& x1, Integer& y1, Integer& x2, Integer& y2);

inline constexpr TRGB MakeRGB(Byte red, Byte green, Byte blue) { return TRGB{blue, green, red}; }
inline constexpr TColor TRGBToColor(TRGB c) { return TColor(c.r) | TColor(c.g) << 8 | TColor(c.b) << 16; }
// red x 65536 + green x 256 + blue, as the palette searches and the quantizer take a colour.
inline constexpr Integer TRGBToRGBValue(TRGB c) { return Integer(c.r) << 16 | Integer(c.g) << 8 | Integer(c.b); }
// System colours are resolved to their current RGB value first.
TRGB ColorToTRGB(TColor color);
inline Integer RGBToGrayLevel(TRGB c) {
  return (c.r * GrayWeightRed + c.g * GrayWeightGreen + c.b * GrayWeightBlue) / 100;
}
inline bool SameRGB(TRGB a, TRGB b) { return a == b; }

// Cubic convolution (kernel parameter -1) of samples at -1, 0, 1, 2 at fraction x, clamped to 0..255.
double CubicInterpolate4(Integer s0, Integer s1, Integer s2, Integer s3, double x);

inline bool GetBit(const Byte* row, Cardinal n) { return (row[n >> 3] & BitMask[n & 7]) != 0; }
inline void SetBit(Byte* row, Cardinal n, bool value) {
  if (value)
    row[n >> 3] |= BitMask[n & 7];
  else
    row[n >> 3] &= Byte(~BitMask[n & 7]);
}

// Counts are pixels; a count of 0 or less does nothing.
void CopyRowSwapRB(void* target, const void* source, Integer n);
void SwapRB(void* row, Integer n);
void SwapRBPixels(void* row, Integer n);
void SwapRB48(void* row, Integer n);
void InvertBytes(void* buffer, Integer length);
