// The colour arithmetic against its table of examples and against Python's
// colorsys, and the desktop colour scheme read from the registry store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "kits/framed/common/ColorHelpers.h"
#include "platform/rtl/Registry.h"
#include "tests/kits/framed/FramedTestSupport.h"

namespace {
// Widens the Byte components to int, so the defaulted == and the operator<< below compare and
// print them as numbers.
struct THls {
  int H, S, L;
  bool operator==(const THls&) const = default;
};
THls Hls(TColor c) {
  Byte h, s, l;
  ColorToHls240(c, h, s, l);
  return {h, s, l};
}
std::ostream& operator<<(std::ostream& o, const THls& v) { return o << '(' << v.H << ", " << v.S << ", " << v.L << ')'; }
}  // namespace

TEST(MxColors, ConversionsGiveTheTablesValues) {
  struct TCase {
    TColor Color;
    THls Expected;
    TColor Back;  // Hls240ToColor of the expected triple
  };
  const TCase cases[] = {
      {0x00FFFF, {40, 240, 120}, 0x00FFFE},   // yellow: the hue is divided by 239 on the way back
      {0xFF0000, {160, 240, 120}, 0xFF0004},  // blue
      {0x808080, {0, 0, 120}, 0x808080},      // 127.5 rounds to the even 128
      {0x8B8B8B, {0, 0, 131}, 0x8B8B8B},
      {0x000000, {0, 0, 0}, 0x000000},
      {0xFFFFFF, {0, 0, 240}, 0xFFFFFF},
  };
  for (const TCase& c : cases) {
    // Adds the colour to every failure message inside the loop.
    SCOPED_TRACE(c.Color);
    EXPECT_EQ(Hls(c.Color), c.Expected);
    EXPECT_EQ(Hls240ToColor(Byte(c.Expected.H), Byte(c.Expected.S), Byte(c.Expected.L)), c.Back);
  }
  // System colours are resolved first.
  EXPECT_EQ(Hls(clBtnFace), Hls(ColorToRGB(clBtnFace)));
}

TEST(MxColors, LuminanceShiftsKeepTheirScaleAndRounding) {
  // 0x80 has luminance 120; 120 + 30 = 150 maps back to 150 * 255 / 240 = 159.4, giving 0x9F. 0x45
  // has luminance 65; 65 - 50 = 15 maps to 15.9, giving 0x10.
  EXPECT_EQ(BrightenColor(0x808080, 30), 0x9F9F9F);
  EXPECT_EQ(DimColor(0x454545, 50), 0x101010);
  // Shifts clamp at white and at black.
  EXPECT_EQ(BrightenColor(0xFFFFFF, 30), 0xFFFFFF);
  EXPECT_EQ(DimColor(0x000000, 10), 0x000000);
  // The main window's frame lines.
  EXPECT_EQ(ShiftColorLuminance(0x454545, 30), 0x656565);
  // 0x69 has luminance 99; 99 + 5 = 104 maps back to exactly 110.5, which rounds to the even 110,
  // 0x6E.
  EXPECT_EQ(ShiftColorLuminance(0x696969, 5), 0x6E6E6E);
  // A negative shift is the same as dimming by its size.
  EXPECT_EQ(ShiftColorLuminance(0x696969, -5), DimColor(0x696969, 5));
  // Zero leaves even a system colour as it is.
  EXPECT_EQ(ShiftColorLuminance(clBtnShadow, 0), clBtnShadow);
  // A luminance of 241..255 is past white.
  EXPECT_EQ(Hls240ToColor(0, 0, 255), 0xFFFFFF);
  EXPECT_EQ(Hls240ToColor(160, 240, 250), 0xFFFFFF);
}

TEST(MxColors, OutOfRangeShiftsAndSaturationsAreClampedNotRaised) {
  EXPECT_EQ(ShiftColorLuminance(0x404040, 300), BrightenColor(0x404040, 255));
  EXPECT_EQ(ShiftColorLuminance(0x404040, 300), 0xFFFFFF);
  EXPECT_EQ(ShiftColorLuminance(0x404040, -100000), 0x000000);
  // Even the most negative int ends at black.
  EXPECT_EQ(ShiftColorLuminance(0x404040, std::numeric_limits<int>::min()), 0x000000);
  // A saturation above 240 would give a negative channel.
  const TColor c = Hls240ToColor(0, 255, 60);
  // No bits above the blue byte are set, and blue itself is 0.
  EXPECT_EQ(std::uint32_t(c) & 0xFF000000u, 0u);
  EXPECT_EQ(GetBValue(std::uint32_t(c)), 0);
}

TEST(MxColors, NearlyEqualLooksAtHueAndLuminanceOnly) {
  // Greys of luminance 100, 159 and 160.
  ASSERT_EQ(Hls(0x6A6A6A).L, 100);
  ASSERT_EQ(Hls(0xA9A9A9).L, 159);
  ASSERT_EQ(Hls(0xAAAAAA).L, 160);
  // Luminances 100 and 159 (59 apart) count as nearly equal, while 100 and 160 (60 apart) do not.
  EXPECT_TRUE(ColorsNearlyEqual(0x6A6A6A, 0xA9A9A9));
  EXPECT_FALSE(ColorsNearlyEqual(0x6A6A6A, 0xAAAAAA));
  // Saturation does not count; hue does.
  EXPECT_TRUE(ColorsNearlyEqual(0x808080, 0x6060A0));
  // Red and green of the same strength differ in hue.
  EXPECT_FALSE(ColorsNearlyEqual(0x0000C0, 0x00C000));
}

