// The data-aware radio group against a dataset of the test's own: the field
// drives the checked item, checking writes the field, Escape throws the
// change away, a refused value keeps the focus; without a data source it is
// the dialog's plain Yes/No group.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/office/prolookbuttons/DBRadioGroup.h"
#include "platform/controls/Actions.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/office/ChoicesSupport.h"
#include "tests/kits/office/ProgramChoices.h"
#include "tests/support/HeadlessSession.h"

// The exception TTestDataSet throws for a refused value; its message is what
// ARefusedValueOnExitKeepsTheFocusAndIsReported expects to reach Application->OnException.
PX_DECLARE_EXCEPTION(ERefused, Exception);

namespace {
// One record of text fields; a value listed in Refused raises when written.
class TTestDataSet : public IDataSet {
 public:
  // Always active, so the data link treats the dataset as open from the moment the source is set.
  bool Active() const override { return true; }
  bool HasField(const std::string& name) const override { return Fields.count(name) > 0; }
  // Uses at(), so asking for a field that was never put in Fields throws std::out_of_range instead
  // of adding an empty one.
  std::string FieldText(const std::string& name) const override { return Fields.at(name); }
  void SetFieldText(const std::string& name, const std::string& text) override {
    // Nothing is written when the text is refused, so the field keeps its old value and the caller
    // sees the exception.
    if (text == Refused) throw ERefused("\"" + text + "\" is not allowed here");
    Fields[name] = text;
  }
  // The field name is ignored: ReadOnly governs every field at once.
  bool CanModify(const std::string&) const override { return !ReadOnly; }
  bool Editing() const override { return editing_; }
  // Counts every call; nothing here clears editing_, so once Edit has run Editing stays true for
  // the rest of the test.
  void Edit() override {
    ++Edits;
    editing_ = true;
  }

  // Starts as "Yes", which the dialog's group matches to item 0 once bound; the tests that click
  // No rely on starting from there.
  std::map<std::string, std::string> Fields{{"PNGAso", "Yes"}};
  // No test writes "-", so by default no value is refused.
  std::string Refused = "-";
  bool ReadOnly = false;
  int Edits = 0;

 private:
  bool editing_ = false;
};

// asoPng on its dialog, bound to the dataset's field PNGAso, with a plain
// radio button beside it to take the focus.
struct TBoundGroup {
  // Declared first: the source's deletion at the end is still heard.
  std::vector<std::string> Events;
  TAssociationGroups Dialog;
  TTestDataSet Data;
  // Destroyed before Data and Dialog, so when the source goes the group is still alive to be told,
  // and the dataset it points at still exists.
  std::unique_ptr<TDataSource> Source = std::make_unique<TDataSource>(nullptr);
  // Not owned here; it is the Png group of Dialog's form.
  TDBMxVorProlookRadioGroup* Group = nullptr;

  TBoundGroup() {
    Dialog = BuildAssociationGroups();
    Group = Dialog.Png;
    // The handlers are attached before binding, so anything the binding itself fires is recorded
    // too; tests that care clear Events first.
    Group->OnClick = [this](TObject*) { Events.push_back("click " + std::to_string(Group->ItemIndex())); };
    Group->OnChange = [this](TObject*) { Events.push_back("change " + Group->Value()); };
    // The source gets its dataset before the group is bound to it, so the group reads the field as
    // soon as SetDataSource runs.
    Source->SetDataSet(&Data);
    Group->SetDataField("PNGAso");
    Group->SetDataSource(Source.get());
  }
  HWND Handle() const { return Dialog.Form->Handle(); }
  // (194, 194) on the form: the group starts 104 across, its first row 179 down, and the No item
  // starts 75 across inside the group.
  void ClickNo(THeadlessSession& s) { s.Driver().Click(Handle(), 104 + 90, 179 + 15); }
};

// Appends to what the list already holds; the tests only pass fresh lists.
void SetLines(TStringList& list, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) list.Add(line);
}
}  // namespace

TEST(DBRadioGroup, TheFieldsTextChecksTheItemWithThatValue) {
  struct TCase {
    std::vector<std::string> Values;
    const char* Field;
    int ItemIndex;
  };
  // Values override the item captions entry by entry, an empty or missing entry falls back to the
  // caption, and matching is case-sensitive. With {"1", ""}, item 0 means "1" and item 1 means
  // "No", so "Yes" matches nothing (-1). With {"1"}, item 1 has no entry and falls back to "No".
  const TCase cases[] = {
      {{}, "No", 1},       {{}, "Yes", 0},          {{}, "yes", -1},         {{}, "Maybe", -1},
      {{"1", ""}, "1", 0}, {{"1", ""}, "No", 1},    {{"1", ""}, "Yes", -1},  {{"1"}, "No", 1},
      {{"", "2", "3"}, "Yes", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field);
    THeadlessSession s;
    TBoundGroup b;
    // Emptying the field before the values change makes the later assignment a real change, so
    // exactly one OnChange is expected.
    b.Data.Fields["PNGAso"] = "";
    b.Source->DataChanged();
    TStringList values;
    SetLines(values, c.Values);
    b.Group->SetValues(&values);
    b.Events.clear();
    b.Data.Fields["PNGAso"] = c.Field;
    b.Source->DataChanged();
    EXPECT_EQ(b.Group->ItemIndex(), c.ItemIndex);
    // Value reports the field's text even when no item matches it.
    EXPECT_EQ(b.Group->Value(), c.Field);
    EXPECT_EQ(b.Events, std::vector<std::string>{std::string("change ") + c.Field}) << "no OnClick from data";
    // An unmatched text leaves both buttons unchecked.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(b.Group->Buttons(i)->Checked(), i == c.ItemIndex);
  }
}

