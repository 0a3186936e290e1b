/*
 * Tests the GDI+-style graphics layer by drawing into a TBufferTarget, which starts all white, and
 * reading single pixels back. Each test builds a TGPGraphics on a target, sets smoothing, pixel
 * offset or clip, then fills or strokes with a brush or pen and checks colours at chosen pixels.
 * Partly covered pixels are compared with RedOverWhite or Mix through ColorDistance and a small
 * tolerance, not for equality. Calls that are given invalid input are expected to return
 * InvalidParameter, and the test then checks that nothing was drawn.
 */
#include <gtest/gtest.h>

#include "platform/gdiplus/GdiPlus.h"
#include "tests/platform/gdiplus/TestTarget.h"

namespace {

// Three-argument MakeColor is opaque; the four-argument form takes alpha first, and an ARGB keeps
// alpha in the top byte, which is how Mix takes it apart.
const ARGB kWhite = MakeColor(255, 255, 255);
const ARGB kRed = MakeColor(255, 0, 0);
const ARGB kBlue = MakeColor(0, 0, 255);

// Red over white with `share` of full coverage.
ARGB RedOverWhite(double share) {
  // Red stays 255 while green and blue fall with coverage: share 0.5 gives int(127.5 + 0.5) = 128,
  // and share 0.25 gives int(191.25 + 0.5) = 191.
  int v = int(255 * (1 - share) + 0.5);
  return MakeColor(255, 255, std::uint8_t(v), std::uint8_t(v));
}

// Blends each channel, alpha included, by t and rounds it, so t = 0 gives a and t = 1 gives b;
// Mix(kRed, kBlue, 0.5) gives alpha 255, red 128, green 0, blue 128.
ARGB Mix(ARGB a, ARGB b, double t) {
  auto ch = [&](int shift) {
    double v = ((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t;
    return std::uint8_t(v + 0.5);
  };
  return MakeColor(ch(24), ch(16), ch(8), ch(0));
}

}  // namespace

TEST(GdiPlusGraphics, AliasedFillsCoverWholePixelsFromTheCorner) {
  TBufferTarget t(20, 20);
  TGPGraphics g(&t);
  TGPSolidBrush red(kRed);
  // Arguments are x, y, width, height, so columns 2 to 6 and rows 3 to 6 are filled; with no
  // antialiasing, every pixel is either full red or untouched.
  EXPECT_EQ(g.FillRectangle(&red, 2, 3, 5, 4), Ok);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
      ASSERT_EQ(t.Pixel(x, y), inside ? kRed : kWhite) << x << "," << y;
    }
}

TEST(GdiPlusGraphics, AntialiasedEdgesFollowThePixelOffset) {
  // Pixel centres on whole coordinates: a rectangle on whole coordinates
  // covers its first and last columns and rows by half.
  TBufferTarget t(20, 20);
  TGPGraphics g(&t);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPSolidBrush red(kRed);
  g.FillRectangle(&red, 2, 3, 5, 4);
  EXPECT_EQ(t.Pixel(4, 5), kRed);
  EXPECT_LE(ColorDistance(t.Pixel(2, 5), RedOverWhite(0.5)), 3);
  EXPECT_LE(ColorDistance(t.Pixel(7, 5), RedOverWhite(0.5)), 3);
  EXPECT_LE(ColorDistance(t.Pixel(4, 3), RedOverWhite(0.5)), 3);
  // The corner pixel is covered half across and half down, which gives a quarter.
  EXPECT_LE(ColorDistance(t.Pixel(2, 3), RedOverWhite(0.25)), 3);
  EXPECT_EQ(t.Pixel(1, 5), kWhite);
  EXPECT_EQ(t.Pixel(8, 5), kWhite);
  // With centres half a pixel on, the same rectangle is sharp.
  TBufferTarget half(20, 20);
  TGPGraphics h(&half);
  h.SetSmoothingMode(SmoothingModeAntiAlias);
  h.SetPixelOffsetMode(PixelOffsetModeHalf);
  h.FillRectangle(&red, 2, 3, 5, 4);
  EXPECT_EQ(half.Pixel(2, 3), kRed);
  EXPECT_EQ(half.Pixel(6, 6), kRed);
  // With half-pixel centres the fill ends exactly at x = 7, so column 7 gets nothing.
  EXPECT_EQ(half.Pixel(7, 6), kWhite);
  // A one-pixel line on whole coordinates fills exactly one row.
  TBufferTarget line(20, 20);
  TGPGraphics l(&line);
  l.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPen pen(kRed, 1);
  l.DrawLine(&pen, 2, 5, 12, 5);
  // Columns 2 and 12, at the line's ends, are left out, because their coverage depends on the
  // caps.
  for (int x = 3; x < 12; ++x) {
    EXPECT_EQ(line.Pixel(x, 5), kRed) << x;
    EXPECT_EQ(line.Pixel(x, 4), kWhite) << x;
    EXPECT_EQ(line.Pixel(x, 6), kWhite) << x;
  }
}

TEST(GdiPlusGraphics, EllipsesAndTranslucentFills) {
  TBufferTarget t(40, 40);
  TGPGraphics g(&t);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPSolidBrush half(MakeColor(128, 255, 0, 0));
  g.FillEllipse(&half, 5.0f, 5.0f, 30.0f, 30.0f);
  // The middle gets the brush colour, alpha 128, laid over white.
  EXPECT_LE(ColorDistance(t.Pixel(20, 20), RedOverWhite(128 / 255.0)), 2);
  EXPECT_EQ(t.Pixel(6, 6), kWhite);    // the bounding box's corner lies outside
  EXPECT_EQ(t.Pixel(34, 34), kWhite);
  // The rim is partly covered somewhere on every side.
  auto partial = [&](int x, int y) { ARGB p = t.Pixel(x, y); return p != kWhite && ColorDistance(p, RedOverWhite(128 / 255.0)) > 2; };
  bool left = false, top = false;
  // A rim pixel counts as partial when it is neither white nor the full fill colour; columns 5 and
  // 6 and rows 5 and 6 are scanned along their whole length.
  for (int i = 0; i < 40; ++i) left |= partial(5, i) || partial(6, i), top |= partial(i, 5) || partial(i, 6);
  EXPECT_TRUE(left);
  EXPECT_TRUE(top);
}

TEST(GdiPlusGraphics, LinearGradientEndsAndMiddles) {
  const ARGB a = MakeColor(255, 200, 0, 0), b = MakeColor(255, 0, 0, 200);
  struct Case {
    TLinearGradientMode mode;
    int x, y;  // a pixel of the 200 x 100 rectangle
    double t;  // how far from colour 1 to colour 2 it should be
  } cases[] = {
      {LinearGradientModeHorizontal, 0, 50, 0.0},       {LinearGradientModeHorizontal, 199, 50, 1.0},
      {LinearGradientModeHorizontal, 100, 0, 0.5},      {LinearGradientModeVertical, 100, 0, 0.0},
      {LinearGradientModeVertical, 100, 99, 1.0},       {LinearGradientModeVertical, 0, 50, 0.5},
      {LinearGradientModeForwardDiagonal, 0, 0, 0.0},   {LinearGradientModeForwardDiagonal, 199, 99, 1.0},
      {LinearGradientModeForwardDiagonal, 199, 0, 0.5}, {LinearGradientModeForwardDiagonal, 0, 99, 0.5},
      {LinearGradientModeForwardDiagonal, 100, 50, 0.5}, {LinearGradientModeBackwardDiagonal, 199, 0, 0.0},
      {LinearGradientModeBackwardDiagonal, 0, 99, 1.0}, {LinearGradientModeBackwardDiagonal, 0, 0, 0.5},
  };
  for (const Case& c : cases) {
    TBufferTarget t(200, 100);
    TGPGraphics g(&t);
    // Half offset samples pixel 0 at 0.5, so the end pixels are half a pixel in from the exact
    // ends, and the tolerance of 5 allows for that.
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPRectF r = MakeRect(0.0f, 0.0f, 200.0f, 100.0f);
    TGPLinearGradientBrush brush(r, a, b, c.mode);
    ASSERT_EQ(brush.GetLastStatus(), Ok);
    g.FillRectangle(&brush, r);
    EXPECT_LE(ColorDistance(t.Pixel(c.x, c.y), Mix(a, b, c.t)), 5) << c.mode << " " << c.x << "," << c.y;
  }
  // A rectangle of zero width leaves the brush failed, so it is never used.
  TGPLinearGradientBrush empty(MakeRect(0.0f, 0.0f, 0.0f, 10.0f), a, b, LinearGradientModeHorizontal);
  EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);
  // Between two points the colours run along the line joining them.
  TBufferTarget t(100, 10);
  TGPGraphics g(&t);
  g.SetPixelOffsetMode(PixelOffsetModeHalf);
  // The colours run from x = 20 to x = 80, so pixel 50 is halfway; pixels outside that span get
  // the end colours exactly.
  TGPLinearGradientBrush points(MakePoint(20.0f, 0.0f), MakePoint(80.0f, 0.0f), a, b);
  g.FillRectangle(&points, 0, 0, 100, 10);
  EXPECT_EQ(t.Pixel(5, 5), a);   // before the start the first colour goes on
  EXPECT_EQ(t.Pixel(95, 5), b);
  EXPECT_LE(ColorDistance(t.Pixel(50, 5), Mix(a, b, 0.5)), 5);
}

