/*
 * Turns shapes into spans, each a row Y with columns X0 to X1 - 1. Ellipses and rounded rectangles
 * become one run per row (TConvexRows); ConvexSpans emits these runs, and ConvexOutline splits
 * them into border and interior. Polygons are scanned row by row through their edge crossings
 * under the alternate or winding rule. Wide lines become round-capped polygons scanned the same
 * way. NormalizeSpans then orders spans by row and column and merges the ones that overlap.
 */
#include "platform/graphics/Raster.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GdiTypes.h"

namespace {

using u128 = unsigned __int128;

TRect Normalized(TRect r) {
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  return r;
}

std::uint64_t ISqrt(u128 v) {
  // For large values the double estimate can be off by a few units, so it is stepped down and then
  // up to the exact floor square root.
  auto s = std::uint64_t(std::sqrt(double(v)));
  while (u128(s) * s > v) --s;
  while (u128(s + 1) * (s + 1) <= v) ++s;
  return s;
}

// Ceiling of num / den for den > 0.
std::int64_t CeilDiv(std::int64_t num, std::int64_t den) {
  // Division truncates toward zero, which is already the ceiling for negative quotients, so only a
  // positive quotient with a remainder goes up: 7 / 2 gives 4, -7 / 2 gives -3.
  std::int64_t q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return q;
}

// Column where an edge crosses the row, with +1 for an edge drawn downward and -1 for one drawn
// upward.
struct TCrossing {
  int X;
  int Dir;
};

void EmitRow(int y, std::vector<TCrossing>& xs, int fillMode, std::vector<TSpan>& out) {
  std::sort(xs.begin(), xs.end(), [](const TCrossing& a, const TCrossing& b) { return a.X < b.X; });
  // Each pair of neighbouring crossings bounds a stretch that is filled when the count after the
  // left crossing means inside. Crossings 2(+1), 5(+1), 8(-1), 10(-1) give winding 1, 2, 1 and,
  // after joining, one span [2, 10); alternate gives [2, 5) and [8, 10).
  int winding = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    winding += fillMode == WINDING ? xs[i].Dir : 1;
    bool inside = fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
    if (inside && xs[i].X < xs[i + 1].X) {
      // Stretches that touch on the same row are joined into one span.
      if (!out.empty() && out.back().Y == y && out.back().X1 == xs[i].X) {
        out.back().X1 = xs[i + 1].X;
      } else {
        out.push_back({y, xs[i].X, xs[i + 1].X});
      }
    }
  }
}

}  // namespace

TConvexRows EllipseRows(TRect box) {
  box = Normalized(box);
  TConvexRows result;
  const std::int64_t w = box.Width(), h = box.Height();
  if (w <= 0 || h <= 0) return result;
  result.Top = box.Top;
  result.Rows.resize(std::size_t(h));
  // In doubled coordinates X2 = 2x - (l + r - 1), Y2 = 2y - (t + b - 1) a pixel
  // lies inside when X2^2 H^2 + Y2^2 W^2 <= W^2 H^2.
  const std::int64_t cx2 = std::int64_t(box.Left) + box.Right - 1;
  const std::int64_t cy2 = std::int64_t(box.Top) + box.Bottom - 1;
  const std::int64_t parity = cx2 & 1;
  const u128 w2 = u128(w) * u128(w), h2 = u128(h) * u128(h);
  for (std::int64_t i = 0; i < h; ++i) {
    std::int64_t y2 = 2 * (box.Top + i) - cy2;
    u128 yy = u128(y2 < 0 ? -y2 : y2);
    yy *= yy;
    // Rows where |Y2| exceeds H, or where m turns negative, stay empty as {0, 0}.
    std::pair<int, int> row{0, 0};
    if (yy <= h2) {
      // m is the largest |X2| inside the ellipse. X2 = 2x - cx2 always shares cx2's parity, so m
      // is lowered by one when its parity differs, and the run covers X2 from -m to m. For box
      // columns 0 to 3, cx2 = 3, and m = 2 becomes 1, giving columns 1 and 2.
      auto m = std::int64_t(ISqrt(w2 * (h2 - yy) / h2));
      if ((m & 1) != parity) --m;
      if (m >= 0) row = {int((cx2 - m) / 2), int((cx2 + m) / 2 + 1)};
    }
    result.Rows[std::size_t(i)] = row;
  }
  return result;
}

