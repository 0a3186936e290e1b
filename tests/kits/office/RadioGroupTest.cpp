// The radio group: where its item buttons go, ItemIndex and Columns kept in
// range, Items changed, OnClick from code and the mouse, disabled items, and
// the keys and notifications the items pass to the group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/office/prolookbuttons/RadioGroup.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/office/ChoicesSupport.h"
#include "tests/kits/office/ProgramChoices.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Items are added last, so each Add finds the bounds, caption and columns already set when it
// makes and lays out the buttons.
TCustomMxVorProlookRadioGroup* NewGroup(TForm* form, const TRect& bounds, const std::vector<std::string>& items,
                                        int columns, const std::string& caption) {
  auto* g = new TCustomMxVorProlookRadioGroup(form);
  g->SetParent(form);
  g->SetBoundsRect(bounds);
  g->SetCaption(caption);
  g->SetColumns(columns);
  for (const std::string& item : items) g->Items()->Add(item);
  return g;
}

// Bounds are in the group's coordinates, in item order.
std::vector<TRect> ButtonBounds(const TCustomMxVorProlookRadioGroup* g) {
  std::vector<TRect> r;
  for (int i = 0; i < g->ButtonCount(); ++i) r.push_back(g->Buttons(i)->BoundsRect());
  return r;
}
}  // namespace

TEST(RadioGroup, ItemsAreLaidOutInColumnsFilledTopToBottom) {
  struct TCase {
    const char* Name;
    TRect Bounds;
    std::vector<std::string> Items;
    int Columns;
    const char* Caption;
    std::vector<TRect> Expected;
  };
  // Tahoma -11 is 13 pixels high: the rows share the height less 18, below
  // 14 pixels with a caption (8 without).
  const TCase cases[] = {
      {"the program's Yes/No group", Rect(104, 179, 249, 217), {"Yes", "No"}, 2, "",
       {Rect(8, 8, 75, 28), Rect(75, 8, 142, 28)}},
      {"three items in two columns under a caption", Rect(0, 0, 170, 90), {"a", "b", "c"}, 2, "Caption",
       {Rect(8, 14, 88, 50), Rect(8, 50, 88, 86), Rect(88, 14, 168, 50)}},
      {"spare pixels split above and below", Rect(0, 0, 110, 35), {"a", "b", "c"}, 1, "",
       {Rect(8, 9, 108, 14), Rect(8, 14, 108, 19), Rect(8, 19, 108, 24)}},
      {"more columns than items", Rect(0, 0, 210, 40), {"a"}, 4, "", {Rect(8, 8, 58, 30)}},
      {"too small: nothing below zero", Rect(0, 0, 6, 10), {"a", "b", "c"}, 2, "",
       {Rect(8, 8, 8, 8), Rect(8, 8, 8, 8), Rect(8, 8, 8, 8)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    TForm* form = ChoicesForm(320, 320);
    TCustomMxVorProlookRadioGroup* g = NewGroup(form, c.Bounds, c.Items, c.Columns, c.Caption);
    // The expected rectangles follow from the width less 10 split over Columns and the height less
    // 18 split over ceil(items / Columns) rows, filled column by column. In the caption case 160 /
    // 2 = 80 wide from x 8 and 72 / 2 = 36 high from y 14, with item 2 starting column 1. One item
    // in 4 columns is still 200 / 4 = 50 wide. With one column and 35 high, 17 / 3 = 5 per row,
    // and the 2 spare pixels put 1 above, so y starts at 9. At 6 x 10 both sizes go negative and
    // are held at zero.
    const std::vector<TRect> got = ButtonBounds(g);
    ASSERT_EQ(got.size(), c.Expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], c.Expected[i]) << "item " << i;
      EXPECT_GE(got[i].Width(), 0);
      EXPECT_GE(got[i].Height(), 0);
      EXPECT_TRUE(g->Buttons(int(i))->Visible());
      EXPECT_EQ(g->Buttons(int(i))->Caption(), c.Items[i]);
    }
  }
}

