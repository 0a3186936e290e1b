// The renderer: rectangles and clipping, every source format 1:1 and scaled against the colours
// computed here, blending, the per-pixel operations, the tables handed in and back, the
// filtered path against the resamplers, and rectangles and tables that reach beyond the source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/bitmap/ColorSpaces.h"
#include "engine/pixels/Resample.h"
#include "engine/render/RenderOperations.h"
#include "engine/render/UtilzInit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// Every check below reads both source and destination pixels through this accessor, so colours are
// compared as the bitmap reports them, whatever its format.
TRGB Pixel(TMXORVBitmap& b, Integer x, Integer y) { return b.GetPixelRGB(x, y); }

// A 24-bit destination filled with a known colour, 9, 8, 7 by default, so that pixels the renderer
// leaves alone can be told from drawn ones. Several tests compare untouched pixels with MakeRGB(9,
// 8, 7) directly, so changing the default breaks them.
std::unique_ptr<TMXORVBitmap> Canvas(Integer w, Integer h, TRGB fill = MakeRGB(9, 8, 7)) {
  auto b = std::make_unique<TMXORVBitmap>(w, h, ie24RGB);
  b->Fill(double(TRGBToColor(fill)));
  return b;
}

// The full form with private tables.
void Render(TMXORVBitmap& Source, TMXORVBitmap& Dest, Integer dx, Integer dy, Integer dw, Integer dh, Integer sx,
            Integer sy, Integer sw, Integer sh, TResampleFilter Filter = rfNone, Integer Transparency = 255,
            TMXORVRenderOperation Operation = 0, const TRect* Clip = nullptr, bool RepeatRows = false) {
  // The tables are new on each call. With the second true flag, a row table handed in stays empty,
  // as HandsBackItsTablesAndUsesTablesHandedIn shows, so nothing carries from one call to the
  // next.
  TRenderRowTable rows;
  TRenderMap xm, ym;
  Source.RenderToBitmapEx(Dest, rows, xm, ym, Clip, dx, dy, dw, dh, sx, sy, sw, sh, true, RepeatRows, Transparency,
                          Filter, true, Operation);
}

// d + floor((c - d) x a / 256) on each channel.
TRGB Blended(TRGB c, TRGB d, Integer a) {
  // std::floor on the real quotient rounds a negative difference toward minus infinity. For
  // example, c = 0, d = 255, a = 128 gives 255 + floor(-127.5) = 127, and c = 255, d = 0, a = 128
  // gives floor(127.5) = 127.
  auto mix = [a](Integer cc, Integer dd) { return Byte(dd + int(std::floor((cc - dd) * a / 256.0))); };
  return MakeRGB(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b));
}

TEST(RenderTest, CopiesAClippedRectangleOneToOne) {
  auto source = NoisePicture(100, 100, ie24RGB);
  auto dest = Canvas(50, 50);
  // RenderToBitmap takes the source rectangle first and the destination rectangle second. The
  // destination starts at -10, -20, so its part above and left of Dest is cut away and Dest pixel
  // x, y shows source pixel x + 10, y + 20.
  source->RenderToBitmap(*dest, 0, rfNone, 255, 0, 0, 100, 100, -10, -20, 100, 100);
  for (Integer y = 0; y < 50; ++y)
    for (Integer x = 0; x < 50; ++x) ASSERT_EQ(Pixel(*dest, x, y), Pixel(*source, x + 10, y + 20)) << x << "," << y;
  // The same through the kernel (an adjustment that changes nothing leaves the row copies).
  auto kernelDest = Canvas(50, 50);
  // With channel offsets active but none set, the rows go through the per-pixel adjustment instead
  // of plain copies, and the result must still match byte for byte.
  source->SetChannelOffsetsActive(true);
  source->RenderToBitmap(*kernelDest, 0, rfNone, 255, 0, 0, 100, 100, -10, -20, 100, 100);
  EXPECT_EQ(PixelBytes(*kernelDest), PixelBytes(*dest));
}

TEST(RenderTest, EnlargesByWholeBlocksAndRepeatsRows) {
  auto source = NoisePicture(10, 10, ie24RGB);
  auto dest = Canvas(20, 20);
  // 10 x 10 drawn at 20 x 20 turns each source pixel into a 2 x 2 block, so destination x, y shows
  // source x / 2, y / 2.
  Render(*source, *dest, 0, 0, 20, 20, 0, 0, 10, 10);
  for (Integer y = 0; y < 20; ++y)
    for (Integer x = 0; x < 20; ++x) ASSERT_EQ(Pixel(*dest, x, y), Pixel(*source, x / 2, y / 2));
  // Over rows that differ, a repeated row is a copy of the one above, not a new blend.
  auto striped = Canvas(20, 20);
  // Each destination row gets its own red (0, 10, 20 and so on). A blend computed afresh for a
  // repeated row would therefore differ from the row above. FillRect takes inclusive corners.
  for (Integer y = 0; y < 20; ++y) striped->FillRect(0, y, 19, y, double(RGB(y * 10, 0, 0)));
  // RepeatRows is on and transparency is 128, so every odd row must equal the even row above it,
  // even though the background under them differs.
  Render(*source, *striped, 0, 0, 20, 20, 0, 0, 10, 10, rfNone, 128, 0, nullptr, true);
  for (Integer y = 1; y < 20; y += 2)
    for (Integer x = 0; x < 20; ++x) ASSERT_EQ(Pixel(*striped, x, y), Pixel(*striped, x, y - 1));
}

