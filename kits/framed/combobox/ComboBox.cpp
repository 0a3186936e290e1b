// The combo box's properties, state colours, hot tracking and messages.
#include <utility>

#include "kits/framed/combobox/ComboBox.h"
#include "kits/framed/combobox/Quiet.h"
#include "kits/framed/common/SharedTimers.h"
#include "platform/controls/Themes.h"
#include "platform/controls/Timers.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Assigns only when the value differs and reports whether it did, so setters can skip repaints for
// no-op assignments; e.g. Store(flag, true) on a flag already true returns false and leaves it
// untouched.
template <class T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

TMxCustomComboBox::TMxCustomComboBox(TComponent* owner)
    : TCustomComboBox(owner), resetTimer_(std::make_unique<TTimer>(nullptr)) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  TCustomComboBox::SetAutoComplete(false);
  resetTimer_->SetEnabled(false);
  resetTimer_->SetInterval(UINT(TypeAheadResetInterval));
  resetTimer_->OnTimer = [this](TObject*) { ResetTimerTick(); };
}

TMxCustomComboBox::~TMxCustomComboBox() {
  // The timer, whose tick handler captures this, is destroyed before the frame controller, if one
  // is still set, is told to drop this control.
  resetTimer_.reset();
  if (frameController_) frameController_->RemoveControl(this);
}

void TMxCustomComboBox::CreateParams(TCreateParams& params) {
  // frameVisible_ is read when the window is created; SetFrameVisible edits the live extended
  // style as well, so creation and later toggles agree.
  TCustomComboBox::CreateParams(params);
  // The kit's frame takes the place of the sunken edge.
  if (frameVisible_) params.ExStyle &= ~std::uint32_t(WS_EX_CLIENTEDGE);
}

void TMxCustomComboBox::Loaded() {
  // UpdateStateColor returns early while csLoading is set, so the state colour is first applied
  // here, once every streamed property is in place; clearing the focus hot flag also re-runs it.
  TCustomComboBox::Loaded();
  UpdateStateColor();
  SetHotFlag(hfFocus, false);
}

void TMxCustomComboBox::Notification(TComponent* component, TOperation operation) {
  TCustomComboBox::Notification(component, operation);
  // Clears the raw controller pointer when that component is being removed, so the destructor
  // never calls RemoveControl on a freed controller.
  if (operation == opRemove && component == frameController_) frameController_ = nullptr;
}

bool TMxCustomComboBox::UseThemedLook() const {
  // Both the XP-themes preference and active theme services are needed; when this is true, Paint
  // and WM_SIZE leave the kit's frame alone.
  return framingPreference_ == fpXPThemes && ThemeServicesEnabled();
}

void TMxCustomComboBox::InvalidKeyBeep() {
  if (beepOnInvalidKey_) MessageBeep(0);
}

int TMxCustomComboBox::FindItemPrefix(const std::string& text) const {
  // Scans in item order, so among items sharing the prefix the lowest index wins.
  for (int i = 0; i < Items()->Count(); ++i) {
    if (StartsText(text, Items()->Strings(i))) return i;
  }
  return -1;
}

int TMxCustomComboBox::IndexOfItem(const std::string& text) const {
  // Same scan as FindItemPrefix but needs whole-text equality; used by OnNotInList on exit and by
  // TMxComboBox::GetValue.
  for (int i = 0; i < Items()->Count(); ++i) {
    if (SameText(text, Items()->Strings(i))) return i;
  }
  return -1;
}

void TMxCustomComboBox::SetTextQuiet(const std::string& text) {
  // Equal text returns early, so no change notification fires. Otherwise TQuiet raises quiet_ for
  // the SetText call and lowers it at scope end, marking the change as programmatic so it is not
  // completed.
  if (Text() == text) return;
  TQuiet quiet(*this);
  SetText(text);
}

void TMxCustomComboBox::DoMatch() {
  if (OnMatch) OnMatch(this);
}
void TMxCustomComboBox::DoNotInList() {
  if (OnNotInList) OnNotInList(this);
}
void TMxCustomComboBox::DoSelEndCancel() {
  if (OnSelEndCancel) OnSelEndCancel(this);
}
void TMxCustomComboBox::DoSelEndOk() {
  if (OnSelEndOk) OnSelEndOk(this);
}

// --- State colours and hot tracking ----------------------------------------------

