// Brushes: a solid colour, a linear gradient over a rectangle or between two
// points, and a path gradient from a centre colour out to the colours of a
// path's points. Each gives the renderer a cairo source in user coordinates.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdiplus/GPPath.h"
#include "platform/gdiplus/GPTypes.h"

typedef struct _cairo_pattern cairo_pattern_t;

class TGPBrush {
 public:
  virtual ~TGPBrush() = default;
  virtual TGPBrush* Clone() const = 0;
  TStatus GetLastStatus() const { return lastStatus_; }
  // A new cairo source that paints the brush; the caller destroys it.
  virtual cairo_pattern_t* CreatePattern() const = 0;

 protected:
  TStatus Status(TStatus s) const { return lastStatus_ = s; }
  mutable TStatus lastStatus_ = Ok;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(ARGB color) : color_(color) {}
  TGPBrush* Clone() const override { return new TGPSolidBrush(*this); }
  TStatus GetColor(ARGB* color) const;
  TStatus SetColor(ARGB color);
  cairo_pattern_t* CreatePattern() const override;

 private:
  ARGB color_;
};

// Colour 1 at the start and colour 2 at the end. The rectangle modes run
// across it left to right, top to bottom, or corner to corner with the lines of
// equal colour parallel to the other diagonal; outside it the end colours go on.
class TGPLinearGradientBrush : public TGPBrush {
 public:
  TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, TLinearGradientMode mode);
  TGPLinearGradientBrush(const TGPRect& rect, ARGB color1, ARGB color2, TLinearGradientMode mode)
      : TGPLinearGradientBrush(ToRectF(rect), color1, color2, mode) {}
  TGPLinearGradientBrush(const TGPPointF& point1, const TGPPointF& point2, ARGB color1, ARGB color2);
  TGPBrush* Clone() const override { return new TGPLinearGradientBrush(*this); }
  TStatus SetLinearColors(ARGB color1, ARGB color2);
  TStatus GetLinearColors(ARGB* colors) const;
  TStatus GetRectangle(TGPRectF* rect) const;
  cairo_pattern_t* CreatePattern() const override;

 private:
  TGPRectF rect_;
  ARGB colors_[2];
  TLinearGradientMode mode_ = LinearGradientModeHorizontal;
  bool byPoints_ = false;
  TGPPointF points_[2];
};

// Paints the inside of its path only: the centre colour at the centre point
// (or over the path shrunk by the focus scales), each path point's surround
// colour on the outline, blended along the rays between them.
class TGPPathGradientBrush : public TGPBrush {
 public:
  explicit TGPPathGradientBrush(const TGPGraphicsPath* path);
  TGPPathGradientBrush(const TGPPointF* points, int count);
  TGPBrush* Clone() const override { return new TGPPathGradientBrush(*this); }
  TStatus SetCenterColor(ARGB color);
  TStatus GetCenterColor(ARGB* color) const;
  // One colour per path point; the last one given serves the points after it.
  TStatus SetSurroundColors(const ARGB* colors, int* count);
  int GetSurroundColorCount() const { return int(surround_.size()); }
  TStatus SetCenterPoint(const TGPPointF& point);
  TStatus GetCenterPoint(TGPPointF* point) const;
  TStatus SetFocusScales(float xScale, float yScale);
  TStatus GetFocusScales(float* xScale, float* yScale) const;
  int GetPointCount() const { return path_->GetPointCount(); }
  cairo_pattern_t* CreatePattern() const override;

 private:
  void Init();

  std::shared_ptr<const TGPGraphicsPath> path_;
  ARGB center_ = MakeColor(0, 0, 0);
  std::vector<ARGB> surround_{MakeColor(255, 255, 255)};
  TGPPointF centerPoint_;
  float focusX_ = 0, focusY_ = 0;
};
