#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdiplus/GdiPlus.h"
#include "tests/platform/gdiplus/TestTarget.h"

namespace {

std::vector<std::uint8_t> Types(const TGPGraphicsPath& p) { return p.Types(); }

void ExpectPoint(const TGPPointF& got, float x, float y, float tolerance = 0.01f) {
  EXPECT_NEAR(got.X, x, tolerance);
  EXPECT_NEAR(got.Y, y, tolerance);
}

}  // namespace

TEST(GdiPlusPath, FiguresJoinUntilStartedOrClosed) {
  TGPGraphicsPath p;
  p.AddLine(0, 0, 10, 0);
  p.AddLine(10, 10, 20, 10);  // joined to the figure by a line
  EXPECT_EQ(Types(p), (std::vector<std::uint8_t>{0, 1, 1, 1}));
  p.StartFigure();
  p.AddLine(0, 20, 10, 20);
  p.AddLine(10, 20, 10, 30);  // continues at the same point: no extra point
  p.CloseFigure();
  p.AddLine(0, 40, 10, 40);
  EXPECT_EQ(Types(p), (std::vector<std::uint8_t>{0, 1, 1, 1, 0, 1, 0x81, 0, 1}));
  p.CloseAllFigures();
  EXPECT_EQ(Types(p).back(), 0x81);
  TGPRectF b;
  p.GetBounds(&b);
  EXPECT_EQ(b, MakeRect(0.0f, 0.0f, 20.0f, 40.0f));
  TGPPen pen(0xFF000000, 4);
  p.GetBounds(&b, &pen);
  EXPECT_EQ(b, MakeRect(-2.0f, -2.0f, 24.0f, 44.0f));
}

TEST(GdiPlusPath, ArcsMeasureAnglesOnTheEllipse) {
  TGPGraphicsPath quarter;
  EXPECT_EQ(quarter.AddArc(0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 90.0f), Ok);
  ASSERT_EQ(quarter.GetPointCount(), 4);
  ExpectPoint(quarter.Points()[0], 100, 50);  // 0 degrees: the right end
  ExpectPoint(quarter.Points()[3], 50, 100);  // 90 degrees clockwise: the bottom
  // A quarter circle's Bézier handles are 0.5523 of the radius long.
  ExpectPoint(quarter.Points()[1], 100, 50 + 50 * 0.55228f, 0.05f);

  // On a flattened ellipse 45 degrees is the ray's angle, not the ellipse's parameter.
  TGPGraphicsPath ray;
  ray.AddArc(0.0f, 0.0f, 200.0f, 100.0f, 45.0f, 10.0f);
  float d = float(1 / std::sqrt(1 / 10000.0 + 1 / 2500.0));
  ExpectPoint(ray.Points()[0], 100 + d, 50 + d, 0.05f);

  TGPGraphicsPath counter;
  counter.AddArc(0.0f, 0.0f, 100.0f, 100.0f, 90.0f, -180.0f);
  ExpectPoint(counter.Points().front(), 50, 100);
  ExpectPoint(counter.Points().back(), 50, 0);
  for (const TGPPolyline& line : counter.Flatten())
    for (const TGPPointF& pt : line.Points) EXPECT_GE(pt.X, 49.9f);  // the right half, through 0 degrees

  TGPGraphicsPath none;
  EXPECT_EQ(none.AddArc(0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 90.0f), InvalidParameter);
  EXPECT_EQ(none.GetPointCount(), 0);
}

TEST(GdiPlusPath, EllipsesRectanglesAndPolygonsAreClosedFigures) {
  TGPGraphicsPath p;
  p.AddEllipse(10.0f, 20.0f, 100.0f, 50.0f);
  EXPECT_EQ(p.GetPointCount(), 13);
  EXPECT_EQ(Types(p).back(), 0x83);
  TGPRectF b;
  p.GetBounds(&b);
  EXPECT_NEAR(b.X, 10, 0.01);
  EXPECT_NEAR(b.Y, 20, 0.01);
  EXPECT_NEAR(b.Width, 100, 0.01);
  EXPECT_NEAR(b.Height, 50, 0.01);
  for (const TGPPolyline& line : p.Flatten()) {
    EXPECT_TRUE(line.Closed);
    for (const TGPPointF& pt : line.Points) {
      double u = (pt.X - 60) / 50.0, v = (pt.Y - 45) / 25.0;
      EXPECT_NEAR(u * u + v * v, 1.0, 0.01);
    }
  }
  p.AddRectangle(MakeRect(0, 0, 5, 5));
  p.AddLine(0, 0, 1, 1);  // not joined to the closed rectangle
  EXPECT_EQ(Types(p)[17], PathPointTypeStart);
  TGPPointF two[] = {{0, 0}, {1, 1}};
  EXPECT_EQ(p.AddPolygon(two, 2), InvalidParameter);
  TGPPointF three[] = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(p.AddBeziers(three, 3), InvalidParameter);
}

