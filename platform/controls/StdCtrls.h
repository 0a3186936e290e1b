// The platform's standard controls: the push button (default, cancel and
// modal-result buttons), the label, the panel and the group box; and the
// three states of a check box.
#pragma once

#include <string>

#include "platform/controls/CustomControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// True when ch is the accelerator ('&' letter) of caption, case ignored.
bool IsAccel(std::uint32_t ch, const std::string& caption);

class TCustomButton : public TCustomControl {
 public:
  explicit TCustomButton(TComponent* owner);

  // The default button answers Enter unless another button has the focus.
  bool Default() const { return default_; }
  void SetDefault(bool value);
  // The cancel button answers Esc.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  // Set on the parent form when the button is clicked (ending a modal form).
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult value) { modalResult_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  void Click() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& params) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void KeyUp(std::uint16_t& key, TShiftState shift) override;
  // Shown pressed: the pointer holds it down over it, or Space is held.
  bool Pressed() const { return (tracking_ && over_) || spaceDown_; }
  // The button that answers Enter now: the default one or the focused one.
  bool ActiveDefault() const { return active_; }

 private:
  void SetPressedState(bool tracking, bool over);

  bool default_ = false;
  bool cancel_ = false;
  bool active_ = false;
  bool wordWrap_ = false;
  TModalResult modalResult_ = mrNone;
  bool tracking_ = false;
  bool over_ = false;
  bool spaceDown_ = false;
};

class TButton : public TCustomButton {
 public:
  using TCustomButton::TCustomButton;
};

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool value);
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* value);
  void Loaded() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  virtual void DoDrawText(TRect& rect, unsigned flags);
  virtual std::string GetLabelText() const { return Caption(); }
  // Fits the size to the text when AutoSize is on.
  virtual void AdjustBounds();
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  TTextLayout layout_ = tlTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;
};

class TLabel : public TCustomLabel {
 public:
  using TCustomLabel::TCustomLabel;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
 public:
  explicit TCustomPanel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  // The band between the bevels, inside the client area (not the window's border).
  int BorderWidth() const { return panelBorderWidth_; }
  void SetBorderWidth(int value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  bool FullRepaint() const { return fullRepaint_; }
  void SetFullRepaint(bool value) { fullRepaint_ = value; }
  bool Locked() const { return locked_; }
  void SetLocked(bool value) { locked_ = value; }
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void AdjustClientRect(TRect& rect) override;
  void CreateParams(TCreateParams& params) override;

 private:
  TAlignment alignment_ = taCenter;
  TBevelCut bevelInner_ = bvNone;
  TBevelCut bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int panelBorderWidth_ = 0;
  TBorderStyle borderStyle_ = bsNone;
  bool fullRepaint_ = true;
  bool locked_ = false;
};

class TPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
};

class TCustomGroupBox : public TCustomControl {
 public:
  explicit TCustomGroupBox(TComponent* owner);
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void AdjustClientRect(TRect& rect) override;
};

class TGroupBox : public TCustomGroupBox {
 public:
  using TCustomGroupBox::TCustomGroupBox;
};
