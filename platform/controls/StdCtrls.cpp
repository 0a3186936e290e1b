/*
 * Implements the push button, label, panel and group box on top of the canvas drawing helpers.
 * Each control draws itself in Paint, and handles dialog keys, accelerators, focus and text
 * changes in Dispatch before passing the message on to its base class. A button turns a mouse
 * release over it, a space release, Enter, Escape or its accelerator into a single Click, which
 * also sets the parent form's modal result. Setters mostly store a value only when it changed,
 * then repaint, realign or resize.
 */
#include "platform/controls/StdCtrls.h"

#include "platform/controls/Form.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GraphicsObjects.h"

// Only ASCII characters can match. A lowercase letter is uppercased first, so pressing a matches
// the hotkey A. A caption with no hotkey matches nothing.
bool IsAccel(std::uint32_t ch, const std::string& caption) {
  char hot = GetHotkey(caption);
  if (!hot || ch > 0x7F) return false;
  char c = char(ch);
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return c == hot;
}

namespace {
// Text drawn embossed, as disabled controls show it.
void DrawDisabledText(TCanvas* canvas, const std::string& text, TRect r, unsigned flags) {
  // The highlight copy is drawn one pixel down and to the right; the shadow copy at the real
  // position is drawn over it.
  OffsetRect(r, 1, 1);
  canvas->Font()->SetColor(clBtnHighlight);
  DrawText(canvas, text, r, flags);
  OffsetRect(r, -1, -1);
  canvas->Font()->SetColor(clBtnShadow);
  DrawText(canvas, text, r, flags);
}
}  // namespace

// --- Button -------------------------------------------------------------------

TCustomButton::TCustomButton(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csSetCaption, csDoubleClicks});
  left_ = 0;
  top_ = 0;
  width_ = 75;
  height_ = 25;
  SetTabStop(true);
  SetColor(clBtnFace);
}

// Double clicks are removed at the class level. Dispatch also turns WM_LBUTTONDBLCLK into a plain
// press, so each fast click presses the button again.
void TCustomButton::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.WindowClass.style &= ~std::uint32_t(CS_DBLCLKS);
}

void TCustomButton::SetDefault(bool value) {
  default_ = value;
  // Replays a focus change with the form's current active control, so the CM_FOCUSCHANGED handling
  // in Dispatch works out again which button shows as active.
  if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_FOCUSCHANGED, 0, LPARAM(form->ActiveControl()));
}

void TCustomButton::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  Invalidate();
}

void TCustomButton::Click() {
  // The modal result is set before the base Click runs the user's handler.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TCustomControl::Click();
}

// Pressed is read before and after the change, so pointer moves that leave the pressed look
// unchanged cause no repaint.
void TCustomButton::SetPressedState(bool tracking, bool over) {
  bool was = Pressed();
  tracking_ = tracking;
  over_ = over;
  if (was != Pressed()) Invalidate();
}

void TCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    // Focus comes first. If focus is refused, the press is dropped with no capture and without the
    // base MouseDown.
    if (!Focused() && CanFocus()) {
      SetFocus();
      if (!Focused()) return;
    }
    // Capture keeps moves and the release coming even after the pointer leaves the button.
    SetMouseCapture(true);
    SetPressedState(true, true);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomButton::MouseMove(TShiftState shift, int x, int y) {
  if (tracking_) SetPressedState(true, PtInRect(ClientRect(), Point(x, y)));
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && tracking_) {
    // Read before SetPressedState clears over_. Only a release over the button clicks, and it is
    // sent as BN_CLICKED so it takes the same path as other command notifications.
    bool inside = over_;
    SetMouseCapture(false);
    SetPressedState(false, false);
    if (inside) Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(Handle()));
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomButton::KeyDown(std::uint16_t& key, TShiftState shift) {
  // spaceDown_ filters out key repeat: only the first KeyDown repaints, and only a release that
  // follows it clicks.
  if (key == VK_SPACE && !spaceDown_) {
    spaceDown_ = true;
    Invalidate();
  }
  TCustomControl::KeyDown(key, shift);
}

void TCustomButton::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (key == VK_SPACE && spaceDown_) {
    spaceDown_ = false;
    Invalidate();
    Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(Handle()));
  }
  TCustomControl::KeyUp(key, shift);
}

void TCustomButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  bool pressed = Pressed();
  // The active button (the focused one, or the default when no button has focus) gets an extra
  // outer frame, and the rest is drawn one pixel inside it.
  if (active_ || pressed) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  if (pressed) {
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(r);
  } else {
    DrawEdge(c, r, EDGE_RAISED, BF_RECT);
  }
  TRect text = ClientRect();
  InflateRect(text, -4, -4);
  if (pressed) OffsetRect(text, 1, 1);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  unsigned flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // DT_VCENTER only works for single lines, so wrapped text is measured and moved by half the
  // spare height. Example: a 17-pixel text box holding two 15-pixel lines is moved by (17 - 30) /
  // 2 = -6.
  if (wordWrap_) {
    TRect calc = text;
    DrawText(c, Caption(), calc, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    OffsetRect(text, 0, (text.Height() - calc.Height()) / 2);
    flags = DT_CENTER | DT_WORDBREAK;
  }
  if (Enabled()) {
    DrawText(c, Caption(), text, flags);
  } else {
    DrawDisabledText(c, Caption(), text, flags);
  }
  if (Focused()) {
    TRect focus = ClientRect();
    InflateRect(focus, -4, -4);
    DrawFocusRect(c, focus);
  }
}

void TCustomButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CN_COMMAND:
      if (HIWORD(message.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY: {
      // Enter clicks the active button and Escape clicks the cancel button, but only when no
      // Shift, Ctrl or Alt is held. Result 1 tells the sender the key was used.
      bool plain = KeyDataToShiftState(message.LParam).Empty();
      if (((message.WParam == VK_RETURN && active_) || (message.WParam == VK_ESCAPE && cancel_)) && plain && CanFocus()) {
        Click();
        message.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(std::uint32_t(message.WParam), Caption()) && CanFocus()) {
        Click();
        message.Result = 1;
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      auto* sender = reinterpret_cast<TControl*>(message.LParam);
      bool was = active_;
      // If focus went to a button, only that button is active; otherwise the default button is.
      active_ = dynamic_cast<TCustomButton*>(sender) ? sender == this : default_;
      if (was != active_) Invalidate();
      break;
    }
    case WM_GETDLGCODE: message.Result = DLGC_BUTTON | (active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Clearing spaceDown_ on focus loss means a space released in another control never clicks
      // this button.
      if (message.Msg == WM_KILLFOCUS && spaceDown_) spaceDown_ = false;
      Invalidate();
      break;
    case WM_LBUTTONDBLCLK: message.Msg = WM_LBUTTONDOWN; break;
    case CM_TEXTCHANGED: Invalidate(); break;
    case WM_CANCELMODE:
    // A cancelled mode ends the mouse press without a click.
    case CM_CANCELMODE:
      if (tracking_) {
        SetMouseCapture(false);
        SetPressedState(false, false);
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(message);
}

// --- Label --------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
  width_ = 65;
  height_ = 17;
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
  if (autoSize_ == value) return;
  autoSize_ = value;
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  if (layout_ == value) return;
  layout_ = value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (wordWrap_ == value) return;
  wordWrap_ = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (showAccelChar_ == value) return;
  showAccelChar_ = value;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (Transparent() == value) return;
  TControlStyle s = ControlStyle();
  if (value) {
    s.Exclude(csOpaque);
  } else {
    s.Include(csOpaque);
  }
  SetControlStyle(s);
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) {
  // The free notification lets Notification clear focusControl_ when that control is destroyed.
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = value;
  if (value) value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::DoDrawText(TRect& rect, unsigned flags) {
  std::string text = GetLabelText();
  // Empty text, or a lone & that draws nothing, is measured as one space, so an auto-sized label
  // keeps the height of one line.
  if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // Measuring never draws, so it uses plain DrawText even when the label is disabled.
  if (Enabled() || (flags & DT_CALCRECT)) {
    DrawText(c, text, rect, flags);
  } else {
    DrawDisabledText(c, text, rect, flags);
  }
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
  }
  c->Brush()->SetStyle(bsClear);
  TRect r = ClientRect();
  // Indexed by alignment_, so the table follows TAlignment's order: left, right, centre.
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  unsigned flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u) | kAlign[alignment_];
  // For centre and bottom layouts the text is measured first and then moved down. Example: height
  // 17 and a measured bottom of 13 move centred text by 2 and bottom text by 4.
  if (layout_ != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    OffsetRect(r, 0, layout_ == tlBottom ? height_ - calc.Bottom : (height_ - calc.Bottom) / 2);
  }
  DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
  // Skipped while the form is being read or loaded; Loaded runs it once all the properties are
  // set.
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !autoSize_) return;
  TRect r = ClientRect();
  DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0u));
  int x = left_;
  // A right-justified label keeps its right edge. Example: left 10, width 65 and a new width of 40
  // give x 35, so the right edge stays at 75.
  if (alignment_ == taRightJustify) x += width_ - r.Right;
  SetBounds(x, top_, r.Right, r.Bottom);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_TEXTCHANGED:
      Invalidate();
      AdjustBounds();
      return;
    case CM_FONTCHANGED:
      // The base class handles the font change first, then the size is measured again.
      TGraphicControl::Dispatch(message);
      AdjustBounds();
      return;
    case CM_DIALOGCHAR:
      // With a focus control set, the label's accelerator moves focus to that control.
      if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(std::uint32_t(message.WParam), Caption()) &&
          focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::Dispatch(message);
}

