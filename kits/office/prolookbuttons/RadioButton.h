// The radio button (unit MxVorProlookButtons): the check box's twin with a
// round 12 x 12 glyph ("MxEMZOFRC", "MxEMZOFRU" and their "H" and "D" forms).
// Checking it unchecks the other radio buttons of its parent that have the
// same GroupIndex, and only a checked button is a tab stop.
//
// OnClick: checking raises it (in code too; unchecking raises nothing), but a
// press that gives the button the focus checks it silently and the release
// raises it, wherever the release lies. A click on an unchecked button that
// has the focus already raises it once. Taking the focus from the keyboard
// checks the button; so does Space on release and the caption's accelerator.
// The platform's click handling raises nothing.
#pragma once

#include <cstdint>

#include "kits/office/prolookbuttons/ProlookButton.h"

class TMxVorProlookRadioButton : public TProlookButtonControl {
 public:
  // 135 x 20, unchecked, caption "TMxVorProlookRadioButton".
  explicit TMxVorProlookRadioButton(TComponent* owner);

  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  std::uint8_t GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(std::uint8_t value) { groupIndex_ = value; }
  // Raises OnClick when there is one.
  virtual void FireClick();
  // Does nothing: OnClick comes from FireClick.
  void Click() override {}

  void Dispatch(TMessage& message) override;

 protected:
  const char* GlyphPrefix() const override { return "MxEMZOFR"; }
  bool ShowsChecked() const override { return checked_; }
  int CaptionIndent() const override { return 18; }
  int BottomGlyphGap() const override { return 2; }
  // Centred or bottom captions move by their measured height.
  void PlaceCaption(TRect& r) override;
  // Checks the button; silently when a press gave the focus.
  void FocusTaken() override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyUp(std::uint16_t& key, TShiftState shift) override;
  // The other radio buttons of the parent with the same GroupIndex are unchecked.
  void UncheckSiblings();

 private:
  bool checked_ = false;
  std::uint8_t groupIndex_ = 0;
  bool focusingByPress_ = false;
};
