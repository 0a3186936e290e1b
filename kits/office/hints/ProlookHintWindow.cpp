/*
 * The hint window the rich hint component installs. ActivateHint finds the component on the main
 * form, sizes the window for the plain or rich layout and keeps it on the nearest monitor. It then
 * shapes the window with rounded corners and shows it topmost without activating it. Paint draws
 * the gradient and grey frame, then either wrapped plain text or PaintRich's title, picture, notes
 * and help line. All of these read the hint info that ShowHintHandler filled for this hint. Flags
 * guard ActivateHint and Paint against re-entry, and free notification clears the component
 * pointer.
 */
#include "kits/office/hints/ProlookHintWindow.h"

#include <algorithm>

#include "kits/office/hints/HintGradient.h"
#include "kits/office/hints/ProlookHint.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"

namespace {
constexpr int kMinHeight = 22;
constexpr TColor kFrameColor = 0x808080;
}  // namespace

TMxVorProlookHintWindow::TMxVorProlookHintWindow(TComponent* owner) : THintWindow(owner) {}

void TMxVorProlookHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style &= ~std::uint32_t(WS_BORDER);
  params.WindowClass.style &= ~std::uint32_t(CS_DROPSHADOW);
}

TMxVorProlookHint* TMxVorProlookHintWindow::FindHintComponent() const {
  TCustomForm* form = Application ? Application->MainForm() : nullptr;
  if (!form) return nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* hint = dynamic_cast<TMxVorProlookHint*>(form->Components(i))) return hint;
  return nullptr;
}

// The window keeps the component only while it lives.
void TMxVorProlookHintWindow::Serve(TMxVorProlookHint* component) {
  if (component_ == component) return;
  if (component_) component_->RemoveFreeNotification(this);
  component_ = component;
  if (component) component->FreeNotification(this);
}

void TMxVorProlookHintWindow::Notification(TComponent* component, TOperation operation) {
  THintWindow::Notification(component, operation);
  if (operation == opRemove && component == component_) component_ = nullptr;
}

// The rich layout's size: the width grows by HintWidth (or follows one-line
// notes when it is 0, or the notes when there is no title); the height holds
// the title, the notes or picture, and the help line.
TRect TMxVorProlookHintWindow::RichBounds(TRect r) {
  // A component must be set here; ActivateHint returns before calling this when there is none.
  TMxVorProlookHint& h = *component_;
  const TVorHintInfo& info = *h.HintInfo();
  r.Right += h.HintWidth();
  TCanvas* c = Canvas();
  h.ApplyFont(c);
  TRect t = r;
  // 16 pixels of the width are kept off the notes' measuring rectangle, plus the picture's width
  // and 2 more when there is a picture.
  t.Right -= 16;
  int pw = 0, ph = 0;
  if (!info.Picture()->Empty()) {
    info.Picture()->UpdateImageSize();
    if (info.Picture()->Width() > 0) {
      pw = info.Picture()->Width();
      ph = info.Picture()->Height();
      t.Right -= pw + 2;
    }
  }
  const unsigned wrap = h.HintWidth() != 0 ? DT_WORDBREAK : DT_SINGLELINE;
  // Measuring with DT_CALCRECT also updates t, which the width rules below read. The notes block
  // is at least as tall as the picture.
  const int h0 = std::max(DrawText(c, NotesText(info), t, DT_CALCRECT | wrap), ph);
  int line = c->TextHeight("gh");
  int d = h0 + line / 2;
  // With HintWidth 0, the window is as wide as the one-line notes plus 24 plus the picture's
  // width.
  if (h.HintWidth() == 0) r.Right = t.Right + 24 + pw;
  if (!info.Title().empty()) {
    d += line + line / 2;
  } else {
    r.Right = t.Right + 24 + pw;
  }
  if (info.ShowHelp()) {
    if (!h.HintHelpPicture()->Empty()) {
      h.HintHelpPicture()->UpdateImageSize();
      // The help line is as tall as the help picture when that is taller than the text.
      line = std::max(line, h.HintHelpPicture()->Height());
    }
    d += line + line / 2;
  }
  r.Bottom = r.Top + d;
  return r;
}

void TMxVorProlookHintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  // A call made while another is still running does nothing. The TDone guard clears the flag on
  // every way out.
  if (activating_) return;
  SetCaption(hint);
  Serve(FindHintComponent());
  // Without a component the caption is stored, but the window is neither sized nor shown.
  if (!component_) return;
  activating_ = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{activating_};
  TRect r = rect;
  // Both layouts get 4 more pixels across; the plain layout also gets 8 more down.
  r.Right += 4;
  if (component_->HintControl()) {
    if (component_->RichLayout()) {
      r = RichBounds(r);
    } else {
      r.Bottom += 8;
    }
    // The whole screen serves when no monitor is found.
    TRect monitor = Rect(0, 0, Screen ? Screen->Width() : 0, Screen ? Screen->Height() : 0);
    if (Screen) {
      if (TMonitor* m = Screen->MonitorFromPoint(r.TopLeft(), mdNearest)) monitor = m->BoundsRect();
    }
    // Only the right and bottom edges are checked; a hint past them moves left or up onto the
    // monitor.
    if (r.Right > monitor.Right) OffsetRect(r, monitor.Right - r.Right, 0);
    if (r.Bottom > monitor.Bottom) OffsetRect(r, 0, monitor.Bottom - r.Bottom);
  }
  // Every hint is at least 22 pixels high, including hints without a hint control.
  if (r.Height() < kMinHeight) r.Bottom = r.Top + kMinHeight;
  if (Application) SetParentWindow(Application->Handle());
  SetBoundsRect(r);
  // Shaped before it shows: shaping a shown window uncovers the corners beneath it, and the
  // windows there repaint them only some time later.
  UpdateShape();
  // SWP_NOSIZE keeps the size SetBoundsRect gave, and SWP_NOACTIVATE shows the hint without taking
  // focus.
  SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  Invalidate();
}

