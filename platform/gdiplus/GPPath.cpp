/*
 * Builds GDI+ paths as parallel arrays of points and type bytes, and turns them back into
 * polylines. Each Add method validates its input, then goes through JoinOrStart, which either
 * starts a figure or links to the open one, and AppendBezier, which stores three points per cubic;
 * arcs and cardinal splines are first converted into cubics. figureOpen_ is the state that decides
 * joining: StartFigure, CloseFigure and the closed shapes clear it. Flatten subdivides each cubic
 * until it lies within kFlatness of its chord, and GetBounds measures that result.
 */
#include "platform/gdiplus/GPPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gdiplus/GPPen.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The greatest distance, in path units, allowed between a control point and its chord.
constexpr float kFlatness = 0.1f;

TGPPointF Lerp(const TGPPointF& a, const TGPPointF& b, float t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

// Perpendicular distance from p to the line through a and b; a degenerate line falls back to the
// distance to a.
float DistanceToLine(const TGPPointF& p, const TGPPointF& a, const TGPPointF& b) {
  double dx = b.X - a.X, dy = b.Y - a.Y;
  double len = std::hypot(dx, dy);
  if (len < 1e-9) return float(std::hypot(p.X - a.X, p.Y - a.Y));
  return float(std::fabs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / len);
}

// Halves the curve at its midpoint by de Casteljau until both control points lie within kFlatness
// of the chord or 16 levels deep, which caps one curve at 65536 segments. Sources maps the curve
// parameter onto the three path segments the curve spans as source + 3 * t, so the end point gets
// source + 3 and the midpoint source + 1.5.
void FlattenBezier(TGPPolyline& out, const TGPPointF& p0, const TGPPointF& p1, const TGPPointF& p2,
                   const TGPPointF& p3, float source, float t0, float t1, int depth) {
  if (depth >= 16 || (DistanceToLine(p1, p0, p3) <= kFlatness && DistanceToLine(p2, p0, p3) <= kFlatness)) {
    out.Points.push_back(p3);
    out.Sources.push_back(source + 3 * t1);
    return;
  }
  TGPPointF a = Lerp(p0, p1, 0.5f), b = Lerp(p1, p2, 0.5f), c = Lerp(p2, p3, 0.5f);
  TGPPointF d = Lerp(a, b, 0.5f), e = Lerp(b, c, 0.5f), m = Lerp(d, e, 0.5f);
  float tm = (t0 + t1) / 2;
  FlattenBezier(out, p0, a, d, m, source, t0, tm, depth + 1);
  FlattenBezier(out, m, e, c, p3, source, tm, t1, depth + 1);
}

bool Finite(float v) { return std::isfinite(v); }

template <class P>
std::vector<TGPPointF> ToF(const P* points, int count) {
  std::vector<TGPPointF> out;
  for (int i = 0; i < count; ++i) out.push_back({float(points[i].X), float(points[i].Y)});
  return out;
}

}  // namespace

TStatus TGPGraphicsPath::Reset() {
  points_.clear();
  types_.clear();
  figureOpen_ = false;
  fillMode_ = FillModeAlternate;
  return Status(Ok);
}

TStatus TGPGraphicsPath::SetFillMode(TFillMode mode) {
  if (mode != FillModeAlternate && mode != FillModeWinding) return Status(InvalidParameter);
  fillMode_ = mode;
  return Status(Ok);
}

TStatus TGPGraphicsPath::StartFigure() {
  figureOpen_ = false;
  return Status(Ok);
}

TStatus TGPGraphicsPath::CloseFigure() {
  if (!types_.empty()) types_.back() |= PathPointTypeCloseSubpath;
  figureOpen_ = false;
  return Status(Ok);
}

// Marks the last point of every figure, found as the point before a Start or the final point.
TStatus TGPGraphicsPath::CloseAllFigures() {
  for (std::size_t i = 0; i < types_.size(); ++i)
    if (i + 1 == types_.size() || (types_[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart)
      types_[i] |= PathPointTypeCloseSubpath;
  figureOpen_ = false;
  return Status(Ok);
}

// A point equal to the open figure's last one is not added again, so consecutive parts that meet
// add no zero-length line.
void TGPGraphicsPath::JoinOrStart(const TGPPointF& p) {
  if (!figureOpen_ || points_.empty()) {
    points_.push_back(p);
    types_.push_back(PathPointTypeStart);
    figureOpen_ = true;
  } else if (!(points_.back() == p)) {
    points_.push_back(p);
    types_.push_back(PathPointTypeLine);
  }
}

void TGPGraphicsPath::AppendBezier(const TGPPointF& c1, const TGPPointF& c2, const TGPPointF& end) {
  for (const TGPPointF& p : {c1, c2, end}) {
    points_.push_back(p);
    types_.push_back(PathPointTypeBezier);
  }
}

TStatus TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2)) return Status(InvalidParameter);
  JoinOrStart({x1, y1});
  // The end point is always appended, even when it equals the start.
  points_.push_back({x2, y2});
  types_.push_back(PathPointTypeLine);
  return Status(Ok);
}

