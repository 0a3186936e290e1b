// How the glass button paints: what lies behind it first (the parent, and
// with ForceTransparent the glass buttons it overlaps), then the outer
// border, the translucent body, the glow, the shine, the symbol and the inner
// border, then the focus frame, caption and picture.
#include <algorithm>

#include "kits/office/buttons/ButtonContent.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/office/buttons/GlassPaths.h"
#include "kits/office/buttons/GlassSymbols.h"
#include "platform/controls/ParentBackground.h"
#include "platform/gdiplus/GPBrushes.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPRegion.h"
#include "platform/graphics/Blit.h"

void TMxVorCustomGelasButton::Paint() {
  // A disabled button always paints as state 1 and drops tracking, so a later release toggles
  // nothing; once re-enabled, state 1 becomes 4 for a down group member, else 0.
  if (!Enabled()) {
    state_ = 1;
    tracking_ = false;
  } else if (state_ == 1) {
    state_ = down_ && groupIndex_ != 0 ? 4 : 0;
  }
  // A down check button is shown as pressed (2), which keeps the glow layer on.
  if (style_ == tasCheck && down_) state_ = 2;
  TCanvas* canvas = Canvas();
  // The parent's background goes first so the translucent layers blend over it.
  PaintParentBackground(this, canvas, false);
  if (forceTransparent_ && Parent()) ShowThroughSiblings(canvas);
  DrawButton(canvas);
}

// Each overlapping glass sibling paints its glass over a copy of what this
// button has so far, and the overlap comes back.
void TMxVorCustomGelasButton::ShowThroughSiblings(TCanvas* canvas) {
  // Rects are in parent coordinates; subtracting a control's Left and Top gives its own. This
  // button at x 10 and a sibling at x 50, both 100 wide, overlap at 50..110: copied from x 40 here
  // to x 0 there.
  const TRect mine = BoundsRect();
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TMxVorCustomGelasButton*>(Parent()->Controls(i));
    TRect overlap;
    if (!sibling || sibling == this || !IntersectRect(overlap, mine, sibling->BoundsRect())) continue;
    // Only the overlap is seeded from this canvas, and only the overlap comes back.
    TBitmap bitmap(sibling->Width(), sibling->Height(), pf32bit);
    TCanvas* b = bitmap.Canvas();
    const int w = overlap.Width(), h = overlap.Height();
    BitBlt(b, overlap.Left - sibling->Left(), overlap.Top - sibling->Top(), w, h, canvas, overlap.Left - Left(),
           overlap.Top - Top(), SRCCOPY);
    sibling->DrawButton(b);
    BitBlt(canvas, overlap.Left - Left(), overlap.Top - Top(), w, h, b, overlap.Left - sibling->Left(),
           overlap.Top - sibling->Top(), SRCCOPY);
  }
}

void TMxVorCustomGelasButton::DrawButton(TCanvas* canvas) {
  TGDIPPicture* picture = picture_.get();
  // The down picture shows only while the left button is held over the button; release clears
  // pressed.
  if (!Enabled() && !pictureDisabled_->Empty()) {
    picture = pictureDisabled_.get();
  } else if (pressed_ && hot_ && !pictureDown_->Empty()) {
    picture = pictureDown_.get();
  }
  TGPGraphics graphics(canvas);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  PaintGlassLayers(graphics);
  TButtonContent content;
  content.Box = Rect(0, 0, ClientWidth(), ClientHeight());
  content.Caption = Caption();
  content.Font = Font();
  content.Layout = layout_;
  content.Enabled = Enabled();
  content.Focused = Focused() && showFocusRect_;
  content.Picture = picture;
  content.AntiAlias = antiAlias_;
  content.CornerRadius = cornerRadius_;
  content.Shape = buttonShape_;
  content.Direction = buttonDirection_;
  content.ShowCaption = showCaption_;
  PaintButtonContent(canvas, content);
}

void TMxVorCustomGelasButton::PaintGlassLayers(TGPGraphics& g) {
  const int W = ClientWidth(), H = ClientHeight();
  // At 100 x 32: outline (0, 0, 99, 31), body (1, 1, 97, 29), shine (1, 1, 97, 15).
  const TGPRect outline = MakeRect(0, 0, W - 1, H - 1);
  const TGPRect body = MakeRect(1, 1, W - 3, H - 3);
  const TGPRect shine = MakeRect(1, 1, W - 3, (H - 3) / 2 + 1);
  const bool curved = buttonShape_ == btsCurvedRectangle;
  auto shape = [&](const TGPRect& box) {
    return curved ? CurvedRectPath(box, buttonDirection_) : RoundRectPath(box, cornerRadius_);
  };
  auto border = [&](const TGPRect& box, TColor color) {
    if (curved) {
      TGPPen pen(ColorToOpaqueArgb(color), 1);
      g.DrawPath(&pen, CurvedRectPath(box, buttonDirection_).get());
    } else {
      DrawRoundRectBorder(&g, box, cornerRadius_, color);
    }
  };

  border(outline, outerBorderColor_);
  const auto bodyPath = shape(body);
  TGPSolidBrush bodyBrush(TranslucentArgb(backColor_, 127));
  g.FillPath(&bodyBrush, bodyPath.get());

  // The clip keeps the oversized glow ellipse, centred near the body's bottom edge, inside the
  // body; the reset spares later layers.
  if (pressed_ || down_ || state_ == 2 || state_ == 4) {
    g.SetClip(bodyPath.get(), CombineModeReplace);
    const auto glowPath = GlowEllipsePath(body);
    TGPPathGradientBrush glow(glowPath.get());
    // One surround colour fades alpha from 173 at the centre to 0 at the rim.
    glow.SetCenterColor(TranslucentArgb(glowColor_, 173));
    ARGB surround = TranslucentArgb(glowColor_, 0);
    int count = 1;
    glow.SetSurroundColors(&surround, &count);
    g.FillPath(&glow, glowPath.get());
    g.ResetClip();
  }

  // At 4 pixels high or less, (H - 3) / 2 is 0 and the shine is skipped.
  if (shine.Width > 0 && (H - 3) / 2 > 0) {
    const auto shinePath = curved ? CurvedShinePath(shine, buttonDirection_) : RoundShinePath(shine, cornerRadius_);
    // Fades from alpha 153 at the top to 51 at the bottom over a box one pixel narrower than the
    // path.
    TGPLinearGradientBrush gloss(MakeRect(1, 1, W - 4, (H - 3) / 2 + 1), TranslucentArgb(shineColor_, 153),
                                 TranslucentArgb(shineColor_, 153 / 3), LinearGradientModeVertical);
    g.FillPath(&gloss, shinePath.get());
  }

  // The symbol spans the whole client area, not the body.
  if (backGroundSymbolColor_ != clNone && backGroundSymbol_ != MxVorGelasButton::bsNone)
    DrawGlassSymbol(g, backGroundSymbol_, W, H, TranslucentArgb(backGroundSymbolColor_, 160));

  // Last, so it lies over the glow and shine edges.
  border(body, innerBorderColor_);
}