TConvexRows RoundRectRows(TRect box, int cornerWidth, int cornerHeight) {
  box = Normalized(box);
  TConvexRows result;
  const int w = box.Width(), h = box.Height();
  if (w <= 0 || h <= 0) return result;
  // Corner sizes are taken as absolute values no larger than the box; below 2 pixels in either
  // direction the shape stays a plain rectangle.
  int cw = std::min(std::abs(cornerWidth), w), ch = std::min(std::abs(cornerHeight), h);
  result.Top = box.Top;
  result.Rows.assign(std::size_t(h), {box.Left, box.Right});
  if (cw < 2 || ch < 2) return result;
  // The corner ellipse fills the top-left cw x ch box; shiftX and shiftY carry it to the other
  // corners.
  TConvexRows corner = EllipseRows(Rect(box.Left, box.Top, box.Left + cw, box.Top + ch));
  const int shiftX = w - cw, shiftY = h - ch;
  for (int i = 0; i < h; ++i) {
    // Rows above the corner ellipse's centre take its upper half, rows below
    // the shifted centre its lower half.
    int e = -1;
    // With ch = 5 the ellipse's centre is row 2: box rows 0 and 1 use ellipse rows 0 and 1, the
    // last two box rows use ellipse rows 3 and 4, and the rows between keep the full width.
    if (2 * i < ch - 1) e = i;
    else if (2 * (i - shiftY) > ch - 1) e = i - shiftY;
    if (e < 0) continue;
    auto [x0, x1] = corner.Rows[std::size_t(e)];
    // The right end moves by shiftX so that one run covers both corners of the row; an empty
    // ellipse row stays empty.
    result.Rows[std::size_t(i)] = x0 < x1 ? std::pair<int, int>{x0, x1 + shiftX} : std::pair<int, int>{0, 0};
  }
  return result;
}

void ConvexSpans(const TConvexRows& shape, std::vector<TSpan>& out) {
  for (std::size_t i = 0; i < shape.Rows.size(); ++i) {
    auto [a, b] = shape.Rows[i];
    if (a < b) out.push_back({shape.Top + int(i), a, b});
  }
}

void ConvexOutline(const TConvexRows& shape, std::vector<TSpan>& outline, std::vector<TSpan>& inside) {
  const std::size_t n = shape.Rows.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto [a, b] = shape.Rows[i];
    if (a >= b) continue;
    int y = shape.Top + int(i);
    // A row's interior starts one pixel in from each end and stays within the runs of the rows
    // above and below; the first and last rows are all outline. Row [2, 10) between [4, 8) and [3,
    // 9) gives outline [2, 4) and [8, 10) and interior [4, 8).
    int il = a + 1, ir = b - 1;
    if (i == 0 || i + 1 == n) {
      il = ir;
    } else {
      auto [ap, bp] = shape.Rows[i - 1];
      auto [an, bn] = shape.Rows[i + 1];
      il = std::max({il, ap, an});
      ir = std::min({ir, bp, bn});
    }
    if (il < ir) {
      if (a < il) outline.push_back({y, a, il});
      inside.push_back({y, il, ir});
      if (ir < b) outline.push_back({y, ir, b});
    } else {
      outline.push_back({y, a, b});
    }
  }
}

void PolygonSpans(const TPoint* points, int count, int fillMode, std::vector<TSpan>& out, int firstRow,
                  int lastRow) {
  PolyPolygonSpans(points, &count, 1, fillMode, out, firstRow, lastRow);
}

