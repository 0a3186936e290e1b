// The label's size: the frames it subtracts from its text area and adds to
// an auto-sized label, and the room shadowed and rotated text needs.
#include <cmath>
#include <numbers>

#include "kits/framed/label/Label.h"
#include "platform/graphics/text/DrawText.h"
#include "platform/rtl/Arith.h"

TRect TMxLabel::DeflateFrameRect(const TRect& rect, bool withBorderBand) const {
  // Uses the same frame description that Paint draws, so the measured area matches the painted
  // one.
  return DeflateControlFrame(rect, Frame(), withBorderBand);
}

void TMxLabel::AdjustFrameRect(TRect& rect) const {
  // Counts the chosen sides on each axis (0, 1 or 2), since each one takes its full frame
  // thickness.
  const int horizontal = (borderSides_.Contains(sdLeft) ? 1 : 0) + (borderSides_.Contains(sdRight) ? 1 : 0);
  const int vertical = (borderSides_.Contains(sdTop) ? 1 : 0) + (borderSides_.Contains(sdBottom) ? 1 : 0);
  // Each chosen side takes outer + border band + inner: for example, an fsLowered outer (2), a
  // BorderWidth of 3 and an fsFlat inner (1) on all sides make the box 12 wider and 12 taller.
  const int each = FrameStyleThickness(borderOuter_, bevelWidth_) + borderWidth_ +
                   FrameStyleThickness(borderInner_, bevelWidth_);
  int w = rect.Right + horizontal * each;
  int h = rect.Bottom + vertical * each;
  if (textStyle_ == tsShadow && rotation_ == roNone) {
    w += shadowDepth_;
    h += shadowDepth_;
  }
  if (rotation_ == roFlat && angle_ != 0 && angle_ != 180) {
    if (textStyle_ == tsShadow) {
      w += shadowDepth_ / 2;
      h += shadowDepth_ / 2;
    }
    // Taking the angle modulo 90 gives d = 0 at 90 and 270, so the next line adds a quarter turn,
    // which makes cos 0 and sin 1 and swaps w and h. At 45 degrees, w = 100 and h = 20 both become
    // round(0.707 × 120) = 85.
    double d = (angle_ % 90) * std::numbers::pi / 180;
    if (angle_ == 90 || angle_ == 270) d += std::numbers::pi / 2;
    const int rotatedW = int(Round(std::cos(d) * w + std::sin(d) * h));
    const int rotatedH = int(Round(std::sin(d) * w + std::cos(d) * h));
    w = rotatedW;
    h = rotatedH;
  }
  rect.Right = w;
  rect.Bottom = h;
}

void TMxLabel::AdjustBounds() {
  // Skipped while streaming in and when AutoSize is off.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !AutoSize()) return;
  TRect r = DeflateFrameRect(ClientRect(), true);
  // Moved to the origin so that AdjustFrameRect can treat Right and Bottom as the width and
  // height.
  OffsetRect(r, -r.Left, -r.Top);
  DoDrawText(r, DT_CALCRECT | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0u) | EllipsisFlag());
  AdjustFrameRect(r);
  int x = Left();
  // A right-justified label keeps its right edge: the left moves by the old width minus the new
  // one.
  if (EffectiveAlignment() == taRightJustify) x += Width() - r.Right;
  SetBounds(x, Top(), r.Right, r.Bottom);
}
