/*
 * Tests a palette quantizer fed by rows of blue, green, red bytes. Each test builds a picture and
 * hands its row accessor, a colour limit and a palette buffer to the TMXORVQuantizer constructor,
 * which does all the work up front. The tests then query Exact, ColorCount, Gray and RGBIndex, or
 * map whole rows with MapRow. The pictures run from a handful of exact colours, through pixels
 * flagged in or out and grey ramps, to a smooth synthetic photograph judged by mean error per
 * channel, and end with an empty picture and a negative colour count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/imaging/Quantizer.h"

namespace {

// Pixels are stored row by row, three bytes each, with no row padding. Rows captures this, so the
// TPicture must outlive any use of the returned accessor.
struct TPicture {
  Integer width, height;
  std::vector<Byte> pixels;  // blue, green, red
  TQuantizerRowSource Rows() const {
    // Row y starts y * width * 3 bytes in, computed in size_t so large pictures do not overflow
    // Integer; with width 7, row 2 starts at byte 42.
    return [this](Integer y) { return pixels.data() + std::size_t(y) * std::size_t(width) * 3; };
  }
};

// Smooth colour gradients with a soft highlight, as a photograph's sky and skin would be.
TPicture Photograph(Integer w, Integer h) {
  TPicture p{w, h, std::vector<Byte>(std::size_t(w) * std::size_t(h) * 3)};
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      // u and v run over [0, 1). glow peaks at 1 at (0.6, 0.4), so there red is 40 + 108 + 60 =
      // 208, green 90 + 16 + 80 = 186 and blue 200 - 60 + 30 = 170.
      const double u = double(x) / w, v = double(y) / h;
      const double glow = std::exp(-((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4)) * 8);
      Byte* q = &p.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3];
      // min caps each channel at 255; blue never falls below 50 because v stays under 1.
      q[2] = Byte(std::min(255.0, 40 + 180 * u + 60 * glow));
      q[1] = Byte(std::min(255.0, 90 + 100 * v * (1 - u) + 80 * glow));
      q[0] = Byte(std::min(255.0, 200 - 150 * v + 50 * glow * u));
    }
  return p;
}

}  // namespace

TEST(Quantizer, FewColoursStayExact) {
  TPicture p{7, 5, {}};
  // Two pairs differ by a single step in one or two channels, so an exact result cannot come from
  // merging near neighbours.
  const Byte colours[6][3] = {{0, 0, 0}, {255, 255, 255}, {1, 2, 3}, {3, 2, 1}, {10, 200, 30}, {10, 200, 31}};
  // Since 5 and 6 share no factor, i * 5 % 6 visits the colours in the order 0, 5, 4, 3, 2, 1, so
  // all six appear among the 35 pixels.
  for (Integer i = 0; i < 35; ++i) p.pixels.insert(p.pixels.end(), colours[(i * 5) % 6], colours[(i * 5) % 6] + 3);
  for (Integer n : {6, 16, 256}) {
    // The 0xEE fill lets the check below see that entries past the colour count are overwritten
    // with zero.
    std::vector<Byte> palette(256 * 3, 0xEE);
    TMXORVQuantizer q(7, 5, p.Rows(), n, palette.data(), 256);
    EXPECT_TRUE(q.Exact());
    EXPECT_EQ(q.ColorCount(), 6);
    for (Integer i = 0; i < 35; ++i) {
      const Byte* c = &p.pixels[std::size_t(i) * 3];
      // The key puts red in bits 16-23, green in 8-15 and blue in 0-7; the pixel stored as 10,
      // 200, 31 gives 0x1FC80A.
      const Integer index = q.RGBIndex(DWORD(c[2]) << 16 | DWORD(c[1]) << 8 | c[0]);
      ASSERT_LT(index, 6);
      EXPECT_EQ(palette[std::size_t(index) * 3], c[0]);
      EXPECT_EQ(palette[std::size_t(index) * 3 + 1], c[1]);
      EXPECT_EQ(palette[std::size_t(index) * 3 + 2], c[2]);
    }
    EXPECT_EQ(palette[6 * 3], 0);  // unused entries are cleared
  }
  std::vector<Byte> palette(5 * 3);
  // Five colours for six distinct ones forces at least one merge, so the result can no longer be
  // exact.
  TMXORVQuantizer fewer(7, 5, p.Rows(), 5, palette.data(), 5);
  EXPECT_FALSE(fewer.Exact());
  EXPECT_LE(fewer.ColorCount(), 5);
}

// Only the flagged pixels make the palette: six colours shown among 300 hidden others stay
// exact, and grey pixels shown among coloured hidden ones make a grey picture.
TEST(Quantizer, OnlyCountedPixelsMakeThePalette) {
  const Byte shownColours[6][3] = {{0, 0, 0}, {255, 255, 255}, {1, 2, 3}, {3, 2, 1}, {10, 200, 30}, {10, 200, 31}};
  for (const bool gray : {false, true}) {
    SCOPED_TRACE(gray ? "grey shown" : "colours shown");
    TPicture p{30, 20, {}};
    std::vector<Byte> flags;
    // Even pixels are shown and cycle through the six colours, or through the greys 0, 40, ...,
    // 200; odd pixels are hidden and vary with i.
    for (Integer i = 0; i < 600; ++i) {
      const bool shown = i % 2 == 0;
      const Byte* c = shownColours[i / 2 % 6];
      const Byte level = Byte(i / 2 % 6 * 40);
      if (shown && gray) p.pixels.insert(p.pixels.end(), 3, level);
      else if (shown) p.pixels.insert(p.pixels.end(), c, c + 3);
      else p.pixels.insert(p.pixels.end(), {Byte(i), Byte(i / 3), Byte(255 - i % 256)});
      flags.push_back(shown);
    }
    // One flag byte per pixel, 30 to a row; the pushed bools make shown pixels 1 and hidden ones
    // 0.
    const TQuantizerRowFlags counted = [&](Integer y) { return flags.data() + std::size_t(y) * 30; };
    std::vector<Byte> palette(256 * 3);
    TMXORVQuantizer q(30, 20, p.Rows(), 255, palette.data(), 256, counted);
    EXPECT_TRUE(q.Exact());
    EXPECT_EQ(q.ColorCount(), 6);
    EXPECT_EQ(q.Gray(), gray);
    // Only shown pixels are checked, since hidden ones need not be in the palette.
    for (Integer i = 0; i < 600; i += 2) {
      const Byte* c = &p.pixels[std::size_t(i) * 3];
      const Integer index = q.RGBIndex(DWORD(c[2]) << 16 | DWORD(c[1]) << 8 | c[0]);
      ASSERT_LT(index, 6);
      EXPECT_TRUE(std::equal(c, c + 3, &palette[std::size_t(index) * 3])) << i;
    }
  }
}

TEST(Quantizer, GrayPicturesGetAGrayRamp) {
  TPicture p{256, 2, {}};
  // Two rows, each holding every grey level from 0 to 255 once.
  for (Integer i = 0; i < 512; ++i) p.pixels.insert(p.pixels.end(), 3, Byte(i % 256));
  std::vector<Byte> palette(16 * 3);
  TMXORVQuantizer q(256, 2, p.Rows(), 16, palette.data(), 16);
  ASSERT_EQ(q.ColorCount(), 16);
  for (Integer i = 0; i < 16; ++i) {
    EXPECT_EQ(palette[std::size_t(i) * 3], palette[std::size_t(i) * 3 + 2]);
    // Sixteen evenly spaced levels over 0..255 are the multiples of 17: 0, 17, ..., 255.
    EXPECT_EQ(palette[std::size_t(i) * 3], Byte(i * 17));
  }
  // Neighbouring ramp levels are 17 apart, so the nearest is at most 8 away: 8 maps to 0 and 9 to
  // 17, each 8 off.
  for (Integer v = 0; v < 256; ++v) EXPECT_LE(std::abs(palette[std::size_t(q.RGBIndex(DWORD(v) * 0x010101)) * 3] - v), 8);
}

TEST(Quantizer, SaysWhenEveryPixelIsGray) {
  struct Case {
    const char* Name;
    std::vector<Byte> Pixels;  // blue, green, red
    Integer Colors;
    bool Gray;
  };
  std::vector<Byte> ramp, tinted;
  for (Integer i = 0; i < 300; ++i) ramp.insert(ramp.end(), 3, Byte(i % 256));
  tinted = ramp;
  // Byte 3 * 150 + 2 is the red of pixel 150, which turns from 150 to 151.
  tinted[3 * 150 + 2] ^= 1;  // one pixel a step off grey among many levels
  const Case cases[] = {
      {"three levels, kept exactly", {0, 0, 0, 128, 128, 128, 255, 255, 255}, 256, true},
      {"a colour among greys", {0, 0, 0, 128, 128, 129, 255, 255, 255}, 256, false},
      {"more levels than colours: the ramp", ramp, 16, true},
      {"more colours than asked, one not grey", tinted, 16, false},
      {"a single colour asked for", ramp, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Integer w = Integer(c.Pixels.size() / 3);
    TPicture p{w, 1, c.Pixels};
    // With no palette buffer and a capacity of 0, only Gray is looked at.
    TMXORVQuantizer q(w, 1, p.Rows(), c.Colors, nullptr, 0);
    EXPECT_EQ(q.Gray(), c.Gray);
  }
}

TEST(Quantizer, PhotographLikeGradientMeanError) {
  const TPicture p = Photograph(600, 400);
  std::set<DWORD> distinct;
  for (std::size_t i = 0; i < p.pixels.size(); i += 3)
    distinct.insert(DWORD(p.pixels[i + 2]) << 16 | DWORD(p.pixels[i + 1]) << 8 | p.pixels[i]);
  // More than 256 distinct colours means no palette size tried below can be exact.
  ASSERT_GT(distinct.size(), 256u);
  for (Integer n : {16, 64, 256}) {
    std::vector<Byte> palette(std::size_t(n) * 3);
    TMXORVQuantizer q(p.width, p.height, p.Rows(), n, palette.data(), n);
    EXPECT_LE(q.ColorCount(), n);
    std::vector<Word> indices(std::size_t(p.width));
    double sum = 0;
    for (Integer y = 0; y < p.height; ++y) {
      const Byte* row = p.Rows()(y);
      // MapRow writes one palette index per pixel of the row into indices.
      q.MapRow(row, indices.data(), p.width);
      for (Integer x = 0; x < p.width; ++x)
        for (int k = 0; k < 3; ++k) sum += std::abs(int(palette[indices[std::size_t(x)] * 3u + unsigned(k)]) - row[3 * x + k]);
    }
    const double mean = sum / (double(p.width) * p.height * 3);
    ::testing::Test::RecordProperty("mean_error_" + std::to_string(n), std::to_string(mean));
    std::printf("quantizer, %d colours: mean error %.3f per channel (%zu colours in the picture)\n", n, mean,
                distinct.size());
    // Pillow's median cut (quantize without dithering) reaches 13.4, 6.3 and 2.74 on this picture.
    EXPECT_LT(mean, n == 256 ? 2.74 : n == 64 ? 6.3 : 13.4);
  }
}

// A 0 x 0 picture whose row accessor returns null, with a negative colour count.
TEST(Quantizer, EmptyAndOddArguments) {
  std::vector<Byte> palette(4 * 3, 0xAB);
  TMXORVQuantizer q(0, 0, [](Integer) -> const Byte* { return nullptr; }, -5, palette.data(), 4);
  EXPECT_TRUE(q.Exact());
  EXPECT_EQ(q.ColorCount(), 0);
  EXPECT_EQ(q.RGBIndex(0x123456), 0);
  EXPECT_EQ(palette[0], 0);
}
