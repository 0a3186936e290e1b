/*
 * Checks pixel-format conversion through SetPixelFormat and ConvertFrom: gray values of single
 * pixels across the format matrix, ordered and threshold dithering to one bit, palette building,
 * alpha preservation, lossless round trips, and conversions while the pixels live in a platform
 * TBitmap. ColourPicture supplies the small picture the matrix tests convert, and their TEST_P
 * forms run once per storage value and check the location against Expected(). The last test runs
 * the row kernels at each processor level, compares them byte for byte with per-pixel formulas,
 * and guards one byte past each output row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/ColorReduction.h"
#include "engine/pixels/PixelRows.h"
#include "platform/graphics/Canvas.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/support/CpuLevels.h"

namespace {

// The nine formats that the matrix test walks in both directions.
const TMXORVPixelFormat kFormats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab};

// A bitmap of one pixel of format F holding Bytes.
std::unique_ptr<TMXORVBitmap> Pixel(TMXORVPixelFormat F, const void* Bytes, std::size_t N) {
  // N must fit in row 0 of a one-pixel bitmap of F, since only that row is written.
  auto b = std::make_unique<TMXORVBitmap>(1, 1, F);
  std::memcpy(b->Scanline(0), Bytes, N);
  return b;
}

float FloatAt(TMXORVBitmap& b, Integer x, Integer y) { return b.GetPixelSingle(x, y); }

// 16 x 9 picture with black, white and a few colours and grays, top row black and white.
std::unique_ptr<TMXORVBitmap> ColourPicture() {
  auto b = std::make_unique<TMXORVBitmap>(16, 9, ie24RGB);
  for (Integer y = 0; y < 9; ++y)
    for (Integer x = 0; x < 16; ++x) {
      // v cycles through 0, 60, 120, 180 and 240 as (x x 37 + y x 11) % 5 changes, and blue climbs
      // by 16 per column.
      const Byte v = Byte((x * 37 + y * 11) % 5 * 60);
      // Row 0 alternates black at even x and white at odd x, so (0, 0) is black.
      b->SetPixelRGB(x, y, y == 0 ? (x & 1 ? MakeRGB(255, 255, 255) : TRGB{}) : MakeRGB(v, Byte(255 - v), Byte(x * 16)));
    }
  return b;
}

}  // namespace

TEST(PixelFormatConversion, GrayLevelsOfPureRed) {
  const TRGB red = MakeRGB(255, 0, 0);
  struct Case {
    TMXORVPixelFormat to;
    double expected;
  } cases[] = {{ie8g, 53}, {ie16g, 13893}, {ie32f, 0.2126f}};
  for (const Case& c : cases) {
    auto b = Pixel(ie24RGB, &red, 3);
    b->SetPixelFormat(c.to);
    const double got = c.to == ie8g ? b->GetPixelByte(0, 0) : c.to == ie16g ? b->GetPixelWord(0, 0) : FloatAt(*b, 0, 0);
    EXPECT_EQ(got, c.expected) << PixelFormatName(c.to);
  }
}

TEST(PixelFormatConversion, SingleValuesAcrossTheMatrix) {
  const Byte gray128 = 128;
  const float half = 0.5f, two = 2.0f, nan = std::nanf("");
  const Word w = 0x1234;
  const TRGB48 rgb48{0xFF00, 0x8000, 0x0100};
  struct Case {
    const char* what;
    TMXORVPixelFormat from, to;
    const void* bytes;
    std::size_t n;
    TRGB expected;  // GetPixelAsRGB of the result
    double value;   // the raw gray value, where the target has one
  } cases[] = {
      {"8g 128 to 16g", ie8g, ie16g, &gray128, 1, MakeRGB(128, 128, 128), 32896},
      {"32f 0.5 to 8g", ie32f, ie8g, &half, 4, MakeRGB(127, 127, 127), 127},
      {"32f 0.5 to 16g", ie32f, ie16g, &half, 4, MakeRGB(127, 127, 127), 32767},
      {"32f 2.0 is stored unclamped", ie32f, ie8g, &two, 4, MakeRGB(254, 254, 254), 254},
      {"32f NaN gives 0", ie32f, ie16g, &nan, 4, TRGB{}, 0},
      {"16g to 24", ie16g, ie24RGB, &w, 2, MakeRGB(0x12, 0x12, 0x12), -1},
      {"16g to 8p index", ie16g, ie8p, &w, 2, MakeRGB(0x12, 0x12, 0x12), 0x12},
      {"48 to 24", ieRGB48, ie24RGB, &rgb48, 6, MakeRGB(0xFF, 0x80, 0x01), -1},
      {"48 to 16g", ieRGB48, ie16g, &rgb48, 6, MakeRGB(145, 145, 145), (0xFF00 * 212 + 0x8000 * 713 + 0x100 * 75) / 1000},
      {"48 to 8g", ieRGB48, ie8g, &rgb48, 6, MakeRGB(144, 144, 144), (255 * 21 + 128 * 71 + 1 * 8) / 100},
  };
  // Worked values: 128 widens to 128 x 257 = 32896; 0.5 scales to 127.5 and 32767.5, kept as 127
  // and 32767; 2.0 scales to 510, which as a byte keeps 510 - 256 = 254; 0x1234 keeps its high
  // byte 0x12, also as the palette index. From 48 bits, 16-bit gray weighs the words 212/713/75
  // per mille to 37222, read back as 37222 / 256 = 145, while 8-bit gray weighs the high bytes
  // 255, 128, 1 by 21/71/8 percent to 144.
  for (const Case& c : cases) {
    auto b = Pixel(c.from, c.bytes, c.n);
    b->SetPixelFormat(c.to);
    ASSERT_EQ(b->PixelFormat(), c.to) << c.what;
    EXPECT_EQ(b->GetPixelAsRGB(0, 0), c.expected) << c.what;
    // A negative value marks targets with no single gray value to read.
    if (c.value < 0) continue;
    const double got = c.to == ie16g ? b->GetPixelWord(0, 0) : b->GetPixelByte(0, 0);
    EXPECT_EQ(got, c.value) << c.what;
  }
  auto f = Pixel(ieRGB48, &rgb48, 6);
  f->SetPixelFormat(ie32f);
  // Float gray weighs each word divided by 256 with 0.2126, 0.7152 and 0.0722, then scales by
  // 1/255.
  EXPECT_FLOAT_EQ(FloatAt(*f, 0, 0), float((0xFF00 * 0.2126 / 256 + 0x8000 * 0.7152 / 256 + 0x100 * 0.0722 / 256) / 255));
}

TEST(PixelFormatConversion, OrderedDitherOfMiddleGrayWhitensHalfOfEachBlock) {
  TMXORVBitmap b(16, 16, ie8g);
  b.Fill(128);
  // Mode 0 selects ordered dithering.
  b.SetBWConversionMode(0);
  b.SetPixelFormat(ie1g);
  ASSERT_EQ(b.PixelFormat(), ie1g);
  Integer white = 0;
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) {
      const bool set = b.GetPixelAsRGB(x, y).r == 255;
      // The 8 x 8 matrix tiles the picture, indexed [x % 8][y % 8], and half of the 256 pixels,
      // 128, come out white.
      EXPECT_EQ(set, OrderedDitherMatrix[x % 8][y % 8] < 32) << x << "," << y;
      white += set;
    }
  EXPECT_EQ(white, 128);
  // These pin the matrix corner: entry [0][0] is below 32, entries [1][0] and [0][1] are not.
  EXPECT_EQ(b.GetPixelAsRGB(0, 0).r, 255);
  EXPECT_EQ(b.GetPixelAsRGB(1, 0).r, 0);
  EXPECT_EQ(b.GetPixelAsRGB(0, 1).r, 0);
}

TEST(PixelFormatConversion, SixteenBitGrayDithersOnItsTopSixBits) {
  TMXORVBitmap b(8, 8, ie16g);
  b.Fill(0x80FF);  // w shr 10 = 32, as for the byte 128
  b.SetBWConversionMode(0);
  b.SetPixelFormat(ie1g);
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) EXPECT_EQ(b.GetPixelAsRGB(x, y).r == 255, OrderedDitherMatrix[x][y] < 32);
}

TEST(PixelFormatConversion, ThresholdModeSplitsAtTheAverageGray) {
  TMXORVBitmap b(4, 1, ie8g);
  const Byte v[4] = {10, 100, 130, 240};  // average 120
  std::memcpy(b.Scanline(0), v, 4);
  // No mode is set, so the default is expected to split at the average.
  b.SetPixelFormat(ie1g);
  // Only 130 and 240 reach 120, so pixels 2 and 3 are set: 0011 in the top nibble.
  EXPECT_EQ(b.Scanline(0)[0] & 0xF0, 0x30);
}

TEST(PixelFormatConversion, OneBitToCIELabGoesThroughRGBAndKeepsTheAlphaChannel) {
  TMXORVBitmap b(9, 3, ie1g);
  // Only pixel 0 of row 1 is set; the black check at (1, 1) relies on a new bitmap starting clear.
  b.Scanline(1)[0] = 0x80;
  b.SetAlpha(2, 2, 77);
  b.SetPixelFormat(ieCIELab);
  ASSERT_EQ(b.PixelFormat(), ieCIELab);
  ASSERT_TRUE(b.HasAlphaChannel());
  // The alpha set before conversion survives, and untouched pixels read 255.
  EXPECT_EQ(b.GetAlpha(2, 2), 77);
  EXPECT_EQ(b.GetAlpha(0, 0), 255);
  // The expected colours go through Lab and back, the same rounding the stored pixels go through.
  EXPECT_EQ(b.GetPixelAsRGB(0, 1), CIELabToRGB(RGBToCIELab(MakeRGB(255, 255, 255))));
  EXPECT_EQ(b.GetPixelAsRGB(1, 1), CIELabToRGB(RGBToCIELab(TRGB{})));
}

TEST(PixelFormatConversion, FewColoursBecomeAnExactPalette) {
  const TRGB colours[5] = {MakeRGB(255, 0, 0), MakeRGB(0, 128, 0), MakeRGB(1, 2, 3), MakeRGB(250, 250, 250),
                           MakeRGB(0, 0, 0)};
  TMXORVBitmap b(3, 3, ie24RGB);
  // (i x 2) % 5 gives 0, 2, 4, 1, 3, 0, 2, 4, 1, so all five colours appear.
  for (Integer i = 0; i < 9; ++i) b.SetPixelRGB(i % 3, i / 3, colours[(i * 2) % 5]);
  TMXORVBitmap original;
  original.Assign(&b);
  b.SetPixelFormat(ie8p);
  ASSERT_EQ(b.PixelFormat(), ie8p);
  for (const TRGB& c : colours) {
    bool found = false;
    for (Integer i = 0; i < b.PaletteLength(); ++i) found |= b.Palette()[i] == c;
    EXPECT_TRUE(found);
  }
  for (Integer i = 0; i < 9; ++i) EXPECT_EQ(b.GetPixelAsRGB(i % 3, i / 3), original.GetPixelRGB(i % 3, i / 3));
}

TEST(PixelFormatConversion, SettingTheCurrentFormatChangesNothing) {
  TMXORVBitmap b(5, 5, ie24RGB);
  // Clearing the flag first means a later true can only come from the format change.
  b.SetReallocPending(false);
  Byte* row = b.Scanline(0);
  b.SetPixelFormat(ie24RGB);
  // Setting the current format keeps the same row buffer.
  EXPECT_EQ(b.Scanline(0), row);
  EXPECT_FALSE(b.ReallocPending());
  b.SetPixelFormat(ie8g);
  EXPECT_TRUE(b.ReallocPending());
}

TEST(PixelFormatConversion, ConvertFromNeedsTheSameSizeAndAnEngineLocation) {
  TMXORVBitmap source(4, 4, ie8g), target(5, 4, ie24RGB);
  source.Fill(200);
  target.Fill(0);
  // Widths 4 and 5 differ, so the target keeps its black fill.
  target.ConvertFrom(source);
  EXPECT_EQ(target.GetPixelRGB(0, 0), TRGB{});
  TMXORVBitmap same(4, 4, ie24RGB);
  same.ConvertFrom(source);
  // Equal sizes convert: gray 200 reads as (200, 200, 200).
  EXPECT_EQ(same.GetPixelRGB(3, 3), MakeRGB(200, 200, 200));
}

class PixelFormatStorage : public StorageTest {};
INSTANTIATE_STORAGE_TEST(PixelFormatStorage);

// Every pair that can carry the picture there and back without loss does so, in memory and in
// temporary files.
TEST_P(PixelFormatStorage, LosslessPairsRoundTrip) {
  struct Pair {
    TMXORVPixelFormat a, b;
  } pairs[] = {{ie1g, ie8p},   {ie1g, ie8g},    {ie1g, ie16g},    {ie1g, ie24RGB},  {ie1g, ie32f},
               {ie1g, ieRGB48}, {ie8g, ie8p},   {ie8g, ie16g},    {ie8g, ie24RGB},  {ie8g, ieRGB48},
               {ie16g, ieRGB48}, {ie24RGB, ieRGB48}, {ie24RGB, ie8p}, {ie8p, ie24RGB}};
  for (const Pair& p : pairs) {
    auto b = ColourPicture();
    // Gray formats come straight from the colour picture, but ie1g goes through ie8g first and is
    // thresholded from gray; ie8p is built from 24 bits and ie24RGB needs no step.
    if (p.a == ie1g || p.a == ie8g || p.a == ie16g) b->SetPixelFormat(p.a == ie1g ? ie8g : p.a);
    if (p.a == ie1g) b->SetPixelFormat(ie1g);
    if (p.a == ie8p) b->SetPixelFormat(ie8p);
    ASSERT_EQ(b->PixelFormat(), p.a);
    EXPECT_EQ(b->Location(), Expected());
    TMXORVBitmap before;
    before.Assign(b.get());
    // The alpha is added after the snapshot, so it is checked on its own while the pixel
    // comparison covers RGB only.
    b->SetAlpha(3, 4, 99);
    b->SetPixelFormat(p.b);
    ASSERT_EQ(b->PixelFormat(), p.b) << PixelFormatName(p.a) << " " << PixelFormatName(p.b);
    b->SetPixelFormat(p.a);
    ASSERT_EQ(b->PixelFormat(), p.a);
    for (Integer y = 0; y < 9; ++y)
      for (Integer x = 0; x < 16; ++x)
        ASSERT_EQ(b->GetPixelAsRGB(x, y), before.GetPixelAsRGB(x, y))
            << PixelFormatName(p.a) << " -> " << PixelFormatName(p.b) << " at " << x << "," << y;
    EXPECT_EQ(b->GetAlpha(3, 4), 99);
  }
}

// Every cell of the matrix gives a bitmap of the requested format, size and alpha channel.
TEST_P(PixelFormatStorage, EveryPairConverts) {
  // All 81 ordered pairs, each format to itself included.
  for (TMXORVPixelFormat from : kFormats)
    for (TMXORVPixelFormat to : kFormats) {
      auto b = ColourPicture();
      b->SetPixelFormat(from);
      // The alpha is set once the picture is in from and must survive the step to to.
      b->SetAlpha(1, 1, 5);
      b->SetPixelFormat(to);
      ASSERT_EQ(b->PixelFormat(), to) << PixelFormatName(from) << " -> " << PixelFormatName(to);
      EXPECT_EQ(b->Width(), 16);
      EXPECT_EQ(b->Height(), 9);
      EXPECT_EQ(b->Location(), Expected());
      EXPECT_EQ(b->GetAlpha(1, 1), 5);
      // Black stays black through every format.
      EXPECT_EQ(b->GetPixelAsRGB(0, 0), TRGB{}) << PixelFormatName(from) << " -> " << PixelFormatName(to);
    }
}

TEST(PixelFormatPlatform, OneBitBecomesTwentyFourBitWithSetBitsWhite) {
  TMXORVBitmap b;
  // With the location set before Allocate, the pixels live in the platform bitmap that
  // GetVclBitmap returns.
  b.SetLocation(ieTBitmap);
  b.Allocate(10, 2, ie1g);
  // 0x81 sets pixels 0 and 7, and 0x40 in the second byte sets pixel 9.
  b.Scanline(0)[0] = 0x81;
  b.Scanline(0)[1] = 0x40;
  b.Scanline(1)[0] = b.Scanline(1)[1] = 0;  // a new platform bitmap is white
  b.SetPixelFormat(ie24RGB);
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
  EXPECT_EQ(b.GetVclBitmap()->PixelFormat(), pf24bit);
  // Set bits become white and clear bits black.
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(255, 255, 255));
  EXPECT_EQ(b.GetPixelRGB(1, 0), TRGB{});
  EXPECT_EQ(b.GetPixelRGB(7, 0), MakeRGB(255, 255, 255));
  EXPECT_EQ(b.GetPixelRGB(9, 0), MakeRGB(255, 255, 255));
  EXPECT_EQ(b.GetPixelRGB(9, 1), TRGB{});
}

TEST(PixelFormatPlatform, TwentyFourBitToGrayAndToBlackAndWhite) {
  // Both BW modes must keep the lone black pixel black and the white field white.
  for (Byte mode : {Byte(0), Byte(1)}) {
    TMXORVBitmap b;
    b.SetLocation(ieTBitmap);
    b.Allocate(8, 8, ie24RGB);
    b.Fill(RGB(255, 255, 255));
    b.SetPixelRGB(0, 0, TRGB{});
    b.SetBWConversionMode(mode);
    b.SetPixelFormat(ie1g);
    EXPECT_EQ(b.PixelFormat(), ie1g);
    EXPECT_EQ(b.GetVclBitmap()->PixelFormat(), pf1bit);
    EXPECT_EQ(b.GetPixelAsRGB(0, 0), TRGB{});
    EXPECT_EQ(b.GetPixelAsRGB(5, 5), MakeRGB(255, 255, 255));
  }
  TMXORVBitmap g;
  g.SetLocation(ieTBitmap);
  g.Allocate(3, 2, ie24RGB);
  g.Fill(RGB(255, 0, 0));
  g.SetPixelFormat(ie8g);
  EXPECT_EQ(g.PixelFormat(), ie8g);
  EXPECT_EQ(g.Location(), ieTBitmap);
  // Red reads (255 x 21) / 100 = 53 here too, and the pixels stay in the platform bitmap.
  EXPECT_EQ(g.GetPixelByte(2, 1), 53);
}

TEST(PixelFormatPlatform, APairThePlatformBitmapCannotTakeLeavesRowsAsTheyAre) {
  TMXORVBitmap b;
  b.SetLocation(ieTBitmap);
  b.Allocate(5, 3, ie24RGB);
  const Integer rowLen = b.RowLen();
  // The platform bitmap cannot take this pair, so the request is dropped and the rows are left
  // untouched.
  b.SetPixelFormat(ieRGB48);
  // The rows are still the platform bitmap's 24-bit rows, and say so.
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
  EXPECT_EQ(b.RowLen(), rowLen);
  TMXORVBitmap empty;
  empty.SetLocation(ieTBitmap);
  // With no pixels allocated, the format still reaches the platform bitmap.
  empty.SetPixelFormat(ie1g);
  EXPECT_EQ(empty.GetVclBitmap()->PixelFormat(), pf1bit);
}

// The row kernels take sixteen pixels at a time where the processor allows; every length and
// every byte value must give what the per-pixel formulas give, at every kernel level.
namespace {
class PixelRows : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(PixelRows);
}  // namespace

TEST_P(PixelRows, WideKernelsAgreeWithTheFormulas) {
  std::vector<Byte> source(4 * 300);
  // Mixed byte values; 4 x 300 bytes covers the longest CMYK row.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = Byte(i * 97 + (i >> 3) * 13);
  // Lengths below, at, just past and well past the 16-pixel step, so every tail path runs.
  for (Integer n : {1, 15, 16, 17, 33, 300}) {
    // Each output has one spare byte preset to 0xEE to catch a write past n pixels.
    std::vector<Byte> gray(std::size_t(n) + 1, 0xEE), rgb(std::size_t(n) * 3 + 1, 0xEE);
    RGBRowToGray(source.data(), gray.data(), n);
    CMYKRowToRGB(source.data(), rgb.data(), n);
    for (Integer x = 0; x < n; ++x) {
      const Byte* p = &source[std::size_t(x) * 3];
      // Gray weighs the third byte by 21, the second by 71 and the first by 8, over 100.
      ASSERT_EQ(gray[std::size_t(x)], (p[2] * 21 + p[1] * 71 + p[0] * 8) / 100) << n << " " << x;
      const Byte* c = &source[std::size_t(x) * 4];
      // Each output byte is one of the first three input bytes in reverse order, times the fourth
      // byte, over 255.
      ASSERT_EQ(rgb[std::size_t(x) * 3], c[2] * c[3] / 255) << n << " " << x;
      ASSERT_EQ(rgb[std::size_t(x) * 3 + 1], c[1] * c[3] / 255);
      ASSERT_EQ(rgb[std::size_t(x) * 3 + 2], c[0] * c[3] / 255);
    }
    EXPECT_EQ(gray[std::size_t(n)], 0xEE);
    EXPECT_EQ(rgb[std::size_t(n) * 3], 0xEE);
    // Gray to RGB repeats each byte three times.
    GrayRowToRGB(source.data(), rgb.data(), n);
    for (Integer x = 0; x < n; ++x)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(rgb[std::size_t(x) * 3 + std::size_t(k)], source[std::size_t(x)]);
    EXPECT_EQ(rgb[std::size_t(n) * 3], 0xEE);
  }
}
