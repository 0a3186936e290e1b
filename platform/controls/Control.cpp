/*
 * Implements TControl, the base of every visual control, together with helpers that build shift
 * states from keyboard and mouse data. Property setters return early when nothing changes, store
 * the value, then announce the change as a CM_ message through Perform, so subclasses and replaced
 * window procedures can react. Colour, font, hint and bidi mode can follow the parent: an explicit
 * set clears the matching Parent flag, and the CM_PARENT handlers pull the parent's value and
 * restore the flag. Mouse messages become click, double-click, wheel and context-menu events.
 * Anchoring keeps the distance from the parent's right and bottom edges.
 */
#include "platform/controls/Control.h"

#include <cstdlib>

#include "platform/controls/ActionLinks.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

// Mouse-message WPARAM flags carry Shift, Ctrl and the buttons but not Alt, so Alt is read from
// GetKeyState, whose result is negative while the key is down.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// In a key message's LPARAM, bit 29 is the context code, set when Alt is held; Shift and Ctrl come
// from GetKeyState.
TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if ((std::uintptr_t(keyData) >> 29) & 1) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// Only the top-most ancestor is tested, so a control whose chain ends in a non-form gives nullptr
// even if a form lies in between.
TCustomForm* GetParentForm(const TControl* control) {
  if (!control) return nullptr;
  while (control->Parent()) control = control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

TCustomForm* ValidParentForm(const TControl* control) {
  TCustomForm* form = GetParentForm(control);
  if (!form) throw EInvalidOperation(Format("Control '%s' has no parent window", control->Name()));
  return form;
}

namespace {
// The anchors each alignment implies: alTop keeps left, top and right, so the control stretches
// with the parent's width and stays at the top; alNone and anything unlisted get left and top.
TAnchors AnchorAlign(TAlign align) {
  switch (align) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akRight, akTop, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so negative coordinates, as on a monitor left of or
// above the primary one, keep their sign.
TPoint PointOf(LPARAM lp) { return Point(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
}  // namespace

// WindowProc starts as the virtual WndProc, and the font's change callback routes every edit of
// Font(), including direct ones, to FontChanged.
TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
  font_->OnChange = [this](TObject*) { FontChanged(); };
}

// Marks this and its owned components as destroying, then has the window system, Application and
// Screen drop their references before the control leaves its parent; virtual calls here reach
// TControl's versions.
TControl::~TControl() {
  Destroying();
  WindowSystem().ControlDestroyed(this);
  if (Application) Application->ControlDestroyed(this);
  if (Screen) Screen->ControlDestroyed(this);
  SetParent(nullptr);
}

// parent_ is never written here: removal from the old parent comes before insertion into the new
// one, and anchor distances are then taken against the new parent's client area.
void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) {
    parent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// A component that is not a TWinControl is ignored.
void TControl::SetParentComponent(TComponent* component) {
  if (auto* w = dynamic_cast<TWinControl*>(component)) SetParent(w);
}

TRect TControl::ClientRect() const { return Rect(0, 0, width_, height_); }

void TControl::SetClientWidth(int v) { SetClientSize(v, ClientHeight()); }
void TControl::SetClientHeight(int v) { SetClientSize(ClientWidth(), v); }

// Keeps the gap between outer size and client size: width 100 with client width 96 and a requested
// client width 200 gives an outer width of 204; for a plain TControl the gap is 0.
void TControl::SetClientSize(int width, int height) {
  TRect c = ClientRect();
  SetBounds(left_, top_, width_ - c.Width() + width, height_ - c.Height() + height);
}

// Adds left and top up the parent chain; at the top, left and top are already screen coordinates.
TPoint TControl::ClientOrigin() const {
  if (!parent_) return Point(left_, top_);
  TPoint p = parent_->ClientOrigin();
  return Point(p.X + left_, p.Y + top_);
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return Point(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return Point(p.X - o.X, p.Y - o.Y);
}

// Writes the four fields only: no repaint, anchor update, realignment or OnResize, unlike
// SetBounds.
void TControl::UpdateBoundsRect(const TRect& r) {
  left_ = r.Left;
  top_ = r.Top;
  width_ = r.Width();
  height_ = r.Height();
}

// The old rectangle is invalidated in the parent before the fields change, since BoundsRect()
// afterwards gives the new area; Resize runs even when only the position moved, but not while
// loading.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  if (parent_ && visible_) {
    TRect old = BoundsRect();
    parent_->InvalidateRect(&old);
  }
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

// Replaces the anchors with the set the alignment implies, so anchors chosen earlier are lost.
void TControl::SetAlign(TAlign value) {
  if (align_ == value) return;
  align_ = value;
  anchors_ = AnchorAlign(value);
  if (!ComponentState().Contains(csLoading)) RequestAlign();
}

// While loading, the distances are not taken; Loaded takes them once the bounds are final.
void TControl::SetAnchors(TAnchors value) {
  if (anchors_ == value) return;
  anchors_ = value;
  if (!ComponentState().Contains(csLoading)) UpdateAnchorRules();
}

// Records the gaps to the parent's right and bottom client edges: client width 300, left 50, width
// 100 gives X 150. With the default left and top anchors or no parent there is nothing to keep,
// and the rule is marked invalid.
void TControl::UpdateAnchorRules() {
  if (anchorMoving_ || ComponentState().Contains(csLoading)) return;
  if (anchors_ == kDefaultAnchors || !parent_) {
    anchorRestValid_ = false;
    return;
  }
  TRect pc = parent_->ClientRect();
  anchorRest_ = Point(pc.Width() - (left_ + width_), pc.Height() - (top_ + height_));
  anchorRestValid_ = true;
}

// Moves edges to keep the recorded gaps: with X 150 and a new client width 400, right becomes 250;
// with akLeft too the control stretches, otherwise it moves. r.Left is set before r.Right so
// r.Width() is still the old width.
void TControl::AnchorTo(int parentClientWidth, int parentClientHeight, TRect& r) {
  if (!anchorRestValid_) return;
  if (anchors_.Contains(akRight)) {
    int right = parentClientWidth - anchorRest_.X;
    if (anchors_.Contains(akLeft)) {
      r.Right = right;
    } else {
      r.Left = right - r.Width();
      r.Right = right;
    }
  }
  if (anchors_.Contains(akBottom)) {
    int bottom = parentClientHeight - anchorRest_.Y;
    if (anchors_.Contains(akTop)) {
      r.Bottom = bottom;
    } else {
      r.Top = bottom - r.Height();
      r.Bottom = bottom;
    }
  }
}

// Without a parent nothing is realigned.
void TControl::RequestAlign() {
  if (parent_) parent_->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// VisibleChanging runs while the old value still holds, and an exception from it leaves visible_
// unchanged; CM_VISIBLECHANGED carries the new value in WParam.
void TControl::SetVisible(bool value) {
  if (visible_ == value) return;
  VisibleChanging();
  visible_ = value;
  Perform(CM_VISIBLECHANGED, WPARAM(value), 0);
  RequestAlign();
}

void TControl::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Perform(CM_ENABLEDCHANGED);
}

// An explicit colour stops following the parent; CMParentColorChanged sets the flag back after
// calling this.
void TControl::SetColor(TColor value) {
  if (color_ == value) return;
  color_ = value;
  parentColor_ = false;
  Perform(CM_COLORCHANGED);
}

// While stored data is read the parent's value is not pulled; Loaded sends the CM_PARENT messages
// afterwards.
void TControl::SetParentColor(bool value) {
  if (parentColor_ == value) return;
  parentColor_ = value;
  if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetFont(const TFont* value) { font_->Assign(value); }

void TControl::SetParentFont(bool value) {
  if (parentFont_ == value) return;
  parentFont_ = value;
  if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

// Runs on every font change; settingParentFont_ tells a push from the parent apart from an edit of
// the control's own, so only an own edit ends inheritance.
void TControl::FontChanged() {
  if (!settingParentFont_) parentFont_ = false;
  Perform(CM_FONTCHANGED);
}

// text_ is stored by DefaultHandler's WM_SETTEXT case, not here, so a replaced WindowProc or an
// override can intercept it; the c_str pointer lives only for the call.
void TControl::SetText(const std::string& value) {
  if (text_ == value) return;
  Perform(WM_SETTEXT, 0, LPARAM(value.c_str()));
  Perform(CM_TEXTCHANGED);
}

void TControl::SetShowHint(bool value) {
  if (showHint_ == value) return;
  showHint_ = value;
  parentShowHint_ = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
  if (parentShowHint_ == value) return;
  parentShowHint_ = value;
  if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor value) {
  if (cursor_ == value) return;
  cursor_ = value;
  Perform(CM_CURSORCHANGED);
  WindowSystem().UpdateCursor();
}

// The old menu's notification request is withdrawn, and the new one's lets Notification clear
// popupMenu_ when that menu is deleted.
void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (popupMenu_ == menu) return;
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode value) {
  if (biDiMode_ == value) return;
  biDiMode_ = value;
  parentBiDiMode_ = false;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
  if (parentBiDiMode_ == value) return;
  parentBiDiMode_ = value;
  if (parent_ && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

// The base passes the news to owned components first.
void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
  // A deleted action has cut its links already.
  if (operation == opRemove && actionLink_ && !actionLink_->Action()) actionLink_.reset();
}

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

// The link is made once through the class's GetActionLinkClass, so subclasses supply their own
// link type; while loading, checkDefaults keeps values that came from stored data.
void TControl::SetAction(TBasicAction* value) {
  if (Action() == value) return;
  if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
  if (!value) {
    actionLink_.reset();
    return;
  }
  if (!actionLink_) actionLink_ = GetActionLinkClass()(this);
  actionLink_->SetAction(value);
  ActionChange(value, ComponentState().Contains(csLoading));
  value->FreeNotification(this);
}

TControlActionLinkClass TControl::GetActionLinkClass() const { return ControlActionLinkClassOf<TControlActionLink>(); }

// With checkDefaults, the caption is taken only when empty or still equal to Name, enabled and
// visible only while still true, and the hint only when empty; a stored caption "OK" stays.
void TControl::ActionChange(TObject* sender, bool checkDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(sender);
  if (!a) return;
  if (!checkDefaults || text_.empty() || text_ == Name()) SetCaption(a->Caption());
  if (!checkDefaults || enabled_) SetEnabled(a->Enabled());
  if (!checkDefaults || hint_.empty()) SetHint(a->Hint());
  if (!checkDefaults || visible_) SetVisible(a->Visible());
}

bool TControl::MouseCapture() const { return WindowSystem().CaptureControl() == this; }

// Turning capture off does nothing unless this control holds it.
void TControl::SetMouseCapture(bool value) {
  if (MouseCapture() == value) return;
  WindowSystem().SetCaptureControl(value ? this : nullptr);
}

// Goes through WindowProc, not Dispatch, so a replaced window procedure also sees messages the
// control sends itself; Result starts at 0.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

// Without csDoubleClicks, each double-click is rewritten as its button-down message, since every
// double-click code lies the same distance above its down code.
void TControl::WndProc(TMessage& message) {
  if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) {
    if (!controlStyle_.Contains(csDoubleClicks)) {
      switch (message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK: message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
        default: break;
      }
    }
    switch (message.Msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: controlState_.Include(csLButtonDown); break;
      case WM_LBUTTONUP: controlState_.Exclude(csLButtonDown); break;
      default: break;
    }
  }
  Dispatch(message);
}

// Every handled case returns, so only unmatched messages reach DefaultHandler; handlers call it
// themselves when they want it.
void TControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN: WMMouseButton(message, mbLeft, true, false); return;
    case WM_LBUTTONDBLCLK: WMMouseButton(message, mbLeft, true, true); return;
    case WM_LBUTTONUP: WMMouseButton(message, mbLeft, false, false); return;
    case WM_RBUTTONDOWN: WMMouseButton(message, mbRight, true, false); return;
    case WM_RBUTTONDBLCLK: WMMouseButton(message, mbRight, true, true); return;
    case WM_RBUTTONUP: WMMouseButton(message, mbRight, false, false); return;
    case WM_MBUTTONDOWN: WMMouseButton(message, mbMiddle, true, false); return;
    case WM_MBUTTONDBLCLK: WMMouseButton(message, mbMiddle, true, true); return;
    case WM_MBUTTONUP: WMMouseButton(message, mbMiddle, false, false); return;
    case WM_MOUSEMOVE: WMMouseMove(message); return;
    case WM_CONTEXTMENU: WMContextMenu(message); return;
    case CM_MOUSEWHEEL: CMMouseWheel(message); return;
    case CM_MOUSEENTER: CMMouseEnter(message); return;
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(message); return;
    case CM_COLORCHANGED: CMColorChanged(message); return;
    case CM_FONTCHANGED: CMFontChanged(message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(message); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(message); return;
    case CM_HITTEST: CMHitTest(message); return;
    default: DefaultHandler(message);
  }
}

// WM_SETTEXT with a null LParam stores an empty text; WM_GETTEXTLENGTH reports the length in
// bytes.
void TControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_SETTEXT:
      text_ = message.LParam ? reinterpret_cast<const char*>(message.LParam) : "";
      message.Result = 1;
      break;
    case WM_GETTEXTLENGTH: message.Result = LRESULT(text_.size()); break;
    default: break;
  }
}

// Every form on the parent chain is told, not only the top one.
void TControl::SendCancelMode() {
  for (TControl* c = this; c; c = c->Parent())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) form->SendCancelMode(this);
}

