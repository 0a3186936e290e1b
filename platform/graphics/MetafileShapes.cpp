// The player's lines, shapes and paths. Inside a wide margin around the canvas's clip they go
// to the canvas's own primitives, pixel for pixel; what reaches beyond the margin (a transform
// that blows a picture up, or a hostile record) is cut to it first, so that the rasterizer
// never walks rows and pixels far outside what shows.
#include <algorithm>
#include <cmath>
#include <span>

#include "platform/graphics/MetafileGeometry.h"
#include "platform/graphics/MetafilePlayer.h"

namespace {

// Beyond the clip by more than half the widest pen: what lies out there never shows.
constexpr int kMargin = 1 << 12;

// Edges count as inside, so a point lying exactly on Bound still goes to the canvas's primitive
// unchanged.
bool Inside(TPointF p, const TRect& box) {
  return p.X >= box.Left && p.X <= box.Right && p.Y >= box.Top && p.Y <= box.Bottom;
}

bool AllInside(const std::vector<TPointF>& points, const TRect& box) {
  return std::all_of(points.begin(), points.end(), [&](TPointF p) { return Inside(p, box); });
}

// Every drawing path (polyline, polygon, clip path) snaps device points through MetafileRound, so
// all of them round the same way.
std::vector<TPoint> Rounded(const std::vector<TPointF>& points) {
  std::vector<TPoint> out;
  out.reserve(points.size());
  for (TPointF p : points) out.push_back(MetafileRound(p));
  return out;
}

}  // namespace

// Worked out afresh on each call from the canvas's current clip, so a clip change between two
// calls also moves the bound.
TRect TMetafilePlayer::Bound() const {
  TRect r = canvas_.ClipRect();
  InflateRect(r, kMargin, kMargin);
  return r;
}

// Transform is read once per call, so every point of one call uses the mapping the state has at
// that moment.
std::vector<TPointF> TMetafilePlayer::DevicePoints(const std::vector<TPointF>& logical) const {
  const TAffine t = Transform();
  std::vector<TPointF> out;
  out.reserve(logical.size());
  for (TPointF p : logical) out.push_back(t.Apply(p));
  return out;
}

// Fewer than two points draw nothing. When every point lies in Bound, the figure goes to the
// canvas as one polyline and keeps its joins. Otherwise each segment is cut to Bound on its own
// and drawn with MoveTo/LineTo, and a segment wholly outside is dropped.
void TMetafilePlayer::StrokeDevice(const std::vector<TPointF>& points, bool closed) {
  if (points.size() < 2) return;
  const TRect bound = Bound();
  if (AllInside(points, bound)) {
    std::vector<TPoint> line = Rounded(points);
    // A closed figure repeats its first point so that the canvas draws the closing side.
    if (closed) line.push_back(line.front());
    canvas_.Polyline(line);
    return;
  }
  // A closed figure has as many sides as points; the modulo wraps its last side from the final
  // point back to the first.
  const std::size_t segments = closed ? points.size() : points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    TPointF a = points[i], b = points[(i + 1) % points.size()];
    if (!ClipSegment(a, b, bound)) continue;
    const TPoint from = MetafileRound(a), to = MetafileRound(b);
    canvas_.MoveTo(from.X, from.Y);
    canvas_.LineTo(to.X, to.Y);
  }
}

// All rings go to one canvas PolyPolygon, so the canvas's fill mode decides holes and overlaps
// between rings. A ring is cut with ClipRing only when one of its points lies outside Bound.
void TMetafilePlayer::FillDevice(const std::vector<std::vector<TPointF>>& rings) {
  const TRect bound = Bound();
  std::vector<TPoint> points;
  std::vector<int> counts;
  for (const std::vector<TPointF>& ring : rings) {
    const std::vector<TPoint> r = Rounded(AllInside(ring, bound) ? ring : ClipRing(ring, bound));
    points.insert(points.end(), r.begin(), r.end());
    counts.push_back(int(r.size()));
  }
  canvas_.PolyPolygon(points, counts);
}

