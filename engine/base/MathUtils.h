// Powers, selection by a condition, number text and the YCbCr conversion of the engine.
#pragma once

#include <string>

#include "engine/base/NumericHelpers.h"

// Base^|N| by repeated squaring; the reciprocal for N < 0; 1 for N = 0.
double IntegerPower(double Base, Integer N);
// Integral exponents through IntegerPower, others through Exp and Ln.
double RealPower(double Base, double Exponent);
// Integral exponents exactly (0^N is 0 for every N other than 0), others as 2^(Exponent x log2(Base)).
double DoublePower(double Base, double Exponent);

inline Integer SelectInt(bool Condition, Integer A, Integer B) { return Condition ? A : B; }
inline double SelectReal(bool Condition, double A, double B) { return Condition ? A : B; }

// The default real-to-text form with "." as the decimal separator whatever the locale.
std::string RealToTextDot(double Value);
// Text to a real with the platform's decimal separator ("."); failing that, with the text's first
// "," turned into "." (or, without a comma, its first "." into ","); Default when neither converts.
double TextToRealLoose(const std::string& Text, double Default);

// Truncated, clamped red, green and blue of a YCbCr sample, stored blue, green, red.
void YCbCrToRGB(TRGB& Pixel, Integer Y, Integer Cb, Integer Cr);