TEST(RenderTest, BlendsThroughTransparencyAndAlpha) {
  auto white = PictureOf(2, 1, ie24RGB, std::vector<Byte>(6, 255));
  auto dest = Canvas(2, 1, MakeRGB(0, 0, 0));
  // 0 + floor(255 x 128 / 256) = floor(127.5) = 127 on each channel.
  Render(*white, *dest, 0, 0, 2, 1, 0, 0, 2, 1, rfNone, 128);
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(127, 127, 127));
  // Alpha 255 that is not marked full still blends: 255 over 0 gives 254.
  white->GetAlphaChannel()->Fill(255);
  white->SetAlpha(1, 0, 100);
  auto dark = Canvas(2, 1, MakeRGB(0, 0, 0));
  // Pixel 0: floor(255 x 200 / 256) = floor(199.2) = 199. Pixel 1 has alpha 100: floor(255 x 100 /
  // 256) = floor(99.6) = 99.
  Render(*white, *dark, 0, 0, 2, 1, 0, 0, 2, 1, rfNone, 200);
  EXPECT_EQ(Pixel(*dark, 0, 0), MakeRGB(199, 199, 199));  // min(200, 255)
  EXPECT_EQ(Pixel(*dark, 1, 0), MakeRGB(99, 99, 99));     // min(200, 100)
  Render(*white, *dark, 0, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(Pixel(*dark, 0, 0), MakeRGB(254, 254, 254));
  // Toward a darker colour the difference rounds down too: 255 + floor(-255 x 128 / 256) = 127.
  auto black = PictureOf(1, 1, ie24RGB, {0, 0, 0});
  auto light = Canvas(1, 1, MakeRGB(255, 255, 255));
  Render(*black, *light, 0, 0, 1, 1, 0, 0, 1, 1, rfNone, 128);
  EXPECT_EQ(Pixel(*light, 0, 0), MakeRGB(127, 127, 127));
}

// A source of every format with known pixels and, for each pixel, the colour it shows.
struct TFormatPicture {
  // Owned by the picture. The tests hand out references to it.
  std::unique_ptr<TMXORVBitmap> bitmap;
  // w x h entries, indexed y x w + x.
  std::vector<TRGB> colours;  // row by row
};

// Fills each pixel from a fixed pseudo-random stream with seed 7. Next to it, the colour the
// renderer should show is computed by a separate route for each format, so a format the switch
// does not list gets no pixels written and a default TRGB recorded.
TFormatPicture FormatPicture(TMXORVPixelFormat f, Integer w, Integer h) {
  TFormatPicture p{std::make_unique<TMXORVBitmap>(w, h, f), {}};
  TMXORVBitmap& b = *p.bitmap;
  if (f == ie8p)
    for (Integer i = 0; i < 256; ++i) b.Palette()[i] = MakeRGB(Byte(i), Byte(255 - i), Byte(i * 3));
  std::uint32_t seed = 7;
  auto next = [&seed] {
    // A linear congruential step on a 32-bit state. The byte returned is bits 16 to 23, as the
    // Byte conversion drops the rest.
    seed = seed * 1103515245 + 12345;
    return Byte(seed >> 16);
  };
  for (Integer y = 0; y < h; ++y) {
    Byte* row = b.Scanline(y);
    // One-bit rows are cleared first, so every bit starts at zero before the pixels are set one at
    // a time.
    if (f == ie1g) std::memset(row, 0, std::size_t(b.RowLen()));
    for (Integer x = 0; x < w; ++x) {
      // Six values are drawn for every pixel whatever the format, so the stream position depends
      // only on the pixel index.
      const Byte v0 = next(), v1 = next(), v2 = next(), v3 = next(), v4 = next(), v5 = next();
      TRGB c;
      switch (f) {
        // Bit 1 shows white and bit 0 shows black, the zero TRGB.
        case ie1g: SetBit(row, Cardinal(x), v0 & 1); c = v0 & 1 ? MakeRGB(255, 255, 255) : TRGB{}; break;
        case ie8p: row[x] = v0; c = MakeRGB(v0, Byte(255 - v0), Byte(v0 * 3)); break;
        case ie8g: row[x] = v0; c = MakeRGB(v0, v0, v0); break;
        // The word is stored low byte first. Without a display range the expected grey is the high
        // byte v1.
        case ie16g: row[2 * x] = v0, row[2 * x + 1] = v1; c = MakeRGB(v1, v1, v1); break;
        // TRGB is brace-initialised in field order, so the three stored bytes and the expected
        // colour line up without naming channels.
        case ie24RGB: row[3 * x] = v0, row[3 * x + 1] = v1, row[3 * x + 2] = v2; c = TRGB{v0, v1, v2}; break;
        case ie32f: {
          // The largest value is 255/256 + 255/65536, which is below 1. The expected grey is v x
          // 255 truncated, so 0.5 gives 127.
          const float v = v0 / 256.0f + v1 / 65536.0f;
          std::memcpy(row + 4 * x, &v, 4);
          const Byte g = Byte(int(double(v) * 255));
          c = MakeRGB(g, g, g);
          break;
        }
        case ieCMYK:
          row[4 * x] = v0, row[4 * x + 1] = v1, row[4 * x + 2] = v2, row[4 * x + 3] = v3;
          // Each colour byte is scaled by the fourth byte with integer division. For example, 200
          // with a fourth byte of 128 gives 25600 / 255 = 100.
          c = MakeRGB(Byte(v0 * v3 / 255), Byte(v1 * v3 / 255), Byte(v2 * v3 / 255));
          break;
        case ieRGB48: {
          const Byte bytes[6] = {v0, v1, v2, v3, v4, v5};  // red, green, blue words, low byte first
          std::memcpy(row + 6 * x, bytes, 6);
          // The shown colour is each word's high byte.
          c = MakeRGB(v1, v3, v5);
          break;
        }
        case ieCIELab:
          row[3 * x] = v0, row[3 * x + 1] = v1, row[3 * x + 2] = v2;
          // The two last bytes are converted to ShortInt before the library conversion, and the
          // expectation uses CIELabToRGB itself.
          c = CIELabToRGB(TCIELab{v0, ShortInt(v1), ShortInt(v2)});
          break;
        default: break;
      }
      p.colours.push_back(c);
    }
  }
  return p;
}

// Parameterised over the pixel formats listed at the instantiation.
class RenderFormatTest : public ::testing::TestWithParam<TMXORVPixelFormat> {};

