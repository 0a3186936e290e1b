/*
 * Strokes a flattened path onto a cairo context with a pen's colour, width, dash pattern, join and
 * miter limit, then adds the pen's caps. Cairo draws butt ends unless both caps are square or both
 * round and there are no dashes. Otherwise each open figure's ends are recorded with their
 * outgoing directions, and arrow ends are pulled back by the arrow length. All figures are stroked
 * in one pass, then the cap shapes are filled together. StrokeMargin gives callers the reach
 * beyond the outline.
 */
#include "platform/gdiplus/GPStroke.h"

#include "platform/gdiplus/GPCairo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdiplus_detail {
namespace {

constexpr double kMaxWidth = 1e5;

struct TVec {
  double X, Y;
};

// Widths above kMaxWidth are capped, and a width of 0 becomes 1.
double PenWidth(const TGPPen& pen) {
  // Thinner pens draw one pixel wide.
  return std::clamp(double(pen.GetWidth()), 1.0, kMaxWidth);
}

// The arrow anchor is two pen widths long and two wide, its tip on the end point.
double ArrowLength(double width) { return 2 * width; }

// Unit direction in which the polyline leaves through its last point.
bool EndDirection(const std::vector<TGPPointF>& pts, TVec& dir) {
  // Walks back from the last point to the nearest point more than 1e-6 away, so repeated end
  // points do not spoil the direction. Returns false if all points coincide.
  const TGPPointF& end = pts.back();
  for (std::size_t i = pts.size() - 1; i-- > 0;) {
    double dx = end.X - pts[i].X, dy = end.Y - pts[i].Y, len = std::hypot(dx, dy);
    if (len > 1e-6) {
      dir = {dx / len, dy / len};
      return true;
    }
  }
  return false;
}

// Shortens the polyline by `length` at its last point.
void TrimEnd(std::vector<TGPPointF>& pts, double length) {
  // Example: points (0,0),(10,0) and length 4 give seg 10 > 4, t = 0.6 and a new end at (6,0).
  // Segments shorter than the remaining length are dropped whole, and a single point is left if
  // the length exceeds the polyline.
  while (pts.size() >= 2 && length > 0) {
    TGPPointF& b = pts.back();
    const TGPPointF& a = pts[pts.size() - 2];
    double seg = std::hypot(b.X - a.X, b.Y - a.Y);
    if (seg > length) {
      double t = (seg - length) / seg;
      b = {float(a.X + (b.X - a.X) * t), float(a.Y + (b.Y - a.Y) * t)};
      return;
    }
    length -= seg;
    pts.pop_back();
  }
}

// Adds one closed sub-path through the points in order.
void Polygon(cairo_t* cr, std::initializer_list<TVec> pts) {
  bool first = true;
  for (const TVec& p : pts) {
    if (first) cairo_move_to(cr, p.X, p.Y);
    else cairo_line_to(cr, p.X, p.Y);
    first = false;
  }
  cairo_close_path(cr);
}

// Adds the cap shape at end point e leaving in direction d.
void AddCap(cairo_t* cr, TLineCap cap, TVec e, TVec d, double w) {
  // n is d turned a quarter. at(along, across) gives the point that far along d and across along n
  // from e, passed through Coord.
  TVec n{-d.Y, d.X};
  double h = w / 2;
  auto at = [&](double along, double across) {
    return TVec{Coord(e.X + d.X * along + n.X * across), Coord(e.Y + d.Y * along + n.Y * across)};
  };
  switch (cap) {
    // Square and triangle caps extend half a width past the end, where the stroke itself ends
    // flat.
    case LineCapSquare: Polygon(cr, {at(0, h), at(h, h), at(h, -h), at(0, -h)}); break;
    case LineCapRound:
      cairo_new_sub_path(cr);
      // A full circle of half a width centred on the end; the half inside the stroke simply
      // overlaps it.
      cairo_arc(cr, Coord(e.X), Coord(e.Y), h, 0, 2 * std::numbers::pi);
      break;
    case LineCapTriangle: Polygon(cr, {at(0, h), at(h, 0), at(0, -h)}); break;
    // The anchors are centred on the end and reach one full width from it: a 2w square, a circle
    // of radius w and a diamond. The arrow's base sits 2w behind e and is 2w wide.
    case LineCapSquareAnchor: Polygon(cr, {at(-w, w), at(w, w), at(w, -w), at(-w, -w)}); break;
    case LineCapRoundAnchor:
      cairo_new_sub_path(cr);
      cairo_arc(cr, Coord(e.X), Coord(e.Y), w, 0, 2 * std::numbers::pi);
      break;
    case LineCapDiamondAnchor: Polygon(cr, {at(-w, 0), at(0, w), at(w, 0), at(0, -w)}); break;
    case LineCapArrowAnchor: Polygon(cr, {at(0, 0), at(-ArrowLength(w), w), at(-ArrowLength(w), -w)}); break;
    // Flat and NoAnchor add nothing.
    default: break;
  }
}

cairo_line_join_t Join(TLineJoin join) {
  switch (join) {
    case LineJoinBevel: return CAIRO_LINE_JOIN_BEVEL;
    case LineJoinRound: return CAIRO_LINE_JOIN_ROUND;
    // Miter and MiterClipped both map to cairo's miter join.
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

}  // namespace

double StrokeMargin(const TGPPen& pen) {
  double w = PenWidth(pen);
  // Takes the larger of half the widest miter and two widths for anchor caps, plus 2; for width 4
  // and limit 10 that is max(20, 8) + 2 = 22.
  return std::max(w * std::max(1.0f, pen.GetMiterLimit()) / 2, 2 * w) + 2;
}

void StrokePath(cairo_t* cr, const TGPPen& pen, const TGPGraphicsPath& path) {
  const double w = PenWidth(pen);
  const ARGB c = pen.Color();
  // The colour is given unpremultiplied; cairo premultiplies when painting into the ARGB32
  // surface.
  cairo_set_source_rgba(cr, GetRed(c) / 255.0, GetGreen(c) / 255.0, GetBlue(c) / 255.0, GetAlpha(c) / 255.0);
  cairo_set_line_width(cr, w);
  cairo_set_line_join(cr, Join(pen.GetLineJoin()));
  cairo_set_miter_limit(cr, std::max(1.0f, pen.GetMiterLimit()));
  std::vector<double> dashes;
  // Pattern entries are in pen widths, so Dash at width 2 becomes 6 on, 2 off. An empty pattern
  // turns dashing off.
  for (float d : pen.DashPattern()) dashes.push_back(d * w);
  cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);

  const TLineCap startCap = pen.GetStartCap(), endCap = pen.GetEndCap();
  // Cairo draws square and round caps itself when both ends share them and
  // there are no dashes to cap; every other cap is added as a shape.
  auto plain = [](TLineCap cap) { return cap == LineCapFlat || cap == LineCapNoAnchor; };
  cairo_line_cap_t lineCap = CAIRO_LINE_CAP_BUTT;
  bool ownCaps = !(plain(startCap) && plain(endCap));
  // Cairo's own caps would also end every dash, so they are used only without dashes and when both
  // ends agree.
  if (startCap == endCap && dashes.empty() && (startCap == LineCapSquare || startCap == LineCapRound)) {
    lineCap = startCap == LineCapSquare ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND;
    ownCaps = false;
  }
  cairo_set_line_cap(cr, lineCap);

  struct TCapAt {
    TLineCap Cap;
    TVec End, Dir;
  };
  std::vector<TCapAt> caps;
  cairo_new_path(cr);
  for (TGPPolyline& line : path.Flatten()) {
    std::vector<TGPPointF>& pts = line.Points;
    // Figures with fewer than two points draw nothing and get no caps.
    if (pts.size() < 2) continue;
    if (!line.Closed && ownCaps) {
      TVec endDir, startDir;
      // Running EndDirection on the reversed points gives the direction the figure leaves through
      // its first point.
      std::vector<TGPPointF> reversed(pts.rbegin(), pts.rend());
      bool hasEnd = EndDirection(pts, endDir), hasStart = EndDirection(reversed, startDir);
      TVec end{pts.back().X, pts.back().Y}, start{pts.front().X, pts.front().Y};
      if (hasEnd) caps.push_back({endCap, end, endDir});
      if (hasStart) caps.push_back({startCap, start, startDir});
      // Caps are recorded at the original ends before the stroke is shortened. The shortening
      // keeps the stroke's square end inside the arrowhead, which narrows to its tip at the end
      // point.
      if (hasEnd && endCap == LineCapArrowAnchor) TrimEnd(pts, ArrowLength(w));
      if (hasStart && startCap == LineCapArrowAnchor) {
        // TrimEnd only cuts at the last point, so the start is trimmed by reversing, trimming and
        // reversing back.
        std::reverse(pts.begin(), pts.end());
        TrimEnd(pts, ArrowLength(w));
        std::reverse(pts.begin(), pts.end());
      }
    }
    cairo_move_to(cr, Coord(pts[0].X), Coord(pts[0].Y));
    for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, Coord(pts[i].X), Coord(pts[i].Y));
    if (line.Closed) cairo_close_path(cr);
  }
  cairo_stroke(cr);
  // cairo_stroke cleared the path, so the caps form a new path of their own.
  for (const TCapAt& cap : caps) AddCap(cr, cap.Cap, cap.End, cap.Dir, w);
  // Winding fill keeps overlapping cap shapes solid, where even-odd would let them cancel.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

}  // namespace gdiplus_detail
