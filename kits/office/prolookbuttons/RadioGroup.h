// The radio group (unit MxVorProlookButtons): a group box showing one item
// button per line of Items, in Columns filled top to bottom, then left to
// right, and keeping ItemIndex, the checked item (-1 for none). Checking an
// item, with the mouse, the keys or ItemIndex in code, raises the group's
// OnClick; the items' captions are mini-HTML.
//
// Layout: every button is (Width - 10) / Columns wide and an equal share of
// the height below the caption's text height; the first column starts 8
// pixels in. A button once disabled (by the group or OnIsEnabled) stays so
// at later layouts until the group's Enabled changes. A group too small for
// its items gives them no negative size.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kits/office/groupbox/GroupBox.h"
#include "kits/office/prolookbuttons/RadioButton.h"
#include "platform/rtl/Lists.h"

class TCustomMxVorProlookRadioGroup;

// May change whether item itemIndex is enabled at a layout.
using TEnabledEvent = std::function<void(TObject* sender, int itemIndex, bool& enabled)>;

// The item button the group makes for each item: hidden until laid out, its
// keys passed on to the group.
class TAdvGroupButton : public TMxVorProlookRadioButton {
 public:
  // Owned by and placed on the group, in its button list.
  explicit TAdvGroupButton(TCustomMxVorProlookRadioGroup* group);
  ~TAdvGroupButton() override;
  void Dispatch(TMessage& message) override;

 protected:
  // The group hears the key too; Backspace and Space go no further when the
  // group may not be modified.
  void KeyPress(char& key) override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;

 private:
  TCustomMxVorProlookRadioGroup* group_;
  bool inCommand_ = false;
};

class TCustomMxVorProlookRadioGroup : public TMxVorGroupBox {
 public:
  // One column, no items, ItemIndex -1.
  explicit TCustomMxVorProlookRadioGroup(TComponent* owner);
  ~TCustomMxVorProlookRadioGroup() override;

  std::uint32_t PackedVersion() const override { return 0x01010104; }
  // Whether the items may change the value; always here.
  virtual bool CanModify() { return true; }

  // --- Items. Setting them re-makes the buttons; ItemIndex stays inside them.
  TStringList* Items() const { return items_.get(); }
  void SetItems(const TStringList* value) { items_->Assign(value); }
  int ItemIndex() const { return itemIndex_; }
  // Clamped to -1 .. items - 1; a new value unchecks the old item and checks
  // the new one, which raises OnClick.
  void SetItemIndex(int value);
  // 1 .. 16.
  int Columns() const { return columns_; }
  void SetColumns(int value);
  int ButtonCount() const { return int(buttons_.size()); }
  TAdvGroupButton* Buttons(int index) const { return buttons_.at(std::size_t(index)); }

  // --- What the buttons take over; setters store and lay the buttons out.
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout ButtonVertAlign() const { return buttonVertAlign_; }
  void SetButtonVertAlign(TTextLayout value);
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool value);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor value);
  int ShadowOffset() const { return shadowOffset_; }
  void SetShadowOffset(int value);
  // Also the image list of the group's own caption image.
  void SetImages(TCustomImageList* value) override;
  TMxVorPictureContainer* MxVorPictureContainer() const { return pictureContainer_; }
  void SetMxVorPictureContainer(TMxVorPictureContainer* value);

  void Loaded() override;
  void Dispatch(TMessage& message) override;

  TEnabledEvent OnIsEnabled;

 protected:
  void CreateWnd() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Every item button's OnClick: the group takes its index, then Changed and Click.
  void ButtonClick(TObject* sender);
  void ItemsChange();
  // As many buttons as items, with their captions; the checked one checked silently.
  void UpdateButtons();
  void ArrangeButtons();
  void SetButtonCount(int count);
  // Set by a read-only data-aware group: the buttons are disabled at the next layout.
  bool readOnly_ = false;

 private:
  friend class TAdvGroupButton;
  bool Reading() const { return ComponentState().Contains(csReading); }
  template <class T>
  void StoreAndArrange(T& field, T value);

  std::vector<TAdvGroupButton*> buttons_;
  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout buttonVertAlign_ = tlTop;
  bool ellipsis_ = false;
  TColor shadowColor_ = clSilver;
  int shadowOffset_ = 1;
  TMxVorPictureContainer* pictureContainer_ = nullptr;
};
