// Filling the mask with polygons.
#include <algorithm>
#include <vector>

#include "engine/bitmap/Mask.h"

namespace {

struct TEdge {
  Integer top;     // first row covered
  Integer bottom;  // first row not covered
  Integer x;       // x at the top row
  Int64 dx;
  Int64 dy;
  // x at a row: the exact position truncated toward zero, as an integer stepping with an
  // error term reaches it.
  Int64 At(Integer row) const { return x + Int64(static_cast<__int128>(row - Int64(top)) * dx / dy); }
};

}  // namespace

Integer TMXORVMask::FillPolygon(Integer Value, const TPoint* Points, Integer Count) {
  if (Value != 0) {
    for (Integer i = 0; i < Count; ++i) {
      x1_ = IMin(x1_, Points[i].X);
      y1_ = IMin(y1_, Points[i].Y);
      if (Points[i].X > x2_) x2_ = Points[i].X - 1;
      if (Points[i].Y > y2_) y2_ = Points[i].Y - 1;
    }
    ClampBox();
  }
  std::vector<TEdge> edges;
  Integer top = MaxInt, bottom = -MaxInt - 1;
  for (Integer i = 0; i < Count; ++i) {
    TPoint a = Points[i], b = Points[(i + 1) % Count];
    if (a.Y == b.Y) continue;
    if (b.Y < a.Y) std::swap(a, b);
    edges.push_back(TEdge{a.Y, b.Y, a.X, Int64(b.X) - a.X, Int64(b.Y) - a.Y});
    top = IMin(top, a.Y);
    bottom = IMax(bottom, b.Y);
  }
  Integer written = 0;
  std::vector<std::pair<Int64, const TEdge*>> active;
  for (Integer row = IMax(top, 0); row < IMin(bottom, height_); ++row) {
    active.clear();
    for (const TEdge& e : edges)
      if (e.top <= row && row < e.bottom) active.emplace_back(e.At(row), &e);
    std::sort(active.begin(), active.end(), [](const auto& p, const auto& q) {
      if (p.first != q.first) return p.first < q.first;
      return static_cast<__int128>(p.second->dx) * q.second->dy < static_cast<__int128>(q.second->dx) * p.second->dy;
    });
    for (std::size_t i = 0; i + 1 < active.size(); i += 2) {
      const Int64 from = std::max<Int64>(active[i].first, -1);
      const Int64 to = std::min<Int64>(active[i + 1].first - 1, width_);
      if (to >= from) written += SetRowSpan(Value, Integer(from), row, Integer(to));
    }
  }
  return written;
}

void TMXORVMask::FillPolygons(Integer Value, const TPoint* Points, Integer Count) {
  Integer start = 0;
  for (Integer i = 0; i <= Count; ++i) {
    if (i < Count && Points[i].X != MaskPolygonSeparator) continue;
    if (i > start) {
      // A polygon that covers no pixel leaves the box as the others made it.
      const Integer bx1 = x1_, by1 = y1_, bx2 = x2_, by2 = y2_;
      if (FillPolygon(Value, Points + start, i - start) == 0) {
        x1_ = bx1;
        y1_ = by1;
        x2_ = bx2;
        y2_ = by2;
      }
    }
    start = i + 1;
  }
  UpdateFullFlag();
}
