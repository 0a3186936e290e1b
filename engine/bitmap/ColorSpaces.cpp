/*
 * Converts between TRGB and the engine's inverted CMYK and scaled CIELab pixels. Lab goes through
 * linearised sRGB and XYZ normalised to the D65 white point, and comes back the same way with
 * gamma encoding. The helpers are the sRGB transfer curves and the Lab cube-root function with its
 * linear segment near black.
 */
#include "engine/bitmap/ColorSpaces.h"

#include "engine/base/MathUtils.h"
#include "platform/rtl/Arith.h"

namespace {

// Decodes an sRGB component in 0..1 to linear light.
double Linear(double v) { return v <= 0.03928 ? v / 12.92 : DoublePower((v + 0.055) / 1.055, 2.4); }

double LabF(double t) { return t > 0.008856 ? DoublePower(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0; }

double LabInverse(double t) {
  double cube = t * t * t;
  return cube > 0.008856 ? cube : (t - 0.13793103448) / 7.787;
}

Byte Gamma(double c) {
  c = c <= 0.0031308 ? 12.92 * c : 1.055 * DoublePower(c, 0.41666666667) - 0.055;
  // The result is rounded and clamped, so out-of-gamut values become 0 or 255.
  return ClampByte(Integer(Round(c * 255)));
}

}  // namespace

TRGB CMYKToRGB(TCMYK c) {
  // The components are stored inverted, so a product of two stored values gives the channel.
  // Example: C 200 and K 128 give red 200 x 128 / 255 = 100.
  return MakeRGB(Byte(c.C * c.K / 255), Byte(c.M * c.K / 255), Byte(c.Y * c.K / 255));
}

TCMYK RGBToCMYK(TRGB c) {
  // k is the largest channel, at least 1 so black does not divide by zero. Example: (100, 50, 0)
  // gives k 100 and C, M, Y of 255, 127 and 0.
  Integer k = IMax(IMax(IMax(c.r, c.g), c.b), 1);
  return TCMYK{Byte(c.r * 255 / k), Byte(c.g * 255 / k), Byte(c.b * 255 / k), Byte(k)};
}

TCIELab RGBToCIELab(TRGB c) {
  double r = Linear(c.r / 255.0), g = Linear(c.g / 255.0), b = Linear(c.b / 255.0);
  double x = (0.412453 * r + 0.35758 * g + 0.180423 * b) / 0.95047;
  double y = 0.212671 * r + 0.71516 * g + 0.072169 * b;
  double z = (0.019334 * r + 0.119193 * g + 0.950227 * b) / 1.088883;
  double fy, l;
  if (y > 0.008856) {
    fy = DoublePower(y, 1.0 / 3.0);
    l = 116 * fy - 16;
  } else {
    l = 903.3 * y;
    fy = 7.787 * y + 16.0 / 116.0;
  }
  double fx = LabF(x), fz = LabF(z);
  TCIELab lab;
  // L* 100 is stored as 250.
  lab.L = Byte(Trunc(l * 2.5));
  // The value passes through Byte and then ShortInt, so -20 is stored as 236 and reads back as
  // -20.
  lab.a = ShortInt(Byte(Trunc((fx - fy) * 500)));
  lab.b = ShortInt(Byte(Trunc((fy - fz) * 200)));
  return lab;
}

TRGB CIELabToRGB(TCIELab lab) {
  double fy = (lab.L * 0.39215686275 + 16) / 116;
  double fx = fy + lab.a / 500.0, fz = fy - lab.b / 200.0;
  double x = LabInverse(fx) * 0.95047, y = LabInverse(fy), z = LabInverse(fz) * 1.08883;
  double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
  double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
  double b = 0.0557 * x - 0.204 * y + 1.057 * z;
  return MakeRGB(Gamma(r), Gamma(g), Gamma(b));
}
