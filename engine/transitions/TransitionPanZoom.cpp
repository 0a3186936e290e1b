// Effect 164: every frame shows a rectangle of the view's engine bitmap moving and resizing
// from the start to the end rectangle, scaled to fill the frame.
#include "engine/bitmap/Bitmap.h"
#include "engine/transitions/TransitionEffects.h"
#include "engine/viewbase/BaseView.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"

void TMXORVTransitionEffects::FitRect(Integer SourceWidth, Integer SourceHeight, Integer TargetWidth,
                                      Integer TargetHeight, Integer& X, Integer& Y, Integer& Width,
                                      Integer& Height) {
  X = Y = Width = Height = 0;
  // A zero divisor is a floating-point fault that ends the routine with what is set so far.
  if (TargetWidth == 0 || TargetHeight == 0) return;
  double scale;
  if (double(SourceWidth) / TargetWidth > double(SourceHeight) / TargetHeight) {
    if (SourceWidth == 0) return;
    scale = double(TargetWidth) / SourceWidth;
  } else {
    if (SourceHeight == 0) return;
    scale = double(TargetHeight) / SourceHeight;
  }
  try {
    Width = Integer(Round(SourceWidth * scale));
    Height = Integer(Round(SourceHeight * scale));
    X = Integer(Trunc(TargetWidth / 2.0 - Width / 2.0));
    Y = Integer(Trunc(TargetHeight / 2.0 - Height / 2.0));
  } catch (const EInvalidOp&) {
  }
}

void TMXORVTransitionEffects::PanZoom(Integer p) {
  if (!sourceBitmap_) return;
  Integer X = 0, Y = 0, Width = frameWidth_, Height = frameHeight_;
  bool fitted = false;
  auto interpolate = [p](Integer c1, Integer c2) {
    const double d = (double(c1) - c2) / 1024;
    return Integer(Trunc(c1 - p * d));
  };
  Integer left = interpolate(panZoomStart_.Left, panZoomEnd_.Left);
  Integer top = interpolate(panZoomStart_.Top, panZoomEnd_.Top);
  Integer sw = interpolate(panZoomStart_.Right, panZoomEnd_.Right) - left;
  Integer sh = interpolate(panZoomStart_.Bottom, panZoomEnd_.Bottom) - top;
  const Integer bw = sourceBitmap_->Width(), bh = sourceBitmap_->Height();
  if (left < 0) {
    sw += left;
    left = 0;
    fitted = true;
  }
  if (sw > bw) {
    sw = bw;
    fitted = true;
  }
  if (top < 0) {
    sh += top;
    top = 0;
    fitted = true;
  }
  if (sh > bh) {
    sh = bh;
    fitted = true;
  }
  // The right and bottom edges too, so the renderer never reads past the bitmap.
  if (left + sw > bw) {
    sw = bw - left;
    fitted = true;
  }
  if (top + sh > bh) {
    sh = bh - top;
    fitted = true;
  }
  if (fitted) {
    FitRect(sw, sh, frameWidth_, frameHeight_, X, Y, Width, Height);
    owner_->PaintBackgroundTo(Frame());
  }
  if (sw <= 0 || sh <= 0 || Width <= 0 || Height <= 0) return;
  sourceBitmap_->RenderToTBitmap(*frame_, 0, rfNone, 255, left, top, sw, sh, X, Y, Width, Height);
}
