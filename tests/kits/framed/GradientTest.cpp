// The gradient painter in its ten directions, its band arithmetic and block
// copies.
#include <gtest/gtest.h>

#include "kits/framed/common/FrameTypes.h"
#include "kits/framed/painting/Gradient.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {
// Not a gradient end colour in any test, so pixels left unpainted stand out.
constexpr TColor kBack = 0xFF00FF;
// The red channel alone is enough because every gradient here runs between greys with equal
// channels.
int Grey(TColor c) { return GetRValue(std::uint32_t(c)); }

// True when every pixel equals its left-right mirror and its top-bottom mirror; w and h must not
// exceed the bitmap.
bool MirrorsItself(const TPaintBitmap& p, int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (p.At(x, y) != p.At(w - 1 - x, y) || p.At(x, y) != p.At(x, h - 1 - y)) return false;
    }
  }
  return true;
}
}  // namespace

TEST(MxGradient, HorizontalEndStepsEveryRowAndRepeatsAcrossTheWidth) {
  // The main window's bottom bar: $8B8B8B at the top to black over 51 rows.
  TPaintBitmap p(300, 51, kBack);
  PaintGradientRect(p.Canvas, Rect(0, 0, 300, 51), gdHorizontalEnd, 0x8B8B8B, clBlack, 1);
  EXPECT_EQ(p.At(0, 50), 0x000000);
  // Traced from the formula below with y = 0: 50 * 178617 = 8930850, and shifting right by 16
  // gives 136, which is 0x88 per channel, so the top row never quite reaches 0x8B.
  EXPECT_EQ(p.At(0, 0), 0x888888);
  // 139 x 65536 div 51 = 178617 per row, counted up from the bottom row.
  for (int y = 0; y < 51; ++y) {
    // The value is 16.16 fixed point: the bottom row y = 50 gets 0, and each row above adds one
    // increment.
    const int level = int((std::int64_t(50 - y) * 178617) >> 16);
    EXPECT_EQ(p.At(0, y), RGB(level, level, level)) << y;
    for (int x : {1, 7, 8, 9, 150, 299}) EXPECT_EQ(p.At(x, y), p.At(0, y)) << x << ',' << y;
    if (y > 0) {
      const int step = Grey(p.At(0, y - 1)) - Grey(p.At(0, y));
      // One increment is about 2.73 levels, so neighbouring rows differ by 2 or 3 after
      // truncation.
      EXPECT_TRUE(step == 2 || step == 3) << y;
    }
  }
}

TEST(MxGradient, VerticalEndAndTheCentreDirections) {
  TPaintBitmap v(64, 20, kBack);
  PaintGradientRect(v.Canvas, Rect(0, 0, 64, 20), gdVerticalEnd, clWhite, clBlack, 1);
  EXPECT_EQ(v.At(63, 0), 0x000000);
  // 255 * 65536 / 64 = 261120, and 63 times that, shifted right by 16, is 251 rather than 255.
  EXPECT_EQ(Grey(v.At(0, 0)), (63 * (255 * 65536 / 64)) >> 16);  // one increment short of the start colour
  for (int y : {1, 8, 19}) {
    // The vertical end direction varies by column only, so every row repeats row 0.
    for (int x = 0; x < 64; ++x) EXPECT_EQ(v.At(x, y), v.At(x, 0));
  }
  // Centre: the stop colour in the middle row, nearly the start colour at both edges.
  TPaintBitmap h(10, 41, kBack);
  PaintGradientRect(h.Canvas, Rect(0, 0, 10, 41), gdHorizontalCenter, clWhite, clBlack, 1);
  EXPECT_EQ(h.At(5, 20), 0x000000);
  EXPECT_GT(Grey(h.At(5, 0)), 240);
  EXPECT_GT(Grey(h.At(5, 40)), 240);
  // Darkens monotonically down to the middle row, then brightens again below it.
  for (int y = 1; y <= 20; ++y) EXPECT_LE(Grey(h.At(5, y)), Grey(h.At(5, y - 1)));
  for (int y = 21; y < 41; ++y) EXPECT_GE(Grey(h.At(5, y)), Grey(h.At(5, y - 1)));
  TPaintBitmap c(41, 6, kBack);
  PaintGradientRect(c.Canvas, Rect(0, 0, 41, 6), gdVerticalCenter, clWhite, clBlack, 1);
  EXPECT_EQ(c.At(20, 3), 0x000000);
  // No pixel keeps the background, so the centre direction covers the whole rectangle.
  EXPECT_EQ(c.Rows(kBack), std::vector<std::string>(6, std::string(41, '.')));
  // One pixel wide still paints its pixel in the stop colour.
  TPaintBitmap one(1, 9, kBack);
  PaintGradientRect(one.Canvas, Rect(0, 0, 1, 9), gdVerticalCenter, clWhite, clBlack, 1);
  EXPECT_EQ(one.Rows(clBlack), std::vector<std::string>(9, "#"));
}

