/*
 * Keeps a Values list parallel to Items and the selection in step with it. Click and Change run
 * Follow, which passes the selected item's value to SetValue. SetValue selects the first item with
 * that value, and guarded_ stops the SetItemIndex inside it from re-entering Click and Change.
 * Editing Values re-applies the current value, with valuesChanging_ forcing the search.
 */
#include "kits/framed/combobox/ComboBox.h"

TMxComboBox::TMxComboBox(TComponent* owner) : TMxCustomComboBox(owner), values_(std::make_unique<TStringList>()) {
  values_->OnChange = [this](TObject*) {
    valuesChanging_ = true;
    SetValue(GetValue());
    valuesChanging_ = false;
  };
}

TMxComboBox::~TMxComboBox() { values_->OnChange = nullptr; }

std::string TMxComboBox::GetItemValue(int index) const {
  // E.g. Items {"a","b"} with Values {"1"}: item 0 gives "1", item 1 gives "b", and index 5 gives
  // "".
  if (index >= 0 && index < values_->Count() && !values_->Strings(index).empty()) return values_->Strings(index);
  if (index >= 0 && index < Items()->Count()) return Items()->Strings(index);
  return {};
}

std::string TMxComboBox::GetValue() const {
  const bool listed = Style() == csDropDownList || Style() == csOwnerDrawFixed || Style() == csOwnerDrawVariable;
  // List styles use ItemIndex; editable styles match the typed text to an item, and text with no
  // item or value is returned as it is.
  const int index = listed ? ItemIndex() : (Text().empty() ? -1 : IndexOfItem(Text()));
  if (index >= 0 && index < values_->Count() && !values_->Strings(index).empty()) return values_->Strings(index);
  return Text();
}

// Compared with the value of what is selected now, so a selection changed
// by code since the last call is put right.
void TMxComboBox::SetValue(const std::string& value) {
  // valuesChanging_ skips the equality shortcut so a Values edit still re-selects; a value no item
  // has gives SetItemIndex(-1).
  if (!valuesChanging_ && value == GetValue()) return;
  guarded_ = true;
  int found = -1;
  for (int i = 0; i < Items()->Count() && found < 0; ++i) {
    if (GetItemValue(i) == value) found = i;
  }
  SetItemIndex(found);
  guarded_ = false;
}

void TMxComboBox::Follow() {
  if (ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
}

void TMxComboBox::Change() {
  if (guarded_) return;
  TMxCustomComboBox::Change();
  Follow();
}

void TMxComboBox::Click() {
  if (guarded_) return;
  TMxCustomComboBox::Click();
  Follow();
}

void TMxComboBox::SetItemHeight(int value) {
  // Non-owner-draw styles ignore the height; the window is recreated so the new height takes
  // effect.
  if (Style() != csOwnerDrawFixed && Style() != csOwnerDrawVariable) return;
  TMxCustomComboBox::SetItemHeight(value);
  RecreateWnd();
}