TStatus TGPGraphicsPath::AddLines(const TGPPointF* points, int count) {
  if (!points || count < 1) return Status(InvalidParameter);
  JoinOrStart(points[0]);
  for (int i = 1; i < count; ++i) {
    points_.push_back(points[i]);
    types_.push_back(PathPointTypeLine);
  }
  return Status(Ok);
}

TStatus TGPGraphicsPath::AddLines(const TGPPoint* points, int count) {
  if (!points || count < 1) return Status(InvalidParameter);
  std::vector<TGPPointF> f = ToF(points, count);
  return AddLines(f.data(), count);
}

TStatus TGPGraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
  if (!(width > 0) || !(height > 0) || !Finite(x) || !Finite(y) || !Finite(width) || !Finite(height) ||
      !Finite(startAngle) || !Finite(sweepAngle))
    return Status(InvalidParameter);
  // a and b are the semi-axes, cx and cy the centre.
  double a = width / 2.0, b = height / 2.0, cx = x + a, cy = y + b;
  double sweep = std::clamp(double(sweepAngle), -360.0, 360.0) * kPi / 180;
  double t0 = std::fmod(double(startAngle), 360.0) * kPi / 180;
  // Angles point at the ellipse as a ray from its centre; curves are drawn by
  // the ellipse's own parameter.
  auto param = [&](double angle) { return std::atan2(a * std::sin(angle), b * std::cos(angle)); };
  // A ray at angle θ meets the ellipse at parameter atan2(a sin θ, b cos θ); on a circle the two
  // are equal.
  double p0 = param(t0);
  // A difference of two atan2 values is known only up to whole turns, so it is moved by 2π until
  // within π of the requested sweep, keeping its direction: a 360° sweep gives 0, then 2π.
  double d = param(t0 + sweep) - p0;
  while (d - sweep > kPi) d -= 2 * kPi;
  while (sweep - d > kPi) d += 2 * kPi;
  auto at = [&](double t) { return TGPPointF{float(cx + a * std::cos(t)), float(cy + b * std::sin(t))}; };
  JoinOrStart(at(p0));
  // At most a quarter turn per cubic: on a circle 360° gives 4 and 100° gives 2; the epsilon keeps
  // an exact 90° at 1.
  int n = std::max(1, int(std::ceil(std::fabs(d) / (kPi / 2) - 1e-9)));
  double step = d / n;
  // The usual control distance for a cubic approximating a circular arc of angle step, scaled by a
  // and b below.
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < n; ++i) {
    double s = p0 + step * i, e = s + step;
    TGPPointF c1{float(cx + a * (std::cos(s) - k * std::sin(s))), float(cy + b * (std::sin(s) + k * std::cos(s)))};
    TGPPointF c2{float(cx + a * (std::cos(e) + k * std::sin(e))), float(cy + b * (std::sin(e) - k * std::cos(e)))};
    // A zero sweep leaves only the joined start point, with no curves.
    if (d != 0) AppendBezier(c1, c2, at(e));
  }
  return Status(Ok);
}

TStatus TGPGraphicsPath::AddBezier(const TGPPointF& p1, const TGPPointF& p2, const TGPPointF& p3,
                                   const TGPPointF& p4) {
  for (const TGPPointF& p : {p1, p2, p3, p4})
    if (!Finite(p.X) || !Finite(p.Y)) return Status(InvalidParameter);
  JoinOrStart(p1);
  AppendBezier(p2, p3, p4);
  return Status(Ok);
}

TStatus TGPGraphicsPath::AddBeziers(const TGPPointF* points, int count) {
  // A start point plus three per curve: 4, 7, 10 points and so on.
  if (!points || count < 4 || (count - 1) % 3 != 0) return Status(InvalidParameter);
  JoinOrStart(points[0]);
  for (int i = 1; i + 2 < count; i += 3) AppendBezier(points[i], points[i + 1], points[i + 2]);
  return Status(Ok);
}

void TGPGraphicsPath::AddSpline(const std::vector<TGPPointF>& pts, float tension, bool closed) {
  // Cardinal spline: the tangent at a point is tension times the chord of its
  // neighbours; a Bézier control point lies a third of it away.
  const int n = int(pts.size());
  // Negative tensions count as 0; tension 0.5 puts control points a sixth of the neighbour chord
  // away.
  const float f = std::max(0.0f, tension) / 3.0f;
  auto point = [&](int i) {
    // A closed spline wraps its neighbours around; an open one repeats its end points, so the end
    // tangents use the nearest chord.
    if (closed) return pts[std::size_t((i % n + n) % n)];
    return pts[std::size_t(std::clamp(i, 0, n - 1))];
  };
  JoinOrStart(pts[0]);
  // A closed spline adds one more segment, from the last point back to the first.
  int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    TGPPointF p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    TGPPointF c1{p1.X + f * (p2.X - p0.X), p1.Y + f * (p2.Y - p0.Y)};
    TGPPointF c2{p2.X - f * (p3.X - p1.X), p2.Y - f * (p3.Y - p1.Y)};
    AppendBezier(c1, c2, p2);
  }
}

