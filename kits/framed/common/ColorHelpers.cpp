/*
 * Converts colours between RGB and a 0..240 hue, saturation and luminance scale. The darker,
 * lighter and near-equal helpers all work on that round trip: they convert to HLS, change or
 * compare, and convert back. The desktop colour scheme is read once into the shared XPColorScheme,
 * which indexes a three-row table of gradient and frame colours. That table is used only for
 * gcsMSOffice while themes are on; otherwise system colours are used.
 */
#include "kits/framed/common/ColorHelpers.h"

#include <algorithm>

#include "platform/controls/Themes.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"

Byte XPColorScheme = 0;

namespace {
// Rows are in the order of ReadXPColorScheme's results, so a scheme number indexes its row
// directly.
constexpr TXPSchemeColors kSchemes[3] = {
    {0xFFEFE3, 0xEABB99, 0xBF7F57},  // blue
    {0xEDFFFF, 0x92C7B8, 0x77A17F},  // olive
    {0xFFF9F9, 0xD0BCBD, 0xB19F9F},  // silver
};

Byte ToByte(double v) { return Byte(Round(v)); }

// Clamping before scaling keeps a channel that lands slightly outside 0..1 from wrapping when it
// is cast to a byte.
Byte Channel(double v) { return Byte(Round(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

void ColorToHls240(TColor color, Byte& hue, Byte& saturation, Byte& luminance) {
  const std::uint32_t c = std::uint32_t(ColorToRGB(color));
  const double r = GetRValue(c) / 255.0;
  const double g = GetGValue(c) / 255.0;
  const double b = GetBValue(c) / 255.0;
  const double mx = std::max({r, g, b});
  const double mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  double h = 0;
  double s = 0;
  // For pure red, mx 1 and mn 0 give l 0.5, d 1, s 1/(2-1) = 1 and h 0, so the bytes are hue 0,
  // saturation 240 and luminance 120; a grey has mx equal to mn and keeps hue and saturation 0.
  if (mx != mn) {
    const double d = mx - mn;
    s = l >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    if (r == mx) {
      h = (g - b) / d;
    } else if (g == mx) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h /= 6;
    // Only the red-is-largest branch can go negative (blue above green); adding 1 wraps it back
    // into 0..1.
    if (h < 0) h += 1;
  }
  hue = ToByte(h * 240);
  saturation = ToByte(s * 240);
  luminance = ToByte(l * 240);
}

TColor Hls240ToColor(Byte hue, Byte saturation, Byte luminance) {
  const double hd = hue / 239.0;
  const double sd = saturation / 240.0;
  const double ld = luminance / 240.0;
  const double m2 = ld >= 0.5 ? ld + sd - ld * sd : (1 + sd) * ld;
  // Zero luminance gives m2 0, and returning black here also avoids the division by m2 below.
  if (m2 <= 0) return 0;
  const double m1 = 2 * ld - m2;
  const double x = hd * 6;
  // Hue 239 gives x 6, so sextant 6 falls to the default case with f 0 and comes out as the same
  // red as hue 0.
  const int sextant = int(Trunc(x));
  const double f = x - sextant;
  const double t = m2 * ((m2 - m1) / m2) * f;
  const double rising = m1 + t;
  const double falling = m2 - t;
  double r, g, b;
  switch (sextant) {
    case 1: r = falling, g = m2, b = m1; break;
    case 2: r = m1, g = m2, b = rising; break;
    case 3: r = m1, g = falling, b = m2; break;
    case 4: r = rising, g = m1, b = m2; break;
    case 5: r = m2, g = m1, b = falling; break;
    default: r = m2, g = rising, b = m1; break;
  }
  return RGB(Channel(r), Channel(g), Channel(b));
}

TColor DimColor(TColor color, Byte amount) {
  Byte h, s, l;
  ColorToHls240(color, h, s, l);
  // The subtraction is done in int, so a luminance below amount stops at 0 instead of wrapping.
  return Hls240ToColor(h, s, Byte(std::max(int(l) - amount, 0)));
}

TColor BrightenColor(TColor color, Byte amount) {
  Byte h, s, l;
  ColorToHls240(color, h, s, l);
  return Hls240ToColor(h, s, Byte(std::min(int(l) + amount, 255)));
}

TColor ShiftColorLuminance(TColor color, int delta) {
  if (delta > 0) return BrightenColor(color, Byte(std::min(delta, 255)));
  // The negation is taken in 64 bits so that the smallest int does not overflow.
  if (delta < 0) return DimColor(color, Byte(std::min(-std::int64_t(delta), std::int64_t(255))));
  return color;
}

bool ColorsNearlyEqual(TColor a, TColor b) {
  Byte h1, s1, l1, h2, s2, l2;
  ColorToHls240(a, h1, s1, l1);
  ColorToHls240(b, h2, s2, l2);
  return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

Byte ReadXPColorScheme() {
  std::string name;
  try {
    TRegistry reg(KEY_READ);
    reg.SetRootKey(HKEY_CURRENT_USER);
    // A missing key, or a value that is not a string, leaves name empty, which reads as scheme 0.
    if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager") &&
        reg.GetDataType("ColorName") == rdString) {
      name = UpperCase(reg.ReadString("ColorName"));
    }
  } catch (const Exception&) {
    // An unreadable store reads as the default scheme.
  }
  if (name == "HOMESTEAD") return 1;
  if (name == "METALLIC") return 2;
  return 0;
}

const TXPSchemeColors* XPSchemeColors(int scheme) {
  return scheme >= 0 && scheme <= 2 ? &kSchemes[scheme] : nullptr;
}

void SchemeGradientColors(TMxGradientColorStyle style, TColor& start, TColor& stop) {
  if (style == gcsMSOffice && ThemeServicesEnabled()) {
    // With no table row, the caller's start and stop stay as they were.
    if (const TXPSchemeColors* row = XPSchemeColors(XPColorScheme)) {
      start = row->GradientStart;
      stop = row->GradientStop;
    }
    return;
  }
  start = clWindow;
  stop = DimColor(clBtnFace, 10);
}

TColor SchemeFrameColor(TMxGradientColorStyle style) {
  if (style == gcsMSOffice && ThemeServicesEnabled()) {
    const TXPSchemeColors* row = XPSchemeColors(XPColorScheme);
    return row ? row->Frame : clBtnShadow;
  }
  return BrightenColor(clBtnShadow, 30);
}

void InitializeMxCommon() {
  // The function-local static runs its initialiser once, so later calls neither re-read the
  // registry nor undo a scheme that a panel has set since.
  static const bool done = [] {
    XPColorScheme = ReadXPColorScheme();
    return true;
  }();
  (void)done;
}
