/*
 * Keeps a data source's link list and each link's back-pointer in step, sends record changes out
 * to the links and sends modified values back into the dataset. DataChanged and UpdateRecord walk
 * a copy of the list and skip links removed meanwhile. While a link writes its own field, its
 * updating flag makes it ignore the change notice that the write may cause.
 */
#include "platform/data/DataSource.h"

#include <algorithm>

#include "platform/rtl/ScopedFlag.h"

// --- Data source ------------------------------------------------------------

TDataSource::~TDataSource() {
  dataSet_ = nullptr;
  // Each link is popped and detached before it hears, so a handler that destroys or re-points it
  // does not find it still listed, and it then reads as inactive with FieldText "".
  while (!links_.empty()) {
    TFieldDataLink* link = links_.back();
    links_.pop_back();
    link->dataSource_ = nullptr;
    link->RecordChanged();
  }
}

void TDataSource::SetDataSet(IDataSet* value) {
  if (dataSet_ == value) return;
  dataSet_ = value;
  DataChanged();
}

void TDataSource::Edit() {
  // Only the first call starts editing; later calls while the dataset is editing do nothing.
  if (autoEdit_ && dataSet_ && dataSet_->Active() && !dataSet_->Editing()) dataSet_->Edit();
}

void TDataSource::DataChanged() {
  // A handler may move links; each one present now hears once.
  for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->RecordChanged();
}

void TDataSource::UpdateRecord() {
  for (TFieldDataLink* link : std::vector<TFieldDataLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->UpdateRecord();
}

// --- Field data link --------------------------------------------------------

TFieldDataLink::~TFieldDataLink() {
  if (dataSource_) {
    auto& links = dataSource_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
}

void TFieldDataLink::SetDataSource(TDataSource* value) {
  if (dataSource_ == value) return;
  if (dataSource_) {
    auto& links = dataSource_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  dataSource_ = value;
  // Links join at the end, so DataChanged and UpdateRecord visit them in the order they were
  // attached.
  if (dataSource_) dataSource_->links_.push_back(this);
  RecordChanged();
}

void TFieldDataLink::SetFieldName(const std::string& value) {
  if (fieldName_ == value) return;
  fieldName_ = value;
  RecordChanged();
}

bool TFieldDataLink::Active() const {
  return dataSource_ && dataSource_->dataSet_ && dataSource_->dataSet_->Active();
}

bool TFieldDataLink::HasField() const {
  return Active() && !fieldName_.empty() && dataSource_->dataSet_->HasField(fieldName_);
}

std::string TFieldDataLink::FieldText() const {
  return HasField() ? dataSource_->dataSet_->FieldText(fieldName_) : std::string();
}

void TFieldDataLink::SetFieldText(const std::string& text) {
  if (HasField()) dataSource_->dataSet_->SetFieldText(fieldName_, text);
}

bool TFieldDataLink::CanModify() const {
  return !readOnly_ && HasField() && dataSource_->dataSet_->CanModify(fieldName_);
}

bool TFieldDataLink::Editing() const { return !readOnly_ && Active() && dataSource_->dataSet_->Editing(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) dataSource_->Edit();
  // Editing may still be false, for example with AutoEdit off on the source, so callers must check
  // the answer.
  return Editing();
}

void TFieldDataLink::Reset() { RecordChanged(); }

void TFieldDataLink::RecordChanged() {
  if (updating_) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler runs, so a Modified call made inside OnDataChange does not survive.
  modified_ = false;
}

void TFieldDataLink::UpdateRecord() {
  if (!modified_) return;
  // If SetFieldText makes the owner call DataChanged, this flag stops the link reloading its
  // control in the middle of the write.
  TScopedFlag updating(updating_);
  if (HasField() && OnUpdateData) OnUpdateData(this);
  // This line is also reached when there is no field, so a change with nowhere to go is dropped
  // rather than kept pending.
  modified_ = false;
}

// A data action handles the data source itself.
bool TFieldDataLink::ExecuteAction(TBasicAction* action) { return dataSource_ && dataSource_->ExecuteAction(action); }

bool TFieldDataLink::UpdateAction(TBasicAction* action) { return dataSource_ && dataSource_->UpdateAction(action); }