bool TMxVorProlookHintWindow::ShouldHideHint() {
  // When the hint hides, the component forgets the hint control, so a later Paint uses the plain
  // caption layout.
  if (!THintWindow::ShouldHideHint()) return false;
  if (TMxVorProlookHint* h = FindHintComponent()) h->ClearHintControl();
  return true;
}

void TMxVorProlookHintWindow::UpdateShape() {
  const TRegion shape = CreateRoundRectRgn(0, 0, Width(), Height(), 4, 4);
  const TRegion* current = WindowRegion();
  // An equal region already in place is left alone.
  if (current && *current == shape) return;
  // The shape changes with the size only, and a new size repaints the whole window: this paint.
  SetWindowRegion(&shape, false);
}

void TMxVorProlookHintWindow::Paint() {
  // Nothing is drawn without a component, and a nested Paint returns at once.
  if (painting_ || !component_) return;
  painting_ = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{painting_};
  UpdateShape();
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  // UpdateShape runs first, so the region matches the size being painted.
  HintGradientFill(c, component_->HintColor(), component_->HintColorTo(), false, client, 64);
  c->Pen()->SetColor(kFrameColor);
  c->Pen()->SetWidth(1);
  c->Brush()->SetStyle(bsClear);
  // Right and bottom are pulled in by 1 so the frame line stays inside the client area.
  c->RoundRect(client.Left, client.Top, client.Right - 1, client.Bottom - 1, 5, 5);
  component_->ApplyFont(c);
  TRect r = client;
  r.Top += 4;
  r.Left += 2;
  // Without a hint control, as after the hint hid or the control went, the caption is drawn 6
  // pixels in.
  if (!component_->HintControl()) {
    r.Left += 4;
    DrawText(c, Caption(), r, DT_WORDBREAK);
  } else if (component_->RichLayout()) {
    PaintRich(c, r);
  } else {
    r.Left += 2;
    DrawText(c, Caption(), r, DT_WORDBREAK);
  }
}

void TMxVorProlookHintWindow::PaintRich(TCanvas* c, TRect r) {
  const TMxVorProlookHint& h = *component_;
  const TVorHintInfo& info = *h.HintInfo();
  TFontStyles style = c->Font()->Style();
  c->Font()->SetStyle(style + TFontStyles{fsBold});
  // The layout runs down through r.Top: bold title, a third of its height as a gap, picture and
  // notes side by side, a third of a text line, then an optional separator and bold help text.
  int e = 0;
  if (!info.Title().empty()) {
    TRect t = Rect(r.Left + 4, r.Top, r.Right - 4, r.Bottom);
    e = DrawText(c, info.Title(), t, DT_END_ELLIPSIS | DT_SINGLELINE);
  }
  // A title 13 high moves r.Top down 13 + 4 = 17; with no title it stays.
  r.Top += e + e / 3;
  TRect b = r;
  int pictureHeight = 0;
  if (TGDIPPicture* picture = info.Picture(); !picture->Empty()) {
    picture->UpdateImageSize();
    c->Draw(r.Left + 4, r.Top, picture);
    // The notes start the picture's width plus 8 pixels to the right of r.
    b.Left += picture->Width();
    pictureHeight = picture->Height();
  }
  // The saved style returns for the notes, and again at the end, so the canvas font is left as it
  // was.
  c->Font()->SetStyle(style);
  b.Left += 8;
  b.Right -= 8;
  const int notes = DrawText(c, NotesText(info), b, DT_WORDBREAK);
  r.Top += std::max(notes, pictureHeight) + c->TextHeight("gh") / 3;
  if (!info.ShowHelp()) return;
  c->Pen()->SetColor(h.HintHelpLineColor());
  c->Pen()->SetWidth(1);
  // The separator runs from one pixel left of r to two pixels short of its right edge.
  c->MoveTo(r.Left - 1, r.Top);
  c->LineTo(r.Right - 2, r.Top);
  r.Top += 4;
  c->Font()->SetStyle(style + TFontStyles{fsBold});
  b = Rect(r.Left + 4, r.Top, r.Right - 4, r.Bottom);
  if (TGDIPPicture* help = h.HintHelpPicture(); !help->Empty()) {
    help->UpdateImageSize();
    c->Draw(b.Left, b.Top, help);
    b.Left += help->Width() + 4;
  }
  DrawText(c, h.HintHelpText(), b, DT_END_ELLIPSIS | DT_SINGLELINE);
  c->Font()->SetStyle(style);
}

void TMxVorProlookHintWindow::Dispatch(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    // Erasing is skipped because Paint fills the client area with the gradient.
    message.Result = 1;
    return;
  }
  THintWindow::Dispatch(message);
}