void TMxCustomComboBox::UpdateStateColor() {
  // While loading, colour properties arrive in any order, so the colour is left to Loaded.
  if (Loading()) return;
  TColor c = normalColor_;
  // Precedence is disabled, then focused, then read-only, then normal; e.g. a focused read-only
  // box shows focusColor_ unless readOnlyColorOnFocus_ is set, in which case it shows
  // readOnlyColor_.
  if (!Enabled()) {
    c = disabledColor_;
  } else if (focused_) {
    c = readOnly_ && readOnlyColorOnFocus_ ? readOnlyColor_ : focusColor_;
  } else if (readOnly_) {
    c = readOnlyColor_;
  }
  // The flag brackets SetColor so the CM_COLORCHANGED it raises is ignored by ColorChanged rather
  // than taken as a new normal colour.
  applyingStateColor_ = true;
  SetColor(c);
  applyingStateColor_ = false;
}

// A colour set from outside (or inherited from the parent) is the new normal colour.
void TMxCustomComboBox::ColorChanged() {
  if (applyingStateColor_) return;
  const TColor old = normalColor_;
  normalColor_ = Color();
  // A focus colour equal to the old normal colour follows the new one; e.g. both clWindow, Color
  // set to clYellow: focus colour becomes clYellow too, so focusing does not switch back to white.
  if (focusColor_ == old) focusColor_ = normalColor_;
}

void TMxCustomComboBox::SetHotFlag(THotFlag which, bool on) {
  (which == hfMouse ? mouseHot_ : focusHot_) = on;
  // Repaints only when something hot-dependent is drawn, and not while the list is dropped;
  // CloseUp repaints afterwards.
  if ((flatButtons_ || frameHotTrack_) && !DroppedDown()) {
    if (frameHotTrack_) {
      Invalidate();
    } else {
      // Only the button strip is redrawn: the scroll-bar width plus 2 pixels at the right; e.g.
      // ClientWidth 120 and scroll width 17 give x from 101 to 120.
      const TRect strip = Rect(ClientWidth() - GetSystemMetrics(SM_CXVSCROLL) - 2, 0, ClientWidth(), ClientHeight());
      InvalidateRect(&strip);
    }
  }
  UpdateStateColor();
}

// --- Setters ---------------------------------------------------------------------

void TMxCustomComboBox::SetDisabledColor(TColor value) {
  disabledColor_ = value;
  // Re-applies the colour only when the new value is the one currently shown.
  if (!Enabled()) UpdateStateColor();
}

void TMxCustomComboBox::SetFocusColor(TColor value) {
  focusColor_ = value;
  if (focused_) UpdateStateColor();
}

void TMxCustomComboBox::SetReadOnlyColor(TColor value) {
  readOnlyColor_ = value;
  if (readOnly_) UpdateStateColor();
}

void TMxCustomComboBox::SetReadOnlyColorOnFocus(bool value) {
  if (!Store(readOnlyColorOnFocus_, value)) return;
  UpdateStateColor();
}

void TMxCustomComboBox::SetReadOnly(bool value) {
  if (!Store(readOnly_, value)) return;
  // The edit child's read-only flag can only be sent when the control has an edit and a window
  // handle.
  if (HasEdit() && HandleAllocated()) Perform(EM_SETREADONLY, value ? 1 : 0);
  UpdateStateColor();
  Invalidate();
}

void TMxCustomComboBox::SetDropDownWidth(int value) {
  dropDownWidth_ = value;
  // Sent on every call, even when the width is unchanged.
  Perform(CB_SETDROPPEDWIDTH, WPARAM(value));
}

void TMxCustomComboBox::SetFlatButtonColor(TColor value) {
  if (Store(flatButtonColor_, value)) Invalidate();
}
void TMxCustomComboBox::SetFlatButtons(bool value) {
  if (Store(flatButtons_, value)) Invalidate();
}
void TMxCustomComboBox::SetFrameColor(TColor value) {
  if (Store(frameColor_, value)) Invalidate();
}
void TMxCustomComboBox::SetFrameHotColor(TColor value) {
  if (Store(frameHotColor_, value)) Invalidate();
}
void TMxCustomComboBox::SetFrameHotStyle(TFrameStyle value) {
  if (Store(frameHotStyle_, value)) Invalidate();
}
void TMxCustomComboBox::SetFrameSides(TSides value) {
  if (Store(frameSides_, value)) Invalidate();
}
void TMxCustomComboBox::SetFrameStyle(TFrameStyle value) {
  if (Store(frameStyle_, value)) Invalidate();
}

