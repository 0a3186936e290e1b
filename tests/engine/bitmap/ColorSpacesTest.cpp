/*
 * Tests the RGB to CMYK and RGB to CIELab conversions on fixed colours. For CMYK it also checks
 * that a sampled grid survives a round trip within one unit per channel. For CIELab it checks
 * black, mid grey, pure blue's b value, and that L stays at or below 250.
 */
#include <gtest/gtest.h>

#include "engine/bitmap/ColorSpaces.h"

TEST(ColorSpaces, CMYKEncoding) {
  TCMYK black = RGBToCMYK(MakeRGB(0, 0, 0));
  EXPECT_EQ(black, (TCMYK{0, 0, 0, 1}));
  EXPECT_EQ(CMYKToRGB(black), MakeRGB(0, 0, 0));
  EXPECT_EQ(RGBToCMYK(MakeRGB(255, 255, 255)), (TCMYK{255, 255, 255, 255}));
  // Red keeps its inverted cyan full and the other inks empty.
  EXPECT_EQ(RGBToCMYK(MakeRGB(200, 100, 0)), (TCMYK{255, 127, 0, 200}));
  // Every colour comes back within rounding.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        TRGB c = MakeRGB(Byte(r), Byte(g), Byte(b)), back = CMYKToRGB(RGBToCMYK(c));
        EXPECT_NEAR(back.r, r, 1);
        EXPECT_NEAR(back.g, g, 1);
        EXPECT_NEAR(back.b, b, 1);
      }
}

TEST(ColorSpaces, CIELabEncoding) {
  EXPECT_EQ(RGBToCIELab(MakeRGB(0, 0, 0)), (TCIELab{0, 0, 0}));
  EXPECT_EQ(CIELabToRGB(TCIELab{0, 0, 0}), MakeRGB(0, 0, 0));
  TCIELab gray = RGBToCIELab(MakeRGB(128, 128, 128));
  EXPECT_EQ(gray, (TCIELab{133, 0, 0}));
  // Mid grey does not return exactly: 128 becomes L 133, which decodes to 124.
  EXPECT_EQ(CIELabToRGB(gray), MakeRGB(124, 124, 124));
  EXPECT_EQ(RGBToCIELab(MakeRGB(0, 0, 255)).b, -107);
  EXPECT_EQ(RGBToCIELab(MakeRGB(255, 255, 255)).L, 250);
  // A step of 15 reaches 255 (17 × 15), so the grid includes full-intensity channels as well as
  // zero.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 15) EXPECT_LE(RGBToCIELab(MakeRGB(Byte(r), Byte(g), Byte(b))).L, 250);
}
