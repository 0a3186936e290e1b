/*
 * Paints the panel in a fixed order: frame, client fill, grid, caption, then the OnPaint handler.
 * Frame() gathers the frame settings and PaintControlFrame draws them, returning the rectangle
 * inside that the remaining steps use. The fill is a gradient or Color(), and it is skipped when
 * the panel is transparent or the client area is turned off. The frame and gradient colours come
 * from the panel's own fields or from the scheme named by gradientColorStyle_.
 */
#include "kits/framed/painting/Gradient.h"
#include "kits/framed/panel/Panel.h"
#include "platform/graphics/Gdi.h"

TControlFrame TMxCustomPanel::Frame() const {
  TControlFrame f;
  f.Outer = borderOuter_;
  f.Inner = borderInner_;
  f.Transparent = transparent_;
  // Without a parent, the panel's own colour serves as the parent colour.
  f.ParentColor = Parent() ? Parent()->Color() : Color();
  f.Color = Color();
  GetFrameColor(f.FlatColor, f.FlatColorAdjustment);
  f.BorderShadow = borderShadow_;
  f.BorderHighlight = borderHighlight_;
  f.BorderColor = borderColor_;
  f.BevelWidth = BevelWidth();
  f.BorderSides = borderSides_;
  f.BorderWidth = BorderWidth();
  return f;
}

void TMxCustomPanel::GetFrameColor(TColor& color, int& adjustment) const {
  // The panel's own flat colour and adjustment apply unless the gradient style takes its colours
  // from the scheme.
  if (visualStyle_ != vsGradient || gradientColorStyle_ == gcsCustom) {
    color = flatColor_;
    adjustment = flatColorAdjustment_;
  } else {
    color = SchemeFrameColor(gradientColorStyle_);
    adjustment = 0;
  }
}

void TMxCustomPanel::GetGradientColors(TColor& start, TColor& stop) const {
  if (gradientColorStyle_ == gcsCustom) {
    start = gradientColorStart_;
    stop = gradientColorStop_;
  } else {
    SchemeGradientColors(gradientColorStyle_, start, stop);
  }
}

void TMxCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = PaintControlFrame(c, GetPaintRect(), Frame());
  if (!transparent_ && paintClientArea_) {
    if (visualStyle_ == vsGradient) {
      TColor start, stop;
      GetGradientColors(start, stop);
      // Steps 1 gives a minimum band of one pixel, so each colour change starts a new band.
      PaintGradientRect(c, r, gradientDirection_, start, stop, 1);
    } else {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(Color());
      c->FillRect(r);
    }
  }
  if (showGrid_) DrawGrid(r);
  // A clear brush draws the caption without a background box; the solid brush is restored
  // afterwards for OnPaint.
  c->Brush()->SetStyle(bsClear);
  DrawCaption(r);
  c->Brush()->SetStyle(bsSolid);
  DoPaint();
}

void TMxCustomPanel::DoPaint() {
  if (OnPaint) OnPaint(this);
}

void TMxCustomPanel::DrawCaption(TRect rect) {
  const std::string& text = Caption();
  if (text.empty()) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  TRect r = rect;
  // Negative amounts shrink the rectangle by the margins on each side.
  InflateRect(r, -textMargin_, -textMarginVertical_);
  // Indexed by Alignment(), so the entries must follow that enum's order.
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const unsigned flags = kAlign[Alignment()] | (wordWrap_ ? DT_WORDBREAK : 0u) | (showAccelChar_ ? 0u : DT_NOPREFIX) |
                         DT_EXPANDTABS | DT_VCENTER;
  TRect measured = r;
  // DT_CALCRECT only measures; with word wrap, r's width decides where the lines break and so the
  // height.
  DrawText(c, text, measured, flags | DT_CALCRECT);
  const int h = measured.Height();
  switch (alignmentVertical_) {
    case avTop: r.Bottom = std::min(r.Bottom, r.Top + h); break;
    case avCenter:
      // Top 10, Bottom 50 and h 16 give Top (60 - 16) / 2 = 22 and Bottom 38.
      r.Top = (r.Bottom + r.Top - h) / 2;
      r.Bottom = std::min(r.Bottom, r.Top + h);
      break;
    // The text sits one pixel above the bottom, but never starts above the rectangle's top.
    case avBottom: r.Top = std::max(r.Top, r.Bottom - h - 1); break;
  }
  // A disabled caption is drawn in the highlight colour one pixel down and right, then in the
  // shadow colour in place, giving an embossed look.
  if (!Enabled()) {
    TRect shifted = r;
    OffsetRect(shifted, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c, text, shifted, flags);
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c, text, r, flags);
}

void TMxCustomPanel::DrawGrid(const TRect& rect) {
  TCanvas* c = Canvas();
  const int l = rect.Left, t = rect.Top, rr = rect.Right, b = rect.Bottom;
  // A zero grid size gives a count of 0 instead of a division by zero.
  const int nx = gridXSize_ ? (rr - l) / gridXSize_ : 0;
  const int ny = gridYSize_ ? (b - t) / gridYSize_ : 0;
  c->Pen()->SetColor(gridColor_);
  if (gridStyle_ == gsDots) {
    for (int i = 1; i <= nx; ++i) {
      // Each dot falls on the last pixel of its cell: with Left 0 and size 8, x is 7, 15, 23 and
      // so on.
      for (int j = 1; j <= ny; ++j) c->SetPixels(l + i * gridXSize_ - 1, t + j * gridYSize_ - 1, gridColor_);
    }
    return;
  }
  for (int i = 1; i <= nx; ++i) {
    const int x = l + i * gridXSize_ - 1;
    if (gridStyle_ == gsSolidLines) {
      c->MoveTo(x, t);
      c->LineTo(x, b);
    } else {
      // Dotted lines start one pixel in and set every second pixel.
      for (int y = t + 1; y < b; y += 2) c->SetPixels(x, y, gridColor_);
    }
  }
  for (int j = 1; j <= ny; ++j) {
    const int y = t + j * gridYSize_ - 1;
    if (gridStyle_ == gsSolidLines) {
      c->MoveTo(l, y);
      c->LineTo(rr, y);
    } else {
      for (int x = l + 1; x < rr; x += 2) c->SetPixels(x, y, gridColor_);
    }
  }
}