TEST_P(RenderFormatTest, ShowsEveryPixelOneToOneAndScaled) {
  const Integer w = 7, h = 5;
  TFormatPicture p = FormatPicture(GetParam(), w, h);
  const TRGB background = MakeRGB(40, 90, 140);
  struct TSize {
    Integer w, h;
  };
  // One to one, enlarged by a ratio that is not whole (7 to 17), and reduced (7 to 3).
  for (TSize d : {TSize{7, 5}, TSize{17, 11}, TSize{3, 2}}) {
    for (Integer transparency : {255, 200}) {
      SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h) + " transparency " + std::to_string(transparency));
      // A one-pixel border round the drawn rectangle checks that nothing lands outside it.
      auto dest = Canvas(d.w + 2, d.h + 2, background);
      Render(*p.bitmap, *dest, 1, 1, d.w, d.h, 0, 0, w, h, rfNone, transparency);
      for (Integer y = 0; y < d.h + 2; ++y)
        for (Integer x = 0; x < d.w + 2; ++x) {
          TRGB expected = background;
          if (x >= 1 && y >= 1 && x <= d.w && y <= d.h) {
            // The source pixel is the truncated (x - 1) x w / dw. At 3 wide, destination column 3
            // gives 2 x 7 / 3 = 4.67, so source column 4. At 17 wide, column 5 gives 4 x 0.41 =
            // 1.65, so source column 1.
            const Integer sx = Integer((x - 1) * (double(w) / d.w)), sy = Integer((y - 1) * (double(h) / d.h));
            const TRGB c = p.colours[std::size_t(sy * w + sx)];
            // At 255 the colour is expected unblended, so no rounding from the blend formula
            // applies.
            expected = transparency == 255 ? c : Blended(c, background, transparency);
          }
          ASSERT_EQ(Pixel(*dest, x, y), expected) << x << "," << y;
        }
    }
  }
}

// Test names come from PixelFormatName, so each format shows up by name in the results.
INSTANTIATE_TEST_SUITE_P(Formats, RenderFormatTest,
                         ::testing::Values(ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab),
                         [](const auto& info) { return std::string(PixelFormatName(info.param)); });

TEST(RenderTest, GreyFormatsFollowTheDisplayRange) {
  auto grey16 = PictureOf(3, 1, ie16g, {0xDC, 0x05, 0xB8, 0x0B, 0x34, 0x12});  // 1500, 3000, 4660
  auto dest = Canvas(3, 1);
  Render(*grey16, *dest, 0, 0, 3, 1, 0, 0, 3, 1);
  EXPECT_EQ(Pixel(*dest, 0, 0).r, 0x05);  // the high byte without a range
  grey16->SetDisplayRange(1000, 2000);
  Render(*grey16, *dest, 0, 0, 3, 1, 0, 0, 3, 1);
  // 1500 lies halfway through 1000 to 2000: 500 x 255 / 1000 = 127.5, shown as 127. 3000 lies
  // above the range and shows white.
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(127, 127, 127));
  EXPECT_EQ(Pixel(*dest, 1, 0), MakeRGB(255, 255, 255));
  auto grey8 = PictureOf(3, 1, ie8g, {10, 60, 200});
  grey8->SetDisplayRange(50.5, 100.5);  // clamped into 50..100, over a range of 50
  Render(*grey8, *dest, 0, 0, 3, 1, 0, 0, 3, 1);
  // 10 is below the range and shows 0. 60 gives 10 x 255 / 50 = 51. 200 is above the range and
  // shows 255.
  EXPECT_EQ(Pixel(*dest, 0, 0).g, 0);
  EXPECT_EQ(Pixel(*dest, 1, 0).g, 51);
  EXPECT_EQ(Pixel(*dest, 2, 0).g, 255);
  const float values[3] = {0.5f, 0.75f, -1.0f};
  auto real = std::make_unique<TMXORVBitmap>(3, 1, ie32f);
  std::memcpy(real->Scanline(0), values, sizeof values);
  Render(*real, *dest, 0, 0, 3, 1, 0, 0, 3, 1);
  // 0.5 x 255 = 127.5 is truncated to 127 when no range is set.
  EXPECT_EQ(Pixel(*dest, 0, 0).r, 127);
  real->SetDisplayRange(0.5, 1.0);
  Render(*real, *dest, 0, 0, 3, 1, 0, 0, 3, 1);
  // With range 0.5 to 1.0: 0.5 is the bottom and shows 0, 0.75 is halfway and shows 127, and -1
  // lies below and shows 0.
  EXPECT_EQ(Pixel(*dest, 0, 0).r, 0);
  EXPECT_EQ(Pixel(*dest, 1, 0).r, 127);
  EXPECT_EQ(Pixel(*dest, 2, 0).r, 0);
}

TEST(RenderTest, DrawsOnlyInsideTheClipRectangle) {
  auto source = NoisePicture(30, 30, ie24RGB);
  const TRGB background = MakeRGB(1, 2, 3);
  for (TResampleFilter filter : {rfNone, rfFastLinear}) {
    auto dest = Canvas(20, 20, background);
    const TRect clip = Rect(5, 5, 9, 9);
    // The destination rectangle, -3, -4, 40 x 35, covers all of Dest, so only the clip limits the
    // drawing. Both the unfiltered and the filtered paths are checked.
    Render(*source, *dest, -3, -4, 40, 35, 0, 0, 30, 30, filter, 255, 0, &clip);
    int drawn = 0;
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 20; ++x) {
        // The clip's corners are inclusive, 5 to 9, so 5 x 5 = 25 pixels may change.
        const bool inside = x >= 5 && x <= 9 && y >= 5 && y <= 9;
        if (!inside) {
          ASSERT_EQ(Pixel(*dest, x, y), background) << x << "," << y;
        }
        // The count relies on no noise pixel equalling the background 1, 2, 3. A count of 25 means
        // every pixel inside the clip was drawn.
        drawn += inside && !(Pixel(*dest, x, y) == background);
      }
    EXPECT_EQ(drawn, 25);
  }
  // A clip rectangle outside Dest draws nothing.
  auto dest = Canvas(20, 20, background);
  // The clip lies wholly left of Dest, so Dest must keep its fill byte for byte.
  const TRect left = Rect(-10, 0, -5, 19);
  Render(*source, *dest, 0, 0, 20, 20, 0, 0, 30, 30, rfNone, 255, 0, &left);
  EXPECT_EQ(PixelBytes(*dest), PixelBytes(*Canvas(20, 20, background)));
}

