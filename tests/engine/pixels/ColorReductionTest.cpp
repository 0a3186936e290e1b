/*
 * Exercises the colour-reduction routines on small hand-built bitmaps: thresholding and dithering
 * to one bit per pixel, averages and gray histograms, two-colour detection, palette lookup, row
 * bit-depth conversion, palette reduction, HSL conversion, flipping, inverting and comparison. The
 * ColorReductionStorage tests are parameterised on storage, and the first of them also checks that
 * the result keeps the location Expected() gives. Most checks read one-bit results through White,
 * so a set bit must read back as white and a clear bit as black. The last test places the original
 * and four reductions side by side and writes the sheet to a PNG artifact for inspection.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/pixels/BitmapOps.h"
#include "engine/pixels/ColorReduction.h"
#include "engine/pixels/HSL.h"
#include "platform/imaging/Quantizer.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// A pixel counts as set when its RGB reading has red 255, which is how one-bit results read white.
bool White(TMXORVBitmap& b, Integer x, Integer y) { return b.GetPixelAsRGB(x, y).r == 255; }

}  // namespace

// Parameterised on storage, so each TEST_P below runs once for every value the instantiation
// supplies.
class ColorReductionStorage : public StorageTest {};
INSTANTIATE_STORAGE_TEST(ColorReductionStorage);

TEST_P(ColorReductionStorage, ThresholdAtTheAverageGrayWhitensWhatIsAtOrAboveIt) {
  TMXORVBitmap b(4, 2, ie24RGB);
  const Byte levels[8] = {0, 50, 100, 150, 200, 250, 125, 125};  // average 125
  // Pixel i goes to column i % 4 and row i / 4, so the second row holds 200, 250, 125, 125.
  for (Integer i = 0; i < 8; ++i) b.SetPixelRGB(i % 4, i / 4, MakeRGB(levels[i], levels[i], levels[i]));
  std::vector<Integer> percents;
  // A threshold of -1 asks for the average gray, (0 + 50 + 100 + 150 + 200 + 250 + 125 + 125) / 8
  // = 125; the callback records each progress percentage it is handed.
  ConvertTo1BitThreshold(b, -1, [&](TObject*, Integer p) { percents.push_back(p); }, nullptr);
  ASSERT_EQ(b.PixelFormat(), ie1g);
  EXPECT_EQ(b.Location(), Expected());
  // Equal to the average counts as white, so both 125 pixels must be set.
  for (Integer i = 0; i < 8; ++i) EXPECT_EQ(White(b, i % 4, i / 4), levels[i] >= 125) << i;
  // The progress callback fires exactly twice, at 40 and then at 80.
  EXPECT_EQ(percents, (std::vector<Integer>{40, 80}));
}

TEST_P(ColorReductionStorage, OrderedDitherKeepsNearWhiteWhiteAndBlackBlack) {
  TMXORVBitmap b(16, 16, ie24RGB);
  // Mid-gray everywhere, then row 0 near-white and row 1 black.
  b.Fill(RGB(128, 128, 128));
  for (Integer x = 0; x < 16; ++x) {
    b.SetPixelRGB(x, 0, MakeRGB(251, 252, 255));
    b.SetPixelRGB(x, 1, TRGB{});
  }
  DitherTo1BitOrdered(b, nullptr, nullptr);
  ASSERT_EQ(b.PixelFormat(), ie1g);
  for (Integer x = 0; x < 16; ++x) {
    EXPECT_TRUE(White(b, x, 0));
    EXPECT_FALSE(White(b, x, 1));
  }
  Integer white = 0;
  // Rows 8..15 and columns 0..7 form one whole tile aligned with the 8 x 8 matrix, indexed [x][y],
  // so y - 8 is the matrix row; mid-gray whitens exactly the cells below 32, which must be 32 of
  // the 64.
  for (Integer y = 8; y < 16; ++y)
    for (Integer x = 0; x < 8; ++x) {
      EXPECT_EQ(White(b, x, y), OrderedDitherMatrix[x][y - 8] < 32);
      white += White(b, x, y);
    }
  EXPECT_EQ(white, 32);
}

TEST(ColorReduction, MaximumEntropyOfOneLevelKeepsMinusTwoAndWhitensAll) {
  TMXORVBitmap b(5, 5, ie8g), bw;
  b.Fill(17);
  // -2 selects the maximum-entropy threshold; with a single level, 17, every pixel must come out
  // white.
  ThresholdTo1Bit(b, bw, -2, nullptr, nullptr);
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 5; ++x) EXPECT_TRUE(White(bw, x, y));
  // Three levels: the split keeps the darkest apart.
  TMXORVBitmap three(6, 1, ie8g);
  const Byte v[6] = {20, 20, 100, 100, 200, 200};
  std::memcpy(three.Scanline(0), v, 6);
  ThresholdTo1Bit(three, bw, -2, nullptr, nullptr);
  // Bits run from the high end, pixel 0 first; 0xFC keeps the six pixels, and 0x3C = 001111 leaves
  // the two 20s black while both 100s and both 200s turn white.
  EXPECT_EQ(bw.Scanline(0)[0] & 0xFC, 0x3C);
}

TEST(ColorReduction, ThresholdReadsEveryFormat) {
  const TMXORVPixelFormat formats[] = {ie8p, ie8g, ie16g, ie32f, ieCMYK, ieRGB48, ieCIELab};
  for (TMXORVPixelFormat f : formats) {
    TMXORVBitmap b(2, 1, ie24RGB), bw;
    // Pixel 0 black and pixel 1 white in 24 bits, so every target format receives the same picture
    // before thresholding at 128.
    b.Fill(0);
    b.SetPixelRGB(1, 0, MakeRGB(255, 255, 255));
    b.SetPixelFormat(f);
    ThresholdTo1Bit(b, bw, 128, nullptr, nullptr);
    EXPECT_FALSE(White(bw, 0, 0)) << PixelFormatName(f);
    EXPECT_TRUE(White(bw, 1, 0)) << PixelFormatName(f);
  }
}

TEST(ColorReduction, AverageColorOfEmptyAndOfUnreadableBitmaps) {
  // The same three outputs are reused across calls, and each check reads only the channel that
  // call is meant to settle.
  Integer r = 0, g = 0, b = 0;
  TMXORVBitmap empty;
  AverageColor(empty, r, g, b);
  // An empty bitmap, one with no columns and a float picture holding infinity all fall back to
  // 128.
  EXPECT_EQ(r, 128);
  TMXORVBitmap noColumns(0, 5, ie24RGB);
  AverageColor(noColumns, r, g, b);
  EXPECT_EQ(g, 128);
  TMXORVBitmap f(2, 1, ie32f);
  f.SetPixelSingle(0, 0, 0.5f);
  f.SetPixelSingle(1, 0, std::numeric_limits<float>::infinity());
  AverageColor(f, r, g, b);
  EXPECT_EQ(b, 128);
  f.SetPixelSingle(1, 0, 1.5f);  // outside 0..1 counts as it is: (127 + 382) div 2
  AverageColor(f, r, g, b);
  EXPECT_EQ(r, 254);
  TMXORVBitmap rows(2, 2, ie24RGB);
  rows.Fill(0);
  rows.SetPixelRGB(0, 0, MakeRGB(255, 3, 9));  // row means div width, then mean of the rows
  AverageColor(rows, r, g, b);
  // Row 0 averages to (127, 1, 4) after dividing by the width 2, and row 1 to zeros; halving again
  // over the two rows gives (63, 0, 2).
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 2);
}

TEST(ColorReduction, HistogramKeepsOutOfRangeFloatsInsideItsCounters) {
  TMXORVBitmap f(4, 1, ie32f);
  // -3.0 and NaN land in bin 0, 0.5 in bin 127 and 7.0 in bin 255, so no value indexes outside the
  // 256 counters.
  const float v[4] = {-3.0f, 0.5f, 7.0f, std::nanf("")};
  std::memcpy(f.Scanline(0), v, sizeof v);
  Integer h[256];
  GrayHistogram(f, h);
  EXPECT_EQ(h[0], 2);
  EXPECT_EQ(h[127], 1);
  EXPECT_EQ(h[255], 1);
  TMXORVBitmap bw(10, 1, ie1g);
  bw.Fill(0);
  bw.Scanline(0)[0] = 0xF0;
  // A one-bit bitmap fills only bins 0 and 1: 0xF0 sets pixels 0..3, and pixels 4..9 count as 0.
  GrayHistogram(bw, h);
  EXPECT_EQ(h[1], 4);
  EXPECT_EQ(h[0], 6);
  TMXORVBitmap w(1, 1, ieRGB48);
  w.SetPixelRGB48(0, 0, TRGB48{0xFFFF, 0, 0});
  GrayHistogram(w, h);
  // Pure red in 48 bits lands in bin (255 x 21) / 100 = 53.
  EXPECT_EQ(h[53], 1);
}

TEST(ColorReduction, TwoColoursGiveBitZeroToTheDarker) {
  // Navy comes either before any white in scan order (x 0) or after three whites (x 3), so the
  // darker colour must get bit 0 whichever appears first.
  for (bool blueFirst : {false, true}) {
    TMXORVBitmap b(5, 2, ie24RGB);
    b.Fill(RGB(255, 255, 255));
    b.SetPixelRGB(blueFirst ? 0 : 3, 0, MakeRGB(0, 0, 128));
    b.SetPixelRGB(4, 1, MakeRGB(0, 0, 128));
    TRGB c0, c1;
    auto bw = TwoColorTo1Bit(b, c0, c1);
    ASSERT_TRUE(bw);
    EXPECT_EQ(c0, MakeRGB(0, 0, 128));
    EXPECT_EQ(c1, MakeRGB(255, 255, 255));
    EXPECT_FALSE(White(*bw, 4, 1));
    EXPECT_TRUE(White(*bw, 1, 0));
  }
  TMXORVBitmap three(3, 1, ie24RGB);
  three.Fill(0);
  three.SetPixelRGB(1, 0, MakeRGB(1, 1, 1));
  three.SetPixelRGB(2, 0, MakeRGB(2, 2, 2));
  TRGB c0, c1;
  // Three distinct colours cannot be split into two, so no bitmap is returned.
  EXPECT_FALSE(TwoColorTo1Bit(three, c0, c1));
}

// One colour keeps the bit that its brightness gives it, beside the other end of black and white.
TEST(ColorReduction, OneColourTakesTheBitOfItsBrightness) {
  const TRGB black = MakeRGB(0, 0, 0), white = MakeRGB(255, 255, 255);
  const struct {
    TRGB Colour;
    bool Set;
    TRGB Color0, Color1;
  } cases[] = {
      {MakeRGB(200, 0, 0), false, MakeRGB(200, 0, 0), white},  // red is dark: level 42
      {black, false, black, white},
      {MakeRGB(128, 128, 128), true, black, MakeRGB(128, 128, 128)},
      {MakeRGB(255, 255, 0), true, black, MakeRGB(255, 255, 0)},
      {white, true, black, white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Colour.r) << "," << int(c.Colour.g) << "," << int(c.Colour.b));
    // Width 11 leaves a partly used last byte in each row, and every pixel, those included, is
    // checked.
    TMXORVBitmap b(11, 3, ie24RGB);
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 11; ++x) b.SetPixelRGB(x, y, c.Colour);
    TRGB c0, c1;
    auto bw = TwoColorTo1Bit(b, c0, c1);
    ASSERT_TRUE(bw);
    EXPECT_EQ(c0, c.Color0);
    EXPECT_EQ(c1, c.Color1);
    for (Integer y = 0; y < 3; ++y)
      for (Integer x = 0; x < 11; ++x) ASSERT_EQ(White(*bw, x, y), c.Set) << x << "," << y;
  }
}

TEST(ColorReduction, NearestPaletteIndexTakesTheFirstOfEqualDistances) {
  const TRGB palette[3] = {MakeRGB(10, 0, 0), MakeRGB(0, 10, 0), MakeRGB(0, 0, 4)};
  // The expected 0 holds with blue in the low byte, green next and red above: 5 << 8 | 5 << 16 is
  // then (5, 5, 0), equally far from entries 0 and 1 and farther from entry 2, and the tie goes to
  // the first.
  EXPECT_EQ(NearestPaletteIndex(palette, 3, 5 << 8 | 5 << 16), 0);
  EXPECT_EQ(NearestPaletteIndex(palette, 3, 3), 2);
  // An empty palette gives index 0.
  EXPECT_EQ(NearestPaletteIndex(palette, 0, 3), 0);
}

TEST(ColorReduction, ConvertRowBitsTable) {
  const TRGB palette[2] = {MakeRGB(1, 2, 3), MakeRGB(4, 5, 6)};
  struct Case {
    Integer from, to, width;
    std::vector<Byte> source, expected;
    Integer length;
  } cases[] = {
      {1, 1, 8, {0xA5}, {0xA5}, 1},
      {1, 4, 4, {0xA0}, {0x10, 0x10}, 2},
      {1, 8, 4, {0xA0}, {1, 0, 1, 0}, 4},
      {1, 24, 2, {0x80}, {6, 5, 4, 3, 2, 1}, 6},
      {4, 8, 3, {0x3F, 0x70}, {3, 15, 7}, 3},
      {4, 24, 1, {0x10}, {6, 5, 4}, 3},
      {8, 1, 5, {1, 0, 7, 1, 0}, {0xB0}, 1},  // any value other than 0 is a set bit
      {8, 24, 2, {1, 9}, {6, 5, 4, 0, 0, 0}, 6},  // past the palette: black
      {32, 24, 2, {1, 2, 3, 9, 4, 5, 6, 9}, {1, 2, 3, 4, 5, 6}, 6},
      {24, 1, 1, {1, 2, 3}, {0}, 1},
  };
  // Worked cases: 1 to 4 bits turns 0xA0 (1010) into nibbles 1, 0, 1, 0; 1 to 24 writes palette
  // entries blue first, so set pixel 0 gives 6, 5, 4 and clear pixel 1 gives 3, 2, 1; 4 to 8 reads
  // 0x3F 0x70 as 3, 15, 7; 32 to 24 drops each fourth byte; a dark 24-bit pixel gives bit 0.
  for (const Case& c : cases) {
    const Integer width = c.width;
    // Four spare zero bytes follow the expected length so a write past the row shows up.
    std::vector<Byte> out(c.expected.size() + 4, 0);
    // Arguments run source, target, source bits, quantizer, palette, palette length, width and
    // target bits; the result is the number of bytes written.
    const Integer length = ConvertRowBits(c.source.data(), out.data(), c.from, nullptr, palette, 2, width, c.to);
    EXPECT_EQ(length, c.length) << c.from << " to " << c.to;
    EXPECT_EQ(std::vector<Byte>(out.begin(), out.begin() + Integer(c.expected.size())), c.expected)
        << c.from << " to " << c.to;
    EXPECT_EQ(out[c.expected.size()], 0) << "wrote past the row: " << c.from << " to " << c.to;
  }
  // 24 to 4 bits: the quantizer's indices, high nibble first.
  const Byte pixels[9] = {0, 0, 0, 255, 255, 255, 0, 0, 0};
  // A 3 x 1 quantizer over the same pixels that hands out the one row for any index and allows 16
  // colours.
  TMXORVQuantizer q(3, 1, [&](Integer) { return pixels; }, 16, nullptr, 0);
  Byte nibbles[2] = {0, 0};
  EXPECT_EQ(ConvertRowBits(pixels, nibbles, 24, &q, nullptr, 0, 3, 4), 2);
  // Black maps to index 0 and white to 1, so byte 0 is 0x01 and byte 1 holds pixel 2's index 0 in
  // its high nibble; three pixels take two bytes.
  EXPECT_EQ(nibbles[0], 0x01);
  EXPECT_EQ(nibbles[1], 0x00);
}

TEST(ColorReduction, ReduceColorsWithAPaletteShorterThanAskedKeepsInsideIt) {
  TMXORVBitmap b(64, 4, ie24RGB);
  for (Integer x = 0; x < 64; ++x)
    for (Integer y = 0; y < 4; ++y) b.SetPixelRGB(x, y, MakeRGB(Byte(x * 4), Byte(y * 60), Byte(255 - x * 4)));
  // Four usable entries plus a sentinel at index 4 that must stay untouched although 200 colours
  // are requested.
  std::vector<TRGB> palette(4 + 1, MakeRGB(7, 7, 7));
  ReduceColors(b, 200, palette.data(), 4, nullptr, nullptr);
  EXPECT_EQ(palette[4], MakeRGB(7, 7, 7));
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 64; ++x) {
      const TRGB c = b.GetPixelRGB(x, y);
      EXPECT_TRUE(c == palette[0] || c == palette[1] || c == palette[2] || c == palette[3]);
    }
}

TEST(ColorReduction, HSLCases) {
  double h, s, l;
  RGBToHSL(MakeRGB(255, 0, 0), h, s, l);
  EXPECT_DOUBLE_EQ(h, 0);
  EXPECT_DOUBLE_EQ(s, 1);
  EXPECT_DOUBLE_EQ(l, 0.5);
  RGBToHSL(MakeRGB(0, 0, 255), h, s, l);
  EXPECT_DOUBLE_EQ(h, 4.0 / 6.0);
  // With saturation 0 the hue plays no part, and lightness 0.5 gives 127.5, expected as 128.
  for (double hue : {0.0, 0.3, 0.9}) EXPECT_EQ(HSLToRGB(hue, 0, 0.5), MakeRGB(128, 128, 128));
  for (TRGB c : {MakeRGB(12, 200, 99), MakeRGB(255, 255, 0), MakeRGB(3, 4, 250)}) {
    RGBToHSL(c, h, s, l);
    EXPECT_EQ(HSLToRGB(h, s, l), c);
  }
  // -0.9 wraps to 0.1, inside the first sixth of the circle, where the result is 0.1 x 6 = 0.6 of
  // the way between the two ends.
  EXPECT_DOUBLE_EQ(HueToRGB(-0.9, 1, 0), 0.6);
}

TEST_P(ColorReductionStorage, FlipInvertAndCompare) {
  TMXORVBitmap b(10, 3, ie1g);
  b.Fill(0);
  b.Scanline(0)[0] = 0x80;  // pixel 0
  b.Scanline(1)[1] = 0x40;  // pixel 9
  b.SetAlpha(0, 0, 10);
  TMXORVBitmap original;
  original.Assign(&b);
  // Direction 0 mirrors left to right: pixel 0 of row 0 moves to 9, pixel 9 of row 1 to 0, and the
  // alpha at (0, 0) follows to (9, 0).
  FlipBitmap(b, 0);
  EXPECT_TRUE(White(b, 9, 0));
  EXPECT_TRUE(White(b, 0, 1));
  EXPECT_FALSE(White(b, 0, 0));
  EXPECT_EQ(b.GetAlpha(9, 0), 10);
  EXPECT_FALSE(SameBitmap(b, original));
  FlipBitmap(b, 0);
  EXPECT_TRUE(SameBitmap(b, original));
  // Direction 1 mirrors top to bottom, taking row 0 and its alpha to row 2.
  FlipBitmap(b, 1);
  EXPECT_TRUE(White(b, 0, 2));
  EXPECT_EQ(b.GetAlpha(0, 2), 10);
  FlipBitmap(b, 1);
  // Direction 7 must leave the bitmap unchanged.
  FlipBitmap(b, 7);
  EXPECT_TRUE(SameBitmap(b, original));
  // Inverting swaps every bit, so pixel 0 turns black and its clear neighbour white.
  InvertBitmap(b);
  EXPECT_FALSE(White(b, 0, 0));
  EXPECT_TRUE(White(b, 1, 0));
  TMXORVBitmap wider(11, 3, ie1g);
  // A different width alone makes the bitmaps differ.
  EXPECT_FALSE(SameBitmap(wider, original));
}

// The reductions of a photograph-like picture, left as PNG files to look at.
TEST(ColorReduction, PicturesOfTheReductions) {
  const Integer w = 240, h = 160;
  TMXORVBitmap photo(w, h, ie24RGB);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      // A bright bump centred 60% across and 40% down; each channel is capped at 255 before the
      // Byte cast and none can drop below 0.
      const double glow = std::exp(-((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4)) * 8);
      photo.SetPixelRGB(x, y, MakeRGB(Byte(std::min(255.0, 40 + 180 * u + 60 * glow)),
                                      Byte(std::min(255.0, 90 + 100 * v * (1 - u) + 80 * glow)),
                                      Byte(std::min(255.0, 200 - 150 * v + 50 * glow * u))));
    }
  // Five columns of width w: the original, then the four reductions in order.
  TBitmap sheet(w * 5, h, pf24bit);
  auto place = [&](TMXORVBitmap& b, Integer column) {
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) {
        const TRGB c = b.GetPixelAsRGB(x, y);
        // Copies the three bytes of each colour straight into the 24-bit row, column x w pixels
        // in.
        std::memcpy(sheet.ScanLine(y) + 3 * (column * w + x), &c, 3);
      }
  };
  place(photo, 0);
  // Step 0 asks for 256 colours and the rest for 16; only step 2 uses BW mode 0.
  const TMXORVPixelFormat steps[4] = {ie8p, ie8p, ie1g, ie1g};
  for (Integer i = 0; i < 4; ++i) {
    TMXORVBitmap b;
    // Each step starts from a fresh copy of the photo so the reductions do not compound.
    b.Assign(&photo);
    b.SetQuantizeColors(i == 0 ? 256 : 16);
    b.SetBWConversionMode(Byte(i == 2 ? 0 : 1));
    b.SetPixelFormat(steps[i]);
    place(b, i + 1);
  }
  WritePng(sheet, ArtifactPath("reductions.png"));
}
