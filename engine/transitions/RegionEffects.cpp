// Table effects 77 to 145 and 154 to 163: the whole end picture drawn through a clipping
// region that grows with the progress, over the previous frame.
#include <cmath>
#include <numbers>

#include "engine/base/NumericHelpers.h"
#include "engine/transitions/EffectRoutines.h"
#include "engine/transitions/RegionBuilders.h"
#include "platform/graphics/Gdi.h"

namespace {
constexpr double Pi = std::numbers::pi;

// Clips the frame to Region and draws the whole end picture at the origin, so only the region
// shows. It then removes the clip, so later drawing on the canvas is not limited by it.
void DrawThrough(TCanvas* Canvas, TBitmap* ToBitmap, const TRegion& Region) {
  SelectClipRgn(Canvas, &Region);
  Canvas->Draw(0, 0, ToBitmap);
  SelectClipRgn(Canvas, nullptr);
}

// A reversed rectangle adds nothing (the region functions would turn it round).
TRegion RoundRect(Integer l, Integer t, Integer r, Integer b, Integer cw, Integer ch) {
  // Equal edges still reach CreateRoundRectRgn; only a strictly reversed rectangle yields the
  // empty region.
  if (r < l || b < t) return TRegion();
  return CreateRoundRectRgn(l, t, r, b, cw, ch);
}

// a is taken by value and returned with b OR-ed in, so calls chain as Union(Union(a, b), c).
TRegion Union(TRegion a, const TRegion& b) {
  CombineRgn(a, a, b, RGN_OR);
  return a;
}
}  // namespace

#define GEOMETRY const TEffectGeometry g = EffectGeometry(Rect, Step, Percent)
// The region expression is evaluated after GEOMETRY, so it may use g. Each routine built here
// draws nothing but the end picture through that region.
#define CLIPPED(name, region)                  \
  PX_EFFECT(name) {                            \
    GEOMETRY;                                  \
    DrawThrough(Canvas, ToBitmap, region);     \
  }

