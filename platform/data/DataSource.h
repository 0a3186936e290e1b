// Data-aware controls' link to a record: a data source names a dataset, and a
// field data link ties one control to one field of the dataset's current
// record. There is no database here: a dataset is anything that implements
// IDataSet (tests do; the program sets no data source).
//
// Flow: the dataset's owner calls TDataSource::DataChanged when the current
// record or a field's value changes, and each link raises OnDataChange (the
// control reads the field's text). A control that changed its value calls
// the link's Edit, then Modified; when the record is about to be stored (or
// the control loses the focus) UpdateRecord raises OnUpdateData once for a
// modified link, and the control writes the field's text. Reset throws the
// control's change away by raising OnDataChange again.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/Components.h"

class TBasicAction;
class TFieldDataLink;

// One current record whose fields are read and written as text.
class IDataSet {
 public:
  virtual ~IDataSet() = default;
  // False while the dataset shows no record: links then have no field.
  virtual bool Active() const = 0;
  virtual bool HasField(const std::string& name) const = 0;
  virtual std::string FieldText(const std::string& name) const = 0;
  // May raise, for a value the dataset refuses.
  virtual void SetFieldText(const std::string& name, const std::string& text) = 0;
  // False for a read-only dataset or field.
  virtual bool CanModify(const std::string& name) const = 0;
  // The current record is being edited.
  virtual bool Editing() const = 0;
  // Starts editing the current record.
  virtual void Edit() = 0;
};

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner) : TComponent(owner) {}
  // Every link left on it loses its data source (and hears of it).
  ~TDataSource() override;

  // Not owned: whoever sets it keeps it alive while set. Links hear of a change.
  IDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(IDataSet* value);
  // Whether a link's Edit may start editing the record (on by default).
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool value) { autoEdit_ = value; }
  // Starts editing when AutoEdit is on and the dataset is active and not editing already.
  void Edit();

  // Told by the dataset's owner: the record or its values changed.
  void DataChanged();
  // Every modified link writes its value into its field; the first failure is raised.
  void UpdateRecord();

 private:
  friend class TFieldDataLink;
  IDataSet* dataSet_ = nullptr;
  bool autoEdit_ = true;
  std::vector<TFieldDataLink*> links_;
};

class TFieldDataLink : public TObject {
 public:
  TFieldDataLink() = default;
  ~TFieldDataLink() override;
  TFieldDataLink(const TFieldDataLink&) = delete;
  TFieldDataLink& operator=(const TFieldDataLink&) = delete;

  // Setting either raises OnDataChange, as the field it shows may have changed.
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* value);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& value);
  // The control the link serves.
  TComponent* Control() const { return control_; }
  void SetControl(TComponent* value) { control_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  bool Active() const;
  // The active dataset has the named field.
  bool HasField() const;
  // "" without a field.
  std::string FieldText() const;
  // Nothing without a field; raises what the dataset raises.
  void SetFieldText(const std::string& text);
  // Not read-only, with a field the dataset lets be written.
  bool CanModify() const;
  // The record is being edited and the link is not read-only.
  bool Editing() const;
  // Starts editing through the data source when the link may modify; answers Editing.
  bool Edit();
  // The control changed its value: UpdateRecord will ask for it.
  void Modified() { modified_ = true; }
  bool IsModified() const { return modified_; }
  // Throws the control's change away: OnDataChange brings the field's value back.
  void Reset();
  // OnUpdateData when modified and there is a field; the change is then taken.
  // A failure leaves the link modified and is raised.
  void UpdateRecord();

  // Actions aimed at the data source (data actions); false for every other.
  bool ExecuteAction(TBasicAction* action);
  bool UpdateAction(TBasicAction* action);

  TNotifyEvent OnDataChange;
  TNotifyEvent OnUpdateData;

 private:
  friend class TDataSource;
  // The record changed: OnDataChange, and the change is no longer pending.
  // Ignored while the link itself writes its field.
  void RecordChanged();

  TDataSource* dataSource_ = nullptr;
  std::string fieldName_;
  TComponent* control_ = nullptr;
  bool readOnly_ = false;
  bool modified_ = false;
  bool updating_ = false;
};
