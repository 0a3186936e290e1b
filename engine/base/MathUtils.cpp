/*
 * Computes powers, reads and writes number text across decimal separators, and converts YCbCr
 * samples. IntegerPower and DoublePower share one square-and-multiply helper. RealPower sends
 * non-integral exponents through natural logarithms, while DoublePower sends them through base-2
 * logarithms.
 */
#include "engine/base/MathUtils.h"

#include <cmath>

#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

namespace {

double PowerBySquaring(double base, std::uint64_t n) {
  double r = 1.0;
  // Example for n = 5 (binary 101): r = b and base = b²; the next bit is 0, so only base becomes
  // b⁴; the last bit gives r = b·b⁴ = b⁵.
  while (n) {
    if (n & 1) r *= base;
    base *= base;
    n >>= 1;
  }
  return r;
}

double ExpLog2(double base, double exponent) { return std::exp2(exponent * std::log2(base)); }

}  // namespace

double IntegerPower(double Base, Integer N) {
  // Negated in 64 bits, so N = -2147483648 gives 2147483648 without overflowing Integer.
  std::uint64_t n = N < 0 ? std::uint64_t(-Int64(N)) : std::uint64_t(N);
  double r = PowerBySquaring(Base, n);
  return N < 0 ? 1.0 / r : r;
}

double RealPower(double Base, double Exponent) {
  if (Exponent == 0.0) return 1.0;
  if (Base == 0.0 && Exponent > 0.0) return 0.0;
  // An exponent of 3.0 goes to IntegerPower(Base, 3); 2.5 goes to exp(2.5·ln Base), which is NaN
  // for a negative base.
  if (Frac(Exponent) == 0.0 && std::fabs(Exponent) <= 2147483647.0) return IntegerPower(Base, Integer(Exponent));
  return std::exp(Exponent * std::log(Base));
}

double DoublePower(double Base, double Exponent) {
  // Whole exponents of magnitude 2147483647 or more skip the exact path and go through ExpLog2.
  if (std::fabs(Exponent) < 2147483647.0) {
    if (Frac(Exponent) != 0.0) return ExpLog2(Base, Exponent);
    Int64 n = Int64(Exponent);
    if (n == 0) return 1.0;
    if (Base == 0.0) return 0.0;
    switch (n) {
      case 1:
        return Base;
      case 2:
        return Base * Base;
      case -1:
        return 1.0 / Base;
      case -2:
        return 1.0 / (Base * Base);
      default:
        break;
    }
    double r = PowerBySquaring(Base, std::uint64_t(n < 0 ? -n : n));
    return n < 0 ? 1.0 / r : r;
  }
  if (Base == 0.0) return 0.0;
  return ExpLog2(Base, Exponent);
}

// FloatToStr may write a locale comma, so it is replaced.
std::string RealToTextDot(double Value) { return StringReplaceAll(FloatToStr(Value), ",", "."); }

double TextToRealLoose(const std::string& Text, double Default) {
  double value;
  if (TryStrToFloat(Text, value)) return value;
  std::string other = Text;
  const std::size_t comma = other.find(',');
  if (comma != std::string::npos) {
    other[comma] = '.';
  } else {
    const std::size_t dot = other.find('.');
    if (dot != std::string::npos) other[dot] = ',';
  }
  // Example: "1,5" fails the first conversion with ".", then "1.5" converts and gives 1.5.
  return TryStrToFloat(other, value) ? value : Default;
}

void YCbCrToRGB(TRGB& Pixel, Integer Y, Integer Cb, Integer Cr) {
  // Example: Y = 100, Cb = 128, Cr = 255 gives r = 100 + 1.402·127 = 278.05, clamped to 255; g =
  // 100 − 0.71414·127 ≈ 9.3, truncated to 9; b = 100.
  Pixel.r = ClampByte(Integer(Trunc(Y + 1.402 * (Cr - 128))));
  Pixel.g = ClampByte(Integer(Trunc(Y - 0.34414 * (Cb - 128) - 0.71414 * (Cr - 128))));
  Pixel.b = ClampByte(Integer(Trunc(Y + 1.772 * (Cb - 128))));
}