namespace TransitionRoutines {

// The front is the rounded right side of a rectangle reaching 2w. Its corner ellipses, 2W across,
// curve that side over a width of W. So the tip enters past the frame's far edge at about half
// progress, and at 100% the whole curve lies beyond it. The -5 and H + 5 edges sit just outside
// the frame.
CLIPPED(CurvedWipeFromLeft, RoundRect(-2 * g.W, -5, 2 * g.w, g.H + 5, 2 * g.W, 2 * g.W))
CLIPPED(CurvedWipeFromRight, RoundRect(g.W - 2 * g.w, -5, 3 * g.W, g.H + 5, 2 * g.W, 2 * g.W))
CLIPPED(CurvedWipeFromTop, RoundRect(-5, -2 * g.H, g.W + 5, 2 * g.h, 2 * g.H, 2 * g.H))
CLIPPED(CurvedWipeFromBottom, RoundRect(-5, g.H - 2 * g.h, g.W + 5, 3 * g.H, 2 * g.H, 2 * g.H))
CLIPPED(CurvedWipeFromTopLeft, RoundRect(-2 * g.W, -2 * g.H, 2 * g.w, 2 * g.h, 2 * g.W, 2 * g.H))
CLIPPED(CurvedWipeFromTopRight, RoundRect(g.W - 2 * g.w, -2 * g.H, 3 * g.W, 2 * g.h, 2 * g.W, 2 * g.H))
CLIPPED(CurvedWipeFromBottomLeft, RoundRect(-2 * g.W, g.H - 2 * g.h, 2 * g.w, 3 * g.H, 2 * g.W, 2 * g.H))
CLIPPED(CurvedWipeFromBottomRight, RoundRect(g.W - 2 * g.w, g.H - 2 * g.h, 3 * g.W, 3 * g.H, 2 * g.H, 2 * g.H))
CLIPPED(CircularWipeFromCenter, RoundRect(g.W / 2 - g.w, g.H / 2 - g.h, g.W / 2 + g.w, g.H / 2 + g.h,
                                          9 * g.w / 5, 9 * g.h / 5))

PX_EFFECT(CircularWipeToCenter) {
  GEOMETRY;
  // Starts from the whole frame. XOR with the shrinking centred ellipse leaves the frame outside
  // it; the parts of the ellipse beyond the frame fall off the canvas.
  TRegion region = CreateRectRgn(0, 0, g.W, g.H);
  // The inner shape has half-sizes W - w and H - h, with corners 9/10 of its size, so it is nearly
  // an ellipse. At 0% it is 2W by 2H and encloses the frame; at 100% it has no size.
  const TRegion inner = RoundRect(g.w - g.W / 2, g.h - g.H / 2, 3 * g.W / 2 - g.w, 3 * g.H / 2 - g.h,
                                  9 * (g.W - g.w) / 5, 9 * (g.H - g.h) / 5);
  CombineRgn(region, region, inner, RGN_XOR);
  DrawThrough(Canvas, ToBitmap, region);
}

#define BARS(name, hr, vr, snap, hk, vk) CLIPPED(name, BarsRegion(hr, vr, g.W, g.H, snap, hk, vk))
// A reach of 2w passes the width at about half progress. The first half fills every other band,
// the second half the rest, with the front snapping to the edge within k pixels.
BARS(BarsInFromLeft, 2 * g.w, 0, g.k, 2, 0)
BARS(BarsInFromRight, 2 * g.w, 0, g.k, 1, 0)
BARS(BarsFromTop, 0, 2 * g.h, g.k, 0, 2)
BARS(BarsFromBottom, 0, 2 * g.h, g.k, 0, 1)
BARS(BarsLeftThenRight, 2 * g.w, 0, g.k, 4, 0)
BARS(BarsRightThenLeft, 2 * g.w, 0, g.k, 5, 0)
BARS(BarsTopThenBottom, 0, 2 * g.h, g.k, 0, 4)
BARS(BarsBottomThenTop, 0, 2 * g.h, g.k, 0, 5)
BARS(BarsFromBothSides, g.w, 0, 0, 3, 0)
BARS(BarsFromTopAndBottom, 0, g.h, 0, 0, 3)
BARS(CrisscrossWipeFromTopLeft, 2 * g.w, 2 * g.h, g.k, 2, 2)
BARS(CrisscrossWipeFromTopRight, 2 * g.w, 2 * g.h, g.k, 1, 2)
BARS(CrisscrossWipeFromBottomLeft, 2 * g.w, 2 * g.h, g.k, 2, 1)
BARS(CrisscrossWipeFromBottomRight, 2 * g.w, 2 * g.h, g.k, 1, 1)
BARS(CrisscrossWipeBounceFromTopLeft, 2 * g.w, 2 * g.h, g.k, 4, 4)
BARS(CrisscrossWipeBounceFromTopRight, 2 * g.w, 2 * g.h, g.k, 5, 4)
BARS(CrisscrossWipeBounceFromBottomLeft, 2 * g.w, 2 * g.h, g.k, 4, 5)
BARS(CrisscrossWipeBounceFromBottomRight, 2 * g.w, 2 * g.h, g.k, 5, 5)
BARS(CrisscrossWipeFromLeftRightAndTop, g.w, g.h, g.k, 3, 2)
BARS(CrisscrossWipeFromLeftRightAndBottom, g.w, g.h, g.k, 3, 1)
BARS(CrisscrossWipeFromLeftTopAndBottom, g.w, g.h, g.k, 2, 3)
BARS(CrisscrossWipeFromTopLeftRightAndBottom, g.w, g.h, 0, 3, 3)
BARS(CrisscrossWipeFromRightTopAndBottom, g.w, g.h, g.k, 1, 3)

PX_EFFECT(CrisscrossWipeFromBottomLeftTopRight) {
  GEOMETRY;
  // Intersection of the bars from the right and bottom with the bars from the left and top: only
  // pixels that both regions cover show.
  TRegion region = BarsRegion(2 * g.w, 2 * g.h, g.W, g.H, g.k, 1, 1);
  CombineRgn(region, region, BarsRegion(2 * g.w, 2 * g.h, g.W, g.H, g.k, 2, 2), RGN_AND);
  DrawThrough(Canvas, ToBitmap, region);
}

#define SHRED(name, hr, vr, hk, vk) CLIPPED(name, ShredRegion(hr, vr, g.W, g.H, hk, vk))
// A reach of w or h meets the far end only at 100%, so the jitter of a seventh of the length lasts
// the whole transition.
SHRED(ShreddedFromLeft, g.w, 0, 2, 0)
SHRED(ShreddedFromRight, g.w, 0, 1, 0)
SHRED(ShreddedFromTop, 0, g.h, 0, 2)
SHRED(ShreddedFromBottom, 0, g.h, 0, 1)
SHRED(ShreddedFromTopAndLeft, g.w, g.h, 2, 2)
SHRED(ShreddedFromTopAndRight, g.w, g.h, 1, 2)
SHRED(ShreddedFromBottomAndLeft, g.w, g.h, 2, 1)
SHRED(ShreddedFromBottomAndRight, g.w, g.h, 1, 1)
SHRED(ShreddedFromHorizonAndLeft, g.w, g.h, 2, 3)
SHRED(ShreddedFromHorizonAndRight, g.w, g.h, 1, 3)
SHRED(ShreddedFromTopAndVerticalCenter, g.w, g.h, 3, 2)
SHRED(ShreddedFromBottomAndVerticalCenter, g.w, g.h, 3, 1)
SHRED(ShreddedToCenter, g.w, g.h, 4, 4)
SHRED(ShreddedFromCenter, g.w, g.h, 3, 3)
SHRED(ShreddedInToHorizon, 0, g.h, 0, 4)
SHRED(ShreddedInToVerticalCenter, g.w, 0, 4, 0)
SHRED(ShreddedOutFromHorizon, 0, g.h, 0, 3)
SHRED(ShreddedOutFromVerticalCenter, g.w, 0, 3, 0)

// The grid shreds: shapes centred on the points of a G + 1 by G + 1 grid.
PX_EFFECT(RectangularShred) {
  // The grid step G is about half of k and at least 1; k of 1 to 3 gives G 1. Each grid point,
  // edges included, carries a rectangle of half-size w / k by h / k. W 900, H 600 and Step 1 give
  // k 10, G 5 and cells of 180 by 120. At 100% the rectangles are 180 by 120, so neighbours meet
  // and cover the frame.
  GEOMETRY;
  const Integer k = StepDivisor(g.k);
  const Integer G = StepDivisor(k > 1 ? k / 2 : k);
  const Integer CW = g.W / G, CH = g.H / G, a = g.w / k, b = g.h / k;
  TRegionSpans spans(g.W, g.H);
  for (Integer n = G; n >= 0; --n)
    for (Integer m = G; m >= 0; --m) spans.AddRect(m * CW - a, n * CH - b, m * CW + a, n * CH + b);
  DrawThrough(Canvas, ToBitmap, spans.ToRegion());
}

PX_EFFECT(TriangularShredToTopLeft) {
  GEOMETRY;
  const Integer k = StepDivisor(g.k);
  const Integer G = StepDivisor(k > 1 ? k / 2 : k);
  // The half-sizes divide by G, not k. Each right triangle has its right angle at the top-left and
  // legs 2w / G and 2h / G, two cells long at 100%.
  const Integer CW = g.W / G, CH = g.H / G, a = g.w / G, b = g.h / G;
  TRegionSpans spans(g.W, g.H);
  // Row by row and left to right, so that the spans of each row come nearly in order.
  for (Integer n = 0; n <= G; ++n)
    for (Integer m = 0; m <= G; ++m) {
      const Integer x = m * CW, y = n * CH;
      const TPoint triangle[3] = {{x - a, y - b}, {x + a, y - b}, {x - a, y + b}};
      spans.AddPolygon(triangle, 3);
    }
  DrawThrough(Canvas, ToBitmap, spans.ToRegion());
}

// Right triangles in a corner with legs 2w and 2h. The hypotenuse, from (2w, 0) to (0, 2h), passes
// through the far corner at 100%, so the frame is covered then.
CLIPPED(WipeDiagonalFromTopLeft, TriangleRegion(0, 0, 2 * g.w, 0, 0, 2 * g.h))
CLIPPED(WipeDiagonalFromTopRight, TriangleRegion(g.W, 0, g.W - 2 * g.w, 0, g.W, 2 * g.h))
CLIPPED(WipeDiagonalFromBottomLeft, TriangleRegion(0, g.H, 2 * g.w, g.H, 0, g.H - 2 * g.h))
CLIPPED(WipeDiagonalFromBottomRight, TriangleRegion(g.W, g.H, g.W - 2 * g.w, g.H, g.W, g.H - 2 * g.h))
CLIPPED(DiagonalSweepClockwise, Union(TriangleRegion(g.W, 0, 0, 0, g.W, g.h),
                                      TriangleRegion(g.W, g.H, 0, g.H, 0, g.H - g.h)))
CLIPPED(DiagonalSweepCounterClockwise, Union(TriangleRegion(0, g.H, 0, 0, g.w, g.H),
                                             TriangleRegion(g.W, g.H, g.W, 0, g.W - g.w, 0)))

PX_EFFECT(StarburstClockwiseFromCenter) {
  // Four triangles from the centre, each with a point running along one side: up the left side
  // from the bottom, along the top from the left, along the bottom from the right, and down the
  // right side from the top. At 100% they are the four quarters between the centre and the sides.
  GEOMETRY;
  const Integer cx = g.W / 2, cy = g.H / 2;
  TRegion region = TriangleRegion(cx, cy, 0, g.H, 0, g.H - g.h);
  region = Union(region, TriangleRegion(0, 0, g.w, 0, cx, cy));
  region = Union(region, TriangleRegion(g.W - g.w, g.H, cx, cy, g.W, g.H));
  region = Union(region, TriangleRegion(cx, cy, g.W, 0, g.W, g.h));
  DrawThrough(Canvas, ToBitmap, region);
}

// The sweeps: a sector from twelve o'clock with one arc point per percent.
PX_EFFECT(SweepClockwise) {
  // At 0% nothing is drawn. The radius is the half diagonal rounded up, so the arc reaches the
  // corners. The end angle runs from -π/2 up to 3π/2 with one arc point per percent, each π/50
  // (3.6 degrees) after the last.
  if (Percent == 0) return;
  GEOMETRY;
  const Integer cx = g.W / 2, cy = g.H / 2;
  const Integer radius = CeilToInt(std::sqrt(double(cx) * cx + double(cy) * cy));
  DrawThrough(Canvas, ToBitmap, SectorRegion(cx, cy, radius, -Pi / 2, Percent * Pi / 50 - Pi / 2, Percent));
}

PX_EFFECT(SweepCounterClockwise) {
  if (Percent == 0) return;
  GEOMETRY;
  const Integer cx = g.W / 2, cy = g.H / 2;
  const Integer radius = CeilToInt(std::sqrt(double(cx) * cx + double(cy) * cy));
  // The same sector with the end angle going negative, so the arc turns counter-clockwise on
  // screen.
  DrawThrough(Canvas, ToBitmap, SectorRegion(cx, cy, radius, -Pi / 2, -Percent * Pi / 50 - Pi / 2, Percent));
}

PX_EFFECT(RotationalRectangle) {
  GEOMETRY;
  // The rectangle is w by h, centred, and turns Percent × π / 50 radians: one full turn over the
  // progress, so at 100% it is the frame, upright again.
  const Integer cx = g.W / 2, cy = g.H / 2, a = g.w / 2, b = g.h / 2;
  TPoint points[4] = {{cx - a, cy - b}, {cx + a, cy - b}, {cx + a, cy + b}, {cx - a, cy + b}};
  RotatePoints(points, 3, cx, cy, Percent * Pi / 50);
  DrawThrough(Canvas, ToBitmap, CreatePolygonRgn(points, 4, WINDING));
}

PX_EFFECT(RotationalStar) {
  GEOMETRY;
  const Integer cx = g.W / 2, cy = g.H / 2, a = g.w / 2, b = g.h / 2;
  // Four tips on the axes at 2w and 2h from the centre, with inner points at (±w/2, ±h/2): a
  // four-pointed star turned like the rectangle.
  TPoint points[8] = {{cx - 2 * g.w, cy}, {cx - a, cy - b}, {cx, cy - 2 * g.h}, {cx + a, cy - b},
                      {cx + 2 * g.w, cy}, {cx + a, cy + b}, {cx, cy + 2 * g.h}, {cx - a, cy + b}};
  RotatePoints(points, 7, cx, cy, Percent * Pi / 50);
  DrawThrough(Canvas, ToBitmap, CreatePolygonRgn(points, 8, WINDING));
}

// With reach w and h, speckles run a tenth of the length ahead of the front until it reaches the
// far end.
#define SPECKLE(name, hk, vk) CLIPPED(name, SpeckleRegion(g.w, g.h, g.W, g.H, hk, vk))
SPECKLE(SpeckledWipeFromLeft, 2, 0)
SPECKLE(SpeckledWipeFromRight, 1, 0)
SPECKLE(SpeckledWipeFromTop, 0, 2)
SPECKLE(SpeckledWipeFromBottom, 0, 1)

}  // namespace TransitionRoutines
