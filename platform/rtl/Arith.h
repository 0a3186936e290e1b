// Arithmetic with the platform's exact rules. Round rounds halves to even,
// Trunc and Div go toward zero, MulDiv rounds halves away from zero over a
// 64-bit product. Code never calls std::round where these are meant.
#pragma once

#include <cmath>
#include <cstdint>

// Raises EInvalidOp "Invalid floating point operation", as the platform does
// for a value (NaN, infinity, beyond 64 bits) that no integer can hold.
[[noreturn]] void InvalidFloatOperation();

// Converts an integral double; a value outside the 64-bit range would be
// undefined behaviour in C++, so it raises instead.
inline std::int64_t CheckedInt64(double integral) {
  if (!(integral >= -9223372036854775808.0 && integral < 9223372036854775808.0)) InvalidFloatOperation();
  return static_cast<std::int64_t>(integral);
}

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline std::int64_t Round(double x) { return CheckedInt64(std::nearbyint(x)); }

// Round in extended precision, for formulas the platform evaluates in its
// 80-bit floating type (halves to even, as Round).
inline std::int64_t RoundExtended(long double x) {
  const long double r = std::nearbyintl(x);
  if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) InvalidFloatOperation();
  return static_cast<std::int64_t>(r);
}

// Toward zero.
inline std::int64_t Trunc(double x) { return CheckedInt64(std::trunc(x)); }

// Fractional part with the sign of x.
inline double Frac(double x) { return x - std::trunc(x); }

// Integer division and remainder as the platform's div and mod: toward zero,
// the remainder taking the dividend's sign. C++ already agrees; the names say
// at the call which rule a formula relies on.
constexpr std::int32_t Div(std::int32_t a, std::int32_t b) { return a / b; }
constexpr std::int32_t Mod(std::int32_t a, std::int32_t b) { return a % b; }
constexpr std::int64_t Div64(std::int64_t a, std::int64_t b) { return a / b; }

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0
// or the result does not fit in 32 bits.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);