TEST(GdiPlusGraphics, PathGradientCentreSurroundAndFocus) {
  TBufferTarget t(100, 100);
  TGPGraphics g(&t);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPGraphicsPath ellipse;
  ellipse.AddEllipse(10.0f, 10.0f, 80.0f, 80.0f);
  TGPPathGradientBrush brush(&ellipse);
  TGPPointF centre;
  brush.GetCenterPoint(&centre);
  // The default centre is the middle of the ellipse's bounds: 10 + 80 / 2 = 50.
  EXPECT_NEAR(centre.X, 50, 0.5);
  EXPECT_NEAR(centre.Y, 50, 0.5);
  brush.SetCenterColor(kRed);
  ARGB surround = kBlue;
  int count = 1;
  EXPECT_EQ(brush.SetSurroundColors(&surround, &count), Ok);
  g.FillPath(&brush, &ellipse);
  EXPECT_LE(ColorDistance(t.Pixel(50, 50), kRed), 6);
  EXPECT_LE(ColorDistance(t.Pixel(50, 12), kBlue), 20);
  // The centre is at y = 50 and the rim at y = 10, so y = 30 is 20 of the 40 pixels out.
  EXPECT_LE(ColorDistance(t.Pixel(50, 30), Mix(kRed, kBlue, 0.5)), 12);  // halfway out
  EXPECT_EQ(t.Pixel(12, 12), kWhite);  // outside the path nothing is painted

  // A centre point moved to the right, and a focus area of the centre colour.
  TBufferTarget f(100, 100);
  TGPGraphics fg(&f);
  TGPPathGradientBrush focus(&ellipse);
  focus.SetCenterColor(kRed);
  focus.SetSurroundColors(&surround, &count);
  focus.SetCenterPoint(MakePoint(70.0f, 50.0f));
  // The rim lies 20 pixels right of the new centre, at x = 90, and a focus scale of 0.5 keeps the
  // centre colour for the first 10 of them, up to x = 80.
  focus.SetFocusScales(0.5f, 0.5f);
  fg.FillPath(&focus, &ellipse);
  EXPECT_EQ(f.Pixel(70, 50), kRed);
  EXPECT_EQ(f.Pixel(78, 50), kRed);  // inside the focus ellipse around the centre
  EXPECT_LE(ColorDistance(f.Pixel(88, 50), Mix(kRed, kBlue, 0.8)), 8);  // 8 of the 10 pixels out

  int tooMany = 100;
  std::vector<ARGB> colors(100, kBlue);
  // More surround colours than the path has points are refused.
  EXPECT_EQ(focus.SetSurroundColors(colors.data(), &tooMany), InvalidParameter);
  // Several surround colours follow the path's points.
  TGPPointF square[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  TGPPathGradientBrush corners(square, 4);
  ARGB four[] = {kRed, kRed, kBlue, kBlue};
  int n = 4;
  EXPECT_EQ(corners.SetSurroundColors(four, &n), Ok);
  corners.SetCenterColor(Mix(kRed, kBlue, 0.5));
  TBufferTarget c(100, 100);
  TGPGraphics cg(&c);
  cg.SetPixelOffsetMode(PixelOffsetModeHalf);
  // The two top corners are red and the two bottom ones blue, so pixels just inside the top edge
  // come out red and those near the bottom come out blue.
  cg.FillRectangle(&corners, 0, 0, 100, 100);
  EXPECT_LE(ColorDistance(c.Pixel(50, 1), kRed), 8);
  EXPECT_LE(ColorDistance(c.Pixel(50, 98), kBlue), 8);
}

TEST(GdiPlusGraphics, DashPatternsScaleWithTheWidth) {
  struct Case {
    TDashStyle style;
    // A width-2 pen scales each length by 2: a dash of 3 draws 6 pixels, and a gap or dot of 1
    // takes 2.
    const char* pattern;  // one character per pixel along the line: '#' drawn, '.' not
  } cases[] = {
      {DashStyleSolid, "################################"},
      {DashStyleDash, "######..######..######..######.."},
      {DashStyleDot, "##..##..##..##..##..##..##..##.."},
      {DashStyleDashDot, "######..##..######..##..######.."},
      {DashStyleDashDotDot, "######..##..##..######..##..##.."},
  };
  for (const Case& c : cases) {
    TBufferTarget t(40, 10);
    TGPGraphics g(&t);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPPen pen(kRed, 2);
    pen.SetDashStyle(c.style);
    // With half offset a width-2 line on y = 5 covers rows 4 and 5, so row 4 is sampled and rows 3
    // and 6 must stay white.
    g.DrawLine(&pen, 0, 5, 32, 5);
    std::string got;
    for (int x = 0; x < 32; ++x) got += t.Pixel(x, 4) == kRed ? '#' : '.';
    EXPECT_EQ(got, c.pattern) << c.style;
    EXPECT_EQ(t.Pixel(10, 3), kWhite);
    EXPECT_EQ(t.Pixel(10, 6), kWhite);
  }
  TGPPen custom(kRed, 1);
  float lengths[] = {4, 2};
  EXPECT_EQ(custom.SetDashPattern(lengths, 2), Ok);
  EXPECT_EQ(custom.GetDashStyle(), DashStyleCustom);
  float bad[] = {1, 0};
  // A dash length of zero is refused.
  EXPECT_EQ(custom.SetDashPattern(bad, 2), InvalidParameter);
}

TEST(GdiPlusGraphics, CapsWidenTheLineEnds) {
  // Height of the drawn column at a distance d before the line's end.
  auto span = [](TLineCap cap, int x) {
    TBufferTarget t(60, 40);
    TGPGraphics g(&t);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPPen pen(kRed, 4);
    pen.SetEndCap(cap);
    g.DrawLine(&pen, 5, 20, 45, 20);
    int n = 0;
    for (int y = 0; y < 40; ++y) n += t.Pixel(x, y) == kRed;
    return n;
  };
  EXPECT_EQ(span(LineCapFlat, 30), 4);
  EXPECT_EQ(span(LineCapFlat, 45), 0);  // a flat end stops at the end point
  // Half of the width 4 is 2, so a square cap reaches columns 45 and 46 and stops before 47.
  EXPECT_EQ(span(LineCapSquare, 46), 4);  // a square end goes half the width on
  EXPECT_EQ(span(LineCapSquare, 48), 0);
  EXPECT_GT(span(LineCapRound, 46), 0);
  // The arrow anchor is twice the width across just behind its tip, and narrows to the tip.
  EXPECT_GE(span(LineCapArrowAnchor, 38), 6);
  EXPECT_LE(span(LineCapArrowAnchor, 44), 2);
  EXPECT_EQ(span(LineCapArrowAnchor, 46), 0);
  EXPECT_GE(span(LineCapRoundAnchor, 45), 7);
}

TEST(GdiPlusGraphics, ClipsToRectanglesPathsAndRegions) {
  TGPSolidBrush red(kRed);
  {
    TBufferTarget t(20, 20);
    TGPGraphics g(&t);
    // The clip covers pixels 5 to 9 on both axes.
    g.SetClip(MakeRect(5.0f, 5.0f, 5.0f, 5.0f));
    g.FillRectangle(&red, 0, 0, 20, 20);
    EXPECT_EQ(t.Pixel(5, 5), kRed);
    EXPECT_EQ(t.Pixel(9, 9), kRed);
    EXPECT_EQ(t.Pixel(4, 5), kWhite);
    EXPECT_EQ(t.Pixel(10, 9), kWhite);
    // Intersecting leaves columns 7 to 9 of the earlier clip, so column 6 keeps the red from
    // before.
    g.IntersectClip(MakeRect(7.0f, 0.0f, 20.0f, 20.0f));
    TGPSolidBrush blue(kBlue);
    g.FillRectangle(&blue, 0, 0, 20, 20);
    EXPECT_EQ(t.Pixel(6, 6), kRed);
    EXPECT_EQ(t.Pixel(7, 6), kBlue);
    g.ResetClip();
    g.FillRectangle(&blue, 0, 0, 2, 2);
    EXPECT_EQ(t.Pixel(0, 0), kBlue);
  }
  {
    // A path clip keeps the inside of a circle; regions combine.
    TBufferTarget t(40, 40);
    TGPGraphics g(&t);
    TGPGraphicsPath circle;
    circle.AddEllipse(0.0f, 0.0f, 40.0f, 40.0f);
    TGPRegion region(&circle);
    region.Exclude(MakeRect(15.0f, 15.0f, 10.0f, 10.0f));
    g.SetClip(&region);
    g.FillRectangle(&red, 0, 0, 40, 40);
    EXPECT_EQ(t.Pixel(10, 20), kRed);
    EXPECT_EQ(t.Pixel(20, 20), kWhite);  // excluded
    EXPECT_EQ(t.Pixel(1, 1), kWhite);    // outside the circle
    TGPRectF bounds;
    g.GetClipBounds(&bounds);
    // Cutting the inner square out of the circle does not shrink the bounds, which stay at the
    // circle's 40 pixels.
    EXPECT_NEAR(bounds.Width, 40, 0.5);
  }
  {
    TGPRegion a(MakeRect(0.0f, 0.0f, 10.0f, 10.0f));
    TGPRegion b(MakeRect(5.0f, 5.0f, 10.0f, 10.0f));
    struct Case {
      TCombineMode mode;
      // Region a covers 0 to 9 and region b covers 5 to 14, so the probes fall in only a (2, 2),
      // in both (7, 7) and in only b (12, 12); complement keeps b minus a, and replace keeps just
      // b.
      bool onlyA, both, onlyB;
    } cases[] = {{CombineModeIntersect, false, true, false}, {CombineModeUnion, true, true, true},
                 {CombineModeXor, true, false, true},        {CombineModeExclude, true, false, false},
                 {CombineModeComplement, false, false, true}, {CombineModeReplace, false, true, true}};
    for (const Case& c : cases) {
      TGPRegion r(a);
      EXPECT_EQ(r.Combine(b, c.mode), Ok);
      EXPECT_EQ(r.IsVisible(2, 2), c.onlyA) << c.mode;
      EXPECT_EQ(r.IsVisible(7, 7), c.both) << c.mode;
      EXPECT_EQ(r.IsVisible(12, 12), c.onlyB) << c.mode;
      EXPECT_FALSE(r.IsVisible(30, 30)) << c.mode;
      TBufferTarget t(20, 20);
      TGPGraphics g(&t);
      g.FillRegion(&red, &r);
      EXPECT_EQ(t.Pixel(2, 2) == kRed, c.onlyA) << c.mode;
      EXPECT_EQ(t.Pixel(7, 7) == kRed, c.both) << c.mode;
      EXPECT_EQ(t.Pixel(12, 12) == kRed, c.onlyB) << c.mode;
    }
    TGPRegion none;
    none.MakeEmpty();
    TBufferTarget t(20, 20);
    TGPGraphics g(&t);
    g.SetClip(&none);
    g.FillRectangle(&red, 0, 0, 20, 20);
    // An empty clip stops every write, so Blends() stays at zero.
    EXPECT_EQ(t.Blends(), 0);
  }
}

TEST(GdiPlusGraphics, ImagesCopyExactlyAndScale) {
  TGPBitmap bmp(2, 2);
  bmp.SetPixel(0, 0, kRed);
  bmp.SetPixel(1, 0, MakeColor(255, 0, 255, 0));
  bmp.SetPixel(0, 1, kBlue);
  // Alpha 0, so this pixel must leave the white underneath as it is.
  bmp.SetPixel(1, 1, MakeColor(0, 0, 0, 0));
  TBufferTarget t(40, 40);
  TGPGraphics g(&t);
  EXPECT_EQ(g.DrawImage(&bmp, 3.0f, 4.0f), Ok);
  EXPECT_EQ(t.Pixel(3, 4), kRed);
  EXPECT_EQ(t.Pixel(4, 4), MakeColor(255, 0, 255, 0));
  EXPECT_EQ(t.Pixel(3, 5), kBlue);
  EXPECT_EQ(t.Pixel(4, 5), kWhite);  // transparent
  EXPECT_EQ(t.Pixel(5, 4), kWhite);
  EXPECT_EQ(t.Pixel(2, 4), kWhite);
  // Scaled into a rectangle: each corner keeps its pixel's colour.
  EXPECT_EQ(g.DrawImage(&bmp, 10, 10, 20, 20), Ok);
  EXPECT_LE(ColorDistance(t.Pixel(10, 10), kRed), 4);
  EXPECT_LE(ColorDistance(t.Pixel(29, 10), MakeColor(255, 0, 255, 0)), 4);
  EXPECT_LE(ColorDistance(t.Pixel(10, 29), kBlue), 4);
  EXPECT_EQ(t.Pixel(29, 29), kWhite);
  EXPECT_EQ(t.Pixel(30, 20), kWhite);
  EXPECT_EQ(t.Pixel(9, 20), kWhite);
  TGPBitmap broken(nullptr, 0);
  // A bitmap made from a null buffer with size 0 cannot be drawn.
  EXPECT_EQ(g.DrawImage(&broken, 0, 0, 10, 10), InvalidParameter);
}

TEST(GdiPlusGraphics, DrawsOnlyWhereTheTargetIs) {
  TBufferTarget t(20, 20);
  TGPGraphics g(&t);
  TGPSolidBrush red(kRed);
  // Both rectangles lie wholly outside the 20-by-20 target, so nothing is blended.
  g.FillRectangle(&red, 100, 100, 10, 10);
  g.FillRectangle(&red, -50, -50, 10, 10);
  EXPECT_EQ(t.Blends(), 0);
  // A rectangle far larger than the target still fills the part that overlaps it.
  g.FillRectangle(&red, -1e30f, -1e30f, 2e30f, 2e30f);
  EXPECT_EQ(t.Pixel(10, 10), kRed);
  TGPPen huge(kRed, 1e9f);
  EXPECT_EQ(g.DrawLine(&huge, 0, 0, 10, 10), Ok);
  // A NaN coordinate is refused rather than drawn.
  EXPECT_EQ(g.FillRectangle(&red, MakeRect(0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f)),
            InvalidParameter);
  EXPECT_EQ(g.FillPath(&red, nullptr), InvalidParameter);
  TGPGraphics none(nullptr);
  EXPECT_EQ(none.FillRectangle(&red, 0, 0, 1, 1), InvalidParameter);
}

TEST(GdiPlusGraphics, FollowsTheTargetsOriginAndReach) {
  // Logical (0, 0) at buffer (10, 10): drawing at negative coordinates still lands.
  TBufferTarget t(40, 40);
  // Logical (-10, -10) maps to buffer (0, 0), so the first rectangle covers buffer pixels 0 to 7,
  // and the clip cuts that to 5 to 7.
  t.SetOrigin(10, 10);
  t.SetClip({5, 5, 35, 35});
  TGPGraphics g(&t);
  TGPSolidBrush red(kRed);
  g.FillRectangle(&red, -10, -10, 8, 8);
  EXPECT_EQ(t.Pixel(4, 4), kWhite);  // outside the target's clip
  EXPECT_EQ(t.Pixel(5, 5), kRed);
  EXPECT_EQ(t.Pixel(7, 7), kRed);
  EXPECT_EQ(t.Pixel(8, 8), kWhite);
  // Logical 24 is buffer 34, and the clip ends before 35.
  g.FillRectangle(&red, 24, 24, 100, 100);
  EXPECT_EQ(t.Pixel(34, 34), kRed);
  EXPECT_EQ(t.Pixel(35, 35), kWhite);
}
