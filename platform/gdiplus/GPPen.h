// TGPPen: a solid colour stroke with width, dash style, caps and joins. Dash
// lengths are multiples of the width, as GDI+ counts them.
#pragma once

#include <vector>

#include "platform/gdiplus/GPTypes.h"

class TGPPen {
 public:
  explicit TGPPen(ARGB color, float width = 1.0f) : color_(color), width_(width) {}
  TGPPen* Clone() const { return new TGPPen(*this); }

  TStatus SetColor(ARGB color);
  TStatus GetColor(ARGB* color) const;
  ARGB Color() const { return color_; }
  TStatus SetWidth(float width);
  float GetWidth() const { return width_; }
  TStatus SetDashStyle(TDashStyle style);
  TDashStyle GetDashStyle() const { return dashStyle_; }
  // Dash and gap lengths in widths; makes the style custom.
  TStatus SetDashPattern(const float* lengths, int count);
  std::vector<float> DashPattern() const;
  TStatus SetStartCap(TLineCap cap);
  TStatus SetEndCap(TLineCap cap);
  TStatus SetLineCap(TLineCap startCap, TLineCap endCap, TDashCap dashCap);
  TLineCap GetStartCap() const { return startCap_; }
  TLineCap GetEndCap() const { return endCap_; }
  TStatus SetLineJoin(TLineJoin join);
  TLineJoin GetLineJoin() const { return lineJoin_; }
  TStatus SetMiterLimit(float limit);
  float GetMiterLimit() const { return miterLimit_; }
  TStatus GetLastStatus() const { return lastStatus_; }

 private:
  TStatus Status(TStatus s) const { return lastStatus_ = s; }

  ARGB color_;
  float width_;
  TDashStyle dashStyle_ = DashStyleSolid;
  std::vector<float> customDash_;
  TLineCap startCap_ = LineCapFlat;
  TLineCap endCap_ = LineCapFlat;
  TLineJoin lineJoin_ = LineJoinMiter;
  float miterLimit_ = 10.0f;
  mutable TStatus lastStatus_ = Ok;
};
