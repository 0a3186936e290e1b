/*
 * Shows and paints the value hint that follows the slider's thumb. ActivateHint stores the new
 * text as the Caption, measures it with the window's font, sizes and places the window, then shows
 * it topmost without taking focus. Paint draws the Caption stored there. CalcHintRect and Paint
 * both read Caption, so they follow the last text set, whatever text is passed to them.
 */
#include "kits/office/trackbar/TrackHintWindow.h"

#include "kits/office/trackbar/TrackBarDrawing.h"
#include "platform/controls/Application.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"

TTrackHintWindow::TTrackHintWindow(TComponent* owner) : THintWindow(owner) {}

void TTrackHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  // Both the window border and the class drop shadow are removed, so the only frame is the edge
  // that Paint draws with DrawHintEdge.
  params.Style &= ~std::uint32_t(WS_BORDER);
  params.WindowClass.style &= ~std::uint32_t(CS_DROPSHADOW);
}

TRect TTrackHintWindow::CalcHintRect(int, const std::string&, void*) {
  const TSize text = MeasureTextExtent(Canvas(), Font(), Caption());
  return Rect(0, 0, text.cx, text.cy);
}

void TTrackHintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  SetCaption(hint);
  const TSize text = MeasureTextExtent(Canvas(), Font(), hint);
  textWidth_ = text.cx;
  textHeight_ = text.cy;
  TRect r = rect;
  r.Right = r.Left + textWidth_ + 16;
  r.Bottom = r.Top + textHeight_ + 4;
  // Only the right and bottom edges are checked against the monitor nearest the top-left corner.
  // For example, text 44 wide gives a 60-pixel window. If its right edge lands 10 pixels past a
  // 1920-wide monitor, Left becomes b.Left + 1920 - 60 - 2.
  if (Screen) {
    if (TMonitor* m = Screen->MonitorFromPoint(r.TopLeft(), mdNearest)) {
      const TRect b = m->BoundsRect();
      if (r.Right - b.Left > b.Width()) {
        r.Left = b.Left + b.Width() - (r.Right - r.Left) - 2;
        r.Right = r.Left + textWidth_ + 16;
      }
      if (r.Bottom - b.Top > b.Height()) {
        r.Bottom = b.Top + b.Height() - 2;
        r.Top = r.Bottom - textHeight_ - 4;
      }
    }
  }
  if (Application) SetParentWindow(Application->Handle());
  SetBoundsRect(r);
  // SWP_NOSIZE keeps the size SetBoundsRect just set, and SWP_NOACTIVATE leaves the focus where it
  // was.
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  Invalidate();
}

void DrawHintEdge(TCanvas* canvas, const TRect& r, TColor light, TColor dark) {
  SetPen(canvas, light);
  canvas->Polyline({Point(r.Left, r.Bottom - 2), Point(r.Left, r.Top), Point(r.Right - 1, r.Top)});
  canvas->Pen()->SetColor(dark);
  canvas->Polyline({Point(r.Left, r.Bottom - 1), Point(r.Right - 1, r.Bottom - 1), Point(r.Right - 1, r.Top - 1)});
}

void TTrackHintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  DrawHintEdge(c, r, cl3DLight, cl3DDkShadow);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  DrawText(c, Caption(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// A new text only repaints: the size comes with the next activation.
void TTrackHintWindow::Dispatch(TMessage& message) {
  if (message.Msg == CM_TEXTCHANGED) {
    Invalidate();
    return;
  }
  THintWindow::Dispatch(message);
}