TEST(DBRadioGroup, ButtonValuesComeFromValuesThenItems) {
  THeadlessSession s;
  TAssociationGroups g = BuildAssociationGroups();
  TDBMxVorProlookRadioGroup* group = g.Png;
  EXPECT_EQ(group->GetButtonValue(1), "No");
  TStringList values;
  SetLines(values, {"1", ""});
  group->SetValues(&values);
  EXPECT_EQ(group->GetButtonValue(0), "1");
  EXPECT_EQ(group->GetButtonValue(1), "No");
  // An index past the two items gives an empty value rather than failing.
  EXPECT_EQ(group->GetButtonValue(2), "");
}

TEST(DBRadioGroup, CheckingAnItemEditsAndWritesTheFieldWhenTheRecordIsUpdated) {
  THeadlessSession s;
  TBoundGroup b;
  ASSERT_EQ(b.Group->ItemIndex(), 0);
  b.Events.clear();
  b.ClickNo(s);
  // The click fires OnClick before OnChange, and the dataset goes into editing at once.
  EXPECT_EQ(b.Events, (std::vector<std::string>{"click 1", "change No"}));
  EXPECT_TRUE(b.Data.Editing());
  EXPECT_TRUE(b.Group->DataLink()->IsModified());
  // Checking writes only into the data link; the field changes when the source updates the record.
  EXPECT_EQ(b.Data.Fields["PNGAso"], "Yes") << "not before the record is updated";
  b.Source->UpdateRecord();
  EXPECT_EQ(b.Data.Fields["PNGAso"], "No");
  EXPECT_FALSE(b.Group->DataLink()->IsModified());
}

TEST(DBRadioGroup, AReadOnlyDatasetIsNotWrittenAndAReadOnlyGroupDisablesItsItems) {
  THeadlessSession s;
  TBoundGroup b;
  b.Data.ReadOnly = true;
  b.ClickNo(s);
  // The item is still checked on a read-only dataset, but Edit is never called and nothing is
  // marked modified.
  EXPECT_EQ(b.Group->ItemIndex(), 1);
  EXPECT_EQ(b.Data.Edits, 0);
  EXPECT_FALSE(b.Group->DataLink()->IsModified());
  b.Source->UpdateRecord();
  EXPECT_EQ(b.Data.Fields["PNGAso"], "Yes");

  b.Group->SetReadOnly(true);
  EXPECT_TRUE(b.Group->Buttons(0)->Enabled()) << "until the next layout";
  // Changing the width lays the items out again, and only then do they take the group's read-only
  // state.
  b.Group->SetWidth(150);
  EXPECT_FALSE(b.Group->Buttons(0)->Enabled());
  EXPECT_FALSE(b.Group->Buttons(1)->Enabled());
}

TEST(DBRadioGroup, EscapeBringsTheFieldsValueBack) {
  THeadlessSession s;
  TBoundGroup b;
  b.ClickNo(s);
  ASSERT_TRUE(b.Group->Buttons(1)->Focused());
  b.Events.clear();
  // Escape puts the field's value back with one OnChange and no OnClick, and drops the pending
  // change.
  s.Driver().Key(VK_ESCAPE);
  EXPECT_EQ(b.Group->ItemIndex(), 0);
  EXPECT_EQ(b.Group->Value(), "Yes");
  EXPECT_EQ(b.Events, std::vector<std::string>{"change Yes"});
  EXPECT_FALSE(b.Group->DataLink()->IsModified());
  b.Source->UpdateRecord();
  EXPECT_EQ(b.Data.Fields["PNGAso"], "Yes");
}

