/*
 * Exercises the region and clipping layer: combining regions and their canonical form, bounding
 * boxes and hit tests, polygon fill rules, bulk building from rectangles or spans, and how canvas
 * clips, saved states, origins and device frames limit what reaches a bitmap. Shapes are compared
 * as rows of text, with '#' marking a covered pixel. Region shape comes from Picture, and drawn
 * pixels come from Mask. FromRects and FromSpans are checked against a reference region built one
 * rectangle at a time with RGN_OR, using a seeded generator so each run sees the same inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

using Rows = std::vector<std::string>;

// Samples PtInRegion only over the w by h grid from (0, 0), so a shape must lie inside that grid
// for the picture to be complete.
Rows Picture(const TRegion& r, int w, int h) {
  Rows rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += PtInRegion(r, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(Region, CombinationsOfTwoRectangles) {
  // a is 4x3 at the origin and b is 4x3 at (2, 1). They overlap only in the 2x2 block x 2..3, y
  // 1..2, so AND is one rectangle (SIMPLEREGION) while OR, XOR and DIFF need several. RGN_COPY
  // ignores b and yields a.
  const TRegion a = CreateRectRgn(0, 0, 4, 3), b = CreateRectRgn(2, 1, 6, 4);
  struct Case {
    int mode, kind;
    Rows rows;
  } cases[] = {
      {RGN_OR, COMPLEXREGION, {"####..", "######", "######", "..####"}},
      {RGN_AND, SIMPLEREGION, {"......", "..##..", "..##..", "......"}},
      {RGN_XOR, COMPLEXREGION, {"####..", "##..##", "##..##", "..####"}},
      {RGN_DIFF, COMPLEXREGION, {"####..", "##....", "##....", "......"}},
      {RGN_COPY, SIMPLEREGION, {"####..", "####..", "####..", "......"}},
  };
  for (const Case& k : cases) {
    TRegion r;
    EXPECT_EQ(CombineRgn(r, a, b, k.mode), k.kind) << k.mode;
    EXPECT_EQ(Picture(r, 6, 4), k.rows) << k.mode;
  }
  TRegion none;
  // Disjoint inputs make AND empty, reported as NULLREGION; 9 is not a combine mode, so the call
  // returns ERROR.
  EXPECT_EQ(CombineRgn(none, a, CreateRectRgn(10, 10, 12, 12), RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(none, a, b, 9), ERROR);
}

TEST(Region, CombiningKeepsACanonicalForm) {
  // Built in different orders, the same pixels give equal regions.
  TRegion x = CreateRectRgn(0, 0, 2, 4), y;
  // x is built from two side-by-side halves and y from two stacked halves. Equality here means the
  // stored bands come out the same whatever order built them, merged into one rectangle.
  CombineRgn(x, x, CreateRectRgn(2, 0, 4, 4), RGN_OR);
  CombineRgn(y, CreateRectRgn(0, 0, 4, 2), CreateRectRgn(0, 2, 4, 4), RGN_OR);
  EXPECT_TRUE(EqualRgn(x, y));
  EXPECT_EQ(RegionType(x), SIMPLEREGION);
  TRegion z;
  // Punching a 1x1 hole and filling it again must give a region equal to x, so no split band may
  // be left behind.
  CombineRgn(z, x, CreateRectRgn(1, 1, 2, 2), RGN_DIFF);
  EXPECT_FALSE(EqualRgn(x, z));
  CombineRgn(z, z, CreateRectRgn(1, 1, 2, 2), RGN_OR);
  EXPECT_TRUE(EqualRgn(x, z));
}

TEST(Region, TestsBoxAndOffset) {
  TRegion r = CreateEllipticRgn(10, 10, 30, 20);
  TRect box;
  EXPECT_EQ(GetRgnBox(r, box), COMPLEXREGION);
  EXPECT_EQ(box, Rect(10, 10, 30, 20));
  EXPECT_TRUE(PtInRegion(r, 20, 15));
  // The box is exactly the given corners, yet the corner pixel and the right edge x = 30 lie
  // outside the ellipse, because the right edge is exclusive.
  EXPECT_FALSE(PtInRegion(r, 10, 10));
  EXPECT_FALSE(PtInRegion(r, 30, 15));
  // This rectangle reaches pixel (10, 15) at the ellipse's mid-height left edge; the next one
  // reaches only the corner (10, 10), which is outside.
  EXPECT_TRUE(RectInRegion(r, Rect(0, 0, 11, 16)));
  EXPECT_FALSE(RectInRegion(r, Rect(0, 0, 11, 11)));
  EXPECT_TRUE(RectInRegion(r, Rect(25, 18, 5, 5)));  // reversed corners count as their rectangle
  // Moving by (-10, 5) takes the box from (10, 10, 30, 20) to (0, 15, 20, 25), and the inside
  // point (20, 15) to (10, 20).
  OffsetRgn(r, -10, 5);
  GetRgnBox(r, box);
  EXPECT_EQ(box, Rect(0, 15, 20, 25));
  EXPECT_TRUE(PtInRegion(r, 10, 20));
  TRegion empty = CreateRectRgn(5, 5, 5, 9);
  EXPECT_EQ(GetRgnBox(empty, box), NULLREGION);
  EXPECT_EQ(box, TRect{});
}

TEST(Region, PolygonsByBothFillModes) {
  // Two overlapping squares traced in one direction: the overlap is a hole by
  // the alternate rule and filled by winding.
  const TPoint pts[] = {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {6, 2}, {6, 6}, {0, 6}};
  // Tracing the square twice gives winding count 2 inside, so it is filled by WINDING but crossed
  // an even number of times for ALTERNATE.
  const TPoint twice[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
  EXPECT_TRUE(PtInRegion(CreatePolygonRgn(twice, 8, WINDING), 1, 1));
  EXPECT_FALSE(PtInRegion(CreatePolygonRgn(twice, 8, ALTERNATE), 1, 1));
  TRegion alt = CreatePolygonRgn(pts, 8, ALTERNATE);
  EXPECT_EQ(Picture(alt, 6, 6), (Rows{"####..", "####..", "##..##", "##..##", "######", "######"}));
  TRegion tri = CreatePolygonRgn(std::vector<TPoint>{{0, 0}, {4, 0}, {0, 4}}.data(), 3, WINDING);
  // Row y covers 4 - y pixels, so the sloped edge keeps only pixels wholly inside its half-plane.
  EXPECT_EQ(Picture(tri, 5, 5), (Rows{"####.", "###..", "##...", "#....", "....."}));
}

TEST(Region, ManyBandsUnionLikeTheTransitionBars) {
  TRegion bars;
  // Bar i spans y i..i+5 and x 0..20+i, so the last one reaches x 69 at y 50..54. The gaps y 5..9
  // stay empty, and the six bands never touch, giving six rectangles.
  for (int i = 0; i < 60; i += 10) CombineRgn(bars, bars, CreateRectRgn(0, i, 20 + i, i + 5), RGN_OR);
  EXPECT_EQ(bars.Bands().size(), 6u);
  EXPECT_TRUE(PtInRegion(bars, 69, 54));
  EXPECT_FALSE(PtInRegion(bars, 5, 7));
  EXPECT_EQ(bars.Rects().size(), 6u);
}

TEST(Region, FromRectsIsTheUnionOfItsRectangles) {
  // Overlapping, touching, nested, empty and reversed rectangles in no order.
  std::uint32_t seed = 17;
  // A 32-bit linear congruential step whose upper 16 bits are reduced modulo range, so the values
  // are non-negative and repeatable.
  auto next = [&seed](int range) { return int((seed = seed * 1103515245 + 12345) >> 16) % range; };
  for (int round = 0; round < 20; ++round) {
    std::vector<TRect> rects;
    TRegion joined;
    for (int i = 0; i < 40; ++i) {
      const int l = next(60) - 10, t = next(60) - 10;
      // Width and height fall in -3..26, so some rectangles are empty or reversed. Those that
      // IsRectEmpty rejects add nothing to the reference, so FromRects must give them no pixels
      // either.
      const TRect r = Rect(l, t, l + next(30) - 3, t + next(30) - 3);
      rects.push_back(r);
      if (!IsRectEmpty(r)) CombineRgn(joined, joined, CreateRectRgnIndirect(r), RGN_OR);
    }
    EXPECT_TRUE(TRegion::FromRects(rects) == joined) << round;
  }
  EXPECT_TRUE(TRegion::FromRects({}).Empty());
  // Touching rectangles must merge into the same single 9x5 region.
  EXPECT_TRUE(TRegion::FromRects({Rect(0, 0, 5, 5), Rect(5, 0, 9, 5)}) == CreateRectRgn(0, 0, 9, 5));
}

TEST(Region, FromSpansIsTheUnionOfItsSpansInAnyOrder) {
  // Overlapping, touching, repeated and empty spans; the orders in which shapes give them.
  std::uint32_t seed = 23;
  auto next = [&seed](int range) { return int((seed = seed * 1103515245 + 12345) >> 16) % range; };
  std::vector<TSpan> shapes;  // many small shapes, each row by row, left to right between them
  for (int shape = 0; shape < 30; ++shape) {
    const int x = next(200) - 20, y = next(40) - 5;
    // Row r of a shape spans x + r/2 to x + 14 - r, a narrowing wedge.
    for (int r = 0; r < 12; ++r) shapes.push_back({y + r, x + r / 2, x + 14 - r});
  }
  std::vector<TSpan> rows;  // one shape, already sorted
  for (int y = 0; y < 50; ++y) rows.push_back({y, next(20), 20 + next(20)});
  std::vector<TSpan> loose;  // any pixels, some rows far from the others
  for (int i = 0; i < 300; ++i) loose.push_back({next(60) - 30, next(100) - 50, next(100) - 40});
  // Rows two million apart check that distant bands do not disturb each other.
  loose.push_back({-2000000, 5, 9});
  loose.push_back({2000000, -3, 3});
  std::vector<TSpan> reversed = shapes;
  std::reverse(reversed.begin(), reversed.end());
  std::vector<TSpan> shuffled = shapes;
  // A Fisher-Yates shuffle driven by the same generator.
  for (std::size_t i = shuffled.size(); i > 1; --i) std::swap(shuffled[i - 1], shuffled[std::size_t(next(int(i)))]);
  // The spans in empty have zero width or reversed ends, so the reference skips them and FromSpans
  // must too.
  std::vector<TSpan> one = {{7, -4, 4}}, empty = {{3, 5, 5}, {4, 6, 2}};
  for (std::vector<TSpan>* spans : {&shapes, &rows, &loose, &reversed, &shuffled, &one, &empty}) {
    TRegion joined;
    for (const TSpan& s : *spans)
      if (s.X0 < s.X1) CombineRgn(joined, joined, CreateRectRgn(s.X0, s.Y, s.X1, s.Y + 1), RGN_OR);
    EXPECT_TRUE(TRegion::FromSpans(*spans) == joined) << spans->size() << " spans";
  }
  EXPECT_TRUE(TRegion::FromSpans({}).Empty());
}

TEST(Clip, SelectClipRgnAndRectangleClips) {
  TBitmap b(8, 6, pf24bit);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBlack);
  TRegion r = CreateRectRgn(1, 1, 7, 5);
  EXPECT_EQ(SelectClipRgn(c, &r), SIMPLEREGION);
  // Excluding 3..5 x 2..4 cuts a hole in the rectangular clip, making it complex.
  EXPECT_EQ(ExcludeClipRect(c, 3, 2, 5, 4), COMPLEXREGION);
  c->FillRect(Rect(0, 0, 8, 6));
  EXPECT_EQ(Mask(b, clBlack), (Rows{"........", ".######.", ".##..##.", ".##..##.", ".######.", "........"}));
  // ClipRect reports the clip's bounding box, hole ignored.
  EXPECT_EQ(c->ClipRect(), Rect(1, 1, 7, 5));
  // Clearing the clip lets the next intersection start from the whole bitmap.
  SelectClipRgn(c, nullptr);
  IntersectClipRect(c, 0, 0, 2, 2);
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 8, 6));
  EXPECT_EQ(Mask(b, clRed), (Rows{"##......", "##......", "........", "........", "........", "........"}));
}

TEST(Clip, ASelectedRegionIsCutToTheBitmap) {
  // Inside, on the edges, partly outside, wholly outside, and empty.
  const TRegion regions[] = {CreateEllipticRgn(1, 1, 7, 5), CreateRectRgn(0, 0, 8, 6),
                             CreatePolygonRgn(std::vector<TPoint>{{-3, -2}, {11, 2}, {4, 9}}.data(), 3, WINDING),
                             CreateRectRgn(9, 0, 12, 6), TRegion()};
  for (const TRegion& r : regions) {
    TBitmap b(8, 6, pf24bit);
    TCanvas* c = b.Canvas();
    SelectClipRgn(c, &r);
    // The selected region is kept only where it meets the 8x6 bitmap; the region's left edge
    // labels a failure.
    EXPECT_TRUE(c->EffectiveClip() == TRegion::Combine(r, CreateRectRgn(0, 0, 8, 6), RGN_AND)) << r.Bounds().Left;
    c->Brush()->SetColor(clBlack);
    c->FillRect(Rect(-5, -5, 20, 20));
    Rows want;
    for (int y = 0; y < 6; ++y) {
      std::string row;
      for (int x = 0; x < 8; ++x) row += PtInRegion(r, x, y) ? '#' : '.';
      want.push_back(row);
    }
    EXPECT_EQ(Mask(b, clBlack), want);
  }
}

TEST(Clip, SaveAndRestoreStates) {
  TBitmap b(4, 4, pf24bit);
  TCanvas* c = b.Canvas();
  int outer = SaveDC(c);
  IntersectClipRect(c, 0, 0, 2, 2);
  SetViewportOrgEx(c, 1, 1, nullptr);
  SetBkColor(c, clRed);
  int inner = SaveDC(c);
  EXPECT_EQ(inner, outer + 1);
  ExcludeClipRect(c, -1, -1, 0, 0);
  // -1 restores the most recent save, dropping the exclusion. The device clip 0..2 reads as -1..1
  // because the viewport origin is (1, 1).
  EXPECT_TRUE(RestoreDC(c, -1));
  EXPECT_EQ(c->ClipRect(), Rect(-1, -1, 1, 1));  // logical, with the viewport moved
  EXPECT_EQ(GetBkColor(c), clRed);
  // Restoring to outer also discards later levels, and the background returns to clWhite; outer is
  // then used up, so restoring to it again fails.
  EXPECT_TRUE(RestoreDC(c, outer));
  EXPECT_EQ(c->ClipRect(), Rect(0, 0, 4, 4));
  EXPECT_EQ(GetBkColor(c), clWhite);
  EXPECT_FALSE(RestoreDC(c, outer));
}

TEST(Clip, OriginsMoveDrawingButNotRegions) {
  TBitmap b(6, 6, pf24bit);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBlack);
  SetWindowOrgEx(c, 2, 0, nullptr);  // logical x 2 lands on device 0
  SetViewportOrgEx(c, 0, 1, nullptr);
  // Logical x 2..4, y 0 lands on device pixels (0, 1) and (1, 1); Pixels reads in logical
  // coordinates.
  c->FillRect(Rect(2, 0, 4, 1));
  EXPECT_EQ(c->Pixels(2, 0), clBlack);
  EXPECT_EQ(PixelColor(b, 0, 1), clBlack);
  EXPECT_EQ(PixelColor(b, 1, 1), clBlack);
  TRegion r = CreateRectRgn(0, 0, 1, 6);  // device coordinates
  SelectClipRgn(c, &r);
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 10, 10));
  // Only device column 0 is inside the clip, whatever the origins are.
  EXPECT_EQ(Mask(b, clRed)[3], "#.....");
}

TEST(Clip, DeviceFrameForControlsOnOneSurface) {
  TBitmap form(10, 6, pf32bit);
  TCanvas c(&form);
  // A control at (4, 2) of 3 x 3 pixels: its logical (0, 0) is the form's (4, 2).
  c.SetDeviceFrame({4, 2}, Rect(4, 2, 7, 5));
  c.Brush()->SetColor(clBlue);
  c.FillRect(Rect(-5, -5, 50, 50));
  EXPECT_EQ(Mask(form, clBlue), (Rows{"..........", "..........", "....###...", "....###...", "....###...",
                                      ".........."}));
  // Logical coordinates start at the frame's corner, so the clip is the 3x3 frame.
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 3, 3));
  // The control's own clip works inside its frame and cannot leave it.
  TRegion r = CreateRectRgn(1, 1, 9, 9);
  SelectClipRgn(&c, &r);
  // The region 1..9 is cut to the frame, leaving 1..3, and the canvas reports the frame's width
  // rather than the form's.
  EXPECT_EQ(c.ClipRect(), Rect(1, 1, 3, 3));
  EXPECT_EQ(c.TargetWidth(), 3);
  EXPECT_EQ(GetDeviceCaps(&c, LOGPIXELSX), 96);
}
