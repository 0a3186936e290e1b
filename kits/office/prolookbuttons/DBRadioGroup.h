// The data-aware radio group (unit DBMxVorProlookButtons): a radio group tied
// to one field of a data source's dataset. The checked item follows the
// field's text (an item's value is its line of Values, or its caption when
// that line is missing or empty; a text no value has unchecks every item),
// and checking an item writes its value into the field when the record is
// updated. Escape throws the change away; a value the dataset refuses when
// the focus leaves the group keeps the focus on the group's checked item.
//
// Without a data source it is a plain radio group: checking items changes
// ItemIndex, the value and OnChange, and nothing is written.
#pragma once

#include <memory>
#include <string>

#include "kits/office/prolookbuttons/RadioGroup.h"
#include "platform/data/DataSource.h"

class TDBMxVorProlookRadioGroup : public TCustomMxVorProlookRadioGroup {
 public:
  explicit TDBMxVorProlookRadioGroup(TComponent* owner);
  ~TDBMxVorProlookRadioGroup() override;

  std::uint32_t PackedVersion() const override { return 0x01000002; }
  // Whether the data link may edit (it starts editing when it can).
  bool CanModify() override;

  const std::string& DataField() const { return dataLink_->FieldName(); }
  void SetDataField(const std::string& value) { dataLink_->SetFieldName(value); }
  // Forgotten when deleted.
  TDataSource* DataSource() const { return dataLink_->DataSource(); }
  void SetDataSource(TDataSource* value);
  // Read-only buttons are disabled at the next layout.
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool value);
  TStringList* Values() const { return values_.get(); }
  void SetValues(const TStringList* value);
  // The value of the checked item as the group last took it.
  const std::string& Value() const { return value_; }
  // Values[i] when present and not empty, else Items[i], else "".
  std::string GetButtonValue(int index) const;
  TFieldDataLink* DataLink() const { return dataLink_.get(); }

  // OnClick, then the value of the checked item goes to the data link.
  void Click() override;
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  void Dispatch(TMessage& message) override;

  // Raised when the value changes.
  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  void KeyPress(char& key) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void DataChange();
  void UpdateData();
  void SetValue(const std::string& value);

  std::unique_ptr<TFieldDataLink> dataLink_;
  std::unique_ptr<TStringList> values_;
  std::string value_;
  bool inSetValue_ = false;
  bool inUpdate_ = false;
};
