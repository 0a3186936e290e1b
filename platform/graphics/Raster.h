// Scan conversion shared by the canvas and the regions: the pixel rows of
// ellipses, rounded rectangles, polygons and wide lines, and the pixels of
// thin lines. Pixel (x, y) is the point (x, y); a rectangle's right and
// bottom edges lie outside it.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"

// Pixels X0 to X1 - 1 of row Y.
struct TSpan {
  int Y;
  int X0;
  int X1;
};

// One span per row of a convex shape, rows Top to Top + Rows.size() - 1.
struct TConvexRows {
  int Top = 0;
  std::vector<std::pair<int, int>> Rows;  // [x0, x1) per row; x0 >= x1 for an empty row
  bool Empty() const { return Rows.empty(); }
};

// The ellipse inscribed in box (normalised), touching its four edges.
TConvexRows EllipseRows(TRect box);
// The rectangle with corners rounded by quarters of an ellipse of
// cornerWidth x cornerHeight (limited to the box).
TConvexRows RoundRectRows(TRect box, int cornerWidth, int cornerHeight);
// The spans of a convex shape's one-pixel outline (pixels of the shape with a
// neighbour left, right, above or below outside it) and of its inside.
void ConvexOutline(const TConvexRows& shape, std::vector<TSpan>& outline, std::vector<TSpan>& inside);
void ConvexSpans(const TConvexRows& shape, std::vector<TSpan>& out);

// Interior of a polygon (closed from the last point to the first) by the
// ALTERNATE or WINDING rule; a point on a left or top edge lies inside, on a
// right or bottom edge outside. Spans come row by row, left to right.
// Only rows firstRow to lastRow - 1 are produced.
void PolygonSpans(const TPoint* points, int count, int fillMode, std::vector<TSpan>& out, int firstRow = INT_MIN,
                  int lastRow = INT_MAX);
// The same for several polygons filled as one (as PolyPolygon fills them): counts[k] points of
// ring k follow one another in points; rings of fewer than 3 points add nothing.
void PolyPolygonSpans(const TPoint* points, const int* counts, int polygons, int fillMode, std::vector<TSpan>& out,
                      int firstRow = INT_MIN, int lastRow = INT_MAX);
struct TPointF {
  double X;
  double Y;
};
// Only rows firstRow to lastRow - 1 are produced.
void PolygonSpansF(const TPointF* points, int count, int fillMode, std::vector<TSpan>& out, int firstRow = INT_MIN,
                   int lastRow = INT_MAX);

// The pixels within width / 2 of the segment (round ends). Even widths lie
// half a pixel up and left of the centre line.
void WideLineSpans(TPoint a, TPoint b, int width, std::vector<TSpan>& out, int firstRow = INT_MIN,
                   int lastRow = INT_MAX);

// Merges spans (any order, overlapping) into sorted, disjoint spans.
void NormalizeSpans(std::vector<TSpan>& spans);

// Calls plot(x, y) for every pixel of the line from a towards b, leaving out b.
template <class F>
void LinePixels(TPoint a, TPoint b, F&& plot) {
  int dx = b.X - a.X, dy = b.Y - a.Y;
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (adx >= ady) {
    // y = a.Y + round(i * dy / dx), halves toward the start.
    std::int64_t err = adx;
    int y = a.Y;
    for (int i = 0, x = a.X; i < adx; ++i, x += sx) {
      plot(x, y);
      err += 2 * std::int64_t(ady);
      if (err > 2 * std::int64_t(adx)) {
        y += sy;
        err -= 2 * std::int64_t(adx);
      }
    }
  } else {
    std::int64_t err = ady;
    int x = a.X;
    for (int i = 0, y = a.Y; i < ady; ++i, y += sy) {
      plot(x, y);
      err += 2 * std::int64_t(adx);
      if (err > 2 * std::int64_t(ady)) {
        x += sx;
        err -= 2 * std::int64_t(ady);
      }
    }
  }
}
