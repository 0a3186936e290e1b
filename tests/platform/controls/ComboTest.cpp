/*
 * Drives a combo box in a headless session with keyboard and pointer input and checks the order of
 * its notifications. TLoggedCombo writes to one shared log both the raw CBN codes that arrive as
 * CN_COMMAND in its WndProc and its OnChange, OnDropDown and OnCloseUp events, and it gathers
 * WM_CHAR characters. Build places it on a borderless form with four items 13 pixels high and
 * gives it focus, and each test then sends input through the session's driver and compares the
 * log.
 */
#include <gtest/gtest.h>

#include "platform/controls/ComboBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// A combo box that logs its notifications as its parent reflects them, and the characters its window hears.
class TLoggedCombo : public TComboBox {
 public:
  // OnChange records ItemIndex at the moment it fires, so the log shows which selection each
  // change announced.
  TLoggedCombo(TComponent* owner, std::vector<std::string>* log) : TComboBox(owner), log_(log) {
    OnChange = [this](TObject*) { log_->push_back("change " + std::to_string(ItemIndex())); };
    OnDropDown = [this](TObject*) { log_->push_back("dropdown"); };
    OnCloseUp = [this](TObject*) { log_->push_back("closeup"); };
  }
  std::string Chars;

 protected:
  // The code is logged before the base class handles the message, and the expected logs show each
  // code ahead of its event, as in "selchange" then "change 0".
  void WndProc(TMessage& message) override {
    if (message.Msg == CN_COMMAND) {
      static const std::map<int, std::string> names = {{CBN_SELCHANGE, "selchange"}, {CBN_SELENDOK, "selendok"},
                                                        {CBN_SELENDCANCEL, "selendcancel"}};
      // Codes not in the map are passed on without a log entry.
      auto it = names.find(HIWORD(message.WParam));
      if (it != names.end()) log_->push_back(it->second);
    }
    // WParam is cut to one char, enough for the ASCII typed in these tests.
    if (message.Msg == WM_CHAR) Chars += char(message.WParam);
    TComboBox::WndProc(message);
  }

 private:
  // Not owned; points at the caller's log.
  std::vector<std::string>* log_;
};

struct TComboForm {
  TForm* Form;
  TLoggedCombo* Combo;
};

TComboForm Build(std::vector<std::string>& log, TComboBoxStyle style) {
  TComboForm f;
  f.Form = NewForm<TForm>(Application);
  // With no border, the form's client origin is 100,100, so the combo spans x 110 to 230 and ends
  // at y 131, where its dropped list starts.
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(100, 100, 300, 200);
  f.Combo = new TLoggedCombo(f.Form, &log);
  f.Combo->SetParent(f.Form);
  f.Combo->SetStyle(style);
  f.Combo->SetItemHeight(13);
  f.Combo->SetBounds(10, 10, 120, 21);
  for (const char* s : {"Fit", "Fill", "Actual size", "Double"}) f.Combo->Items()->Add(s);
  f.Form->Show();
  // The keyboard tests send keys without naming a window, so the combo must hold the focus.
  f.Combo->SetFocus();
  return f;
}
}  // namespace