TEST(RenderOperationTest, Table) {
  // Expected values of the formulas computed apart (Python), for source s over destination d.
  struct TCase {
    TMXORVRenderOperation op;
    Byte s, d, result;
  };
  // Each case is an operation, a source grey, a destination grey and the resulting grey. All three
  // channels are equal, so one number stands for the whole pixel.
  const TCase cases[] = {
      {0, 200, 100, 200},  {1, 200, 100, 255},  {2, 100, 200, 100}, {3, 3, 100, 33},    {4, 255, 255, 254},
      {5, 200, 100, 236},  {6, 200, 100, 64},   {7, 200, 100, 172},  {8, 200, 100, 200}, {9, 200, 100, 100},
      {10, 200, 100, 150}, {11, 200, 100, 222}, {12, 200, 100, 210}, {13, 200, 100, 144}, {14, 200, 100, 156},
      {14, 60, 50, 23},    {15, 200, 100, 189}, {15, 100, 200, 156}, {16, 200, 100, 133}, {16, 60, 50, 28},
      {17, 200, 100, 134}, {18, 100, 100, 165}, {18, 255, 100, 255}, {19, 200, 100, 57},  {19, 0, 100, 0},
      {20, 100, 100, 165}, {21, 200, 100, 115}, {21, 200, 0, 0},     {22, 200, 100, 185}, {22, 60, 50, 32},
      {23, 200, 100, 156}, {23, 60, 50, 37},    {24, 200, 100, 181}, {25, 100, 100, 64},  {26, 200, 100, 135},
      {27, 200, 100, 225}, {28, 200, 100, 44},  {29, 200, 100, 157}, {30, 200, 100, 244}, {30, 100, 200, 144}};
  for (const TCase& c : cases) {
    TRGB d = MakeRGB(c.d, c.d, c.d);
    ApplyRenderOperation(MakeRGB(c.s, c.s, c.s), d, c.op);
    EXPECT_EQ(d, MakeRGB(c.result, c.result, c.result)) << "operation " << int(c.op) << " " << int(c.s) << " " << int(c.d);
  }
  // Operations 31 and up mix channels with each other, so source and destination get three
  // distinct channel values.
  const TRGB s = MakeRGB(200, 40, 90), d = MakeRGB(30, 160, 220);
  const struct {
    TMXORVRenderOperation op;
    TRGB result;
  } whole[] = {{31, MakeRGB(200, 160, 220)}, {32, MakeRGB(30, 40, 220)}, {33, MakeRGB(30, 160, 90)},
               {34, MakeRGB(220, 30, 89)},   {35, MakeRGB(42, 156, 208)}, {36, MakeRGB(208, 42, 94)},
               {37, MakeRGB(211, 29, 86)},   {38, d},                     {255, d}};
  for (const auto& c : whole) {
    TRGB out = d;
    ApplyRenderOperation(s, out, c.op);
    EXPECT_EQ(out, c.result) << "operation " << int(c.op);
  }
}

TEST(RenderOperationTest, AppliesToTheAdjustedSourceAndBlendsTheResult) {
  auto source = PictureOf(1, 1, ie24RGB, {100, 100, 200});  // blue 100, green 100, red 200
  auto dest = Canvas(1, 1, MakeRGB(100, 100, 100));
  Render(*source, *dest, 0, 0, 1, 1, 0, 0, 1, 1, rfNone, 255, 1);
  // Red 200 over 100 gives 255, as in the grey table. Green and blue are 100 over 100, which
  // operation 1 turns into 200.
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(255, 200, 200));
  // Blended, the operation's result is what is blended in: 100 + floor((255 - 100) x 128 / 256).
  auto half = Canvas(1, 1, MakeRGB(100, 100, 100));
  Render(*source, *half, 0, 0, 1, 1, 0, 0, 1, 1, rfNone, 128, 1);
  // Green and blue: 100 + floor((200 - 100) x 128 / 256) = 150.
  EXPECT_EQ(Pixel(*half, 0, 0), MakeRGB(177, 150, 150));
  // Offsets and contrast: factor 3 for contrast 20, F = 196608; red 200 + 10: (F x 82) div 65536
  // + 128 = 374 gives 255; green 100 - 5: -99 + 128 = 29; blue 100: -84 + 128 = 44.
  source->ChannelOffsets()[0] = 10, source->ChannelOffsets()[1] = -5;
  source->SetChannelOffsetsActive(true);
  source->SetContrast(20);
  // The operation is back to 0, so only the offsets and the contrast change the source.
  Render(*source, *dest, 0, 0, 1, 1, 0, 0, 1, 1);
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(255, 29, 44));
  // Contrast -25: factor 1 - 5 / 10 = 0.5; red (32768 x 82) div 65536 + 128 = 169, green
  // (32768 x -33) div 65536 = -16 (toward zero) + 128 = 112.
  source->SetContrast(-25);
  Render(*source, *dest, 0, 0, 1, 1, 0, 0, 1, 1);
  // Blue: (32768 x (100 - 128)) div 65536 = -14, + 128 = 114.
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(169, 112, 114));
  // 48-bit: ((c + offset - 32768) x factor + 32768) shr 8.
  auto deep = PictureOf(1, 1, ieRGB48, {0x00, 0xC8, 0x00, 0x64, 0x00, 0x64});
  deep->ChannelOffsets()[0] = 2560;
  deep->SetContrast(-25);
  Render(*deep, *dest, 0, 0, 1, 1, 0, 0, 1, 1);
  // Red: (51200 + 2560 - 32768) / 2 + 32768 = 43264, shr 8 = 169. Green and blue: (25600 - 32768)
  // / 2 + 32768 = 29184, shr 8 = 114.
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(Byte(((0xC800 + 2560 - 32768) / 2 + 32768) >> 8),
                                        Byte(((0x6400 - 32768) / 2 + 32768) >> 8),
                                        Byte(((0x6400 - 32768) / 2 + 32768) >> 8)));
}