void TMxCustomComboBox::SetFrameVisible(bool value) {
  // Turning the frame on drops Ctl3D and the client edge so the kit's frame is painted where the
  // edge was; turning it off restores both.
  frameVisible_ = value;
  SetParentCtl3D(!value);
  SetCtl3D(!value);
  const std::uint32_t ex = WindowExStyle();
  SetWindowExStyle(value ? ex & ~std::uint32_t(WS_EX_CLIENTEDGE) : ex | WS_EX_CLIENTEDGE);
  Invalidate();
}

void TMxCustomComboBox::SetFrameHotTrack(bool value) {
  frameHotTrack_ = value;
  // Hot tracking forces the frame on; outside loading it also resets the sides to all sides, so a
  // streamed FrameSides value is not overwritten.
  if (value) {
    SetFrameVisible(true);
    if (!Loading()) frameSides_ = kAllSides;
  }
  Invalidate();
}

void TMxCustomComboBox::SetFramingPreference(TFramingPreference value) {
  if (!Store(framingPreference_, value)) return;
  // Only a switch to custom framing triggers a repaint.
  if (value == fpCustomFraming) Invalidate();
}

void TMxCustomComboBox::SetFrameController(TMxFrameController* value) {
  ConnectFrameController(this, frameController_, value);
}

void TMxCustomComboBox::SetFrameControllerProperty(TMxFrameControllerProperty which, const TMxFrameController& c) {
  // Each property goes through its own setter so that setter's repaint and state-colour logic
  // runs; fcpAll sets nothing here.
  switch (which) {
    case fcpColor: SetColor(c.Color()); break;
    case fcpFocusColor: SetFocusColor(c.FocusColor()); break;
    case fcpDisabledColor: SetDisabledColor(c.DisabledColor()); break;
    case fcpReadOnlyColor: SetReadOnlyColor(c.ReadOnlyColor()); break;
    case fcpReadOnlyColorOnFocus: SetReadOnlyColorOnFocus(c.ReadOnlyColorOnFocus()); break;
    case fcpParentColor: SetParentColor(c.ParentColor()); break;
    case fcpFlatButtonColor: SetFlatButtonColor(c.FlatButtonColor()); break;
    case fcpFlatButtons: SetFlatButtons(c.FlatButtons()); break;
    case fcpFrameColor: SetFrameColor(c.FrameColor()); break;
    case fcpFrameHotColor: SetFrameHotColor(c.FrameHotColor()); break;
    case fcpFrameHotTrack: SetFrameHotTrack(c.FrameHotTrack()); break;
    case fcpFrameHotStyle: SetFrameHotStyle(c.FrameHotStyle()); break;
    case fcpFrameSides: SetFrameSides(c.FrameSides()); break;
    case fcpFrameStyle: SetFrameStyle(c.FrameStyle()); break;
    case fcpFrameVisible: SetFrameVisible(c.FrameVisible()); break;
    case fcpFramingPreference: SetFramingPreference(c.FramingPreference()); break;
    case fcpAll: break;
  }
}

// --- Keys and the mouse --------------------------------------------------------

void TMxCustomComboBox::KeyPress(char& key) {
  // The flag is read and cleared on every character, so it affects only the character that follows
  // the WM_KEYDOWN that set it; e.g. Enter closing a dropped list does not also tab on.
  const bool enterClosed = std::exchange(enterClosed_, false);
  if (tabOnEnter_ && key == '\r' && !DroppedDown() && !enterClosed) {
    // Posted rather than performed, so the Tab arrives after this character is finished; key = 0
    // swallows the Enter.
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    key = 0;
    return;
  }
  // In csDropDown a printable character with no selection to replace beeps and is dropped once the
  // text is at MaxLength; e.g. MaxLength 5 and text "abcde" reject 'f', but with "cde" selected it
  // passes.
  if (Style() == csDropDown && Byte(key) >= 32 && MaxLength() >= 1 && int(Text().size()) >= MaxLength() &&
      SelLength() == 0) {
    InvalidKeyBeep();
    key = 0;
    return;
  }
  TCustomComboBox::KeyPress(key);
  // Characters the base cleared, Backspace and Esc do not open the list.
  if (key == 0 || key == '\b' || key == 27) return;
  if (key == '\t') {
    if (AutoDropDown() && DroppedDown()) SetDroppedDown(false);
  } else if (AutoDropDown() && !DroppedDown()) {
    SetDroppedDown(true);
  }
}