// Example: a 100 by 100 device box through a full turn gives along = 200 × 2π / 16 ≈ 79 and
// bySweep = ceil(360 / 3) = 120, so 120 steps. The result always lies between 8 and 4096.
int TMetafilePlayer::ArcSteps(const TRect& box, double sweep) const {
  // At most 3 degrees apart, and a few device pixels along the outline, up to a limit.
  const TRect d = DeviceBox(box);
  const double along = (double(d.Width()) + d.Height()) * std::abs(sweep) / 16;
  const double bySweep = std::ceil(std::abs(sweep) / (3 * kMetafilePi / 180));
  return int(std::clamp(std::max(along, bySweep), 8.0, 4096.0));
}

// Both conditions are needed: a rotated or sheared transform would bend the box, and a box
// reaching past Bound would make the canvas's primitive walk far outside the clip.
bool TMetafilePlayer::Exact(const TRect& box) const {
  if (!Transform().AxisAligned()) return false;
  const TRect d = DeviceBox(box), bound = Bound();
  return d.Left >= bound.Left && d.Right <= bound.Right && d.Top >= bound.Top && d.Bottom <= bound.Bottom;
}

// Inside a path the segment continues the open figure that ends at the current position. In both
// branches the current position moves to P.
void TMetafilePlayer::LineTo(TPointF p) {
  if (inPath_) {
    AddFigure({s_.Current, p}, false, true);
    s_.Current = p;
    return;
  }
  Apply(true, false);
  StrokeDevice(DevicePoints({s_.Current, p}), false);
  s_.Current = p;
}

void TMetafilePlayer::Polyline(const std::vector<TPointF>& points) {
  if (points.size() < 2) return;
  if (inPath_) {
    AddFigure(points, false);
    return;
  }
  Apply(true, false);
  StrokeDevice(DevicePoints(points), false);
}

// The current position is put first, so even one given point makes a segment and, in a path, joins
// the open figure.
void TMetafilePlayer::PolylineTo(const std::vector<TPointF>& points) {
  if (points.empty()) return;
  std::vector<TPointF> all{s_.Current};
  all.insert(all.end(), points.begin(), points.end());
  if (inPath_) {
    AddFigure(all, false, true);
  } else {
    Polyline(all);
  }
  // The current position ends on the last given point, whether or not a path is open.
  s_.Current = points.back();
}

// With To, the current position is the first control point. Fewer than four points in all draw
// nothing, and trailing points that do not complete a segment of three are ignored.
void TMetafilePlayer::PolyBezier(const std::vector<TPointF>& points, bool to) {
  std::vector<TPointF> control;
  if (to) control.push_back(s_.Current);
  control.insert(control.end(), points.begin(), points.end());
  if (control.size() < 4) return;
  // Each segment flattened into steps of at most about two device pixels.
  const TAffine t = Transform();
  std::vector<TPointF> line{control[0]};
  for (std::size_t i = 0; i + 3 < control.size(); i += 3) {
    const TPointF p0 = control[i], p1 = control[i + 1], p2 = control[i + 2], p3 = control[i + 3];
    double length = 0;
    for (int k = 0; k < 3; ++k) {
      const TPointF a = t.Apply(control[i + k]), b = t.Apply(control[i + k + 1]);
      length += std::hypot(b.X - a.X, b.Y - a.Y);
    }
    // Steps come from the control polygon's length in device pixels: a polygon 100 pixels long
    // gives 50 steps, clamped to 4 through 256 per segment.
    const int steps = int(std::clamp(length / 2, 4.0, 256.0));
    // k starts at 1 because each segment's start is the previous segment's end, which is already
    // in line.
    for (int k = 1; k <= steps; ++k) {
      const double u = double(k) / steps, v = 1 - u;
      // Bernstein weights of the cubic at u. The curve is evaluated in logical space and
      // transformed afterwards along with the line.
      const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
      line.push_back({b0 * p0.X + b1 * p1.X + b2 * p2.X + b3 * p3.X, b0 * p0.Y + b1 * p1.Y + b2 * p2.Y + b3 * p3.Y});
    }
  }
  if (inPath_) {
    AddFigure(line, false, to);
  } else {
    Polyline(line);
  }
  // The current position becomes the end of the last whole segment: with 7 or 8 control points
  // that is index 6.
  if (to) s_.Current = control[(control.size() - 1) / 3 * 3];
}