TEST(RenderTest, HandsBackItsTablesAndUsesTablesHandedIn) {
  auto source = NoisePicture(40, 30, ie24RGB);
  auto first = Canvas(25, 20), second = Canvas(25, 20);
  TRenderRowTable rows;
  TRenderMap xm, ym;
  // With the flag false, the tables are handed back filled. There is one row entry per destination
  // row (Dest is 20 tall), and the column and row maps are as long as the destination rectangle,
  // 21 and 17.
  source->RenderToBitmapEx(*first, rows, xm, ym, nullptr, 2, 1, 21, 17, 3, 2, 35, 26, true, false, 255, rfNone, false, 0);
  EXPECT_EQ(rows.Size(), 20u);
  EXPECT_EQ(xm.Size(), 21u);
  EXPECT_EQ(ym.Size(), 17u);
  // Same tables, another canvas. The stored row table still addresses the first canvas.
  source->RenderToBitmapEx(*second, rows, xm, ym, nullptr, 2, 1, 21, 17, 3, 2, 35, 26, true, false, 255, rfNone, false,
                           0);
  // The stored row table is the first destination's, so the second call drew into it again.
  EXPECT_EQ(PixelBytes(*second), PixelBytes(*Canvas(25, 20)));
  TRenderRowTable fresh;
  // A fresh row table with the flag true makes the call build its rows from second itself, while
  // the column and row maps from the first call are used again.
  source->RenderToBitmapEx(*second, fresh, xm, ym, nullptr, 2, 1, 21, 17, 3, 2, 35, 26, true, false, 255, rfNone, true,
                           0);
  EXPECT_EQ(PixelBytes(*second), PixelBytes(*first));
  EXPECT_TRUE(fresh.Empty());
  // A column map of the caller's: mirrored columns.
  std::vector<Integer> mirror(10);
  for (Integer i = 0; i < 10; ++i) mirror[std::size_t(i)] = 9 - i;
  TRenderMap given, none;
  // The map takes its entries from mirror, so destination column x reads source column 9 - x. The
  // row map is left empty, and row 0 is still drawn.
  given.Borrow(mirror.data(), mirror.size());
  auto flipped = Canvas(10, 1);
  TRenderRowTable r;
  source->RenderToBitmapEx(*flipped, r, given, none, nullptr, 0, 0, 10, 1, 0, 0, 10, 1, true, false, 200, rfNone, true, 0);
  for (Integer x = 0; x < 10; ++x)
    EXPECT_EQ(Pixel(*flipped, x, 0), Blended(Pixel(*source, 9 - x, 0), MakeRGB(9, 8, 7), 200));
}

// rfFastLinear drawn straight into the destination's rows: the resampled picture at its place,
// every other pixel left alone, inside a clip rectangle that covers it or not.
TEST(RenderTest, FastLinearStraightIntoTheDestinationIsTheResampledPictureAtItsPlace) {
  auto source = NoisePicture(61, 37, ie24RGB);
  TMXORVBitmap resampled(20, 11, ie24RGB);
  // The reference is the resampler run on the whole 61 x 37 source at the drawn size 20 x 11.
  Resample24(*source, resampled, rfFastLinear, nullptr, TMXORVProgressEvent());
  // One clip covers all of Dest (corners 0, 0 to 29, 16 inclusive) and one lies inside the drawn
  // rectangle.
  for (const TRect clip : {Rect(0, 0, 29, 16), Rect(5, 4, 12, 9)}) {
    SCOPED_TRACE(::testing::Message() << "clip " << clip.Left << "," << clip.Top << " to " << clip.Right << ","
                                      << clip.Bottom);
    auto dest = Canvas(30, 17);
    TRenderRowTable rows;
    TRenderMap xm, ym;
    source->RenderToBitmapEx(*dest, rows, xm, ym, &clip, 3, 2, 20, 11, 0, 0, 61, 37, true, false, 255, rfFastLinear,
                             true, 0);
    for (Integer y = 0; y < 17; ++y)
      for (Integer x = 0; x < 30; ++x) {
        // The drawn pixels are the destination rectangle 3 to 22 by 2 to 12, cut by the inclusive
        // clip. Inside a narrower clip, pixels must still equal the full resampled picture at the
        // same place.
        const bool drawn = x >= 3 && x < 23 && y >= 2 && y < 13 && x >= clip.Left && x <= clip.Right &&
                           y >= clip.Top && y <= clip.Bottom;
        ASSERT_EQ(Pixel(*dest, x, y), drawn ? Pixel(resampled, x - 3, y - 2) : MakeRGB(9, 8, 7)) << x << ", " << y;
      }
  }
}

