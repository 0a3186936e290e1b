/*
 * Converts between 8-bit RGB and hue, saturation and lightness, each in 0..1. HSLToRGB wraps and
 * clamps its inputs, then gets each channel from HueToRGB with the hue shifted by +1/3, 0 and
 * -1/3.
 */
#include "engine/pixels/HSL.h"

#include "platform/rtl/Arith.h"

void RGBToHSL(TRGB Color, double& Hue, double& Saturation, double& Lightness) {
  const double r = Color.r / 255.0, g = Color.g / 255.0, b = Color.b / 255.0;
  const double max = DMax(DMax(r, g), b), min = DMin(DMin(r, g), b);
  Lightness = (max + min) / 2;
  if (max == min) {
    Hue = Saturation = 0;
    return;
  }
  const double d = max - min;
  // For pure red (255, 0, 0): max = 1, min = 0, L = 0.5 and S = 1 / (2 - 1) = 1.
  Saturation = Lightness >= 0.5 ? d / (2 - max - min) : d / (max + min);
  // The channel that reaches max picks a sextant of the hue circle; dividing by 6 below maps it to
  // 0..1.
  if (max == r)
    Hue = (g - b) / d;
  else if (max == g)
    Hue = 2 + (b - r) / d;
  else
    Hue = 4 + (r - g) / d;
  Hue /= 6;
  if (Hue < 0) Hue += 1;
}

// T is wrapped by 1 only once, so it ends in 0..1 only if it starts within -1..2.
double HueToRGB(double T, double Q, double P) {
  if (T < 0) T += 1;
  if (T > 1) T -= 1;
  if (6 * T < 1) return P + (Q - P) * 6 * T;
  if (2 * T < 1) return Q;
  if (3 * T < 2) return P + (Q - P) * (2.0 / 3.0 - T) * 6;
  return P;
}

TRGB HSLToRGB(double Hue, double Saturation, double Lightness) {
  // Hue wraps only once, like T in HueToRGB.
  if (Hue < 0) Hue += 1;
  if (Hue > 1) Hue -= 1;
  Saturation = Saturation < 0 ? 0 : Saturation > 1 ? 1 : Saturation;
  Lightness = Lightness < 0 ? 0 : Lightness > 1 ? 1 : Lightness;
  auto channel = [](double v) { return ClampByte(Integer(Round(v * 255))); };
  if (Saturation == 0) {
    const Byte v = channel(Lightness);
    return MakeRGB(v, v, v);
  }
  // q and p are the upper and lower channel values that HueToRGB blends between along the hue.
  const double q = Lightness <= 0.5 ? Lightness * (1 + Saturation) : Lightness + Saturation - Lightness * Saturation;
  const double p = 2 * Lightness - q;
  return MakeRGB(channel(HueToRGB(Hue + 1.0 / 3.0, q, p)), channel(HueToRGB(Hue, q, p)),
                 channel(HueToRGB(Hue - 1.0 / 3.0, q, p)));
}
