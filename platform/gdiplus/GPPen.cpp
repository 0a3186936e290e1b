/*
 * Validates and stores a pen's stroke settings. Each setter checks its argument and returns
 * InvalidParameter on a bad value, leaving the pen as it was. Every setter records its result
 * through Status, so GetLastStatus reports the latest call. DashPattern turns the dash style into
 * dash and gap lengths in pen widths, which the stroker multiplies by the width.
 */
#include "platform/gdiplus/GPPen.h"

#include <algorithm>
#include <cmath>

namespace {

// TLineCap values are not contiguous (the anchor caps start at 0x10), so membership is checked
// case by case rather than by range.
bool ValidCap(TLineCap cap) {
  switch (cap) {
    case LineCapFlat:
    case LineCapSquare:
    case LineCapRound:
    case LineCapTriangle:
    case LineCapNoAnchor:
    case LineCapSquareAnchor:
    case LineCapRoundAnchor:
    case LineCapDiamondAnchor:
    case LineCapArrowAnchor:
      return true;
  }
  return false;
}

}  // namespace

TStatus TGPPen::SetColor(ARGB color) {
  color_ = color;
  return Status(Ok);
}

TStatus TGPPen::GetColor(ARGB* color) const {
  if (!color) return Status(InvalidParameter);
  *color = color_;
  return Status(Ok);
}

TStatus TGPPen::SetWidth(float width) {
  // Zero is accepted. NaN fails isfinite, so it is rejected along with infinities and negatives.
  if (!std::isfinite(width) || width < 0) return Status(InvalidParameter);
  width_ = width;
  return Status(Ok);
}

TStatus TGPPen::SetDashStyle(TDashStyle style) {
  // The styles are numbered 0 to 5 with no gaps, so a range check suffices.
  if (style < DashStyleSolid || style > DashStyleCustom) return Status(InvalidParameter);
  dashStyle_ = style;
  return Status(Ok);
}

TStatus TGPPen::SetDashPattern(const float* lengths, int count) {
  // Accepts 1 to 64 lengths, each finite and strictly positive. If any entry is bad, the stored
  // pattern and style stay as they were.
  if (!lengths || count < 1 || count > 64) return Status(InvalidParameter);
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(lengths[i]) || lengths[i] <= 0) return Status(InvalidParameter);
  customDash_.assign(lengths, lengths + count);
  dashStyle_ = DashStyleCustom;
  return Status(Ok);
}

// Lengths are in pen widths, dash then gap; DashDot, for example, gives 3, 1, 1, 1. Solid and any
// unlisted style give an empty list, which means a continuous line.
std::vector<float> TGPPen::DashPattern() const {
  switch (dashStyle_) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return customDash_;
    default: return {};
  }
}

TStatus TGPPen::SetStartCap(TLineCap cap) {
  if (!ValidCap(cap)) return Status(InvalidParameter);
  startCap_ = cap;
  return Status(Ok);
}

TStatus TGPPen::SetEndCap(TLineCap cap) {
  if (!ValidCap(cap)) return Status(InvalidParameter);
  endCap_ = cap;
  return Status(Ok);
}

TStatus TGPPen::SetLineCap(TLineCap startCap, TLineCap endCap, TDashCap) {
  if (!ValidCap(startCap) || !ValidCap(endCap)) return Status(InvalidParameter);
  startCap_ = startCap;
  endCap_ = endCap;
  return Status(Ok);
}

TStatus TGPPen::SetLineJoin(TLineJoin join) {
  if (join < LineJoinMiter || join > LineJoinMiterClipped) return Status(InvalidParameter);
  lineJoin_ = join;
  return Status(Ok);
}

TStatus TGPPen::SetMiterLimit(float limit) {
  if (!std::isfinite(limit)) return Status(InvalidParameter);
  // Limits below 1 are raised to 1, so 0.5 stores 1. Infinities and NaN are rejected instead.
  miterLimit_ = std::max(1.0f, limit);
  return Status(Ok);
}
