// Arcs, pies and chords of the canvas, and poly-polygons. An arc is the part of the outline
// Ellipse draws that lies between two radials, so a whole arc is exactly that outline; pies
// and chords fill the part of the ellipse's inside between the radials or beyond the chord.
#include <algorithm>
#include <cmath>

#include "platform/graphics/CanvasPainter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The ellipse of a box (as EllipseRows sees it) and the sweep between two radials.
struct TArcGeometry {
  double Cx, Cy;  // centre, in pixel coordinates
  double A, B;    // half axes
  double Start;   // angle of the first radial, counter-clockwise on the screen from the x axis
  double Sweep;   // in (0, 2 pi]
  bool Full;

  TArcGeometry(const TRect& box, TPoint start, TPoint end) {
    Cx = (box.Left + box.Right - 1) / 2.0;
    Cy = (box.Top + box.Bottom - 1) / 2.0;
    A = box.Width() / 2.0;
    B = box.Height() / 2.0;
    Start = AngleOf(start.X, start.Y);
    Sweep = Wrap(AngleOf(end.X, end.Y) - Start);
    Full = Sweep == 0;
    if (Full) Sweep = 2 * kPi;
  }
  double AngleOf(double x, double y) const { return std::atan2(Cy - y, x - Cx); }
  static double Wrap(double a) {
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
  }
  bool Within(double x, double y) const { return Full || Wrap(AngleOf(x, y) - Start) <= Sweep; }
  // Where the radial at angle t meets the ellipse.
  TPointF OnEllipse(double t) const {
    const double c = std::cos(t), s = std::sin(t);
    const double d = std::hypot(B * c, A * s);
    const double r = d > 0 ? A * B / d : 0;
    return {Cx + r * c, Cy - r * s};
  }
  TPointF Radial(double t, double r) const { return {Cx + r * std::cos(t), Cy - r * std::sin(t)}; }
  // Points along the sweep, at most 4 degrees apart, through f(angle).
  template <class F>
  void Along(F&& f) const {
    const int steps = std::max(1, int(std::ceil(Sweep / (4 * kPi / 180))));
    for (int i = 0; i <= steps; ++i) f(Start + Sweep * i / steps);
  }
};

TPoint Rounded(TPointF p) { return {int(std::lround(p.X)), int(std::lround(p.Y)) }; }

// What a pie or chord encloses beyond the ellipse's edge: the sector between the radials, or
// everything on the arc's side of the chord, reaching well outside the ellipse so that the
// ellipse's own rows give the curved edge.
TRegion ClosedSide(const TArcGeometry& g, TCanvasPainter::TArcClose close) {
  const double far = 2 * std::max(g.A, g.B) + 4;
  std::vector<TPointF> poly;
  if (close == TCanvasPainter::TArcClose::Centre) {
    poly.push_back({g.Cx, g.Cy});
  } else {
    poly.push_back(g.OnEllipse(g.Start));
  }
  g.Along([&](double t) { poly.push_back(g.Radial(t, far)); });
  if (close == TCanvasPainter::TArcClose::Chord) poly.push_back(g.OnEllipse(g.Start + g.Sweep));
  std::vector<TSpan> spans;
  PolygonSpansF(poly.data(), int(poly.size()), WINDING, spans);
  return TRegion::FromSpans(std::move(spans));
}

}  // namespace