void PolyPolygonSpans(const TPoint* points, const int* counts, int polygons, int fillMode, std::vector<TSpan>& out,
                      int firstRow, int lastRow) {
  // The edges of every ring (each closed from its last point to its first), pointing down.
  struct TEdge {
    TPoint Top, Bottom;
    int Dir;
  };
  std::vector<TEdge> edges;
  int top = INT_MAX, bottom = INT_MIN;
  const TPoint* ring = points;
  // Rings lie back to back in points; the step past ring k happens even for rings of fewer than 3
  // points, which are skipped.
  for (int k = 0; k < polygons; ring += counts[k], ++k) {
    const int n = counts[k];
    if (n < 3) continue;
    for (int i = 0; i < n; ++i) {
      TPoint p = ring[i], q = ring[(i + 1) % n];
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
      // Horizontal edges add no crossings; the other edges are stored top to bottom, and Dir keeps
      // their drawn direction.
      if (p.Y == q.Y) continue;
      const int dir = q.Y > p.Y ? 1 : -1;
      if (dir < 0) std::swap(p, q);
      edges.push_back({p, q, dir});
    }
  }
  if (edges.empty()) return;
  // Rows are scanned from the highest vertex to one above the lowest, within [firstRow, lastRow);
  // each edge covers p.Y <= y < q.Y, so a vertex shared by two edges counts once.
  top = std::max(top, firstRow);
  bottom = std::min(bottom, lastRow);
  std::vector<TCrossing> xs;
  for (int y = top; y < bottom; ++y) {
    xs.clear();
    for (const TEdge& e : edges) {
      const TPoint p = e.Top, q = e.Bottom;
      if (y < p.Y || y >= q.Y) continue;
      std::int64_t den = std::int64_t(q.Y) - p.Y;
      // The crossing p.X + (y - p.Y)(q.X - p.X) / (q.Y - p.Y) is kept exact as num / den and
      // rounded up: edge (0,0)-(3,2) at row 1 gives 3 / 2, which becomes column 2.
      std::int64_t num = std::int64_t(p.X) * den + (std::int64_t(y) - p.Y) * (std::int64_t(q.X) - p.X);
      xs.push_back({int(CeilDiv(num, den)), e.Dir});
    }
    EmitRow(y, xs, fillMode, out);
  }
}

void PolygonSpansF(const TPointF* points, int count, int fillMode, std::vector<TSpan>& out, int firstRow,
                   int lastRow) {
  if (count < 3) return;
  double top = points[0].Y, bottom = points[0].Y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, points[i].Y);
    bottom = std::max(bottom, points[i].Y);
  }
  top = std::max(top, double(firstRow));
  bottom = std::min(bottom, double(lastRow));
  std::vector<TCrossing> xs;
  // Same scan as the integer version for a single ring, starting at the first whole row at or
  // below the top.
  for (int y = int(std::ceil(top)); y < bottom; ++y) {
    xs.clear();
    for (int i = 0; i < count; ++i) {
      TPointF p = points[i], q = points[(i + 1) % count];
      if (p.Y == q.Y) continue;
      int dir = q.Y > p.Y ? 1 : -1;
      if (dir < 0) std::swap(p, q);
      if (y < p.Y || y >= q.Y) continue;
      double x = p.X + (y - p.Y) * (q.X - p.X) / (q.Y - p.Y);
      xs.push_back({int(std::ceil(x)), dir});
    }
    EmitRow(y, xs, fillMode, out);
  }
}

