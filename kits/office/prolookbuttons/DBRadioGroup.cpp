/*
 * Binds the radio group to a dataset field through a TFieldDataLink. Field changes select the
 * button whose value matches, and clicks write the chosen button's value back. inSetValue_ and
 * inUpdate_ keep each direction from echoing into the other.
 */
#include "kits/office/prolookbuttons/DBRadioGroup.h"

#include "platform/rtl/ScopedFlag.h"

TDBMxVorProlookRadioGroup::TDBMxVorProlookRadioGroup(TComponent* owner)
    : TCustomMxVorProlookRadioGroup(owner),
      dataLink_(std::make_unique<TFieldDataLink>()),
      values_(std::make_unique<TStringList>()) {
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TObject*) { DataChange(); };
  dataLink_->OnUpdateData = [this](TObject*) { UpdateData(); };
}

TDBMxVorProlookRadioGroup::~TDBMxVorProlookRadioGroup() {
  // The link goes first, so nothing it hears reaches a group half taken down.
  dataLink_.reset();
}

bool TDBMxVorProlookRadioGroup::CanModify() { return dataLink_->Edit(); }

void TDBMxVorProlookRadioGroup::SetDataSource(TDataSource* value) {
  if (TDataSource* old = dataLink_->DataSource()) old->RemoveFreeNotification(this);
  dataLink_->SetDataSource(value);
  if (value) value->FreeNotification(this);
}

void TDBMxVorProlookRadioGroup::Notification(TComponent* component, TOperation operation) {
  TCustomMxVorProlookRadioGroup::Notification(component, operation);
  // dataLink_ is null once the destructor has reset it, so a late notification skips it.
  if (operation == opRemove && dataLink_ && component == dataLink_->DataSource()) SetDataSource(nullptr);
}

void TDBMxVorProlookRadioGroup::SetReadOnly(bool value) {
  dataLink_->SetReadOnly(value);
  readOnly_ = value;
}

void TDBMxVorProlookRadioGroup::SetValues(const TStringList* value) {
  values_->Assign(value);
  DataChange();
}

// Values wins when its entry is non-empty, else the item caption is used: with Items {Yes, No} and
// Values {Y}, button 0 gives Y and button 1 gives No.
std::string TDBMxVorProlookRadioGroup::GetButtonValue(int index) const {
  if (index < values_->Count() && !values_->Strings(index).empty()) return values_->Strings(index);
  if (index < Items()->Count()) return Items()->Strings(index);
  return "";
}

void TDBMxVorProlookRadioGroup::DataChange() {
  // Set while Click marks the record modified, so the link's own change notice does not reselect a
  // button.
  if (inUpdate_) return;
  SetValue(dataLink_->HasField() ? dataLink_->FieldText() : std::string());
}

void TDBMxVorProlookRadioGroup::UpdateData() {
  if (dataLink_->HasField()) dataLink_->SetFieldText(value_);
}

void TDBMxVorProlookRadioGroup::SetValue(const std::string& value) {
  // An unchanged value leaves ItemIndex and OnChange alone.
  if (value == value_) return;
  {
    // Makes Click return at once if selecting the button reaches it.
    TScopedFlag setting(inSetValue_);
    int index = -1;
    // The first matching button wins; no match gives -1, which means no selection.
    for (int i = 0; i < Items()->Count() && index < 0; ++i)
      if (GetButtonValue(i) == value) index = i;
    SetItemIndex(index);
  }
  value_ = value;
  Change();
}

void TDBMxVorProlookRadioGroup::Change() {
  if (OnChange) OnChange(this);
}

void TDBMxVorProlookRadioGroup::Click() {
  if (inSetValue_) return;
  TCustomMxVorProlookRadioGroup::Click();
  if (ItemIndex() >= 0) SetValue(GetButtonValue(ItemIndex()));
  TScopedFlag updating(inUpdate_);
  // Edit puts the dataset into edit mode, and the record is flagged modified only when it returns
  // true.
  if (dataLink_->Edit()) dataLink_->Modified();
}

void TDBMxVorProlookRadioGroup::KeyPress(char& key) {
  TCustomMxVorProlookRadioGroup::KeyPress(key);
  // Backspace and Space start editing; Escape (27) resets the link.
  if (key == 8 || key == ' ') {
    dataLink_->Edit();
  } else if (key == 27) {
    dataLink_->Reset();
  }
}

bool TDBMxVorProlookRadioGroup::ExecuteAction(TBasicAction* action) {
  // The group handles the action first; the data link gets it only when the group does not.
  return TCustomMxVorProlookRadioGroup::ExecuteAction(action) || dataLink_->ExecuteAction(action);
}

bool TDBMxVorProlookRadioGroup::UpdateAction(TBasicAction* action) {
  return TCustomMxVorProlookRadioGroup::UpdateAction(action) || dataLink_->UpdateAction(action);
}

// Leaving the group stores its value; a value the dataset refuses keeps the
// focus on the group and goes on to whoever moved it.
void TDBMxVorProlookRadioGroup::Dispatch(TMessage& message) {
  if (message.Msg != CM_EXIT) {
    TCustomMxVorProlookRadioGroup::Dispatch(message);
    return;
  }
  try {
    dataLink_->UpdateRecord();
  } catch (...) {
    // Focus goes back to the selected button, or to the first one when none is selected.
    TAdvGroupButton* back = ItemIndex() >= 0 ? Buttons(ItemIndex()) : ButtonCount() > 0 ? Buttons(0) : nullptr;
    if (back && back->CanFocus()) back->SetFocus();
    throw;
  }
  TCustomMxVorProlookRadioGroup::Dispatch(message);
}
