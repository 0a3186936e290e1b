/*
 * Implements the hint popup. CalcHintRect measures the text, wrapped within a maximum width, plus
 * padding, and ActivateHint takes a rectangle of that size, keeps it on the desktop and shows it
 * without activating. Paint draws the caption inset by two pixels. While ActivateHint runs, a
 * caption change does not resize the window, since ActivateHint sets the bounds itself.
 */
#include "platform/controls/HintWindow.h"

#include "platform/controls/Application.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  SetVisible(false);
  if (Screen) Font()->Assign(Screen->HintFont());
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // The styles are replaced outright, not added to those of the base class.
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

// Example: maxWidth 300 and text measuring 180x32 give (0, 0, 186, 34).
TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
  TRect r = Rect(0, 0, maxWidth, 0);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  DrawText(c, hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHintData(const TRect& rect, const std::string& hint, void*) { ActivateHint(rect, hint); }

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  activating_ = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{activating_};
  SetCaption(hint);
  TRect r = rect;
  // The extra height adds room below the measured text.
  r.Bottom += 4;
  UpdateBoundsRect(r);
  if (Screen) {
    TRect desk = Screen->DesktopRect();
    // The bottom and right edges are pulled in first, then left and top, so a hint larger than the
    // desktop sticks to its top-left corner.
    if (r.Top + Height() > desk.Bottom) r.Top = desk.Bottom - Height();
    if (r.Left + Width() > desk.Right) r.Left = desk.Right - Width();
    if (r.Left < desk.Left) r.Left = desk.Left;
    if (r.Top < desk.Top) r.Top = desk.Top;
  }
  if (Application) SetParentWindow(Application->Handle());
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.Left += 2;
  r.Top += 2;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  DrawText(c, Caption(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::NCPaint(TCanvas* dc) {
  TRect r = Rect(0, 0, Width(), Height());
  dc->Brush()->SetColor(clWindowFrame);
  dc->Brush()->SetStyle(bsSolid);
  dc->FrameRect(r);
}

void THintWindow::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_NCPAINT:
      if (message.WParam) NCPaint(reinterpret_cast<TCanvas*>(message.WParam));
      return;
    // HTTRANSPARENT lets mouse input pass through the hint to the window below.
    case WM_NCHITTEST: message.Result = HTTRANSPARENT; return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(message);
      // Outside ActivateHint, a new caption sizes the window to the text's single-line extent plus
      // padding.
      if (!activating_) {
        TCanvas* c = Canvas();
        c->Font()->Assign(Font());
        SetBounds(Left(), Top(), c->TextWidth(Caption()) + 6, c->TextHeight(Caption()) + 4);
      }
      return;
    default: TCustomControl::Dispatch(message);
  }
}