TStatus TGPGraphicsPath::AddCurve(const TGPPointF* points, int count, float tension) {
  if (!points || count < 2 || !Finite(tension)) return Status(InvalidParameter);
  AddSpline(std::vector<TGPPointF>(points, points + count), tension, false);
  return Status(Ok);
}

TStatus TGPGraphicsPath::AddCurve(const TGPPoint* points, int count, float tension) {
  if (!points || count < 2) return Status(InvalidParameter);
  std::vector<TGPPointF> f = ToF(points, count);
  return AddCurve(f.data(), count, tension);
}

TStatus TGPGraphicsPath::AddClosedCurve(const TGPPointF* points, int count, float tension) {
  if (!points || count < 3 || !Finite(tension)) return Status(InvalidParameter);
  // Clears figureOpen_ so the curve starts its own figure instead of joining the open one.
  StartFigure();
  AddSpline(std::vector<TGPPointF>(points, points + count), tension, true);
  return CloseFigure();
}

TStatus TGPGraphicsPath::AddClosedCurve(const TGPPoint* points, int count, float tension) {
  if (!points || count < 3) return Status(InvalidParameter);
  std::vector<TGPPointF> f = ToF(points, count);
  return AddClosedCurve(f.data(), count, tension);
}

TStatus TGPGraphicsPath::AddEllipse(float x, float y, float width, float height) {
  // An empty but finite size adds nothing and reports Ok; a non-finite one is InvalidParameter.
  if (!(width > 0) || !(height > 0)) return Status(Finite(width) && Finite(height) ? Ok : InvalidParameter);
  StartFigure();
  TStatus s = AddArc(x, y, width, height, 0, 360);
  CloseFigure();
  return Status(s);
}

TStatus TGPGraphicsPath::AddRectangle(const TGPRectF& r) {
  if (!Finite(r.X) || !Finite(r.Y) || !Finite(r.Width) || !Finite(r.Height)) return Status(InvalidParameter);
  // A zero side adds no figure; negative sizes still add their corners.
  if (r.Width == 0 || r.Height == 0) return Status(Ok);
  TGPPointF corners[4] = {{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
  return AddPolygon(corners, 4);
}

TStatus TGPGraphicsPath::AddPolygon(const TGPPointF* points, int count) {
  if (!points || count < 3) return Status(InvalidParameter);
  for (int i = 0; i < count; ++i)
    if (!Finite(points[i].X) || !Finite(points[i].Y)) return Status(InvalidParameter);
  StartFigure();
  AddLines(points, count);
  return CloseFigure();
}

TStatus TGPGraphicsPath::AddPolygon(const TGPPoint* points, int count) {
  if (!points || count < 3) return Status(InvalidParameter);
  std::vector<TGPPointF> f = ToF(points, count);
  return AddPolygon(f.data(), count);
}

std::vector<TGPPolyline> TGPGraphicsPath::Flatten() const {
  std::vector<TGPPolyline> out;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    std::uint8_t type = types_[i] & PathPointTypePathTypeMask;
    // A Start point, or a path that begins without one, opens a new polyline with its own index as
    // source.
    if (type == PathPointTypeStart || out.empty()) {
      out.push_back({{points_[i]}, {float(i)}, false});
    } else if (type == PathPointTypeBezier && i + 2 < points_.size()) {
      TGPPointF start = out.back().Points.back();
      FlattenBezier(out.back(), start, points_[i], points_[i + 1], points_[i + 2], float(i - 1), 0, 1, 0);
      i += 2;
    } else {
      out.back().Points.push_back(points_[i]);
      out.back().Sources.push_back(float(i));
    }
    // Checked after a curve's skip, so the close flag read is that of the curve's end point.
    if (types_[i] & PathPointTypeCloseSubpath) out.back().Closed = true;
  }
  return out;
}

TStatus TGPGraphicsPath::GetBounds(TGPRectF* bounds, const TGPPen* pen) const {
  if (!bounds) return Status(InvalidParameter);
  *bounds = {};
  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const TGPPolyline& line : Flatten())
    for (const TGPPointF& p : line.Points) {
      minX = std::min(minX, p.X);
      minY = std::min(minY, p.Y);
      maxX = std::max(maxX, p.X);
      maxY = std::max(maxY, p.Y);
    }
  if (minX > maxX) return Status(Ok);
  // A pen grows each side by half its width, and by at least 0.5.
  float grow = pen ? std::max(1.0f, pen->GetWidth()) / 2 : 0;
  *bounds = {minX - grow, minY - grow, maxX - minX + 2 * grow, maxY - minY + 2 * grow};
  return Status(Ok);
}

TStatus TGPGraphicsPath::GetPathPoints(TGPPointF* points, int count) const {
  // A null buffer is also reported as InsufficientBuffer.
  if (!points || count < int(points_.size())) return Status(InsufficientBuffer);
  std::copy(points_.begin(), points_.end(), points);
  return Status(Ok);
}

TStatus TGPGraphicsPath::GetPathTypes(std::uint8_t* types, int count) const {
  if (!types || count < int(types_.size())) return Status(InsufficientBuffer);
  std::copy(types_.begin(), types_.end(), types);
  return Status(Ok);
}
