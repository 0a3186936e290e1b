/*
 * Paints a borderless, shadowless hint window for a shortcut: Paint fills the client area with a
 * 16-band vertical gradient through FillBandedGradient, centres the caption on it and frames it in
 * grey. The colour setters only store and invalidate, so the next Paint uses the new colours.
 * Dispatch swallows background erasing because Paint covers the client area itself.
 */
#include "kits/office/buttons/ShortCutHintWindow.h"

#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

void FillBandedGradient(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& rect,
                        int bands) {
  if (bands == 0) bands = 1;
  const TColor from = ColorToRGB(fromColor), to = ColorToRGB(toColor);
  const int r0 = GetRValue(from), g0 = GetGValue(from), b0 = GetBValue(from);
  const int dr = GetRValue(to) - r0, dg = GetGValue(to) - g0, db = GetBValue(to) - b0;
  // The band size is fractional. A 100-pixel-high rect in 16 bands gives 6.25, so band 3 starts at
  // round(18.75) = 19.
  const double size = double(horizontal ? rect.Width() : rect.Height()) / bands;
  for (int i = 0; i < bands; ++i) {
    // Colour steps divide by bands, so going from 0 to 255 in 16 bands, band 15 gets round(15 x
    // 255 / 16) = 239.
    const TColor c = RGB(r0 + Round(double(i) * dr / bands), g0 + Round(double(i) * dg / bands),
                         b0 + Round(double(i) * db / bands));
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
    canvas->Brush()->SetStyle(bsSolid);
    const int offset = int(Round(i * size) % 65536);
    // Each band reaches one pixel past its rounded size, so neighbouring bands overlap where
    // rounding falls short.
    const int end = offset + int(Round(size)) + 1;
    if (horizontal) {
      canvas->Rectangle(rect.Left + offset, rect.Top, rect.Left + end, rect.Bottom);
    } else {
      canvas->Rectangle(rect.Left, rect.Top + offset, rect.Right, rect.Top + end);
    }
  }
}

TShortCutHintWindow::TShortCutHintWindow(TComponent* owner) : THintWindow(owner) {}

void TShortCutHintWindow::SetColor(TColor value) {
  color_ = value;
  Invalidate();
}

void TShortCutHintWindow::SetColorTo(TColor value) {
  colorTo_ = value;
  Invalidate();
}

void TShortCutHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style &= ~std::uint32_t(WS_BORDER);
  params.WindowClass.style &= ~std::uint32_t(CS_DROPSHADOW);
}

void TShortCutHintWindow::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  FillBandedGradient(c, color_, colorTo_, false, r, 16);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  TRect text = r;
  DrawText(c, Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  c->Pen()->SetColor(clGray);
  c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 3, 3);
}

void TShortCutHintWindow::Resize() {
  THintWindow::Resize();
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // The canvas takes the window's font first so that TextWidth measures the same font the caption
  // is painted in.
  const int least = c->TextWidth("O") + 8;
  if (Width() < least) SetWidth(least);
}

void TShortCutHintWindow::Dispatch(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    // Result 1 reports the background as erased, so nothing is wiped before Paint lays down the
    // gradient.
    message.Result = 1;
    return;
  }
  THintWindow::Dispatch(message);
}
