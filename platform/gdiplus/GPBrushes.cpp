/*
 * Brushes turn stored colours and geometry into cairo patterns: a solid colour, a linear gradient
 * between two colours, and a path gradient shaded from a centre colour out to colours along an
 * outline. Setters store a value and report through Status, and constructors pass their validation
 * result to Status too. Each CreatePattern call builds a new cairo pattern from the brush's
 * current state. ARGB words are split into channels and scaled to cairo's 0–1 range, so a channel
 * of 128 becomes about 0.502. The path brush copies its outline into a shared path, finds a
 * default centre at construction, and flattens the outline again for every pattern.
 */
#include "platform/gdiplus/GPBrushes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Adds a gradient stop at offset, which ranges from 0 to 1, with the colour's four channels scaled
// to 0–1.
void SetSource(cairo_pattern_t* pattern, double offset, ARGB c) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, GetRed(c) / 255.0, GetGreen(c) / 255.0, GetBlue(c) / 255.0,
                                    GetAlpha(c) / 255.0);
}

// corner is the mesh patch corner, 0 to 3, in the order the patch's points were added.
void CornerColor(cairo_pattern_t* mesh, unsigned corner, ARGB c) {
  cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, GetRed(c) / 255.0, GetGreen(c) / 255.0, GetBlue(c) / 255.0,
                                           GetAlpha(c) / 255.0);
}

// Interpolates each 8-bit channel separately, with t = 0 giving a and t = 1 giving b. Example:
// channel 0 and 255 at t = 0.5 gives 127.5, which rounds to 128.
ARGB Blend(ARGB a, ARGB b, float t) {
  auto mix = [&](int shift) {
    float v = float((a >> shift) & 255) + (float((b >> shift) & 255) - float((a >> shift) & 255)) * t;
    // Clamping keeps a t outside 0–1 from spilling into the neighbouring channel.
    return ARGB(std::clamp(int(std::lround(v)), 0, 255)) << shift;
  };
  // The shifts 24, 16, 8 and 0 take the alpha, red, green and blue bytes of the ARGB word.
  return mix(24) | mix(16) | mix(8) | mix(0);
}

}  // namespace

// A null output is reported as InvalidParameter and nothing is written.
TStatus TGPSolidBrush::GetColor(ARGB* color) const {
  if (!color) return Status(InvalidParameter);
  *color = color_;
  return Status(Ok);
}

TStatus TGPSolidBrush::SetColor(ARGB color) {
  color_ = color;
  return Status(Ok);
}

// The solid colour becomes a plain RGBA source, with each channel divided by 255.
cairo_pattern_t* TGPSolidBrush::CreatePattern() const {
  ARGB c = color_;
  return cairo_pattern_create_rgba(GetRed(c) / 255.0, GetGreen(c) / 255.0, GetBlue(c) / 255.0, GetAlpha(c) / 255.0);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2,
                                               TLinearGradientMode mode)
    : rect_(rect), colors_{color1, color2}, mode_(mode) {
  // Requires a finite, non-zero-sized rectangle and a mode within the enum's range. The brush is
  // built even when this check fails.
  bool valid = std::isfinite(rect.X) && std::isfinite(rect.Y) && std::isfinite(rect.Width) &&
               std::isfinite(rect.Height) && rect.Width != 0 && rect.Height != 0 &&
               mode >= LinearGradientModeHorizontal && mode <= LinearGradientModeBackwardDiagonal;
  // Only the result goes to Status. CreatePattern copes on its own with a degenerate rectangle.
  Status(valid ? Ok : InvalidParameter);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPPointF& point1, const TGPPointF& point2, ARGB color1,
                                               ARGB color2)
    : colors_{color1, color2}, byPoints_(true), points_{point1, point2} {
  // The rectangle bounds the two points. Example: (10,20) and (4,30) give {4, 20, 6, 10}.
  rect_ = {std::min(point1.X, point2.X), std::min(point1.Y, point2.Y), std::fabs(point2.X - point1.X),
           std::fabs(point2.Y - point1.Y)};
  // Equal points have no direction, so they are reported as InvalidParameter.
  Status(point1 == point2 ? InvalidParameter : Ok);
}

TStatus TGPLinearGradientBrush::SetLinearColors(ARGB color1, ARGB color2) {
  colors_[0] = color1;
  colors_[1] = color2;
  return Status(Ok);
}

TStatus TGPLinearGradientBrush::GetLinearColors(ARGB* colors) const {
  if (!colors) return Status(InvalidParameter);
  colors[0] = colors_[0];
  colors[1] = colors_[1];
  return Status(Ok);
}

TStatus TGPLinearGradientBrush::GetRectangle(TGPRectF* rect) const {
  if (!rect) return Status(InvalidParameter);
  *rect = rect_;
  return Status(Ok);
}