TEST(RadioGroup, TheProgramsGroupsAreLaidOutWhenTheirDialogIsMade) {
  THeadlessSession s;
  TAssociationGroups g = BuildAssociationGroups();
  // Both association groups get the Yes/No layout of the first layout case and start with nothing
  // checked.
  for (TDBMxVorProlookRadioGroup* group : {g.Png, g.Psd}) {
    EXPECT_EQ(ButtonBounds(group), (std::vector<TRect>{Rect(8, 8, 75, 28), Rect(75, 8, 142, 28)}));
    EXPECT_EQ(group->ItemIndex(), -1);
  }
  EXPECT_EQ(g.Png->Version(), "1.0.0.2");
}

TEST(RadioGroup, ItemIndexAndColumnsStayInRange) {
  THeadlessSession s;
  TForm* form = ChoicesForm(200, 100);
  TCustomMxVorProlookRadioGroup* g = NewGroup(form, Rect(0, 0, 145, 38), {"Yes", "No"}, 2, "");
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  struct TIndexCase {
    int Set, Expected, Clicks;
  };
  // 5 becomes the last index, 1, and clicks; 1 again changes nothing and is silent; -7 becomes -1
  // and is silent too; 0 checks and clicks; 0 again is silent.
  const TIndexCase indexes[] = {{5, 1, 1}, {1, 1, 1}, {-7, -1, 1}, {0, 0, 2}, {0, 0, 2}};
  for (const TIndexCase& c : indexes) {
    g->SetItemIndex(c.Set);
    EXPECT_EQ(g->ItemIndex(), c.Expected) << c.Set;
    EXPECT_EQ(clicks, c.Clicks) << c.Set;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(g->Buttons(i)->Checked(), i == c.Expected);
  }
  // Columns are held to 1 .. 16.
  const std::pair<int, int> columns[] = {{0, 1}, {40, 16}, {-3, 1}, {16, 16}, {2, 2}};
  for (auto [set, expected] : columns) {
    g->SetColumns(set);
    EXPECT_EQ(g->Columns(), expected) << set;
  }
  // Clearing frees the buttons and drops ItemIndex to -1 without a click; an item added afterwards
  // is left unchecked.
  g->Items()->Clear();
  EXPECT_EQ(g->ButtonCount(), 0);
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_EQ(form->ControlCount(), 1) << "the group alone; its buttons are gone";
  g->Items()->Add("Again");
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_EQ(clicks, 2);
}

TEST(RadioGroup, ItemsKeepTheCheckedIndexSilently) {
  THeadlessSession s;
  TForm* form = ChoicesForm(200, 100);
  TCustomMxVorProlookRadioGroup* g = NewGroup(form, Rect(0, 0, 145, 60), {"a", "b", "c"}, 1, "");
  g->SetItemIndex(2);
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  // Two items remain, so index 2 is past them and moves to 1, now "c", with no click.
  g->Items()->Delete(0);
  EXPECT_EQ(g->ItemIndex(), 1) << "an index past the items becomes the last";
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(g->Buttons(0)->Caption(), "b");
  EXPECT_EQ(clicks, 0);
}

