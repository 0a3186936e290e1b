// TGPGraphicsPath: figures of lines and cubic Béziers kept as GDI+ keeps them,
// one point list with a type byte per point. Lines, arcs, Béziers and cardinal
// curves added to an open figure join it with a straight line; ellipses,
// rectangles, polygons and closed curves are figures of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdiplus/GPTypes.h"

class TGPPen;

// A figure flattened into a polyline: what fills, bounds and gradients walk.
struct TGPPolyline {
  std::vector<TGPPointF> Points;
  // For each point, where it lies among the path's points: index i + t is the
  // fraction t of the way along the segment that ends at path point i + 1.
  std::vector<float> Sources;
  bool Closed = false;
};

class TGPGraphicsPath {
 public:
  explicit TGPGraphicsPath(TFillMode fillMode = FillModeAlternate) : fillMode_(fillMode) {}
  TGPGraphicsPath* Clone() const { return new TGPGraphicsPath(*this); }

  TStatus Reset();
  TFillMode GetFillMode() const { return fillMode_; }
  TStatus SetFillMode(TFillMode mode);
  TStatus StartFigure();
  TStatus CloseFigure();
  TStatus CloseAllFigures();

  TStatus AddLine(float x1, float y1, float x2, float y2);
  TStatus AddLine(const TGPPointF& p1, const TGPPointF& p2) { return AddLine(p1.X, p1.Y, p2.X, p2.Y); }
  TStatus AddLine(int x1, int y1, int x2, int y2) { return AddLine(float(x1), float(y1), float(x2), float(y2)); }
  TStatus AddLines(const TGPPointF* points, int count);
  TStatus AddLines(const TGPPoint* points, int count);
  // An elliptical arc inside the rectangle; angles in degrees, clockwise on the screen from the x axis.
  TStatus AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  TStatus AddArc(const TGPRectF& r, float startAngle, float sweepAngle) {
    return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
  }
  TStatus AddArc(int x, int y, int width, int height, float startAngle, float sweepAngle) {
    return AddArc(float(x), float(y), float(width), float(height), startAngle, sweepAngle);
  }
  TStatus AddBezier(const TGPPointF& p1, const TGPPointF& p2, const TGPPointF& p3, const TGPPointF& p4);
  TStatus AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    return AddBezier({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4});
  }
  // A start point and three more for every further curve.
  TStatus AddBeziers(const TGPPointF* points, int count);
  // A cardinal spline through the points; tension 0 gives straight lines.
  TStatus AddCurve(const TGPPointF* points, int count, float tension = 0.5f);
  TStatus AddCurve(const TGPPoint* points, int count, float tension = 0.5f);
  TStatus AddClosedCurve(const TGPPointF* points, int count, float tension = 0.5f);
  TStatus AddClosedCurve(const TGPPoint* points, int count, float tension = 0.5f);
  TStatus AddEllipse(float x, float y, float width, float height);
  TStatus AddEllipse(const TGPRectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  TStatus AddEllipse(int x, int y, int width, int height) {
    return AddEllipse(float(x), float(y), float(width), float(height));
  }
  TStatus AddRectangle(const TGPRectF& r);
  TStatus AddRectangle(const TGPRect& r) { return AddRectangle(ToRectF(r)); }
  TStatus AddPolygon(const TGPPointF* points, int count);
  TStatus AddPolygon(const TGPPoint* points, int count);

  // The bounds of the outline; with a pen, widened by what the pen draws beyond it.
  TStatus GetBounds(TGPRectF* bounds, const TGPPen* pen = nullptr) const;
  int GetPointCount() const { return int(points_.size()); }
  TStatus GetPathPoints(TGPPointF* points, int count) const;
  TStatus GetPathTypes(std::uint8_t* types, int count) const;
  TStatus GetLastStatus() const { return lastStatus_; }

  const std::vector<TGPPointF>& Points() const { return points_; }
  const std::vector<std::uint8_t>& Types() const { return types_; }
  // The figures with their curves flattened to within a tenth of a pixel.
  std::vector<TGPPolyline> Flatten() const;

 private:
  TStatus Status(TStatus s) const { return lastStatus_ = s; }
  // Continues the open figure at p (joining it with a line) or starts a new one.
  void JoinOrStart(const TGPPointF& p);
  void AppendBezier(const TGPPointF& c1, const TGPPointF& c2, const TGPPointF& end);
  void AddSpline(const std::vector<TGPPointF>& pts, float tension, bool closed);

  std::vector<TGPPointF> points_;
  std::vector<std::uint8_t> types_;
  TFillMode fillMode_;
  bool figureOpen_ = false;
  mutable TStatus lastStatus_ = Ok;
};
