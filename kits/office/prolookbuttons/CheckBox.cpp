/*
 * Check box behaviour on top of TProlookButtonControl: state changes repaint the glyph strip, and
 * a mouse release, a Space release or the accelerator each toggles the box and reports a click
 * itself.
 */
#include "kits/office/prolookbuttons/CheckBox.h"

#include "platform/controls/WinApi.h"

TCustomMxVorProlookCheckBox::TCustomMxVorProlookCheckBox(TComponent* owner) : TProlookButtonControl(owner) {
  // Keeps the current position; only the size becomes 120 x 20.
  SetBounds(Left(), Top(), 120, 20);
  SetCaption("TCustomMxVorProlookCheckBox");
  // Releases raise OnClick here, after the toggle; not the platform.
  SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
}

TMxVorProlookCheckBox::TMxVorProlookCheckBox(TComponent* owner) : TCustomMxVorProlookCheckBox(owner) {
  SetCaption("TMxVorProlookCheckBox");
}

void TCustomMxVorProlookCheckBox::SetState(TCheckBoxState value) {
  if (state_ == value) return;
  state_ = value;
  InvalidateGlyphStrip(20);
}

void TCustomMxVorProlookCheckBox::SetChecked(bool value) {
  SetState(value ? cbChecked : cbUnchecked);
  // Runs even when SetState found no change.
  Invalidate();
}

void TCustomMxVorProlookCheckBox::Toggle() {
  if (!readOnly_) SetChecked(!GetChecked());
}

void TCustomMxVorProlookCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft) {
    TProlookButtonControl::MouseUp(button, shift, x, y);
    return;
  }
  SetMouseCapture(false);
  SetDown(false);
  // All three must hold; pressedInside_ is cleared at the end of every left release.
  if (InsideIncludingEdges(x, y) && HasFocusFlag() && pressedInside_) {
    Toggle();
    Click();
  }
  TProlookButtonControl::MouseUp(button, shift, x, y);
  InvalidateGlyphStrip(16);
  pressedInside_ = false;
}

void TCustomMxVorProlookCheckBox::KeyUp(std::uint16_t& key, TShiftState shift) {
  if (key == VK_SPACE) {
    SetDown(false);
    // Click follows even when Toggle leaves a read-only box unchanged.
    Toggle();
    Click();
  }
  TProlookButtonControl::KeyUp(key, shift);
}

void TCustomMxVorProlookCheckBox::Dispatch(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR && IsAccel(std::uint32_t(message.WParam), Caption()) && CanFocus()) {
    Toggle();
    // OnClick is called directly here rather than through Click.
    if (OnClick) OnClick(this);
    if (TabStop() && !ComponentState().Contains(csDesigning)) SetFocus();
    // Result 1 tells the dialog handling that the character was used.
    message.Result = 1;
    return;
  }
  TProlookButtonControl::Dispatch(message);
}