// Each count takes the next points in order. A negative count, or one running past the points,
// stops the rest and keeps what was already drawn. Runs of fewer than two points are dropped by
// Polyline.
void TMetafilePlayer::PolyPolyline(const std::vector<TPointF>& points, const std::vector<int>& counts) {
  std::size_t at = 0;
  for (int n : counts) {
    if (n < 0 || std::size_t(n) > points.size() - at) return;
    Polyline(std::vector<TPointF>(points.begin() + long(at), points.begin() + long(at + std::size_t(n))));
    at += std::size_t(n);
  }
}

// Counts are read as in PolyPolyline, but the rings read before a bad count are still filled
// together as one shape.
void TMetafilePlayer::PolyPolygon(const std::vector<TPointF>& points, const std::vector<int>& counts) {
  std::vector<std::vector<TPointF>> rings;
  std::size_t at = 0;
  for (int n : counts) {
    if (n < 0 || std::size_t(n) > points.size() - at) break;
    rings.emplace_back(points.begin() + long(at), points.begin() + long(at + std::size_t(n)));
    at += std::size_t(n);
  }
  if (inPath_) {
    for (const std::vector<TPointF>& ring : rings) AddFigure(ring, true);
    return;
  }
  Apply(true, true);
  for (std::vector<TPointF>& ring : rings) ring = DevicePoints(ring);
  FillDevice(rings);
}

// The corners are listed in drawing order, so the outline goes round the box without crossing
// itself.
std::vector<TPointF> TMetafilePlayer::BoxPoints(const TRect& box) {
  return {{double(box.Left), double(box.Top)},
          {double(box.Right), double(box.Top)},
          {double(box.Right), double(box.Bottom)},
          {double(box.Left), double(box.Bottom)}};
}

void TMetafilePlayer::Rectangle(const TRect& box) {
  if (inPath_) {
    AddFigure(BoxPoints(box), true);
    return;
  }
  Apply(true, true);
  // An upright transform keeps the box a rectangle, so the canvas's own rectangle can draw it. A
  // box reaching past Bound is cut to Bound, and a box wholly outside draws nothing.
  if (Transform().AxisAligned()) {
    // Sides beyond the margin never show: the rectangle is cut to it.
    TRect d = DeviceBox(box), cut;
    const TRect bound = Bound();
    if (Exact(box)) {
      canvas_.Rectangle(d);
    } else if (IntersectRect(cut, d, bound)) {
      canvas_.Rectangle(cut);
    }
    return;
  }
  // A turning transform makes the box a general quadrilateral, which is filled as a polygon.
  FillDevice({DevicePoints(BoxPoints(box))});
}

void TMetafilePlayer::RoundRect(const TRect& box, int cornerWidth, int cornerHeight) {
  const TAffine t = Transform();
  // The exact branch scales the corner size by the transform's diagonal. Inside a path the outline
  // is always built from points, since figures are stored as points.
  if (!inPath_ && Exact(box)) {
    Apply(true, true);
    const TRect d = DeviceBox(box);
    canvas_.RoundRect(d.Left, d.Top, d.Right, d.Bottom, ClampRoundCorner(cornerWidth * t.M11),
                      ClampRoundCorner(cornerHeight * t.M22));
    return;
  }
  // Quarter ellipses of the corner size at the four corners.
  const int l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right);
  const int top = std::min(box.Top, box.Bottom), bottom = std::max(box.Top, box.Bottom);
  const int w = int(std::min<long long>(std::abs((long long)cornerWidth), (long long)r - l));
  const int h = int(std::min<long long>(std::abs((long long)cornerHeight), (long long)bottom - top));
  const double q = kMetafilePi / 2;
  std::vector<TPointF> points;
  const TRect corner = Rect(r - w, top, r, top + h);
  // One step count, taken from the top-right corner, serves all four corners because they are the
  // same size.
  const int steps = ArcSteps(corner, q);
  // The quarters run counter-clockwise from the top-right corner through the top-left, bottom-left
  // and bottom-right corners, joined into one closed outline.
  EllipsePoints(corner, 0, q, steps, points);
  EllipsePoints(Rect(l, top, l + w, top + h), q, q, steps, points);
  EllipsePoints(Rect(l, bottom - h, l + w, bottom), 2 * q, q, steps, points);
  EllipsePoints(Rect(r - w, bottom - h, r, bottom), 3 * q, q, steps, points);
  if (inPath_) {
    AddFigure(points, true);
    return;
  }
  Apply(true, true);
  FillDevice({DevicePoints(points)});
}

