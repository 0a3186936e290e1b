// The check box (unit MxVorProlookButtons): a mini-HTML caption beside a
// 13 x 13 box glyph ("MxEMZOFCC", "MxEMZOFCU" and their hot "H" and pressed
// "D" forms; grayed shows unchecked).
//
// A click toggles the box when the control has the focus at the release (a
// press on an unfocused box focuses it first) and the release lies inside;
// Space toggles on its release; the caption's accelerator toggles too. Each
// raises OnClick, also on a read-only box, which keeps its state. Clicks reach
// OnClick only this way, not through the platform's click handling.
#pragma once

#include "kits/office/prolookbuttons/ProlookButton.h"
#include "platform/controls/StdCtrls.h"

class TCustomMxVorProlookCheckBox : public TProlookButtonControl {
 public:
  // 120 x 20, unchecked, caption "TCustomMxVorProlookCheckBox".
  explicit TCustomMxVorProlookCheckBox(TComponent* owner);

  // Invalidates the 20 pixels of the glyph's side when it changes.
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  // Checked is State cbChecked; setting it invalidates the whole control.
  virtual bool GetChecked() const { return state_ == cbChecked; }
  virtual void SetChecked(bool value);
  // Unless read-only: a grayed or unchecked box becomes checked, a checked one unchecked.
  virtual void Toggle();
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  void Dispatch(TMessage& message) override;

 protected:
  const char* GlyphPrefix() const override { return "MxEMZOFC"; }
  bool ShowsChecked() const override { return state_ == cbChecked; }
  int CaptionIndent() const override { return 16; }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyUp(std::uint16_t& key, TShiftState shift) override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool readOnly_ = false;
};

class TMxVorProlookCheckBox : public TCustomMxVorProlookCheckBox {
 public:
  // Caption "TMxVorProlookCheckBox".
  explicit TMxVorProlookCheckBox(TComponent* owner);
  bool Checked() const { return GetChecked(); }
};
