/*
 * Rounds metafile coordinates into an int range the rasterizer can take, and cuts segments and
 * closed rings to an axis-aligned box. ClipSegment narrows a parameter interval [t0, t1] one side
 * at a time and then moves both ends onto it. ClipRing passes the ring through the four sides in
 * turn, each pass feeding the next, so the result is cut to all four.
 */
#include "platform/graphics/MetafileGeometry.h"

#include <algorithm>
#include <cmath>

int MetafileRound(double v) {
  // A NaN is the only value unequal to itself; it becomes 0 instead of reaching lround, whose
  // result for NaN is unspecified.
  if (!(v == v)) return 0;
  // Clamping first keeps the rounded long inside int, e.g. 1e12 becomes 268435456.
  return int(std::lround(std::clamp(v, -kMetafileFar, kMetafileFar)));
}

TPoint MetafileRound(TPointF p) { return {MetafileRound(p.X), MetafileRound(p.Y)}; }

bool ClipSegment(TPointF& a, TPointF& b, const TRect& box) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  double t0 = 0, t1 = 1;
  // Each side: p t <= q keeps the point inside.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - box.Left, box.Right - a.X, a.Y - box.Top, box.Bottom - a.Y};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this side is either wholly outside it (q < 0, rejected) or never
    // crosses it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    // For a=(-10,5), b=(10,5) and Left 0: p = -20, q = -10, t = 0.5; p < 0 means the segment
    // enters here, so t0 becomes 0.5 and a later moves to (0,5).
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  // a is overwritten before b is worked out, so both ends are taken from the saved start.
  const TPointF from = a;
  a = {from.X + t0 * dx, from.Y + t0 * dy};
  b = {from.X + t1 * dx, from.Y + t1 * dy};
  return true;
}

std::vector<TPointF> ClipRing(const std::vector<TPointF>& ring, const TRect& box) {
  std::vector<TPointF> out = ring, in;
  // The four sides: which coordinate, the limit, and whether inside is below it.
  const struct {
    bool X;
    double Limit;
    bool Below;
  } sides[] = {{true, double(box.Left), false}, {true, double(box.Right), true},
               {false, double(box.Top), false}, {false, double(box.Bottom), true}};
  for (const auto& side : sides) {
    in.swap(out);
    out.clear();
    auto inside = [&](TPointF p) {
      const double v = side.X ? p.X : p.Y;
      return side.Below ? v <= side.Limit : v >= side.Limit;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
      // At i = 0 the previous point wraps to the last one, so the closing edge is cut too.
      const TPointF cur = in[i], prev = in[(i + in.size() - 1) % in.size()];
      const bool curIn = inside(cur), prevIn = inside(prev);
      if (curIn != prevIn) {
        const double pv = side.X ? prev.X : prev.Y, cv = side.X ? cur.X : cur.Y;
        const double t = (side.Limit - pv) / (cv - pv);
        const TPointF cut{prev.X + t * (cur.X - prev.X), prev.Y + t * (cur.Y - prev.Y)};
        // The crossing's coordinate is set exactly onto the limit so that rounding in t leaves no
        // point a hair outside the side.
        out.push_back(side.X ? TPointF{side.Limit, cut.Y} : TPointF{cut.X, side.Limit});
      }
      if (curIn) out.push_back(cur);
    }
  }
  return out;
}
