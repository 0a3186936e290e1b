// The glass button's properties, toggle groups, action link, messages and
// shortcut hint window. Mouse handling is in GlassButtonMouse.cpp, painting
// in GlassButtonPaint.cpp.
#include "kits/office/buttons/GlassButton.h"

#include "kits/office/base/VersionText.h"
#include "kits/office/buttons/ShortCutHintWindow.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"

// Only the normal and disabled pictures repaint the button on change; the down picture gets no
// handler here. The timer is a component owned by the button.
TMxVorCustomGelasButton::TMxVorCustomGelasButton(TComponent* owner)
    : TCustomControl(owner),
      hoverTimer_(new TTimer(this)),
      prolooksHint_(std::make_unique<TVorHintInfo>()),
      pictureDown_(std::make_unique<TGDIPPicture>()),
      pictureDisabled_(std::make_unique<TGDIPPicture>()),
      picture_(std::make_unique<TGDIPPicture>()) {
  picture_->OnChange = [this](TObject*) { Invalidate(); };
  pictureDisabled_->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 100, 32);
  SetParentFont(true);
  Font()->SetName("Tahoma");
  // Changing the face clears ParentFont; it stays cleared when the face was Tahoma already.
  SetParentFont(false);
  hoverTimer_->SetEnabled(false);
  // The timer stays off until hovering starts it; each tick goes to HotTimerTick.
  hoverTimer_->SetInterval(1);
  hoverTimer_->OnTimer = [this](TObject*) { HotTimerTick(); };
  SetShowHint(false);
}

TMxVorCustomGelasButton::~TMxVorCustomGelasButton() {
  // The owned hint window and timer are components of this button: they go
  // while it is still whole.
  DestroyComponents();
}

// The version text is built from PackedVersion.
std::string TMxVorCustomGelasButton::Version() const { return VersionText(PackedVersion()); }

template <class T>
void TMxVorCustomGelasButton::StoreAndInvalidate(T& field, T value) {
  // Storing the value it already has returns early, so no repaint is requested.
  if (field == value) return;
  field = value;
  Invalidate();
}

void TMxVorCustomGelasButton::SetPicture(const TGDIPPicture* value) {
  // The picture is copied into the owned one; the caller keeps value. The repaint happens whether
  // or not anything changed.
  picture_->Assign(value);
  Invalidate();
}

void TMxVorCustomGelasButton::SetPictureDisabled(const TGDIPPicture* value) {
  pictureDisabled_->Assign(value);
  Invalidate();
}

void TMxVorCustomGelasButton::SetBackColor(TColor value) { StoreAndInvalidate(backColor_, value); }
void TMxVorCustomGelasButton::SetForeColor(TColor value) { StoreAndInvalidate(foreColor_, value); }
void TMxVorCustomGelasButton::SetInnerBorderColor(TColor value) { StoreAndInvalidate(innerBorderColor_, value); }
void TMxVorCustomGelasButton::SetOuterBorderColor(TColor value) { StoreAndInvalidate(outerBorderColor_, value); }
void TMxVorCustomGelasButton::SetShineColor(TColor value) { StoreAndInvalidate(shineColor_, value); }
void TMxVorCustomGelasButton::SetGlowColor(TColor value) { StoreAndInvalidate(glowColor_, value); }
void TMxVorCustomGelasButton::SetLayout(TButtonLayout value) { StoreAndInvalidate(layout_, value); }
void TMxVorCustomGelasButton::SetAntiAlias(TAntiAlias value) { StoreAndInvalidate(antiAlias_, value); }
void TMxVorCustomGelasButton::SetShowCaption(bool value) { StoreAndInvalidate(showCaption_, value); }
void TMxVorCustomGelasButton::SetShowFocusRect(bool value) { StoreAndInvalidate(showFocusRect_, value); }
void TMxVorCustomGelasButton::SetBackGroundSymbol(MxVorGelasButton::TBackGroundSymbol value) {
  StoreAndInvalidate(backGroundSymbol_, value);
}
void TMxVorCustomGelasButton::SetBackGroundSymbolColor(TColor value) {
  StoreAndInvalidate(backGroundSymbolColor_, value);
}
void TMxVorCustomGelasButton::SetButtonShape(TButtonShape value) { StoreAndInvalidate(buttonShape_, value); }
void TMxVorCustomGelasButton::SetButtonDirection(TButtonDirection value) {
  StoreAndInvalidate(buttonDirection_, value);
}
void TMxVorCustomGelasButton::SetForceTransparent(bool value) { StoreAndInvalidate(forceTransparent_, value); }