// While closed, each arrow moves the selection and sends one selchange and one change. Dropped by
// F4, arrows still announce each move, and Return ends with selendok and closeup. Alt+Down opens
// the list, and Esc closes it with selendcancel.
TEST(ComboBox, ArrowsSelectAndAnnounceOnceWhetherDroppedOrNot) {
  THeadlessSession s;
  std::vector<std::string> log;
  TComboForm f = Build(log, csDropDownList);
  auto& d = s.Driver();
  d.Key(VK_DOWN);
  d.Key(VK_DOWN);
  d.Key(VK_UP);
  d.Key(VK_UP);  // already at the first item: nothing
  EXPECT_EQ(log, (std::vector<std::string>{"selchange", "change 0", "selchange", "change 1", "selchange", "change 0"}));
  EXPECT_EQ(f.Combo->Text(), "Fit");
  log.clear();
  d.Key(VK_F4);
  EXPECT_TRUE(f.Combo->DroppedDown());
  d.Key(VK_DOWN);
  d.Key(VK_DOWN);
  d.Key(VK_RETURN);
  EXPECT_FALSE(f.Combo->DroppedDown());
  EXPECT_EQ(f.Combo->ItemIndex(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "selchange", "change 1", "selchange", "change 2", "selendok",
                                           "closeup"}));
  // Alt+Down opens, Esc closes without a choice.
  log.clear();
  d.KeyDown(VK_MENU);
  d.Key(VK_DOWN);
  d.KeyUp(VK_MENU);
  EXPECT_TRUE(f.Combo->DroppedDown());
  d.Key(VK_ESCAPE);
  EXPECT_FALSE(f.Combo->DroppedDown());
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "selendcancel", "closeup"}));
  // Characters reach the combo box's own window and select by first letter.
  log.clear();
  f.Combo->Chars.clear();
  // Double, index 3, is the only item that starts with d.
  d.Type("d");
  EXPECT_EQ(f.Combo->Chars, "d");
  EXPECT_EQ(f.Combo->ItemIndex(), 3);
}

TEST(ComboBox, ThePointerOpensTheListAndChoosesAnItem) {
  THeadlessSession s;
  std::vector<std::string> log;
  TComboForm f = Build(log, csDropDownList);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.Click(h, 60, 20);
  ASSERT_TRUE(f.Combo->DroppedDown());
  HWND list = f.Combo->ListHandle();
  const auto* shown = s.Backend().Window(list);
  ASSERT_NE(shown, nullptr);
  // Below the combo box, as wide, four rows of 13 pixels in a one-pixel border.
  EXPECT_EQ(shown->Client, Rect(110, 131, 230, 185));
  // Hovering highlights without choosing; the release on an item chooses it.
  d.MouseMove(list, 20, 1 + 13 + 5);
  EXPECT_EQ(f.Combo->ItemIndex(), -1);
  // y = 1 + 13 × 3 + 5 = 45 is past the one-pixel border and inside the fourth row, Double; the
  // hover at 19 was in the second row.
  d.MouseDown(list, 20, 1 + 13 * 3 + 5);
  d.MouseUp(list, 20, 1 + 13 * 3 + 5);
  EXPECT_FALSE(f.Combo->DroppedDown());
  EXPECT_EQ(f.Combo->ItemIndex(), 3);
  // With the pointer, selendok and closeup come before selchange and change. With the keyboard,
  // each move is announced while the list is still open.
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "selendok", "closeup", "selchange", "change 3"}));
  // A press outside the open list closes it and changes nothing.
  log.clear();
  d.Click(h, 60, 20);
  ASSERT_TRUE(f.Combo->DroppedDown());
  // 250,150 in the form's client area lies outside both the combo and its list.
  d.Click(h, 250, 150);
  EXPECT_FALSE(f.Combo->DroppedDown());
  EXPECT_EQ(f.Combo->ItemIndex(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "selendcancel", "closeup"}));
}

// With autocomplete off, each typed character fires change with ItemIndex -1, since the text
// matches no item. Setting item 2 fills in its text and selects all of it, so the next typed
// character replaces the whole text.
TEST(ComboBox, TheEditablePartTakesTypingAndAnnouncesEachChange) {
  THeadlessSession s;
  std::vector<std::string> log;
  TComboForm f = Build(log, csDropDown);
  f.Combo->SetAutoComplete(false);
  auto& d = s.Driver();
  d.Type("Fa");
  EXPECT_EQ(f.Combo->Text(), "Fa");
  EXPECT_EQ(log, (std::vector<std::string>{"change -1", "change -1"}));
  d.Key(VK_BACK);
  EXPECT_EQ(f.Combo->Text(), "F");
  f.Combo->SetItemIndex(2);
  EXPECT_EQ(f.Combo->Text(), "Actual size");
  EXPECT_EQ(f.Combo->SelText(), "Actual size");
  d.Type("x");
  EXPECT_EQ(f.Combo->Text(), "x");
}