TEST(DBRadioGroup, ARefusedValueOnExitKeepsTheFocusAndIsReported) {
  THeadlessSession s;
  TBoundGroup b;
  std::vector<std::string> errors;
  Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
  b.Data.Refused = "No";
  b.ClickNo(s);
  // Psd already shows Yes, so clicking its item 0 only moves the focus out of the Png group.
  b.Dialog.Psd->SetItemIndex(0);
  // Leaving for the other group: the value is written, refused, and the focus comes back.
  s.Driver().Click(b.Handle(), 104 + 20, 212 + 15);
  EXPECT_EQ(errors, std::vector<std::string>{"\"No\" is not allowed here"});
  EXPECT_TRUE(b.Group->Buttons(1)->Focused());
  // The refused write leaves the link modified, so the same value is written again on the next
  // exit.
  EXPECT_TRUE(b.Group->DataLink()->IsModified()) << "the change is still pending";
  EXPECT_EQ(b.Data.Fields["PNGAso"], "Yes");

  // Once the dataset takes the value, the focus may go.
  b.Data.Refused = "-";
  s.Driver().Click(b.Handle(), 104 + 20, 212 + 15);
  EXPECT_TRUE(b.Dialog.Psd->Buttons(0)->Focused());
  EXPECT_EQ(b.Data.Fields["PNGAso"], "No");
  EXPECT_EQ(errors.size(), 1u);
  // The handler captures locals of this test, so it is removed before they go out of scope.
  Application->OnException = nullptr;
}

TEST(DBRadioGroup, WithoutADataSourceItIsAPlainTwoChoiceGroup) {
  THeadlessSession s;
  TAssociationGroups g = BuildAssociationGroups();
  TDBMxVorProlookRadioGroup* group = g.Png;
  std::vector<std::string> events;
  group->OnClick = [&](TObject*) { events.push_back("click " + std::to_string(group->ItemIndex())); };
  group->OnChange = [&](TObject*) { events.push_back("change " + group->Value()); };
  // Without a source, setting the index from code fires OnClick as well as OnChange. Setting the
  // same index again fires nothing, which is why only three click and change pairs are expected.
  group->SetItemIndex(0);
  group->SetItemIndex(0);
  group->SetItemIndex(1);
  s.Driver().Click(g.Form->Handle(), 104 + 20, 179 + 15);
  EXPECT_EQ(events, (std::vector<std::string>{"click 0", "change Yes", "click 1", "change No", "click 0",
                                              "change Yes"}));
  // Without a data link the group cannot modify anything, yet its items can still be checked.
  EXPECT_FALSE(group->CanModify());
  EXPECT_FALSE(group->DataLink()->IsModified());
}

TEST(DBRadioGroup, ADeletedDataSourceIsForgotten) {
  THeadlessSession s;
  TBoundGroup b;
  b.Data.Fields["PNGAso"] = "No";
  b.Source->DataChanged();
  ASSERT_EQ(b.Group->ItemIndex(), 1);
  // Deleting the source clears the group's pointer, and the checked item goes with the field.
  b.Source.reset();
  EXPECT_EQ(b.Group->DataSource(), nullptr);
  EXPECT_EQ(b.Group->ItemIndex(), -1) << "no field: no value";
  b.ClickNo(s);
  // Afterwards a click still checks an item, as in a plain group.
  EXPECT_EQ(b.Group->ItemIndex(), 1);
}

namespace {
// An action that works on data sources, as data actions do.
class TTestDataAction : public TAction {
 public:
  using TAction::TAction;
  // Only data sources are accepted as targets, so the group must pass its own source for the
  // action to run.
  bool HandlesTarget(TObject* target) override { return dynamic_cast<TDataSource*>(target) != nullptr; }
  void ExecuteTarget(TObject* target) override { Executed.push_back(target); }
  void UpdateTarget(TObject* target) override { Updated.push_back(target); }
  std::vector<TObject*> Executed, Updated;
};
}  // namespace

TEST(DBRadioGroup, ActionsAimedAtTheDataSourceReachItThroughTheGroup) {
  THeadlessSession s;
  TBoundGroup b;
  TAction plain(nullptr);
  // A plain action wants no data source, so the group declines it.
  EXPECT_FALSE(b.Group->ExecuteAction(&plain));
  EXPECT_FALSE(b.Group->UpdateAction(&plain));
  TTestDataAction data(nullptr);
  EXPECT_TRUE(b.Group->ExecuteAction(&data));
  EXPECT_TRUE(b.Group->UpdateAction(&data));
  EXPECT_EQ(data.Executed, std::vector<TObject*>{b.Source.get()});
  EXPECT_EQ(data.Updated, std::vector<TObject*>{b.Source.get()});
  // Once unbound, the group has no target to offer, even for a data action.
  b.Group->SetDataSource(nullptr);
  EXPECT_FALSE(b.Group->ExecuteAction(&data));
}

TEST(DBRadioGroup, AnItemsButtonNotificationAsksWhetherTheGroupMayChange) {
  THeadlessSession s;
  TBoundGroup b;
  // The notification code is in the high word of WParam; BN_CLICKED makes the group ask its link
  // whether it may change, which starts editing.
  b.Group->Buttons(0)->Perform(CN_COMMAND, MAKEWPARAM(0, BN_CLICKED), 0);
  EXPECT_EQ(b.Data.Edits, 1) << "the data link starts editing";
  // A code other than BN_CLICKED is not treated as a click, so Edit is not called again.
  b.Group->Buttons(0)->Perform(CN_COMMAND, MAKEWPARAM(0, 3), 0);
  EXPECT_EQ(b.Data.Edits, 1) << "other notifications are not clicks";
}