// Read with the form, ItemIndex is only stored; the buttons come at Loaded,
// the stored item checked without a click, and an index past the items
// becomes the last one rather than reaching past the buttons.
TEST(RadioGroup, AnIndexReadWithTheFormChecksItsItemSilentlyAtLoaded) {
  // Pairs of stored and expected index: 5 is past the two items and becomes 1, and -1 stays.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 1}, {-1, -1}};
  for (auto [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    THeadlessSession s;
    TForm* form = ChoicesForm(200, 100);
    auto* g = new TCustomMxVorProlookRadioGroup(form);
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    g->SetParent(form);
    // From here to Loaded the setters only store; the buttons are made at Loaded.
    g->BeginLoading();
    g->SetBoundsRect(Rect(0, 0, 145, 38));
    g->SetCaption("");
    g->SetColumns(2);
    g->SetItemIndex(stored);
    g->Items()->Add("Yes");
    g->Items()->Add("No");
    EXPECT_EQ(g->ButtonCount(), 0) << "no buttons while reading";
    g->Loaded();
    EXPECT_EQ(g->ItemIndex(), expected);
    ASSERT_EQ(g->ButtonCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(g->Buttons(i)->Checked(), i == expected) << i;
    EXPECT_EQ(ButtonBounds(g), (std::vector<TRect>{Rect(8, 8, 75, 28), Rect(75, 8, 142, 28)}));
    EXPECT_EQ(clicks, 0);
    // An index other than the loaded one, so the set is a change.
    g->SetItemIndex(expected == 1 ? 0 : 1);
    EXPECT_EQ(clicks, 1) << "in code afterwards, it clicks";
  }
}

TEST(RadioGroup, ClickingAnItemSetsItemIndexAndRaisesOnClickOnce) {
  THeadlessSession s;
  TAssociationGroups g = BuildAssociationGroups();
  std::vector<int> clicks;
  g.Png->OnClick = [&](TObject*) { clicks.push_back(g.Png->ItemIndex()); };
  const HWND h = g.Form->Handle();
  // The group sits at (104, 179) on the form; x 90 and y 15 inside it fall on "No" (75 .. 142, 8
  // .. 28), and x 20 falls on "Yes".
  s.Driver().Click(h, 104 + 90, 179 + 15);  // "No"
  EXPECT_EQ(g.Png->ItemIndex(), 1);
  EXPECT_EQ(clicks, std::vector<int>{1});
  // The click also moves the focus to the item.
  EXPECT_TRUE(g.Png->Buttons(1)->Focused());
  s.Driver().Click(h, 104 + 20, 179 + 15);  // "Yes"
  EXPECT_EQ(g.Png->ItemIndex(), 0);
  EXPECT_FALSE(g.Png->Buttons(1)->Checked());
  s.Driver().Click(h, 104 + 22, 179 + 15);  // "Yes" again: checked already
  // The third click, on the item already checked, still raises OnClick.
  EXPECT_EQ(clicks, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(g.Psd->ItemIndex(), -1) << "the other group is left alone";
}

TEST(RadioGroup, DisabledItemsStayDisabledUntilTheGroupsEnabledChanges) {
  THeadlessSession s;
  TForm* form = ChoicesForm(200, 100);
  TCustomMxVorProlookRadioGroup* g = NewGroup(form, Rect(0, 0, 145, 60), {}, 1, "");
  // secondEnabled lets the test stop the handler from disabling item 1 without replacing the
  // handler.
  bool secondEnabled = false;
  // The handler only ever disables; what it leaves alone keeps what the layout found.
  g->OnIsEnabled = [&](TObject*, int index, bool& enabled) {
    if (index == 1 && !secondEnabled) enabled = false;
  };
  g->Items()->Add("a");
  g->Items()->Add("b");
  EXPECT_TRUE(g->Buttons(0)->Enabled());
  EXPECT_FALSE(g->Buttons(1)->Enabled());
  secondEnabled = true;
  // Resizing lays the buttons out again and asks the handler again; now it sets nothing, so the
  // button keeps the false from before.
  g->SetWidth(150);  // laid out again
  EXPECT_FALSE(g->Buttons(1)->Enabled()) << "disabled once, it stays so";
  g->SetEnabled(false);
  EXPECT_FALSE(g->Buttons(0)->Enabled());
  g->SetEnabled(true);
  EXPECT_TRUE(g->Buttons(0)->Enabled());
  EXPECT_TRUE(g->Buttons(1)->Enabled()) << "the group's Enabled gives every item its own back";
}

TEST(RadioGroup, ItemsPassTheirKeysToTheGroup) {
  THeadlessSession s;
  TForm* form = ChoicesForm(200, 100);
  TCustomMxVorProlookRadioGroup* g = NewGroup(form, Rect(0, 0, 145, 38), {"Yes", "No"}, 2, "");
  std::vector<std::string> heard;
  g->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { heard.push_back("down " + std::to_string(key)); };
  g->OnKeyPress = [&](TObject*, char& key) { heard.push_back(std::string("press ") + key); };
  g->SetItemIndex(0);
  g->Buttons(0)->SetFocus();
  // The focus is on an item, yet the group hears the key: 88 is the virtual-key code of X, and the
  // press carries the lower-case character because no Shift is held.
  s.Driver().Key('X');
  EXPECT_EQ(heard, (std::vector<std::string>{"down 88", "press x"}));
}