void TMxCustomComboBox::CloseUp() {
  TCustomComboBox::CloseUp();
  // Hot drawing is skipped while the list is dropped, so the frame and button are repainted once
  // it closes.
  Invalidate();
}

bool TMxCustomComboBox::DoMouseWheelDown(TShiftState, TPoint) {
  // Wheel events are always reported as handled, so the base's wheel handling does not also run.
  WheelStep(1);
  return true;
}

bool TMxCustomComboBox::DoMouseWheelUp(TShiftState, TPoint) {
  WheelStep(-1);
  return true;
}

void TMxCustomComboBox::WheelStep(int direction) {
  // Read-only ignores the wheel.
  if (readOnly_) return;
  if (DroppedDown()) {
    // A dropped list scrolls by the system's wheel line count, starting from 3, clamped at the
    // top; e.g. top index 1 scrolled up by 3 gives 0.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int top = int(Perform(CB_GETTOPINDEX)) + direction * int(lines);
    Perform(CB_SETTOPINDEX, WPARAM(std::max(top, 0)));
    return;
  }
  // A closed box steps the selection by one; scrolling up from item 0 or no selection selects item
  // 0; scrolling down at the last item does nothing, and from -1 with items present selects item
  // 0.
  const int i = ItemIndex();
  if (direction < 0) {
    if (i <= 0) {
      SetItemIndex(0);
      return;
    }
  } else if (i >= Items()->Count() - 1) {
    return;
  }
  SetItemIndex(i + direction);
  // Click and Change fire as for a user selection.
  Click();
  Change();
}

void TMxCustomComboBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN:
      // Records whether this Enter is closing a dropped list, for KeyPress to check.
      enterClosed_ = message.WParam == VK_RETURN && DroppedDown();
      // Styles without an edit send keys to type-ahead; true means the key was consumed and the
      // base never sees it.
      if (!HasEdit() && ListKeyDown(message)) return;
      break;
    case WM_CHAR:
      if (!HasEdit() && ListChar(message)) return;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Read-only swallows left clicks, so the list cannot be opened with the mouse.
      if (readOnly_) return;
      break;
    // Losing focus ends the current type-ahead prefix.
    case WM_KILLFOCUS: search_.clear(); break;
    default: break;
  }
  TCustomComboBox::WndProc(message);
}

void TMxCustomComboBox::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_ENTER:
      // In each case the base runs first, so the kit's state follows the base's updated state.
      TCustomComboBox::Dispatch(message);
      focused_ = true;
      SetHotFlag(hfFocus, true);
      return;
    case CM_EXIT:
      TCustomComboBox::Dispatch(message);
      focused_ = false;
      search_.clear();
      SetHotFlag(hfFocus, false);
      // In csDropDown, non-empty text that matches no item (case ignored) raises OnNotInList when
      // focus leaves.
      if (Style() == csDropDown && !Text().empty() && IndexOfItem(Text()) < 0) DoNotInList();
      return;
    case CM_MOUSEENTER:
      TCustomComboBox::Dispatch(message);
      SetHotFlag(hfMouse, true);
      return;
    case CM_MOUSELEAVE:
      TCustomComboBox::Dispatch(message);
      SetHotFlag(hfMouse, false);
      return;
    case CM_ENABLEDCHANGED:
      TCustomComboBox::Dispatch(message);
      UpdateStateColor();
      return;
    case CM_COLORCHANGED:
      TCustomComboBox::Dispatch(message);
      ColorChanged();
      return;
    case CM_TEXTCHANGED:
      TCustomComboBox::Dispatch(message);
      TextChanged();
      return;
    case CN_COMMAND:
      TCustomComboBox::Dispatch(message);
      if (HIWORD(message.WParam) == CBN_SELENDOK) {
        // Marks the text change caused by this list selection so it is not completed.
        suppressNext_ = true;
        DoSelEndOk();
      } else if (HIWORD(message.WParam) == CBN_SELENDCANCEL) {
        DoSelEndCancel();
      }
      return;
    // Owner-drawn items are handled entirely here; the base never sees CN_DRAWITEM.
    case CN_DRAWITEM: DrawOwnerItem(message); return;
    case WM_SIZE:
      TCustomComboBox::Dispatch(message);
      // The kit's frame is drawn from the window size, so a resize repaints it.
      if (frameVisible_ && !UseThemedLook()) Invalidate();
      return;
    default: break;
  }
  TCustomComboBox::Dispatch(message);
}