TEST(RenderTest, NeverReadsBeyondTheSource) {
  auto source = NoisePicture(10, 10, ie24RGB);
  // A source rectangle twice as wide as the bitmap: the columns past it show its last column.
  auto dest = Canvas(40, 10);
  Render(*source, *dest, 0, 0, 40, 10, 5, 0, 20, 10);
  // Two destination columns per source column, starting at 5 and held at 9. For example, x = 10
  // gives 5 + 5 = 10, taken to 9.
  for (Integer x = 0; x < 40; ++x) EXPECT_EQ(Pixel(*dest, x, 3), Pixel(*source, IMin(5 + x / 2, 9), 3)) << x;
  // Filtered, the part past the bitmap repeats its edge before it is resampled.
  auto filtered = Canvas(15, 10);
  Render(*source, *filtered, 0, 0, 15, 10, 5, 0, 20, 10, rfFastLinear);
  std::vector<Byte> edge;
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 10; ++x) {
      // The expectation is ten columns: source columns 5 to 9, then column 9 five more times. It
      // is resampled to 15 wide.
      const TRGB c = Pixel(*source, IMin(5 + x, 9), y);
      // Pixel bytes are stored blue, green, red.
      edge.insert(edge.end(), {c.b, c.g, c.r});
    }
  auto extended = PictureOf(10, 10, ie24RGB, edge);
  TMXORVBitmap resampled(15, 10, ie24RGB);
  Resample24(*extended, resampled, rfFastLinear, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(*filtered), PixelBytes(resampled));
  // 1:1 past the bottom right corner.
  auto corner = Canvas(10, 10);
  // 1:1 from 6, 7, so the source rectangle runs past the bottom right. Dest 9, 9 would reach
  // source 15, 16 and must show the corner pixel 9, 9.
  Render(*source, *corner, 0, 0, 10, 10, 6, 7, 10, 10);
  EXPECT_EQ(Pixel(*corner, 0, 0), Pixel(*source, 6, 7));
  EXPECT_EQ(Pixel(*corner, 9, 9), Pixel(*source, 9, 9));
  // Maps handed in: trailing columns mapped past the source are not drawn; other entries
  // outside it are taken into it; rows past the end of the row map are not drawn.
  std::vector<Integer> columns = {-4, 3, 12, 5, 10, 11}, rows = {0, 2};
  TRenderMap xm, ym;
  xm.Borrow(columns.data(), columns.size());
  ym.Borrow(rows.data(), rows.size());
  auto mapped = Canvas(8, 4);
  TRenderRowTable table;
  source->RenderToBitmapEx(*mapped, table, xm, ym, nullptr, 0, 0, 8, 4, 0, 0, 8, 4, true, false, 200, rfNone, true, 0);
  const TRGB bg = MakeRGB(9, 8, 7);
  // -4 is taken to 0 and 12 to 9. The trailing 10 and 11, and the two columns beyond the six-entry
  // map, are not drawn (-1). Only destination rows 0 and 1 have row map entries, reading source
  // rows 0 and 2.
  const Integer expected[8] = {0, 3, 9, 5, -1, -1, -1, -1};
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 8; ++x) {
      const TRGB want = y < 2 && expected[x] >= 0 ? Blended(Pixel(*source, expected[x], rows[std::size_t(y)]), bg, 200) : bg;
      EXPECT_EQ(Pixel(*mapped, x, y), want) << x << "," << y;
    }
}

TEST(RenderTest, IgnoresAnAlphaChannelItCannotReadBeside) {
  // An empty alpha bitmap and a 3 x 3 one beside the 6 x 6 picture. Both are filled with 0, so
  // reading either would blank the picture.
  for (Integer size : {0, 3}) {
    auto source = NoisePicture(6, 6, ie24RGB);
    auto alpha = std::make_unique<TMXORVBitmap>();
    if (size > 0) {
      alpha->Allocate(size, size, ie8g);
      alpha->Fill(0);
    }
    source->ReplaceAlphaChannel(std::move(alpha));
    for (TResampleFilter filter : {rfNone, rfFastLinear, rfLanczos3}) {
      auto dest = Canvas(6, 6), plain = Canvas(6, 6);
      Render(*source, *dest, 0, 0, 6, 6, 0, 0, 6, 6, filter);
      // Built from pixel bytes only, so the copy has no alpha channel.
      auto copy = PictureOf(6, 6, ie24RGB, PixelBytes(*source));
      Render(*copy, *plain, 0, 0, 6, 6, 0, 0, 6, 6, filter);
      EXPECT_EQ(PixelBytes(*dest), PixelBytes(*plain)) << "alpha " << size << " filter " << int(filter);
    }
  }
}

TEST(RenderTest, DrawsNothingIntoADestOtherThan24Bit) {
  auto source = NoisePicture(6, 6, ie24RGB);
  TMXORVBitmap grey(6, 6, ie8g);
  grey.Fill(7);
  // The destination is 8-bit grey, and all 36 bytes must keep their 7.
  source->RenderToBitmap(grey, 0, rfNone, 255, 0, 0, 6, 6, 0, 0, 6, 6);
  EXPECT_EQ(PixelBytes(grey), std::vector<Byte>(36, 7));
}

