/*
 * Radio button behaviour: SetChecked is the one path that checks the button, unchecks siblings of
 * the same GroupIndex and raises OnClick. Focus entry (FocusTaken), a left release inside, Space
 * on release and the caption's accelerator all lead to it. Around the press's TakeFocus,
 * focusingByPress_ is held set, so the check on entering stays silent and MouseUp raises OnClick
 * instead, because by then checked_ is already true.
 */
#include "kits/office/prolookbuttons/RadioButton.h"

#include "kits/office/html/HtmlRender.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/ScopedFlag.h"

TMxVorProlookRadioButton::TMxVorProlookRadioButton(TComponent* owner) : TProlookButtonControl(owner) {
  SetBounds(Left(), Top(), 135, 20);
  SetCaption("TMxVorProlookRadioButton");
}

void TMxVorProlookRadioButton::SetChecked(bool value) {
  if (checked_ == value) return;
  // The tab stop follows the checked state. Only checking unchecks siblings and raises OnClick.
  SetTabStop(value);
  checked_ = value;
  if (value) {
    UncheckSiblings();
    if (!focusingByPress_) FireClick();
  }
  InvalidateGlyphStrip(16);
}

void TMxVorProlookRadioButton::UncheckSiblings() {
  if (!Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TMxVorProlookRadioButton*>(Parent()->Controls(i));
    // Siblings are unchecked with false, which neither recurses into UncheckSiblings nor raises
    // OnClick.
    if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
  }
}

void TMxVorProlookRadioButton::FireClick() {
  if (OnClick) OnClick(this);
}

void TMxVorProlookRadioButton::FocusTaken() { SetChecked(true); }

void TMxVorProlookRadioButton::PlaceCaption(TRect& r) {
  if (ButtonVertAlign() == tlTop) return;
  THtmlRenderOptions o = CaptionOptions();
  o.MeasureOnly = true;
  THtmlRenderResult size;
  HtmlRenderText(Canvas(), Caption(), r, o, size);
  // Example, centred: top 4, bottom 20 and a text height of 13 give 4 + (16 - 13) / 2 - 3 = 2.
  r.Top = ButtonVertAlign() == tlCenter ? r.Top + (r.Bottom - r.Top - size.Height) / 2 - 3 : r.Bottom - size.Height - 3;
}

void TMxVorProlookRadioButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) {
    TProlookButtonControl::MouseUp(button, shift, x, y);
    return;
  }
  SetMouseCapture(false);
  SetDown(false);
  // Checking raises OnClick itself; the release's own click then stays away,
  // so a click on a focused, unchecked button raises it once.
  const bool checking = InsideIncludingEdges(x, y) && !checked_ && pressedInside_;
  if (checking) SetChecked(true);
  TProlookButtonControl::MouseUp(button, shift, x, y);
  if (!checking) FireClick();
  InvalidateGlyphStrip(16);
  pressedInside_ = false;
}

void TMxVorProlookRadioButton::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (key == VK_SPACE) {
    SetDown(false);
    // Space checks only an unchecked button, so a second Space raises no OnClick.
    if (!checked_) SetChecked(true);
  }
  TProlookButtonControl::KeyUp(key, shift);
}

void TMxVorProlookRadioButton::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN: {
      // Taking the focus checks the button without OnClick; the release raises it.
      TScopedFlag pressing(focusingByPress_);
      TakeFocus();
      break;
    }
    case CM_DIALOGCHAR:
      // The accelerator checks the button, which raises OnClick, even when it cannot take the
      // focus as a tab stop.
      if (IsAccel(std::uint32_t(message.WParam), Caption()) && CanFocus()) {
        SetChecked(true);
        if (TabStop() && !ComponentState().Contains(csDesigning)) SetFocus();
        message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TProlookButtonControl::Dispatch(message);
}