cairo_pattern_t* TGPLinearGradientBrush::CreatePattern() const {
  cairo_pattern_t* p;
  // Point-defined brushes use their own two points directly in user space.
  if (byPoints_ && !(points_[0] == points_[1])) {
    p = cairo_pattern_create_linear(points_[0].X, points_[0].Y, points_[1].X, points_[1].Y);
  } else if (byPoints_ || rect_.Width == 0 || rect_.Height == 0 || !std::isfinite(rect_.Width) ||
             !std::isfinite(rect_.Height)) {
    // Equal points, or a zero or non-finite rectangle, give no usable gradient axis, so the first
    // colour is used as a solid fill.
    ARGB c = colors_[0];
    return cairo_pattern_create_rgba(GetRed(c) / 255.0, GetGreen(c) / 255.0, GetBlue(c) / 255.0, GetAlpha(c) / 255.0);
  } else {
    // The gradient is laid out in the unit square and stretched over the rectangle.
    switch (mode_) {
      // Any mode outside the three named here falls to the horizontal default.
      case LinearGradientModeVertical: p = cairo_pattern_create_linear(0, 0, 0, 1); break;
      case LinearGradientModeForwardDiagonal: p = cairo_pattern_create_linear(0, 0, 1, 1); break;
      case LinearGradientModeBackwardDiagonal: p = cairo_pattern_create_linear(1, 0, 0, 1); break;
      default: p = cairo_pattern_create_linear(0, 0, 1, 0); break;
    }
    cairo_matrix_t m;
    // Cairo's pattern matrix maps user space into pattern space: x' = (x - X) / W. Example: with X
    // = 10 and W = 20, x = 10 maps to 0 and x = 30 maps to 1, the ends of the unit gradient.
    cairo_matrix_init(&m, 1.0 / rect_.Width, 0, 0, 1.0 / rect_.Height, -rect_.X / rect_.Width,
                      -rect_.Y / rect_.Height);
    cairo_pattern_set_matrix(p, &m);
  }
  // The stops at 0 and 1 hold the two colours for every branch that reaches here.
  SetSource(p, 0, colors_[0]);
  SetSource(p, 1, colors_[1]);
  // PAD repeats the end colours beyond the gradient's ends instead of leaving them clear.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  return p;
}

// The outline is copied, so later changes to the caller's path do not reach the brush. A null path
// yields an empty path and InvalidParameter.
TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath* path)
    : path_(std::make_shared<TGPGraphicsPath>(path ? *path : TGPGraphicsPath())) {
  Status(path && path->GetPointCount() > 0 ? Ok : InvalidParameter);
  Init();
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGPPointF* points, int count) {
  auto polygon = std::make_shared<TGPGraphicsPath>();
  // Two points make an open line and more make a closed polygon. Fewer than two, or a null array,
  // leave the path empty and are reported as InvalidParameter.
  TStatus s = points && count >= 2 ? Ok : InvalidParameter;
  if (s == Ok && count == 2) polygon->AddLines(points, count);
  if (s == Ok && count > 2) polygon->AddPolygon(points, count);
  path_ = polygon;
  Status(s);
  Init();
}

void TGPPathGradientBrush::Init() {
  // The centre is the centroid of the outline's area (its point average when it has none).
  double area = 0, cx = 0, cy = 0, sx = 0, sy = 0;
  int n = 0;
  // This is the shoelace sum over each flattened polyline, closed back to its first point, and
  // area accumulates twice the signed area. Example: square (0,0),(2,0),(2,2),(0,2) gives area 8
  // and cx 24, so the centre x is 24 / (3 × 8) = 1.
  for (const TGPPolyline& line : path_->Flatten()) {
    const auto& pts = line.Points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const TGPPointF& a = pts[i];
      const TGPPointF& b = pts[(i + 1) % pts.size()];
      double cross = double(a.X) * b.Y - double(b.X) * a.Y;
      area += cross;
      cx += (a.X + b.X) * cross;
      cy += (a.Y + b.Y) * cross;
      sx += a.X;
      sy += a.Y;
      ++n;
    }
  }
  // Near-zero area, as with a straight line, falls back to the mean of the points. With no points
  // at all, centerPoint_ keeps its prior value.
  if (std::fabs(area) > 1e-9)
    centerPoint_ = {float(cx / (3 * area)), float(cy / (3 * area))};
  else if (n > 0)
    centerPoint_ = {float(sx / n), float(sy / n)};
}

TStatus TGPPathGradientBrush::SetCenterColor(ARGB color) {
  center_ = color;
  return Status(Ok);
}

