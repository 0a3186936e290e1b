// The framed combo box (module MxCmboBx): the platform's combo box with the
// kit's own incremental search (type-ahead with a pause of
// TypeAheadResetInterval in the list styles, completion with the completed
// tail selected in the editable styles), a read-only mode, colours that follow
// the control's state, a flat drop-down button and a frame in the kit's frame
// styles, hot tracking of frame and button, and a Values list parallel to Items.
#pragma once

#include <memory>
#include <string>

#include "kits/framed/common/FrameController.h"
#include "kits/framed/common/FramePainters.h"
#include "kits/framed/common/FrameTypes.h"
#include "platform/controls/ComboBox.h"

class TTimer;

class TMxCustomComboBox : public TCustomComboBox,
                          public IFrameControllerNotifications,
                          public IFrameControllerProperties {
 public:
  explicit TMxCustomComboBox(TComponent* owner);
  ~TMxCustomComboBox() override;

  bool AllowEdit() const { return allowEdit_; }
  void SetAllowEdit(bool value) { allowEdit_ = value; }
  // The kit's completion; the platform's own is always off.
  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool value) { autoComplete_ = value; }
  bool BeepOnInvalidKey() const { return beepOnInvalidKey_; }
  void SetBeepOnInvalidKey(bool value) { beepOnInvalidKey_ = value; }
  TColor DisabledColor() const { return disabledColor_; }
  void SetDisabledColor(TColor value);
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int value);
  TColor FlatButtonColor() const { return flatButtonColor_; }
  void SetFlatButtonColor(TColor value);
  bool FlatButtons() const { return flatButtons_; }
  void SetFlatButtons(bool value);
  TColor FocusColor() const { return focusColor_; }
  void SetFocusColor(TColor value);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor value);
  TMxFrameControllerNotifications FrameControllerNotifications() const override { return notifications_; }
  void SetFrameControllerNotifications(TMxFrameControllerNotifications value) { notifications_ = value; }
  TMxFrameController* FrameController() const { return frameController_; }
  void SetFrameController(TMxFrameController* value);
  TColor FrameHotColor() const { return frameHotColor_; }
  void SetFrameHotColor(TColor value);
  bool FrameHotTrack() const { return frameHotTrack_; }
  void SetFrameHotTrack(bool value);
  TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
  void SetFrameHotStyle(TFrameStyle value);
  TSides FrameSides() const { return frameSides_; }
  void SetFrameSides(TSides value);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle value);
  bool FrameVisible() const { return frameVisible_; }
  void SetFrameVisible(bool value);
  TFramingPreference FramingPreference() const { return framingPreference_; }
  void SetFramingPreference(TFramingPreference value);
  bool KeepSearchCase() const { return keepSearchCase_; }
  void SetKeepSearchCase(bool value) { keepSearchCase_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  TColor ReadOnlyColor() const { return readOnlyColor_; }
  void SetReadOnlyColor(TColor value);
  bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
  void SetReadOnlyColorOnFocus(bool value);
  bool TabOnEnter() const { return tabOnEnter_; }
  void SetTabOnEnter(bool value) { tabOnEnter_ = value; }

  // The typed prefix the search works with.
  const std::string& SearchText() const { return search_; }
  // Sets the text when it differs, without completing it.
  void SetTextQuiet(const std::string& text);
  // The items' exact search (case ignored); -1 when none.
  int IndexOfItem(const std::string& text) const;
  // The first item starting with text (case ignored); -1 when none.
  virtual int FindItemPrefix(const std::string& text) const;
  // Frame and button drawn in the theme's look: never on this platform.
  virtual bool UseThemedLook() const;

  TNotifyEvent OnMatch;
  TNotifyEvent OnNotInList;
  TNotifyEvent OnSelEndCancel;
  TNotifyEvent OnSelEndOk;

  bool Focused() const override { return focused_; }
  void SetFrameControllerProperty(TMxFrameControllerProperty which, const TMxFrameController& source) override;
  void Loaded() override;
  void Dispatch(TMessage& message) override;
  void WndProc(TMessage& message) override;

 protected:
  virtual void UpdateStateColor();
  enum THotFlag { hfMouse, hfFocus };
  virtual void SetHotFlag(THotFlag which, bool on);
  virtual void InvalidKeyBeep();
  virtual void ListSearchKey(const std::string& text, char key);
  virtual bool EditSearchKey(const std::string& text, char key);
  virtual void DoMatch();
  virtual void DoNotInList();
  virtual void DoSelEndCancel();
  virtual void DoSelEndOk();
  void CreateParams(TCreateParams& params) override;
  void ComboWndProc(TMessage& message, HWND comboWindow, const std::function<void(TMessage&)>& defaultProc) override;
  void KeyPress(char& key) override;
  void CloseUp() override;
  void Paint() override;
  bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Programmatic text and selection changes, which are not completed.
  class TQuiet;
  friend class TQuiet;

  bool ListKeyDown(TMessage& message);
  bool ListChar(TMessage& message);
  bool EditKeyDown(TMessage& message);
  void EditChar(TMessage& message, const std::function<void(TMessage&)>& passOn,
                const std::function<void(TMessage&)>& defaultProc);
  void EditBackspace(TMessage& message, const std::function<void(TMessage&)>& passOn);
  void EditCharacter(TMessage& message, const std::function<void(TMessage&)>& defaultProc);
  void TextChanged();
  void ResetTimerTick();
  void WheelStep(int direction);
  void PaintFrame(TCanvas* c, const TRect& client);
  void PaintFlatButton(TCanvas* c, const TRect& button);
  void DrawOwnerItem(TMessage& message);
  void ColorChanged();
  bool Hot() const { return mouseHot_ || focusHot_; }
  bool Loading() const { return ComponentState().Contains(csLoading); }

  bool allowEdit_ = true;
  bool autoComplete_ = true;
  bool beepOnInvalidKey_ = true;
  TColor disabledColor_ = clBtnFace;
  int dropDownWidth_ = 0;
  TColor flatButtonColor_ = clBtnFace;
  bool flatButtons_ = false;
  TColor focusColor_ = clWindow;
  TColor frameColor_ = clBtnShadow;
  TMxFrameControllerNotifications notifications_ = kAllNotifications;
  TMxFrameController* frameController_ = nullptr;
  TColor frameHotColor_ = clBtnShadow;
  bool frameHotTrack_ = false;
  TFrameStyle frameHotStyle_ = fsFlatBold;
  TSides frameSides_ = kAllSides;
  TFrameStyle frameStyle_ = fsFlat;
  bool frameVisible_ = false;
  TFramingPreference framingPreference_ = fpXPThemes;
  bool keepSearchCase_ = false;
  bool readOnly_ = false;
  TColor readOnlyColor_ = clInfoBk;
  bool readOnlyColorOnFocus_ = false;
  bool tabOnEnter_ = false;

  std::string search_;
  std::unique_ptr<TTimer> resetTimer_;
  bool typing_ = false;          // the reset timer ignores ticks meanwhile
  bool suppressNext_ = false;    // the next text change is not completed
  int quiet_ = 0;                // programmatic changes under way
  bool enterPressed_ = false;    // the next completion keeps the search string
  bool escClosed_ = false;       // Esc closed the list; its character does nothing more
  bool enterClosed_ = false;     // Enter closed the list; its character does not tab on
  bool passNextChar_ = false;    // a system key's character passes through once
  bool focused_ = false;
  bool mouseHot_ = false;
  bool focusHot_ = false;
  TColor normalColor_ = clWindow;
  bool applyingStateColor_ = false;
};

// The combo box with Values: Values[i] is the value of item i (its text when
// empty or missing); Value is the selected item's value, setting it selects
// the first item of that value.
class TMxComboBox : public TMxCustomComboBox {
 public:
  explicit TMxComboBox(TComponent* owner);
  ~TMxComboBox() override;

  TStringList* Values() const { return values_.get(); }
  void SetValues(const TStringList* values) { values_->Assign(values); }
  std::string GetItemValue(int index) const;
  std::string GetValue() const;
  void SetValue(const std::string& value);

  void SetItemHeight(int value) override;
  void Click() override;

 protected:
  void Change() override;

 private:
  // Keeps the value on the item the events are about.
  void Follow();

  std::unique_ptr<TStringList> values_;
  bool guarded_ = false;
  bool valuesChanging_ = false;
};