void TMxVorCustomGelasButton::SetCornerRadius(int value) {
  // Negative radii are ignored without an error; 0 is accepted.
  if (value < 0) return;
  StoreAndInvalidate(cornerRadius_, value);
}

// --- Toggle groups ----------------------------------------------------------

void TMxVorCustomGelasButton::SetGroupIndex(int value) {
  if (groupIndex_ == value) return;
  groupIndex_ = value;
  // Other buttons in the new group re-evaluate against this one through the broadcast.
  NotifyGroup();
}

void TMxVorCustomGelasButton::SetAllowAllUp(bool value) {
  if (allowAllUp_ == value) return;
  allowAllUp_ = value;
  NotifyGroup();
}

void TMxVorCustomGelasButton::SetDown(bool value) {
  // Down may be read from stored data before GroupIndex: Loaded applies it again.
  if (ComponentState().Contains(csReading)) loadedDown_ = value;
  // A plain button outside any group can never be down: SetDown(true) turns into false.
  if (groupIndex_ == 0 && style_ == tasButton) value = false;
  if (style_ == tasCheck) {
    // Check-style buttons toggle freely and notify no group; state_ becomes 2 or 0.
    down_ = value;
    state_ = value ? 2 : 0;
    Repaint();
    return;
  }
  // A down button whose group forbids all-up cannot be released here. Only a CM_BUTTONPRESSED from
  // another button in the group releases it.
  if (value == down_ || (down_ && !allowAllUp_)) return;
  down_ = value;
  if (value) {
    if (state_ == 0) Invalidate();
    state_ = 4;
    // The broadcast makes the other buttons of the group release.
    NotifyGroup();
  } else {
    state_ = 0;
    Repaint();
  }
}

void TMxVorCustomGelasButton::Loaded() {
  TCustomControl::Loaded();
  // Down is applied again after all properties are read, now that GroupIndex and Style are known.
  if (loadedDown_ != down_) SetDown(loadedDown_);
}

void TMxVorCustomGelasButton::NotifyGroup() {
  if (groupIndex_ == 0 || !Parent()) return;
  // WParam carries the group index and LParam this button as a TControl. Broadcast also reaches
  // this button, and CMButtonPressed ignores it.
  TMessage m{CM_BUTTONPRESSED, WPARAM(groupIndex_), LPARAM(static_cast<TControl*>(this)), 0};
  Parent()->Broadcast(m);
}

// The sender is named by LParam as a control; a message from anything but
// another glass button is not this group's business.
void TMxVorCustomGelasButton::CMButtonPressed(TMessage& message) {
  auto* sender = dynamic_cast<TMxVorCustomGelasButton*>(reinterpret_cast<TControl*>(message.LParam));
  if (int(message.WParam) != groupIndex_ || !sender || sender == this) return;
  // This button is released only when both it and the sender are down; a linked action is
  // unchecked with it.
  if (sender->down_ && down_) {
    down_ = false;
    state_ = 0;
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) action->SetChecked(false);
    Invalidate();
  }
  // AllowAllUp is copied from the sender even when this button was not down, so the group ends up
  // sharing the setting.
  allowAllUp_ = sender->allowAllUp_;
}

// --- Action link ------------------------------------------------------------

TControlActionLinkClass TMxVorCustomGelasButton::GetActionLinkClass() const {
  return ControlActionLinkClassOf<TMxVorGelasButtonActionLink>();
}

void TMxVorCustomGelasButton::ActionChange(TObject* sender, bool checkDefaults) {
  TCustomControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  // The action's group index is taken when defaults are checked, or when this button has no group
  // yet.
  if (action && (checkDefaults || groupIndex_ == 0)) SetGroupIndex(action->GroupIndex());
}

void TMxVorGelasButtonActionLink::AssignClient(TObject* client) {
  TControlActionLink::AssignClient(client);
  // button_ is null when the client is not a glass button, and every linked test then fails.
  button_ = dynamic_cast<TMxVorCustomGelasButton*>(client);
}

bool TMxVorGelasButtonActionLink::IsCheckedLinked() const {
  // Checked counts as linked only while the action's Checked already equals the button's Down.
  return TControlActionLink::IsCheckedLinked() && button_ && CustomAction()->Checked() == button_->Down();
}

bool TMxVorGelasButtonActionLink::IsGroupIndexLinked() const {
  return button_ && CustomAction() && CustomAction()->GroupIndex() == button_->GroupIndex();
}

void TMxVorGelasButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) button_->SetDown(value);
}

void TMxVorGelasButtonActionLink::SetGroupIndex(int value) {
  if (IsGroupIndexLinked()) button_->SetGroupIndex(value);
}

// --- Shortcut hint ----------------------------------------------------------

