// Arcs, pies and chords against the ellipse they are cut from, and poly-polygons' fill modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>

#include "platform/graphics/Gdi.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

using Rows = std::vector<std::string>;
constexpr int kSize = 25;

std::unique_ptr<TBitmap> Blank(int w = kSize, int h = kSize) {
  auto b = std::make_unique<TBitmap>(w, h, pf24bit);
  b->Canvas()->Pen()->SetColor(clRed);
  b->Canvas()->Brush()->SetColor(clBlue);
  return b;
}

// The outline Ellipse draws in the box (1, 1)-(24, 24) with a pen of Width.
Rows EllipseOutline(int width) {
  auto b = Blank();
  b->Canvas()->Pen()->SetWidth(width);
  b->Canvas()->Brush()->SetStyle(bsClear);
  b->Canvas()->Ellipse(1, 1, 24, 24);
  return Mask(*b, clRed);
}

int Count(const Rows& rows, char c = '#') {
  int n = 0;
  for (const std::string& r : rows) n += int(std::count(r.begin(), r.end(), c));
  return n;
}

}  // namespace

TEST(CanvasArcs, AWholeArcIsTheEllipsesOutline) {
  for (int width : {1, 3}) {
    SCOPED_TRACE(width);
    auto b = Blank();
    b->Canvas()->Pen()->SetWidth(width);
    // Both radials point the same way: the whole ellipse.
    b->Canvas()->Arc(1, 1, 24, 24, 30, 12, 40, 12);
    EXPECT_EQ(Mask(*b, clRed), EllipseOutline(width));
    EXPECT_EQ(Count(Mask(*b, clBlue)), 0);  // an arc fills nothing
  }
}

TEST(CanvasArcs, AnArcRunsCounterClockwiseBetweenItsRadials) {
  const Rows outline = EllipseOutline(1);
  // From the radial to the right of the centre to the one above it: the top right quarter.
  auto quarter = Blank();
  quarter->Canvas()->Arc(1, 1, 24, 24, 24, 12, 12, 0);
  const Rows q = Mask(*quarter, clRed);
  // The other three quarters, with the radials swapped.
  auto rest = Blank();
  rest->Canvas()->Arc(1, 1, 24, 24, 12, 0, 24, 12);
  const Rows r = Mask(*rest, clRed);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool on = outline[std::size_t(y)][std::size_t(x)] == '#';
      const bool inQuarter = q[std::size_t(y)][std::size_t(x)] == '#', inRest = r[std::size_t(y)][std::size_t(x)] == '#';
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      if (!on) {
        EXPECT_FALSE(inQuarter || inRest);
        continue;
      }
      // Away from the two ends, every outline pixel belongs to exactly one of the two arcs.
      if (x > 14 && y < 10) {
        EXPECT_TRUE(inQuarter && !inRest);
      }
      if (x < 10 || y > 14) {
        EXPECT_TRUE(inRest && !inQuarter);
      }
    }
  }
}

TEST(CanvasArcs, PiesAndChordsFillWhatTheyClose) {
  // A pie of the top right quarter: filled there, its radii drawn, nothing elsewhere.
  auto pie = Blank();
  pie->Canvas()->Pie(1, 1, 24, 24, 24, 12, 12, 0);
  const Rows fill = Mask(*pie, clBlue), pen = Mask(*pie, clRed);
  EXPECT_EQ(fill[6][18], '#');
  EXPECT_EQ(pen[12][18], '#');  // the radius to the right
  EXPECT_EQ(pen[6][12], '#');   // the radius upwards
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (x < 12 || y > 12) {
        EXPECT_NE(fill[std::size_t(y)][std::size_t(x)], '#') << x << "," << y;
      }
    }

  // A chord from the right to the left radial: the top half, closed by a line through the middle.
  auto chord = Blank();
  chord->Canvas()->Chord(1, 1, 24, 24, 24, 12, 0, 12);
  const Rows top = Mask(*chord, clBlue), line = Mask(*chord, clRed);
  EXPECT_EQ(top[6][12], '#');
  EXPECT_EQ(line[12][6], '#');
  EXPECT_EQ(line[12][18], '#');
  for (int y = 13; y < kSize; ++y) EXPECT_EQ(top[std::size_t(y)].find('#'), std::string::npos) << y;
  // Reversed corners give the same chord; a whole pie covers the ellipse (with one radius).
  auto reversed = Blank();
  reversed->Canvas()->Chord(24, 24, 1, 1, 24, 12, 0, 12);
  EXPECT_EQ(Mask(*reversed, clBlue), top);
  auto whole = Blank(), ellipse = Blank();
  whole->Canvas()->Pie(1, 1, 24, 24, 24, 12, 24, 12);
  ellipse->Canvas()->Ellipse(1, 1, 24, 24);
  EXPECT_EQ(Mask(*whole, clWhite), Mask(*ellipse, clWhite));
}

TEST(CanvasArcs, PiesStayInsideTheClip) {
  auto b = Blank();
  IntersectClipRect(b->Canvas(), 0, 0, 12, 25);
  b->Canvas()->Pie(1, 1, 24, 24, 24, 24, 24, 24);
  for (int y = 0; y < kSize; ++y) EXPECT_EQ(Mask(*b, clWhite)[std::size_t(y)].substr(12), std::string(13, '#')) << y;
}

TEST(CanvasArcs, PolyPolygonsFillByTheModeAndOutlineEachRing) {
  // Two squares, the inner one drawn the same way round as the outer.
  const TPoint points[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
  const int counts[] = {4, 4};
  auto single = [&](int first) {
    auto b = Blank(10, 10);
    b->Canvas()->Pen()->SetStyle(psClear);
    b->Canvas()->Polygon(std::span<const TPoint>(points + first, 4));
    return Mask(*b, clBlue);
  };
  const Rows outer = single(0), inner = single(4);
  Rows ring = outer;
  for (std::size_t y = 0; y < ring.size(); ++y)
    for (std::size_t x = 0; x < ring[y].size(); ++x)
      if (inner[y][x] == '#') ring[y][x] = '.';
  ASSERT_GT(Count(inner), 0);
  for (auto [mode, expected] : {std::pair{ALTERNATE, ring}, std::pair{WINDING, outer}}) {
    auto b = Blank(10, 10);
    b->Canvas()->Pen()->SetStyle(psClear);
    SetPolyFillMode(b->Canvas(), mode);
    b->Canvas()->PolyPolygon(points, counts);
    EXPECT_EQ(Mask(*b, clBlue), expected) << mode;
  }
  // Each ring has its own outline; counts beyond the points given draw the rings that fit.
  auto both = Blank(10, 10), first = Blank(10, 10), cut = Blank(10, 10);
  both->Canvas()->PolyPolygon(points, counts);
  EXPECT_EQ(Mask(*both, clRed)[3][5], '#');
  EXPECT_EQ(Mask(*both, clRed)[1][5], '#');
  const int one[] = {4}, tooMany[] = {4, 40};
  first->Canvas()->PolyPolygon(points, one);
  cut->Canvas()->PolyPolygon(points, tooMany);
  EXPECT_EQ(Mask(*cut, clRed), Mask(*first, clRed));
  EXPECT_EQ(Mask(*cut, clBlue), Mask(*first, clBlue));
}