// On left down, open modes are cancelled and mouse capture lets the release arrive even outside
// the control. A double-click fires DblClick at once, while a single press only sets csClicked;
// Click fires on release only inside the client area, so dragging off cancels it. ssDouble goes to
// MouseDown only.
void TControl::WMMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl) {
  TShiftState shift = KeysToShiftState(message.WParam);
  TPoint p = PointOf(message.LParam);
  if (down) {
    if (button == mbLeft) {
      SendCancelMode();
      DefaultHandler(message);
      if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (controlStyle_.Contains(csClickEvents)) {
        if (dbl) {
          DblClick();
        } else {
          controlState_.Include(csClicked);
        }
      }
    } else {
      DefaultHandler(message);
    }
    if (dbl) shift.Include(ssDouble);
    if (!controlStyle_.Contains(csNoStdEvents)) MouseDown(button, shift, p.X, p.Y);
    return;
  }
  DefaultHandler(message);
  if (button == mbLeft) {
    if (controlStyle_.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (controlState_.Contains(csClicked)) {
      controlState_.Exclude(csClicked);
      if (PtInRect(ClientRect(), p)) Click();
    }
  }
  if (!controlStyle_.Contains(csNoStdEvents)) MouseUp(button, shift, p.X, p.Y);
}

void TControl::WMMouseMove(TMessage& message) {
  DefaultHandler(message);
  if (!controlStyle_.Contains(csNoStdEvents)) {
    TPoint p = PointOf(message.LParam);
    MouseMove(KeysToShiftState(message.WParam), p.X, p.Y);
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  if (OnClick) {
    OnClick(this);
  } else if (actionLink_) {
    actionLink_->Execute(this);
  }
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
  if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

// A nonzero Result on arrival makes this a no-op. Screen point (-1,-1) marks a keyboard-invoked
// menu: the handler gets (-1,-1) and the menu opens at the client area's top-left corner. A point
// outside the client area goes to DefaultHandler.
void TControl::WMContextMenu(TMessage& message) {
  if (message.Result != 0) return;
  TPoint screen = PointOf(message.LParam);
  bool invalid = screen.X == -1 && screen.Y == -1;
  TPoint client = invalid ? Point(-1, -1) : ScreenToClient(screen);
  if (!invalid && !PtInRect(ClientRect(), client)) {
    DefaultHandler(message);
    return;
  }
  bool handled = false;
  DoContextPopup(client, handled);
  message.Result = handled ? 1 : 0;
  if (handled) return;
  TPopupMenu* menu = GetPopupMenu();
  if (menu && menu->AutoPopup()) {
    SendCancelMode();
    menu->SetPopupComponent(this);
    if (invalid) screen = ClientToScreen(Point(0, 0));
    menu->Popup(screen.X, screen.Y);
    message.Result = 1;
  }
  if (message.Result == 0) DefaultHandler(message);
}

// Partial deltas add up until a full WHEEL_DELTA step: three deltas of 40 make one Up step leaving
// 0. For -150, the magnitude drops to 30, the sign is restored to -30, and one Down step fires.
// Only the last step's result is returned.
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool result = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, result);
  if (!result) {
    wheelAccumulator_ += wheelDelta;
    while (std::abs(wheelAccumulator_) >= WHEEL_DELTA) {
      bool negative = wheelAccumulator_ < 0;
      wheelAccumulator_ = std::abs(wheelAccumulator_) - WHEEL_DELTA;
      if (negative) {
        if (wheelAccumulator_ != 0) wheelAccumulator_ = -wheelAccumulator_;
        result = DoMouseWheelDown(shift, mousePos);
      } else {
        result = DoMouseWheelUp(shift, mousePos);
      }
    }
  }
  return result;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  bool result = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, result);
  return result;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  bool result = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, result);
  return result;
}