// --- Panel --------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                   csReplicatable, csParentBackground});
  width_ = 185;
  height_ = 41;
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // bsSingle gives a sunken client edge when Ctl3D is on, and a one-pixel border otherwise.
  if (borderStyle_ == bsSingle) {
    if (Ctl3D()) {
      params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      params.Style |= WS_BORDER;
    }
  }
  // Stops the whole window from being repainted on every resize.
  params.WindowClass.style &= ~std::uint32_t(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::SetAlignment(TAlignment value) {
  if (alignment_ == value) return;
  alignment_ = value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut value) {
  if (bevelInner_ == value) return;
  bevelInner_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut value) {
  if (bevelOuter_ == value) return;
  bevelOuter_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int value) {
  if (bevelWidth_ == value) return;
  bevelWidth_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int value) {
  if (panelBorderWidth_ == value) return;
  panelBorderWidth_ = value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value) {
  if (borderStyle_ == value) return;
  borderStyle_ = value;
  // The border style is fixed when the window is made, so the window has to be recreated.
  RecreateWnd();
  NonClientChanged();
}

void TCustomPanel::Dispatch(TMessage& message) {
  // The caption is painted by Paint, so a new one needs a repaint.
  if (message.Msg == CM_TEXTCHANGED) Invalidate();
  TCustomControl::Dispatch(message);
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  // Children are laid out inside the border and inside each bevel that is present. Example: border
  // 2, a raised outer bevel of width 1 and no inner bevel shrink each side by 3.
  int size = panelBorderWidth_;
  if (bevelOuter_ != bvNone) size += bevelWidth_;
  if (bevelInner_ != bvNone) size += bevelWidth_;
  InflateRect(rect, -size, -size);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  auto colors = [](TBevelCut bevel, TColor& top, TColor& bottom) {
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top;
  TColor bottom;
  // Drawn from the outside in, in the same order AdjustClientRect adds them up: outer bevel, then
  // the border in the panel's colour, then the inner bevel.
  if (bevelOuter_ != bvNone) {
    colors(bevelOuter_, top, bottom);
    Frame3D(c, r, top, bottom, bevelWidth_);
  }
  Frame3D(c, r, Color(), Color(), panelBorderWidth_);
  if (bevelInner_ != bvNone) {
    colors(bevelInner_, top, bottom);
    Frame3D(c, r, top, bottom, bevelWidth_);
  }
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(r);
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  // The caption area is one text line tall, centred in the space that remains.
  int h = c->TextHeight("W");
  r.Top = (r.Bottom + r.Top - h) / 2;
  r.Bottom = r.Top + h;
  static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  DrawText(c, Caption(), r, DT_EXPANDTABS | DT_VCENTER | kAlign[alignment_]);
}

// --- Group box ----------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable,
                   csParentBackground});
  width_ = 185;
  height_ = 105;
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  // Leaves room for the caption line at the top, one pixel for the frame, and one more for the
  // second line of a 3D frame.
  rect.Top += c->TextHeight("0");
  InflateRect(rect, -1, -1);
  if (Ctl3D()) InflateRect(rect, -1, -1);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int h = c->TextHeight("0");
  // The frame starts at half the caption height, so its top line runs through the middle of the
  // caption.
  TRect r = Rect(0, h / 2 - 1, width_, height_);
  if (Ctl3D()) {
    r.Left += 1;
    r.Top += 1;
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(r);
    OffsetRect(r, -1, -1);
    c->Brush()->SetColor(clBtnShadow);
  } else {
    c->Brush()->SetColor(clWindowFrame);
  }
  c->FrameRect(r);
  if (!Caption().empty()) {
    // Measured from x 8 and drawn on a solid brush in the box's colour, so the caption blanks out
    // the frame line behind it.
    r = Rect(8, 0, 0, h);
    DrawText(c, Caption(), r, DT_SINGLELINE | DT_CALCRECT);
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    DrawText(c, Caption(), r, DT_SINGLELINE);
  }
}

void TCustomGroupBox::Dispatch(TMessage& message) {
  // The accelerator hands focus to the box's children through SelectFirst.
  if (message.Msg == CM_DIALOGCHAR && IsAccel(std::uint32_t(message.WParam), Caption()) && CanFocus()) {
    SelectFirst();
    message.Result = 1;
    return;
  }
  // The client rect depends on the caption's height, so text and font changes realign the
  // children.
  if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) {
    Realign();
    Invalidate();
  }
  TCustomControl::Dispatch(message);
}