TEST(GdiPlusPath, CardinalCurvesPassThroughTheirPoints) {
  TGPPointF pts[] = {{0, 0}, {30, 60}, {60, 0}, {90, 60}};
  TGPGraphicsPath curve;
  curve.AddCurve(pts, 4);
  ASSERT_EQ(curve.GetPointCount(), 10);
  for (int i = 0; i < 4; ++i) ExpectPoint(curve.Points()[std::size_t(3 * i)], pts[i].X, pts[i].Y);
  // Tension 0.5: a handle is a sixth of the neighbours' chord; at the ends, of the end segment.
  ExpectPoint(curve.Points()[1], 5, 10);
  ExpectPoint(curve.Points()[2], 30 - 10, 60);
  ExpectPoint(curve.Points()[4], 30 + 10, 60);
  TGPGraphicsPath straight;
  straight.AddCurve(pts, 4, 0.0f);
  ExpectPoint(straight.Points()[1], 0, 0);
  ExpectPoint(straight.Points()[2], 30, 60);
  TGPGraphicsPath closed;
  closed.AddClosedCurve(pts, 4);
  EXPECT_EQ(closed.GetPointCount(), 13);
  EXPECT_EQ(Types(closed).back() & PathPointTypeCloseSubpath, PathPointTypeCloseSubpath);
  ExpectPoint(closed.Points()[12], 0, 0);
  // The closing segment leaves the last point along the chord of its neighbours.
  ExpectPoint(closed.Points()[10], 90 + (0 - 60) / 6.0f, 60 + (0 - 0) / 6.0f);
  TGPPointF one[] = {{0, 0}};
  EXPECT_EQ(closed.AddCurve(one, 1), InvalidParameter);
}

TEST(GdiPlusPath, FillModesAndRoundRectanglesWithoutCorners) {
  // A five-pointed star drawn in one stroke: its centre is inside only by winding.
  TGPPointF star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  for (TFillMode mode : {FillModeAlternate, FillModeWinding}) {
    TBufferTarget t(40, 40);
    TGPGraphics g(&t);
    TGPSolidBrush b(0xFF000000);
    TGPGraphicsPath p(mode);
    p.AddPolygon(star, 5);
    g.FillPath(&b, &p);
    EXPECT_EQ(t.Pixel(20, 20) == 0xFF000000, mode == FillModeWinding);
    EXPECT_EQ(t.Pixel(20, 5), 0xFF000000u);
  }
  // Arcs of zero size add nothing, so a corner radius of 0 leaves a rectangle.
  TGPGraphicsPath r;
  float x = 2, y = 2, w = 10, h = 6, rad = 0;
  r.AddArc(x, y, 2 * rad, 2 * rad, 180.0f, 90.0f);
  r.AddLine(x + rad, y, x + w - rad, y);
  r.AddArc(x + w - 2 * rad, y, 2 * rad, 2 * rad, 270.0f, 90.0f);
  r.AddLine(x + w, y + rad, x + w, y + h - rad);
  r.AddLine(x + w - rad, y + h, x + rad, y + h);
  r.CloseFigure();
  TBufferTarget t(20, 20);
  TGPGraphics g(&t);
  TGPSolidBrush b(0xFF000000);
  g.FillPath(&b, &r);
  EXPECT_EQ(t.Pixel(2, 2), 0xFF000000u);
  EXPECT_EQ(t.Pixel(11, 7), 0xFF000000u);
  EXPECT_EQ(t.Pixel(12, 7), 0xFFFFFFFFu);
}