void WideLineSpans(TPoint a, TPoint b, int width, std::vector<TSpan>& out, int firstRow, int lastRow) {
  const double r = width / 2.0 + 1e-7;
  // A segment wholly above or below the rows wanted adds nothing.
  if (std::max(a.Y, b.Y) + r < firstRow || std::min(a.Y, b.Y) - r >= lastRow) return;
  // Even widths move the centre half a pixel up and left so that a horizontal segment covers
  // exactly width rows: width 2 at y = 5 covers rows 4 and 5, and width 3 covers rows 4 to 6.
  const double off = (width % 2 == 0) ? -0.5 : 0.0;
  const double px = a.X + off, py = a.Y + off, qx = b.X + off, qy = b.Y + off;
  constexpr int kArc = 12;
  constexpr double kPi = 3.14159265358979323846;
  std::vector<TPointF> poly;
  double len = std::hypot(qx - px, qy - py);
  // A zero-length segment becomes a circle of 24 points.
  if (len == 0) {
    for (int i = 0; i < 2 * kArc; ++i) {
      double t = i * kPi / kArc;
      poly.push_back({px + r * std::cos(t), py + r * std::sin(t)});
    }
  } else {
    double base = std::atan2(qy - py, qx - px);
    // Half a circle round the end, then half a circle round the start.
    for (int i = 0; i <= kArc; ++i) {
      double t = base - kPi / 2 + i * kPi / kArc;
      poly.push_back({qx + r * std::cos(t), qy + r * std::sin(t)});
    }
    for (int i = 0; i <= kArc; ++i) {
      double t = base + kPi / 2 + i * kPi / kArc;
      poly.push_back({px + r * std::cos(t), py + r * std::sin(t)});
    }
  }
  PolygonSpansF(poly.data(), int(poly.size()), WINDING, out, firstRow, lastRow);
}

namespace {

bool SpanBefore(const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; }

// Spans as shapes give them (row by row, each shape after the other) sorted by rows with one
// count of spans per row, then each row by its left ends: rows hold few spans, mostly in order
// already, where one sort of them all would compare every span log n times.
void SortSpans(std::vector<TSpan>& spans) {
  if (std::is_sorted(spans.begin(), spans.end(), SpanBefore)) return;
  int top = INT_MAX, bottom = INT_MIN;
  for (const TSpan& s : spans) {
    top = std::min(top, s.Y);
    bottom = std::max(bottom, s.Y);
  }
  const std::int64_t rows = std::int64_t(bottom) - top + 1;
  if (rows > 2 * std::int64_t(spans.size()) + 64) {
    // A few spans far apart: a table of rows would cost more than the sort.
    std::sort(spans.begin(), spans.end(), SpanBefore);
    return;
  }
  // Counting sort by row: end[r + 1] first counts row r, and prefix sums turn that count into the
  // start of row r + 1. Placing each span advances end[r] until it marks the end of row r, which
  // is also where the next row begins.
  std::vector<std::size_t> end(std::size_t(rows) + 1, 0);
  for (const TSpan& s : spans) ++end[std::size_t(s.Y - top) + 1];
  for (std::size_t r = 1; r < end.size(); ++r) end[r] += end[r - 1];
  std::vector<TSpan> sorted(spans.size());
  // Placement keeps the given order within a row, so rows already ordered by left end skip their
  // sort.
  for (const TSpan& s : spans) sorted[end[std::size_t(s.Y - top)]++] = s;
  const auto byLeft = [](const TSpan& a, const TSpan& b) { return a.X0 < b.X0; };
  for (std::size_t r = 0, begin = 0; r < std::size_t(rows); begin = end[r], ++r) {
    const auto first = sorted.begin() + std::ptrdiff_t(begin), last = sorted.begin() + std::ptrdiff_t(end[r]);
    if (!std::is_sorted(first, last, byLeft)) std::sort(first, last, byLeft);
  }
  spans.swap(sorted);
}

}  // namespace

void NormalizeSpans(std::vector<TSpan>& spans) {
  SortSpans(spans);
  std::size_t n = 0;
  // Spans of one row that overlap or touch are merged, and empty spans are dropped, compacting in
  // place: [2, 5), [5, 7), [9, 10) become [2, 7), [9, 10).
  for (const TSpan& s : spans) {
    if (s.X0 >= s.X1) continue;
    if (n > 0 && spans[n - 1].Y == s.Y && s.X0 <= spans[n - 1].X1) {
      spans[n - 1].X1 = std::max(spans[n - 1].X1, s.X1);
    } else {
      spans[n++] = s;
    }
  }
  spans.resize(n);
}