TStatus TGPPathGradientBrush::GetCenterColor(ARGB* color) const {
  if (!color) return Status(InvalidParameter);
  *color = center_;
  return Status(Ok);
}

// count is read through a pointer and must lie between 1 and the path's point count, or 1 when the
// path is empty.
TStatus TGPPathGradientBrush::SetSurroundColors(const ARGB* colors, int* count) {
  if (!colors || !count || *count < 1 || *count > std::max(1, path_->GetPointCount()))
    return Status(InvalidParameter);
  surround_.assign(colors, colors + *count);
  return Status(Ok);
}

TStatus TGPPathGradientBrush::SetCenterPoint(const TGPPointF& point) {
  if (!std::isfinite(point.X) || !std::isfinite(point.Y)) return Status(InvalidParameter);
  centerPoint_ = point;
  return Status(Ok);
}

TStatus TGPPathGradientBrush::GetCenterPoint(TGPPointF* point) const {
  if (!point) return Status(InvalidParameter);
  *point = centerPoint_;
  return Status(Ok);
}

TStatus TGPPathGradientBrush::SetFocusScales(float xScale, float yScale) {
  if (!std::isfinite(xScale) || !std::isfinite(yScale)) return Status(InvalidParameter);
  focusX_ = xScale;
  focusY_ = yScale;
  return Status(Ok);
}

TStatus TGPPathGradientBrush::GetFocusScales(float* xScale, float* yScale) const {
  if (!xScale || !yScale) return Status(InvalidParameter);
  *xScale = focusX_;
  *yScale = focusY_;
  return Status(Ok);
}

cairo_pattern_t* TGPPathGradientBrush::CreatePattern() const {
  // A fan of Gouraud-shaded patches from the centre to every edge of the outline.
  auto colorAt = [&](float source) {
    // source is a fractional position among the surround colours. Example: 1.25 with three colours
    // blends entries 1 and 2 at 0.25. Positions past either end are clamped, so they repeat the
    // end colour.
    int last = int(surround_.size()) - 1;
    int i = int(std::floor(source));
    ARGB a = surround_[std::size_t(std::clamp(i, 0, last))];
    ARGB b = surround_[std::size_t(std::clamp(i + 1, 0, last))];
    return Blend(a, b, source - float(i));
  };
  const TGPPointF c = centerPoint_;
  // With both focus scales zero, every inner point is the centre, so each patch collapses to a
  // triangle from the centre to an edge.
  const bool focus = focusX_ != 0 || focusY_ != 0;
  // The inner point is the outline point scaled toward the centre by the focus scales, giving a
  // shrunken copy of the outline.
  auto inner = [&](const TGPPointF& p) { return TGPPointF{c.X + (p.X - c.X) * focusX_, c.Y + (p.Y - c.Y) * focusY_}; };
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  for (const TGPPolyline& line : path_->Flatten()) {
    std::size_t n = line.Points.size();
    // Polylines with fewer than two points have no edge to shade.
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const TGPPointF& p = line.Points[i];
      const TGPPointF& q = line.Points[(i + 1) % n];
      // Sources runs parallel to Points, and its entries pick each point's surround colour.
      ARGB pc = colorAt(line.Sources[i]);
      ARGB qc = colorAt(line.Sources[(i + 1) % n]);
      TGPPointF pi = focus ? inner(p) : c, qi = focus ? inner(q) : c;
      // The corners are added in the order inner p, p, q, inner q, so corners 0 and 3 take the
      // centre colour and corners 1 and 2 take the edge colours.
      cairo_mesh_pattern_begin_patch(mesh);
      cairo_mesh_pattern_move_to(mesh, pi.X, pi.Y);
      cairo_mesh_pattern_line_to(mesh, p.X, p.Y);
      cairo_mesh_pattern_line_to(mesh, q.X, q.Y);
      cairo_mesh_pattern_line_to(mesh, qi.X, qi.Y);
      CornerColor(mesh, 0, center_);
      CornerColor(mesh, 1, pc);
      CornerColor(mesh, 2, qc);
      CornerColor(mesh, 3, center_);
      cairo_mesh_pattern_end_patch(mesh);
      if (focus) {
        cairo_mesh_pattern_begin_patch(mesh);
        // Three sides are given, so cairo closes the patch back to the centre. It fills the area
        // inside the focus with the centre colour.
        cairo_mesh_pattern_move_to(mesh, c.X, c.Y);
        cairo_mesh_pattern_line_to(mesh, pi.X, pi.Y);
        cairo_mesh_pattern_line_to(mesh, qi.X, qi.Y);
        for (unsigned k = 0; k < 4; ++k) CornerColor(mesh, k, center_);
        cairo_mesh_pattern_end_patch(mesh);
      }
    }
  }
  return mesh;
}