// The absolute value is rounded and then capped, so the canvas gets a bounded corner size even
// from a huge scale.
int TMetafilePlayer::ClampRoundCorner(double v) { return std::clamp(MetafileRound(std::abs(v)), 0, 1 << 28); }

// Appends Steps + 1 points, with both ends of the arc included.
void TMetafilePlayer::EllipsePoints(const TRect& box, double a0, double sweep, int steps, std::vector<TPointF>& out) {
  const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
  const double a = (double(box.Right) - box.Left) / 2, b = (double(box.Bottom) - box.Top) / 2;
  for (int i = 0; i <= steps; ++i) {
    const double t = a0 + sweep * i / steps;
    // Where the radial at angle t meets the ellipse.
    const double c = std::cos(t), s = std::sin(t), d = std::hypot(b * c, a * s);
    // This is the polar form of the ellipse, r = ab / sqrt((b cos t)^2 + (a sin t)^2). A box of
    // zero size on both axes gives d = 0 and puts every point at the centre.
    const double r = d > 0 ? std::abs(a * b) / d : 0;
    // Y is subtracted because logical y grows downward, so a positive angle turns
    // counter-clockwise as the picture is seen.
    out.push_back({cx + r * c, cy - r * s});
  }
}

void TMetafilePlayer::Ellipse(const TRect& box) {
  if (!inPath_ && Exact(box)) {
    Apply(true, true);
    canvas_.Ellipse(DeviceBox(box));
    return;
  }
  std::vector<TPointF> points;
  EllipsePoints(box, 0, 2 * kMetafilePi, ArcSteps(box, 2 * kMetafilePi), points);
  if (inPath_) {
    AddFigure(points, true);
    return;
  }
  Apply(true, true);
  FillDevice({DevicePoints(points)});
}

void TMetafilePlayer::ArcShape(TArcKind kind, const TRect& box, TPointF start, TPointF end) {
  const TAffine t = Transform();
  if (!inPath_ && Exact(box)) {
    Apply(true, kind != TArcKind::Arc);
    // The picture's arcs run counter-clockwise in its own space unless it asks otherwise; a
    // mirroring transform turns them round on the canvas.
    const bool swap = (t.Determinant() < 0) != s_.ArcClockwise;
    const TRect r = DeviceBox(box);
    TPoint a = Device(start), b = Device(end);
    // With the endpoints swapped, the canvas's arc covers the same stretch of the ellipse in the
    // opposite direction.
    if (swap) std::swap(a, b);
    switch (kind) {
      case TArcKind::Arc: canvas_.Arc(r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y); break;
      case TArcKind::Pie: canvas_.Pie(r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y); break;
      case TArcKind::Chord: canvas_.Chord(r.Left, r.Top, r.Right, r.Bottom, a.X, a.Y, b.X, b.Y); break;
    }
    return;
  }
  const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
  // The angles are taken with y flipped, matching EllipsePoints, so start and end are measured
  // counter-clockwise as seen.
  const double a0 = std::atan2(cy - start.Y, start.X - cx), a1 = std::atan2(cy - end.Y, end.X - cx);
  // fmod leaves the difference in (-2π, 2π). Raising non-positive values gives a counter-clockwise
  // sweep in (0, 2π], so equal start and end angles draw the whole ellipse. A clockwise arc takes
  // the complementary negative sweep, so π/2 becomes -3π/2.
  double sweep = std::fmod(a1 - a0, 2 * kMetafilePi);
  if (sweep <= 0) sweep += 2 * kMetafilePi;
  if (s_.ArcClockwise) sweep -= 2 * kMetafilePi;
  std::vector<TPointF> points;
  // A pie starts at the centre, so closing the figure draws both radii.
  if (kind == TArcKind::Pie) points.push_back({cx, cy});
  EllipsePoints(box, a0, sweep, ArcSteps(box, sweep), points);
  // Arc figures stay open; pies and chords close, and a chord's closing side joins the two ends of
  // its arc.
  if (inPath_) {
    AddFigure(points, kind != TArcKind::Arc);
    return;
  }
  Apply(true, kind != TArcKind::Arc);
  if (kind == TArcKind::Arc) {
    StrokeDevice(DevicePoints(points), false);
  } else {
    FillDevice({DevicePoints(points)});
  }
}