// Python's colorsys works in the same HLS model. Its arithmetic is ordered
// differently, so an exact half (hue 60.5) may land a hair either side: there
// either neighbour is right.
TEST(MxColors, ColorToHls240AgreesWithColorsys) {
  std::vector<TColor> colours;
  // A 7 x 7 x 7 grid of channel levels gives 343 colours.
  for (int i = 0; i < 343; ++i) colours.push_back(RGB((i % 7) * 42, (i / 7 % 7) * 41 + 3, (i / 49) * 40 + 7));
  for (TColor c : {0x00FFFF, 0xFF0000, 0x8B8B8B, 0x123456, 0xFEDCBA, 0x00FF01}) colours.push_back(c);
  std::ostringstream script;
  script << "import colorsys\nfor c in [";
  for (TColor c : colours) script << std::uint32_t(c) << ',';
  // colorsys returns h, l, s in that order; the script prints h, s, l, each scaled to 240, and
  // repr keeps full precision.
  script << "]:\n  h,l,s = colorsys.rgb_to_hls((c&255)/255.0, (c>>8&255)/255.0, (c>>16&255)/255.0)\n"
            "  print(repr(h*240), repr(s*240), repr(l*240))\n";
  TempDir dir;
  const std::string path = dir.File("hls.py");
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs(script.str().c_str(), f);
  std::fclose(f);
  FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
  ASSERT_TRUE(p);
  auto near = [](int got, double exact) {
    // When the exact value sits on a half, either neighbour passes; otherwise the value must equal
    // the nearest integer.
    const bool tie = std::abs(exact - std::floor(exact) - 0.5) < 1e-9;
    return tie ? (got == int(std::floor(exact)) || got == int(std::ceil(exact))) : got == int(std::nearbyint(exact));
  };
  for (TColor c : colours) {
    double h, s, l;
    // Python prints one line per colour, in the order of the list.
    ASSERT_EQ(std::fscanf(p, "%lf %lf %lf", &h, &s, &l), 3);
    const THls got = Hls(c);
    EXPECT_TRUE(near(got.H, h) && near(got.S, s) && near(got.L, l)) << std::hex << c << std::dec << ' ' << got << " vs "
                                                                     << h << ' ' << s << ' ' << l;
  }
  pclose(p);
}

TEST(MxColors, TheDesktopSchemeComesFromTheRegistryStore) {
  TTempSettings settings;
  EXPECT_EQ(ReadXPColorScheme(), 0);  // nothing stored: blue
  // Opens the ThemeManager key, creating it if needed, then lets the caller write a ColorName.
  auto store = [](auto write) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    write(reg);
  };
  // "homestead" here and "HomeStead" in the next test both give 1, so letter case does not matter
  // for that name.
  store([](TRegistry& r) { r.WriteString("ColorName", "homestead"); });
  EXPECT_EQ(ReadXPColorScheme(), 1);
  store([](TRegistry& r) { r.WriteString("ColorName", "Metallic"); });
  EXPECT_EQ(ReadXPColorScheme(), 2);
  store([](TRegistry& r) { r.WriteString("ColorName", "NormalColor"); });
  EXPECT_EQ(ReadXPColorScheme(), 0);
  // A ColorName stored as an integer rather than a string gives 0.
  store([](TRegistry& r) { r.WriteInteger("ColorName", 2); });
  EXPECT_EQ(ReadXPColorScheme(), 0);
}

TEST(MxColors, StartUpReadsTheSchemeOnce) {
  TTempSettings settings;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    reg.WriteString("ColorName", "HomeStead");
  }
  InitializeMxCommon();
  EXPECT_EQ(XPColorScheme, 1);
  XPColorScheme = 0;
  // After XPColorScheme is reset, a second start-up leaves it at 0; the stored scheme is not read
  // again.
  InitializeMxCommon();
  EXPECT_EQ(XPColorScheme, 0);
}

TEST(MxColors, SchemeTableAndTheClassicColoursWhileThemesAreOff) {
  const TXPSchemeColors expected[] = {
      {0xFFEFE3, 0xEABB99, 0xBF7F57}, {0xEDFFFF, 0x92C7B8, 0x77A17F}, {0xFFF9F9, 0xD0BCBD, 0xB19F9F}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(XPSchemeColors(i), nullptr);
    EXPECT_EQ(XPSchemeColors(i)->GradientStart, expected[i].GradientStart);
    EXPECT_EQ(XPSchemeColors(i)->GradientStop, expected[i].GradientStop);
    EXPECT_EQ(XPSchemeColors(i)->Frame, expected[i].Frame);
  }
  // Index 3 is past the three schemes and gives nullptr.
  EXPECT_EQ(XPSchemeColors(3), nullptr);
  // With themes off, both styles give the window colour to a dimmed button face and a brightened
  // shadow frame.
  for (TMxGradientColorStyle style : {gcsSystem, gcsMSOffice}) {
    TColor start = 1, stop = 1;
    SchemeGradientColors(style, start, stop);
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(stop, DimColor(clBtnFace, 10));
    EXPECT_EQ(SchemeFrameColor(style), BrightenColor(clBtnShadow, 30));
  }
}