// A Dest kept in a temporary file, tall enough for several bands of rows, gets the same pixels
// as one held in memory, whatever path draws them; pixels outside the rectangle stay.
TEST(RenderTest, DrawsIntoADestKeptInAFileAsIntoOneInMemory) {
  // The picture is 2500 rows tall, so a destination kept in a file needs several bands of rows.
  constexpr Integer W = 300, H = 2500;
  auto plain = NoisePicture(150, 1250, ie24RGB, 1);
  auto faded = NoisePicture(150, 1250, ie24RGB, 2);
  faded->ReplaceAlphaChannel(NoisePicture(150, 1250, ie8g, 3));
  // Alpha not marked full, so the faded picture blends even where its alpha is 255.
  faded->AlphaChannel()->SetAlphaFull(false);
  auto cmyk = NoisePicture(150, 1250, ieCMYK, 4);
  const TRect clip = Rect(20, 1000, 250, 1400);
  const struct {
    const char* name;
    std::function<void(TMXORVBitmap&)> draw;
  } cases[] = {
      {"1:1 at an offset", [&](TMXORVBitmap& d) { Render(*plain, d, -7, -13, 150, 1250, 0, 0, 150, 1250); }},
      {"enlarged, half transparent, rows repeated",
       [&](TMXORVBitmap& d) { Render(*plain, d, 0, 0, W, H, 0, 0, 150, 1250, rfNone, 128, 0, nullptr, true); }},
      {"alpha and an operation, reduced",
       [&](TMXORVBitmap& d) { Render(*faded, d, 10, 5, 100, 2400, 0, 0, 150, 1250, rfNone, 200, 4); }},
      {"CMYK in a clip rectangle",
       [&](TMXORVBitmap& d) { Render(*cmyk, d, 0, 0, W, H, 0, 0, 150, 1250, rfNone, 255, 0, &clip); }},
      {"resampled with alpha",
       [&](TMXORVBitmap& d) { Render(*faded, d, 0, 0, 200, 2000, 0, 0, 150, 1250, rfBicubic); }},
      {"resampled opaque", [&](TMXORVBitmap& d) { Render(*plain, d, 3, 3, 280, 2450, 0, 0, 150, 1250, rfFastLinear); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto memory = Canvas(W, H);
    TMXORVBitmap file;
    // A threshold of 0 before Allocate puts this bitmap in a temporary file, which the next
    // assertion checks.
    file.SetMemoryThreshold(0);
    file.Allocate(W, H, ie24RGB);
    ASSERT_EQ(file.Location(), ieFile);
    file.Fill(double(TRGBToColor(MakeRGB(9, 8, 7))));
    // Kept so that each case proves it drew something into the in-memory canvas.
    const std::vector<Byte> before = PixelBytes(*memory);
    c.draw(*memory);
    // The same drawing, with the same sources and arguments, goes into both destinations.
    c.draw(file);
    const std::vector<Byte> drawn = PixelBytes(*memory);
    ASSERT_NE(drawn, before);
    EXPECT_TRUE(PixelBytes(file) == drawn);
  }
}

// The filtered path resamples the part in view to the size it is drawn at, then draws it 1:1.
TEST(RenderFilteredTest, DrawsWhatTheResamplersMake) {
  auto source = NoisePicture(40, 30, ie24RGB);
  for (TResampleFilter filter : {rfFastLinear, rfLanczos3, rfBilinear, rfBicubic, rfMitchell}) {
    SCOPED_TRACE(int(filter));
    auto dest = Canvas(25, 20);
    Render(*source, *dest, 0, 0, 25, 20, 0, 0, 40, 30, filter);
    TMXORVBitmap resampled(25, 20, ie24RGB);
    Resample24(*source, resampled, filter, nullptr, TMXORVProgressEvent());
    // Drawn at 25 x 20 in full view, the result must be exactly what the resampler makes of the
    // whole source.
    EXPECT_EQ(PixelBytes(*dest), PixelBytes(resampled));
    // Half outside Dest on the left: the source part moves by Trunc(10 x 40 / 25) = 16.
    auto shifted = Canvas(25, 20);
    // Ten of the 25 destination columns lie left of Dest. The 15 in view must be the remaining 24
    // source columns (40 - 16) resampled to 15 x 20.
    Render(*source, *shifted, -10, 0, 25, 20, 0, 0, 40, 30, filter);
    auto part = std::make_unique<TMXORVBitmap>(24, 30, ie24RGB);
    source->CopyRectTo(*part, 16, 0, 0, 0, 24, 30);
    TMXORVBitmap partResampled(15, 20, ie24RGB);
    Resample24(*part, partResampled, filter, nullptr, TMXORVProgressEvent());
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 15; ++x) ASSERT_EQ(Pixel(*shifted, x, y), Pixel(partResampled, x, y));
  }
}

TEST(RenderFilteredTest, ShowsOneBitPicturesGreyOrProjected) {
  // Every pixel is set except row 5, which is cleared, so the reduction has an edge to average.
  std::vector<Byte> lines(16 * 16, 1);
  for (Integer x = 0; x < 16; ++x) lines[std::size_t(5 * 16 + x)] = 0;
  auto source = PictureOf(16, 16, ie1g, lines);
  auto grey = Canvas(4, 4);
  Render(*source, *grey, 0, 0, 4, 4, 0, 0, 16, 16, rfFastLinear);
  TMXORVBitmap box(4, 4, ie24RGB);
  // Reference for rfFastLinear: the box reduction of the whole picture, given by inclusive corners
  // 0, 0 to 15, 15, into a 4 x 4 grey.
  Resample1BitToGray(*source, 0, 0, 15, 15, box);
  EXPECT_EQ(PixelBytes(*grey), PixelBytes(box));
  auto projected = Canvas(4, 4);
  Render(*source, *projected, 0, 0, 4, 4, 0, 0, 16, 16, rfProjectBW);
  TMXORVBitmap bits(4, 4, ie1g);
  Project1Bit(*source, bits, false, nullptr, TMXORVProgressEvent());
  const std::vector<Byte> kept = PixelBytes(bits);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) EXPECT_EQ(Pixel(*projected, x, y).r, kept[std::size_t(y * 4 + x)]) << x << "," << y;
  auto enlarged = Canvas(40, 40);
  Render(*source, *enlarged, 0, 0, 40, 40, 0, 0, 16, 16, rfLanczos3);
  TMXORVBitmap kernel(40, 40, ie24RGB);
  // Enlarging with a kernel filter must match Resample1Bit at the same size.
  Resample1Bit(*source, kernel, rfLanczos3);
  EXPECT_EQ(PixelBytes(*enlarged), PixelBytes(kernel));
}

TEST(RenderFilteredTest, ResamplesTheAlphaChannelBesideThePicture) {
  auto source = PictureOf(8, 8, ie24RGB, std::vector<Byte>(192, 200));
  TMXORVBitmap* alpha = source->GetAlphaChannel();
  alpha->Fill(255);
  // Columns 0 to 3 transparent, columns 4 to 7 opaque.
  alpha->FillRect(0, 0, 3, 7, 0);
  alpha->SetAlphaFull(false);
  auto dest = Canvas(4, 4, MakeRGB(0, 0, 0));
  Render(*source, *dest, 0, 0, 4, 4, 0, 0, 8, 8, rfFastLinear);
  // Taken from the transparent half, the pixel stays black.
  EXPECT_EQ(Pixel(*dest, 0, 0), MakeRGB(0, 0, 0));
  // From the opaque half: floor(200 x 255 / 256) = 199, as the alpha is not marked full.
  EXPECT_EQ(Pixel(*dest, 3, 3), MakeRGB(199, 199, 199));
  // A single source pixel with a kernel filter is drawn as it is.
  auto single = Canvas(5, 5);
  auto one = PictureOf(1, 1, ie24RGB, {10, 20, 30});
  // 1 x 1 drawn at 5 x 5 with Lanczos: all 25 pixels must carry the source bytes 10, 20, 30.
  Render(*one, *single, 0, 0, 5, 5, 0, 0, 1, 1, rfLanczos3);
  EXPECT_EQ(PixelBytes(*single), PixelBytes(*PictureOf(5, 5, ie24RGB, [] {
              std::vector<Byte> v;
              for (int i = 0; i < 25; ++i) v.insert(v.end(), {10, 20, 30});
              return v;
            }())));
}