void TMxVorCustomGelasButton::ShowShortCutHint() {
  if (!Parent()) return;
  // The hint window is created on first use, owned by the button and parented to the parent's
  // window. HandleNeeded gives it a window for SetWindowPos.
  if (!shortCutHintWindow_) {
    shortCutHintWindow_ = new TShortCutHintWindow(this);
    shortCutHintWindow_->SetVisible(false);
    shortCutHintWindow_->SetParentWindow(Parent()->Handle());
    shortCutHintWindow_->HandleNeeded();
  }
  shortCutHintWindow_->SetCaption(shortCutHint_);
  const TPoint o = ClientToScreen(Point(0, 0));
  const int w = Width(), h = Height();
  const int hw = shortCutHintWindow_->Width(), hh = shortCutHintWindow_->Height();
  TPoint at = Point(shortCutHintWindow_->Left(), shortCutHintWindow_->Top());
  switch (shortCutHintPos_) {
    // Each side position puts half the hint over the button's edge. Example: shpLeft with the
    // button at screen x 200 and hw 30 gives x 185. Any other position keeps the window where it
    // is.
    case shpLeft: at = Point(o.X - hw / 2, o.Y + (h - hh) / 2); break;
    case shpTop: at = Point(o.X + (w - hw) / 2, o.Y - hh / 2); break;
    case shpRight: at = Point(o.X + w - hw / 2, o.Y + (h - hh) / 2); break;
    case shpBottom: at = Point(o.X + (w - hw) / 2, o.Y + h - hh / 2); break;
    default: break;
  }
  // The hint is shown topmost at its own size, without taking the focus.
  SetWindowPos(shortCutHintWindow_->Handle(), HWND_TOPMOST, at.X, at.Y, 0, 0,
               SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void TMxVorCustomGelasButton::HideShortCutHint() {
  if (!shortCutHintWindow_) return;
  TShortCutHintWindow* window = shortCutHintWindow_;
  // The field is cleared before Free, so nothing can reach the window through it during its
  // destruction.
  shortCutHintWindow_ = nullptr;
  window->Free();
}

void TMxVorCustomGelasButton::CMHintShow(TMessage& message) {
  // A message with WParam 1 is a shortcut-hint request: LParam 0 hides the hint, 1 shows it. It is
  // marked handled but still goes to the base class.
  if (message.WParam == 1) {
    if (message.LParam == 0) HideShortCutHint();
    if (message.LParam == 1) ShowShortCutHint();
    message.Result = 1;
  }
  TCustomControl::Dispatch(message);
}

// --- Messages ---------------------------------------------------------------

void TMxVorCustomGelasButton::Dispatch(TMessage& message) {
  // Most routed messages return without reaching TCustomControl::Dispatch. WM_SETTEXT goes
  // straight to DefaultHandler.
  switch (message.Msg) {
    case CM_BUTTONPRESSED: CMButtonPressed(message); return;
    case CM_MOUSEENTER: CMMouseEnter(message); return;
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    case CM_DIALOGKEY: CMDialogKey(message); return;
    case CM_DIALOGCHAR: CMDialogChar(message); return;
    case CM_HINTSHOW: CMHintShow(message); return;
    case WM_LBUTTONUP: LeftButtonUp(message); return;
    case WM_SETTEXT: DefaultHandler(message); return;
    case CN_COMMAND:
      // Only notification code 0 in the high word clicks the button.
      if (HIWORD(message.WParam) == 0) Click();
      return;
    case CM_FOCUSCHANGED:
      TCustomControl::Dispatch(message);
      // LParam names the control that now has the focus.
      focused_ = reinterpret_cast<TControl*>(message.LParam) == this;
      return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_ENTER:
    case CM_EXIT:
      TCustomControl::Dispatch(message);
      // Each of these changes alters what is painted, so the button repaints after the base class
      // has handled it.
      Invalidate();
      return;
    default: TCustomControl::Dispatch(message);
  }
}

void TMxVorCustomGelasButton::CMDialogKey(TMessage& message) {
  // Enter (13) with no shift keys clicks the button only while it is focused and can take the
  // focus; Result 1 consumes the key.
  if (message.WParam == 13 && KeyDataToShiftState(message.LParam).Empty() && focused_ && CanFocus()) {
    Click();
    message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(message);
}

void TMxVorCustomGelasButton::CMDialogChar(TMessage& message) {
  // The typed character must be the caption's accelerator.
  if (IsAccel(std::uint32_t(message.WParam), Caption()) && CanFocus()) {
    Click();
    message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(message);
}

void TMxVorCustomGelasButton::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  // The key is tested after the base handler, which may have changed it.
  if (key == ' ') Click();
}