void TCanvasPainter::ArcShape(const TRect& r, TPoint start, TPoint end, TArcClose close) {
  if (r.Width() <= 0 || r.Height() <= 0 || view_.Empty()) return;
  const bool pen = PenVisible();
  const int width = canvas_.Pen()->Width();
  const TArcGeometry g(r, start, end);
  if (close != TArcClose::None && BrushVisible()) {
    // The inside Ellipse fills for the same pen, cut to the closed side.
    std::vector<TSpan> inside, outline;
    if (!pen) {
      ConvexSpans(EllipseRows(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1)), inside);
    } else if (width <= 1) {
      ConvexOutline(EllipseRows(r), outline, inside);
    } else {
      TRect inner = r;
      const int shrink = width - (canvas_.Pen()->Style() == psInsideFrame ? 0 : (width - 1) / 2);
      InflateRect(inner, -shrink, -shrink);
      if (inner.Width() > 0 && inner.Height() > 0) ConvexSpans(EllipseRows(inner), inside);
    }
    TRegion area = TRegion::FromSpans(std::move(inside));
    if (!g.Full || close == TArcClose::Chord) area = TRegion::Combine(area, ClosedSide(g, close), RGN_AND);
    FillRegion(area, BrushFill(true));
  }
  if (!pen) return;
  const TPoint from = Rounded(g.OnEllipse(g.Start)), to = Rounded(g.OnEllipse(g.Start + g.Sweep));
  const TPoint centre = Rounded({g.Cx, g.Cy});
  if (width > 1) {
    // The ring Ellipse draws for this pen, cut to the sector; the closing lines are pen lines.
    const bool insideFrame = canvas_.Pen()->Style() == psInsideFrame;
    const int grow = insideFrame ? 0 : (width - 1) / 2;
    TRect outer = r, inner = r;
    InflateRect(outer, grow, grow);
    InflateRect(inner, -(width - grow), -(width - grow));
    std::vector<TSpan> spans;
    ConvexSpans(EllipseRows(outer), spans);
    TRegion ring = TRegion::FromSpans(spans);
    spans.clear();
    if (inner.Width() > 0 && inner.Height() > 0) ConvexSpans(EllipseRows(inner), spans);
    ring = TRegion::Combine(ring, TRegion::FromSpans(std::move(spans)), RGN_DIFF);
    if (!g.Full) ring = TRegion::Combine(ring, ClosedSide(g, TArcClose::Centre), RGN_AND);
    FillRegion(ring, PenFill());
    if (close == TArcClose::Centre) {
      PolyOutline({from, centre, to}, false);
    } else if (close == TArcClose::Chord && !g.Full) {
      PolyOutline({from, to}, false);
    }
    return;
  }
  // The outline pixels of Ellipse that lie on the sweep.
  std::vector<TSpan> outline, inside, arc;
  ConvexOutline(EllipseRows(r), outline, inside);
  for (const TSpan& s : outline) {
    for (int x = s.X0; x < s.X1; ++x) {
      if (!g.Within(x, s.Y)) continue;
      if (!arc.empty() && arc.back().Y == s.Y && arc.back().X1 == x) {
        ++arc.back().X1;
      } else {
        arc.push_back({s.Y, x, x + 1});
      }
    }
  }
  FillSpans(arc, PenFill());
  int counter = 0;
  if (close == TArcClose::Centre) {
    Line(centre, from, counter);
    if (!g.Full) Line(centre, to, counter);
  } else if (close == TArcClose::Chord && !g.Full) {
    Line(from, to, counter);
  }
}

void TCanvas::ArcShape(TArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Changing();
  TCanvasPainter painter(*this);
  const TRect r = ToBitmap(Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)));
  const TCanvasPainter::TArcClose close = kind == TArcKind::Pie     ? TCanvasPainter::TArcClose::Centre
                                          : kind == TArcKind::Chord ? TCanvasPainter::TArcClose::Chord
                                                                    : TCanvasPainter::TArcClose::None;
  painter.ArcShape(r, ToBitmap(TPoint{x3, y3}), ToBitmap(TPoint{x4, y4}), close);
  Changed();
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcShape(TArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcShape(TArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  ArcShape(TArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts) {
  // Counts beyond the points given are cut to what is there.
  std::vector<int> rings;
  std::size_t used = 0;
  for (int n : counts) {
    if (n < 0 || std::size_t(n) > points.size() - used) break;
    rings.push_back(n);
    used += std::size_t(n);
  }
  if (rings.empty()) return;
  Changing();
  TCanvasPainter painter(*this);
  std::vector<TPoint> pts;
  pts.reserve(used);
  for (std::size_t i = 0; i < used; ++i) pts.push_back(ToBitmap(points[i]));
  if (painter.BrushVisible()) {
    std::vector<TSpan> spans;
    const TRect box = painter.Clip().Bounds();
    PolyPolygonSpans(pts.data(), rings.data(), int(rings.size()), state_.PolyFillMode, spans, box.Top, box.Bottom);
    painter.FillSpans(spans, painter.BrushFill(true));
  }
  std::size_t at = 0;
  for (int n : rings) {
    if (n >= 2) painter.PolyOutline(std::vector<TPoint>(pts.begin() + long(at), pts.begin() + long(at + n)), true);
    at += std::size_t(n);
  }
  Changed();
}