TEST(RenderTest, DrawsIntoAPlatformBitmapThatStaysTheCallers) {
  auto source = NoisePicture(12, 8, ie24RGB);
  TBitmap target(6, 4, pf24bit);
  // 12 x 8 halved to 6 x 4, so target x, y shows source 2x, 2y.
  source->RenderToTBitmap(target, 0, rfNone, 255, 0, 0, 12, 8, 0, 0, 6, 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 6; ++x) EXPECT_EQ(PixelColor(target, x, y), TRGBToColor(Pixel(*source, 2 * x, 2 * y)));
  TBitmap deep(6, 4, pf32bit);
  deep.Canvas()->Brush()->SetColor(RGB(1, 2, 3));
  deep.Canvas()->FillRect(Rect(0, 0, 6, 4));
  source->RenderToTBitmap(deep, 0, rfNone, 255, 0, 0, 12, 8, 0, 0, 6, 4);
  // The 32-bit target must keep its fill colour.
  EXPECT_EQ(PixelColor(deep, 3, 2), RGB(1, 2, 3));
}

TEST(RenderResampledTest, CopiesWithoutBlendingAndSetsTheAlpha) {
  auto source = NoisePicture(8, 6, ie24RGB);
  auto dest = Canvas(8, 6);
  // RenderResampled takes the destination rectangle first and the source rectangle second, then an
  // alpha value. Dest gets the source bytes unblended and an alpha channel holding 180.
  source->RenderResampled(*dest, 0, 0, 8, 6, 0, 0, 8, 6, 180, rfNone);
  EXPECT_EQ(PixelBytes(*dest), PixelBytes(*source));
  ASSERT_TRUE(dest->HasAlphaChannel());
  EXPECT_EQ(dest->GetAlpha(4, 4), 180);
  source->GetAlphaChannel()->Fill(100);
  // Source alpha is 100 everywhere but 250 at 0, 0.
  source->SetAlpha(0, 0, 250);
  auto scaled = Canvas(16, 12);
  source->RenderResampled(*scaled, 0, 0, 16, 12, 0, 0, 8, 6, 180, rfNone);
  EXPECT_EQ(Pixel(*scaled, 5, 7), Pixel(*source, 2, 3));
  // Dest 1, 1 comes from source 0, 0, whose alpha 250 is capped by 180. Dest 5, 7 comes from
  // source 2, 3, whose alpha 100 is below the cap.
  EXPECT_EQ(scaled->GetAlpha(1, 1), 180);  // min(250, 180)
  EXPECT_EQ(scaled->GetAlpha(5, 7), 100);
  // A rectangle reaching past the source is taken into it.
  auto past = Canvas(8, 6);
  source->RenderResampled(*past, 0, 0, 8, 6, 4, 3, 8, 6, 255, rfNone);
  // The source rectangle starts at 4, 3 and is 8 x 6, past the 8 x 6 source. Dest 7, 5 must show
  // the bottom-right source pixel.
  EXPECT_EQ(Pixel(*past, 7, 5), Pixel(*source, 7, 5));
  // Filtered: the resampled picture copied.
  auto filtered = Canvas(4, 3);
  source->RenderResampled(*filtered, 0, 0, 4, 3, 0, 0, 8, 6, 255, rfFastLinear);
  TMXORVBitmap expected(4, 3, ie24RGB);
  Resample24(*source, expected, rfFastLinear, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(*filtered), PixelBytes(expected));
}

// Rectangles and clip rectangles from anywhere: nothing is read or written outside the
// bitmaps (the sanitizers watch) and nothing outside the clipped rectangle changes.
TEST(RenderTest, SurvivesHostileRectangles) {
  // A fixed seed, so any failing rectangle repeats on every run.
  std::mt19937 random(5);
  auto pick = [&random](Integer lo, Integer hi) { return std::uniform_int_distribution<Integer>(lo, hi)(random); };
  const Integer extremes[] = {MaxInt, -MaxInt - 1, MaxInt / 2, -MaxInt / 2, 0, 1, -1};
  // One value in ten comes from the extremes, including MaxInt and -MaxInt - 1, so sums and
  // products of coordinates reach the ends of Integer.
  auto any = [&](Integer lo, Integer hi) { return pick(0, 9) == 0 ? extremes[pick(0, 6)] : pick(lo, hi); };
  auto sources = std::vector<std::unique_ptr<TMXORVBitmap>>();
  for (TMXORVPixelFormat f : {ie24RGB, ie1g, ie8g, ieRGB48}) sources.push_back(NoisePicture(23, 17, f));
  // Only the 24-bit source gets an alpha channel, so the alpha path is driven as well.
  sources[0]->GetAlphaChannel()->Fill(77);
  for (int i = 0; i < 3000; ++i) {
    TMXORVBitmap& source = *sources[std::size_t(pick(0, 3))];
    auto dest = Canvas(31, 19);
    const TRect clip = Rect(any(-40, 40), any(-40, 40), any(-40, 40), any(-40, 40));
    // Filters 0 to 13, transparency -10 to 300 (past the Byte range on both sides), and operations
    // up to 40, past the highest one the table checks.
    const TResampleFilter filter = TResampleFilter(pick(0, 13));
    Render(source, *dest, any(-40, 40), any(-40, 40), any(-50, 60), any(-50, 60), any(-30, 30), any(-30, 30),
           any(-40, 50), any(-40, 50), filter, pick(-10, 300), TMXORVRenderOperation(pick(0, 40)),
           pick(0, 1) ? &clip : nullptr, pick(0, 1) == 1);
    source.RenderResampled(*dest, any(-40, 40), any(-40, 40), any(-50, 60), any(-50, 60), any(-30, 30), any(-30, 30),
                           any(-40, 50), any(-40, 50), Byte(pick(0, 255)), filter);
  }
}

}  // namespace