// ---- paths ----

void TMetafilePlayer::BeginPath() {
  // Starting a path throws away any earlier one, finished or not.
  path_.clear();
  inPath_ = true;
  pathDone_ = false;
}

void TMetafilePlayer::AbortPath() {
  path_.clear();
  inPath_ = false;
  pathDone_ = false;
}

// Once a figure is closed, LineTo and the To calls no longer extend it; they start a new figure.
void TMetafilePlayer::CloseFigure() {
  if (inPath_ && !path_.empty()) path_.back().Closed = true;
}

// Points are stored in device coordinates as of this call, so world or mapping changes made later
// inside the path do not move figures already added.
void TMetafilePlayer::AddFigure(const std::vector<TPointF>& logical, bool closed, bool extend) {
  const TAffine t = Transform();
  const TPointF from = t.Apply(s_.Current);
  TFigure* figure = nullptr;
  // A figure is extended only when the last figure is open and its last point matches the current
  // position in device space to within 1e-6; otherwise a new figure starts.
  if (extend && !path_.empty() && !path_.back().Closed && !path_.back().Points.empty()) {
    const TPointF last = path_.back().Points.back();
    if (std::abs(last.X - from.X) < 1e-6 && std::abs(last.Y - from.Y) < 1e-6) figure = &path_.back();
  }
  if (!figure) {
    path_.emplace_back();
    figure = &path_.back();
  }
  // When a figure is extended, its first logical point is the current position, which is already
  // stored, so it is skipped.
  for (std::size_t i = figure->Points.empty() ? 0 : 1; i < logical.size(); ++i) {
    const TPointF d = t.Apply(logical[i]);
    // Clamping to ±kMetafileFar keeps the coordinates bounded for the later rounding and clipping,
    // however large the transform.
    figure->Points.push_back({std::clamp(d.X, -kMetafileFar, kMetafileFar), std::clamp(d.Y, -kMetafileFar, kMetafileFar)});
  }
  // The figure takes the closed flag of its latest addition.
  figure->Closed = closed;
}

// Empty figures are left out so that no empty ring reaches the fill or the clip.
std::vector<std::vector<TPointF>> TMetafilePlayer::PathRings() const {
  std::vector<std::vector<TPointF>> rings;
  for (const TFigure& f : path_)
    if (!f.Points.empty()) rings.push_back(f.Points);
  return rings;
}

bool TMetafilePlayer::DrawPath(bool fill, bool stroke) {
  // Fails while a path is still open or when none was ended. Only a successful call uses the path
  // up.
  if (inPath_ || !pathDone_) return false;
  if (fill) {
    // The inside alone: no pen (the next drawing sets it again).
    Apply(false, true);
    canvas_.Pen()->SetStyle(psClear);
    Apply(false, false);
    FillDevice(PathRings());
  }
  if (stroke) {
    Apply(true, false);
    // Strokes draw the stored device figures, each cut to Bound where needed.
    for (const TFigure& f : path_) StrokeDevice(f.Points, f.Closed);
  }
  path_.clear();
  pathDone_ = false;
  return true;
}

// Unlike FillDevice, every ring here is cut with ClipRing and the spans are limited to Bound's
// rows, so the clip region never reaches past Bound.
bool TMetafilePlayer::SelectClipPath(int mode) {
  if (inPath_ || !pathDone_ || mode < RGN_AND || mode > RGN_COPY) return false;
  const TRect bound = Bound();
  std::vector<TPoint> points;
  std::vector<int> counts;
  for (const std::vector<TPointF>& ring : PathRings()) {
    const std::vector<TPoint> r = Rounded(ClipRing(ring, bound));
    points.insert(points.end(), r.begin(), r.end());
    counts.push_back(int(r.size()));
  }
  std::vector<TSpan> spans;
  // The state's fill mode decides which parts of overlapping rings count as inside.
  PolyPolygonSpans(points.data(), counts.data(), int(counts.size()), s_.PolyFillMode, spans, bound.Top, bound.Bottom);
  CombineClip(TRegion::FromSpans(std::move(spans)), mode);
  path_.clear();
  pathDone_ = false;
  return true;
}
