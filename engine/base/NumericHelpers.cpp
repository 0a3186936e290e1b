/*
 * Provides rounding to 32-bit integers, a cubic convolution kernel and in-place byte operations on
 * pixel rows. CeilToInt and FloorToInt share one saturating truncation. The red/blue swaps work on
 * 3-byte pixels, and SwapRB48 works on 6-byte pixels of three 16-bit samples.
 */
#include "engine/base/NumericHelpers.h"

#include <cmath>
#include <limits>

namespace {

// Toward zero through a 64-bit integer, keeping its low 32 bits; values a
// 64-bit integer cannot hold saturate first instead of being undefined.
Integer TruncLow32(long double x) {
  std::int64_t t;
  if (std::isnan(x))
    t = 0;
  else if (x >= 9223372036854775807.0L)
    t = std::numeric_limits<std::int64_t>::max();
  else if (x <= -9223372036854775808.0L)
    t = std::numeric_limits<std::int64_t>::min();
  else
    t = static_cast<std::int64_t>(x);
  // Example: 4294967297.0 truncates to 4294967297, whose low 32 bits give 1.
  return Integer(std::uint32_t(std::uint64_t(t)));
}

// Kernel with a = -1: (a+2)|t|³ − (a+3)t² + 1 for |t| ≤ 1, and a|t|³ − 5at² + 8a|t| − 4a for 1 <
// |t| ≤ 2.
double InnerWeight(double t) { return t * t * t - 2 * t * t + 1; }
double OuterWeight(double t) { return -t * t * t + 5 * t * t - 8 * t + 4; }

}  // namespace

Integer CeilToInt(long double x) {
  Integer t = TruncLow32(x);
  // CeilToInt(2.3): t = 2, fraction 0.3 > 0, result 3. CeilToInt(-2.3): fraction −0.3, result −2.
  return x - std::trunc(x) > 0 ? t + 1 : t;
}

Integer FloorToInt(long double x) {
  Integer t = TruncLow32(x);
  // FloorToInt(-2.3): t = −2, fraction −0.3 < 0, result −3.
  return x - std::trunc(x) < 0 ? t - 1 : t;
}

void OrderRectCorners(Integer& x1, Integer& y1, Integer& x2, Integer& y2) {
  if (x2 < x1) SwapInt(x1, x2);
  if (y2 < y1) SwapInt(y1, y2);
}

TRGB ColorToTRGB(TColor color) {
  std::uint32_t c = std::uint32_t(ColorToRGB(color));
  // ColorToRGB holds red in the low byte, matching the layout TRGBToColor builds.
  return MakeRGB(Byte(c), Byte(c >> 8), Byte(c >> 16));
}

double CubicInterpolate4(Integer s0, Integer s1, Integer s2, Integer s3, double x) {
  double v = s0 * OuterWeight(std::fabs(x + 1)) + s1 * InnerWeight(std::fabs(x)) +
             s2 * InnerWeight(std::fabs(x - 1)) + s3 * OuterWeight(std::fabs(x - 2));
  // At x = 0 the weights are 0, 1, 0, 0, so the result is s1 exactly.
  return v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v;
}

void CopyRowSwapRB(void* target, const void* source, Integer n) {
  if (n <= 0) return;
  // n pixels of 3 bytes each; memcpy requires that source and target do not overlap.
  std::memcpy(target, source, std::size_t(n) * 3);
  SwapRB(target, n);
}

void SwapRB(void* row, Integer n) {
  auto* p = static_cast<Byte*>(row);
  for (Integer i = 0; i < n; ++i, p += 3) SwapByte(p[0], p[2]);
}

void SwapRBPixels(void* row, Integer n) { SwapRB(row, n); }

void SwapRB48(void* row, Integer n) {
  auto* p = static_cast<Byte*>(row);
  // memcpy avoids unaligned 16-bit access; the first and third samples trade places and the middle
  // one stays.
  for (Integer i = 0; i < n; ++i, p += 6) {
    Word a, c;
    std::memcpy(&a, p, 2);
    std::memcpy(&c, p + 4, 2);
    std::memcpy(p, &c, 2);
    std::memcpy(p + 4, &a, 2);
  }
}

void InvertBytes(void* buffer, Integer length) {
  auto* p = static_cast<Byte*>(buffer);
  // A length of 0 or less does nothing.
  for (Integer i = 0; i < length; ++i) p[i] = Byte(~p[i]);
}
