// The combo box: a text part (an edit window of its own in the editable
// styles, the selected item's text in the list styles) and a drop-down list
// in a popup window. It behaves as the window system's combo box does: it
// reports CBN_* notifications to its parent with WM_COMMAND, which the parent
// reflects back to it as CN_COMMAND (Change, Select, DropDown, CloseUp);
// owner-drawn items are measured and drawn through CN_MEASUREITEM and
// CN_DRAWITEM; it answers the CB_* messages and passes EM_* messages to its
// edit part. The edit part's messages go through EditWndProc and
// ComboWndProc before the edit's own handling, so a subclass can intercept
// keys, characters, cutting and pasting.
#pragma once

#include <functional>
#include <memory>

#include "platform/controls/CustomControl.h"
#include "platform/controls/ListBox.h"
#include "platform/rtl/Lists.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Combo-box, list-box and edit messages.
enum : UINT {
  EM_GETSEL = 0x00B0,
  EM_SETSEL = 0x00B1,
  EM_REPLACESEL = 0x00C2,
  EM_LIMITTEXT = 0x00C5,
  EM_SETREADONLY = 0x00CF,
  EN_CHANGE = 0x0300,
  CB_GETEDITSEL = 0x0140,
  CB_LIMITTEXT = 0x0141,
  CB_SETEDITSEL = 0x0142,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148,
  CB_FINDSTRING = 0x014C,
  CB_SETCURSEL = 0x014E,
  CB_SHOWDROPDOWN = 0x014F,
  CB_SETITEMHEIGHT = 0x0153,
  CB_GETITEMHEIGHT = 0x0154,
  CB_GETDROPPEDSTATE = 0x0157,
  CB_FINDSTRINGEXACT = 0x0158,
  CB_GETTOPINDEX = 0x015B,
  CB_SETTOPINDEX = 0x015C,
  CB_GETDROPPEDWIDTH = 0x015F,
  CB_SETDROPPEDWIDTH = 0x0160,
  CB_ERR = 0xFFFFFFFF,
};

class TComboEdit;
class TComboList;

class TCustomComboBox : public TCustomControl {
 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStringList* Items() const { return items_.get(); }
  void SetItems(const TStringList* items) { items_->Assign(items); }
  int ItemIndex() const { return itemIndex_; }
  virtual void SetItemIndex(int value);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int value) { dropDownCount_ = value; }
  int ItemHeight() const { return itemHeight_; }
  virtual void SetItemHeight(int value);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value; }
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool value) { items_->SetSorted(value); }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value) { charCase_ = value; }
  // The platform's own type-ahead: in the list styles typed letters select
  // the first item starting with them (a pause of 500 ms starts afresh).
  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool value) { autoComplete_ = value; }
  bool AutoDropDown() const { return autoDropDown_; }
  void SetAutoDropDown(bool value) { autoDropDown_ = value; }
  bool AutoCloseUp() const { return autoCloseUp_; }
  void SetAutoCloseUp(bool value) { autoCloseUp_ = value; }
  int SelStart() const { return selStart_; }
  void SetSelStart(int value);
  int SelLength() const { return selLength_; }
  void SetSelLength(int value);
  std::string SelText() const;
  void SelectAll();
  bool Focused() const override;
  // The edit part's window (0 in the list styles) and the list window (while it exists).
  HWND EditHandle() const;
  HWND ListHandle() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Dispatch(TMessage& message) override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;

 protected:
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  // Messages of the edit part: EditWndProc hands them to ComboWndProc, which
  // ends in the edit's own handling (defaultProc).
  virtual void EditWndProc(TMessage& message);
  virtual void ComboWndProc(TMessage& message, HWND comboWindow, const std::function<void(TMessage&)>& defaultProc);
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // The button's rectangle in client coordinates.
  TRect ButtonRect() const;
  bool HasEdit() const { return style_ == csDropDown || style_ == csSimple; }

 private:
  friend class TComboEdit;
  friend class TComboList;
  // The window system's combo-box behaviour behind DefaultHandler.
  void NativeKey(TMessage& message);
  void NativeChar(TMessage& message);
  void Notify(int code);
  void SelectItem(int index, bool notify);
  void ItemsChanged();
  void SetEditText(const std::string& text, bool notify);
  void CloseList(bool accept);
  void LayoutEdit();
  // Has an item drawn on dc through CN_DRAWITEM.
  void SendDrawItem(TCanvas* dc, int index, TRect rect, TOwnerDrawState state);

  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = csDropDown;
  int dropDownCount_ = 8;
  int itemHeight_ = 16;
  int maxLength_ = 0;
  TEditCharCase charCase_ = ecNormal;
  bool autoComplete_ = true;
  bool autoDropDown_ = false;
  bool autoCloseUp_ = false;
  int droppedWidth_ = 0;
  int selStart_ = 0;
  int selLength_ = 0;
  bool readOnlyEdit_ = false;
  std::string filter_;
  std::uint64_t lastKeyTime_ = 0;
  int dropIndex_ = -1;
  TComboEdit* edit_ = nullptr;
  TComboList* list_ = nullptr;
};

class TComboBox : public TCustomComboBox {
 public:
  using TCustomComboBox::TCustomComboBox;
};
