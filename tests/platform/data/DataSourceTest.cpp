// The data source and the field data link: which link hears a change, when a
// pending change is asked for and kept, editing through the source, and
// links left by a deleted source.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataSource.h"
#include "platform/rtl/Exceptions.h"

namespace {
// A single record in memory: SetFieldText throws on empty text, which is how the tests make a
// write fail; only the field "Locked" cannot be modified; and Editing is true from the first Edit
// call on.
class TOneRecord : public IDataSet {
 public:
  bool Active() const override { return Open; }
  bool HasField(const std::string& name) const override { return Fields.count(name) > 0; }
  std::string FieldText(const std::string& name) const override { return Fields.at(name); }
  void SetFieldText(const std::string& name, const std::string& text) override {
    if (text.empty()) throw Exception("a value is required");
    Fields[name] = text;
  }
  bool CanModify(const std::string& name) const override { return name != "Locked"; }
  bool Editing() const override { return EditCalls > 0; }
  void Edit() override { ++EditCalls; }

  bool Open = true;
  int EditCalls = 0;
  std::map<std::string, std::string> Fields{{"Name", "first"}, {"Locked", "fixed"}};
};

struct TLinked {
  TOneRecord Data;
  // Held through a pointer so a test can delete the source while links still point at it.
  std::unique_ptr<TDataSource> Source = std::make_unique<TDataSource>(nullptr);
  TFieldDataLink Link;
  std::string Control;  // what the control shows
  int Changes = 0;
  // The handlers are set before the link joins the source and picks its field, so the change
  // raised there reaches them and fills Control with "first".
  TLinked() {
    Link.OnDataChange = [this](TObject*) {
      ++Changes;
      Control = Link.FieldText();
    };
    Link.OnUpdateData = [this](TObject*) { Link.SetFieldText(Control); };
    Source->SetDataSet(&Data);
    Link.SetDataSource(Source.get());
    Link.SetFieldName("Name");
  }
};
}  // namespace

TEST(FieldDataLink, TheControlFollowsTheRecordAndWritesOnlyAPendingChange) {
  TLinked l;
  EXPECT_EQ(l.Control, "first");
  l.Data.Fields["Name"] = "second";
  l.Source->DataChanged();
  EXPECT_EQ(l.Control, "second");

  l.Control = "typed";
  // The link is not marked modified, so the source's UpdateRecord writes nothing.
  l.Source->UpdateRecord();
  EXPECT_EQ(l.Data.Fields["Name"], "second") << "nothing pending: nothing written";
  ASSERT_TRUE(l.Link.Edit());
  l.Link.Modified();
  l.Source->UpdateRecord();
  EXPECT_EQ(l.Data.Fields["Name"], "typed");
  EXPECT_FALSE(l.Link.IsModified());

  l.Control = "";
  l.Link.Modified();
  // The empty text makes SetFieldText throw, and the exception passes through UpdateRecord.
  EXPECT_THROW(l.Link.UpdateRecord(), Exception);
  EXPECT_TRUE(l.Link.IsModified()) << "a refused change stays pending";
  // Reset drops the pending change and reloads Control from the record, which still holds "typed".
  l.Link.Reset();
  EXPECT_EQ(l.Control, "typed");
  EXPECT_FALSE(l.Link.IsModified());
}

TEST(FieldDataLink, EditingNeedsAWritableFieldAndAutoEdit) {
  struct TCase {
    const char* Name;
    const char* Field;
    bool ReadOnly, AutoEdit, Open;
    bool Edits;
  };
  // The first row edits; each other row takes away one condition and the edit is refused, with the
  // dataset's Edit never called.
  const TCase cases[] = {
      {"writable", "Name", false, true, true, true},     {"read-only link", "Name", true, true, true, false},
      {"read-only field", "Locked", false, true, true, false}, {"no such field", "Other", false, true, true, false},
      {"no auto edit", "Name", false, false, true, false}, {"closed dataset", "Name", false, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLinked l;
    l.Data.Open = c.Open;
    l.Link.SetFieldName(c.Field);
    l.Link.SetReadOnly(c.ReadOnly);
    l.Source->SetAutoEdit(c.AutoEdit);
    EXPECT_EQ(l.Link.Edit(), c.Edits);
    EXPECT_EQ(l.Data.EditCalls, c.Edits ? 1 : 0);
  }
}

TEST(FieldDataLink, ADeletedSourceLeavesItsLinksWithoutAField) {
  TLinked l;
  TFieldDataLink other;
  int otherChanges = 0;
  other.OnDataChange = [&](TObject*) { ++otherChanges; };
  other.SetDataSource(l.Source.get());
  const int changes = l.Changes;
  // Deleting the source clears DataSource on both links; this link hears one more change with no
  // field, so Control becomes empty, and the other link has counted two changes by then.
  l.Source.reset();
  EXPECT_EQ(l.Link.DataSource(), nullptr);
  EXPECT_EQ(other.DataSource(), nullptr);
  EXPECT_EQ(l.Changes, changes + 1);
  EXPECT_EQ(l.Control, "");
  EXPECT_EQ(otherChanges, 2);
  EXPECT_FALSE(l.Link.Edit());
}