// Key flags sit in the low word of WParam and the signed delta in the high word; an unhandled
// wheel passes to the parent, and so on up the chain.
void TControl::CMMouseWheel(TMessage& message) {
  message.Result = 0;
  TShiftState shift = KeysToShiftState(LOWORD(message.WParam));
  if (DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(message.WParam), PointOf(message.LParam))) {
    message.Result = 1;
  } else if (parent_) {
    message.Result = parent_->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
  }
}

// LParam 0 means the mouse entered this control; the parent is told with LParam set to this, so it
// skips its own event but still passes the message up.
void TControl::CMMouseEnter(TMessage& message) {
  if (parent_) parent_->Perform(CM_MOUSEENTER, 0, LPARAM(this));
  if (message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& message) {
  if (parent_) parent_->Perform(CM_MOUSELEAVE, 0, LPARAM(this));
  if (message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

// The bounds are invalidated directly because Invalidate does nothing once hidden, and the area
// left behind must still repaint.
void TControl::CMVisibleChanged(TMessage&) {
  if (parent_) {
    TRect r = BoundsRect();
    parent_->InvalidateRect(&r);
  }
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }

// A nonzero WParam means the colour comes in LParam; otherwise the parent's, or the own colour
// when there is no parent. SetColor clears the flag, so it is set again.
void TControl::CMParentColorChanged(TMessage& message) {
  if (!parentColor_) return;
  TColor c = message.WParam ? TColor(message.LParam) : parent_ ? parent_->Color() : color_;
  SetColor(c);
  parentColor_ = true;
}

// The flag is reset on an exception too, so later edits of the control's own font still end
// inheritance; FontChanged, reached through the font's OnChange, sees it set.
void TControl::CMParentFontChanged(TMessage& message) {
  if (!parentFont_) return;
  const TFont* f = message.WParam ? reinterpret_cast<const TFont*>(message.LParam) : parent_ ? parent_->Font() : nullptr;
  if (!f) return;
  settingParentFont_ = true;
  try {
    SetFont(f);
  } catch (...) {
    settingParentFont_ = false;
    throw;
  }
  settingParentFont_ = false;
}

// As with colour, SetShowHint clears the flag, so it is set again afterwards.
void TControl::CMParentShowHintChanged(TMessage&) {
  if (!parentShowHint_ || !parent_) return;
  SetShowHint(parent_->ShowHint());
  parentShowHint_ = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!parentBiDiMode_ || !parent_) return;
  SetBiDiMode(parent_->BiDiMode());
  parentBiDiMode_ = true;
}

// Every point of the control counts as a hit; subclasses may narrow this.
void TControl::CMHitTest(TMessage& message) { message.Result = 1; }

// The control draws in its parent's area, so the parent invalidates the bounds; a hidden or
// parentless control does nothing.
void TControl::Invalidate() {
  if (!parent_ || !visible_) return;
  TRect r = BoundsRect();
  parent_->InvalidateRect(&r);
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// For the back, the list's last entry is moved to its front.
void TControl::SetZOrder(bool topMost) {
  // Leaving the list clears parent_: the parent is held here to put the control back.
  TWinControl* parent = parent_;
  if (!parent) return;
  parent->RemoveChild(this);
  parent->InsertChild(this);
  if (!topMost) {
    auto& list = parent->controls_;
    list.erase(list.end() - 1);
    list.insert(list.begin(), this);
  }
  Invalidate();
}

// After stored properties are set, each CM_PARENT handler pulls the parent's value where its
// Parent flag is still set; the anchor distances then come from the loaded bounds.
void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_) {
    Perform(CM_PARENTCOLORCHANGED);
    Perform(CM_PARENTFONTCHANGED);
    Perform(CM_PARENTSHOWHINTCHANGED);
    Perform(CM_PARENTBIDIMODECHANGED);
  }
  UpdateAnchorRules();
}

// The caption follows a rename while it still equals the old name: "Button1" renamed "OkButton"
// changes both, but a caption "OK" stays. The test runs before the base SetName changes Name(),
// and if that raises, the text is untouched.
void TControl::SetName(const std::string& name) {
  bool follow = controlStyle_.Contains(csSetCaption) && !ComponentState().Contains(csLoading) && Name() == text_ &&
                (!Owner() || !dynamic_cast<TControl*>(Owner()) || !Owner()->ComponentState().Contains(csLoading));
  TComponent::SetName(name);
  if (follow) SetText(name);
}