TEST(MxGradient, BoxDirectionsAreSymmetricWithTheStopColourInTheMiddle) {
  for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
    for (auto [w, h] : {std::pair{40, 30}, std::pair{41, 31}, std::pair{5, 5}}) {
      SCOPED_TRACE(testing::Message() << int(d) << ' ' << w << 'x' << h);
      TPaintBitmap p(w, h, kBack);
      PaintGradientRect(p.Canvas, Rect(0, 0, w, h), d, clWhite, clBlack, 1);
      EXPECT_TRUE(MirrorsItself(p, w, h));
      EXPECT_EQ(p.Rows(kBack), std::vector<std::string>(std::size_t(h), std::string(std::size_t(w), '.')));
      // The centre pixel is (w - 1) / 2, e.g. 19 for a width of 40 and 20 for 41.
      EXPECT_LT(Grey(p.At((w - 1) / 2, (h - 1) / 2)), 60);
      // The 5 by 5 case is only checked for symmetry and the dark centre, not for a bright corner.
      if (w > 5) {
        EXPECT_GT(Grey(p.At(0, 0)), 200);
      }
    }
  }
  // Four pixels high or wide: all outer colour.
  for (auto [w, h] : {std::pair{20, 4}, std::pair{4, 20}}) {
    TPaintBitmap p(w, h, kBack);
    PaintGradientRect(p.Canvas, Rect(0, 0, w, h), gdSquareBox, clWhite, clBlack, 1);
    EXPECT_EQ(p.Rows(clWhite), std::vector<std::string>(std::size_t(h), std::string(std::size_t(w), '#')));
  }
}

TEST(MxGradient, DiagonalsRunBetweenOppositeCorners) {
  TPaintBitmap up(60, 40, kBack);
  PaintGradientRect(up.Canvas, Rect(0, 0, 60, 40), gdDiagonalUp, clBlack, clWhite, 1);
  EXPECT_EQ(up.Rows(kBack), std::vector<std::string>(40, std::string(60, '.')));
  EXPECT_LT(Grey(up.At(0, 39)), 20);
  EXPECT_GT(Grey(up.At(59, 0)), 235);
  // Brighter toward the upper right along the line between the corners.
  for (int i = 1; i < 40; ++i) EXPECT_GE(Grey(up.At(i * 59 / 39, 39 - i)), Grey(up.At((i - 1) * 59 / 39, 40 - i)));
  TPaintBitmap down(60, 40, kBack);
  PaintGradientRect(down.Canvas, Rect(0, 0, 60, 40), gdDiagonalDown, clBlack, clWhite, 1);
  EXPECT_EQ(down.Rows(kBack), std::vector<std::string>(40, std::string(60, '.')));
  EXPECT_GT(Grey(down.At(59, 39)), 235);
  EXPECT_LT(Grey(down.At(0, 0)), 20);
  // Equal colours fill.
  TPaintBitmap same(30, 20, kBack);
  PaintGradientRect(same.Canvas, Rect(0, 0, 30, 20), gdDiagonalUp, clRed, clRed, 1);
  EXPECT_EQ(same.Rows(clRed), std::vector<std::string>(20, std::string(30, '#')));
}

TEST(MxGradient, EmptyAndReversedRectangles) {
  TPaintBitmap p(20, 10, kBack);
  // A zero-width rectangle and a zero-height one, so no pixel may change.
  PaintGradientRect(p.Canvas, Rect(5, 5, 5, 9), gdHorizontalEnd, clWhite, clBlack, 1);
  PaintGradientRect(p.Canvas, Rect(2, 3, 12, 3), gdSquareBox, clWhite, clBlack, 1);
  EXPECT_EQ(p.Rows(kBack), std::vector<std::string>(10, std::string(20, '#')));
  // A reversed rectangle paints as its normalised self, not to the left of and above it.
  TPaintBitmap a(30, 20, kBack), b(30, 20, kBack);
  PaintGradientRect(a.Canvas, Rect(5, 4, 25, 16), gdVerticalEnd, clWhite, clBlack, 1);
  PaintGradientRect(b.Canvas, Rect(25, 16, 5, 4), gdVerticalEnd, clWhite, clBlack, 1);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << ',' << y;
  }
  // Column 4 lies left of the normalised left edge 5.
  EXPECT_EQ(b.At(4, 4), kBack);
  // Column 24 is the last one inside, where the vertical end direction reaches the stop colour.
  EXPECT_EQ(b.At(24, 15), 0x000000);
}

TEST(MxGradient, TileBlitStripDoublesThePaintedBlock) {
  TPaintBitmap p(21, 13, kBack);
  p.Canvas->Brush()->SetColor(clRed);
  p.Canvas->FillRect(Rect(0, 0, 3, 2));
  p.Canvas->SetPixels(0, 0, clBlue);
  // From the 3 by 2 block at the origin with a blue corner, the copy must tile 21 by 13, so blue
  // appears where x % 3 and y % 2 are both 0, and the odd 13th row ends with a clipped half block.
  TileBlitStrip(p.Canvas, 0, 0, 2, 3, 13, 21, SRCCOPY);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 21; ++x) EXPECT_EQ(p.At(x, y), (x % 3 == 0 && y % 2 == 0) ? clBlue : clRed) << x << ',' << y;
  }
}
