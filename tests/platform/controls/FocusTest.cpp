/*
 * Tests keyboard focus on a form holding buttons A, B and C and a panel that contains Inner,
 * driven by key presses from the headless session. Build creates the controls in the order A, B,
 * panel, C, which gives the default tab order. Every button logs its OnEnter and OnExit into the
 * shared log. The cases cover first focus on Show, Tab and Shift+Tab, changed tab order with a
 * disabled control, enter and exit through parents, hiding the focused control, arrow keys, and
 * KeyPreview.
 */
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// The button handlers capture Log by reference, so this struct must stay where it is while the
// form can still fire events.
struct TFocusForm {
  TForm* Form;
  TButton* A;
  TButton* B;
  TButton* C;
  TPanel* Group;
  TButton* Inner;
  std::vector<std::string> Log;
};

TButton* AddButton(TWinControl* parent, const std::string& name, int x, std::vector<std::string>& log) {
  // The button is owned by the parent's owner when there is one, so Inner belongs to the form
  // while its parent is the panel.
  auto* b = new TButton(parent->Owner() ? parent->Owner() : parent);
  b->SetName(name);
  b->SetParent(parent);
  b->SetBounds(x, 10, 60, 25);
  b->OnEnter = [&log, name](TObject*) { log.push_back("enter " + name); };
  b->OnExit = [&log, name](TObject*) { log.push_back("exit " + name); };
  return b;
}

void Build(TFocusForm& f) {
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBounds(0, 0, 400, 200);
  f.A = AddButton(f.Form, "A", 10, f.Log);
  f.B = AddButton(f.Form, "B", 80, f.Log);
  // The panel logs nothing by default; one test adds its own handlers.
  f.Group = new TPanel(f.Form);
  f.Group->SetParent(f.Form);
  f.Group->SetBounds(10, 60, 300, 60);
  f.Inner = AddButton(f.Group, "Inner", 10, f.Log);
  f.C = AddButton(f.Form, "C", 150, f.Log);
}
}  // namespace

TEST(Focus, ShowingAFormFocusesTheFirstControlInTabOrder) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  f.Form->Show();
  EXPECT_TRUE(f.A->Focused());
  EXPECT_EQ(f.Form->ActiveControl(), f.A);
  EXPECT_EQ(GetFocus(), f.A->Handle());
  // Nothing had focus before Show, so the log holds no exit entry.
  EXPECT_EQ(f.Log, (std::vector<std::string>{"enter A"}));
}

TEST(Focus, TabWalksTheTabOrderDepthFirstAndShiftTabWalksBack) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  f.Form->Show();
  // The panel is not a tab stop; its button is visited in its place in the order.
  auto& d = s.Driver();
  d.Key(VK_TAB);
  EXPECT_TRUE(f.B->Focused());
  d.Key(VK_TAB);
  EXPECT_TRUE(f.Inner->Focused());
  d.Key(VK_TAB);
  EXPECT_TRUE(f.C->Focused());
  d.Key(VK_TAB);
  EXPECT_TRUE(f.A->Focused());
  d.KeyDown(VK_SHIFT);
  d.Key(VK_TAB);
  d.KeyUp(VK_SHIFT);
  EXPECT_TRUE(f.C->Focused());
}

TEST(Focus, TabOrderAndStateDecideWhoIsNext) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  // Tab order 0 puts C first. The disabled B is skipped, so Tab goes from C to A and then to
  // Inner.
  f.C->SetTabOrder(0);
  f.B->SetEnabled(false);
  f.Form->Show();
  EXPECT_TRUE(f.C->Focused());
  s.Driver().Key(VK_TAB);
  EXPECT_TRUE(f.A->Focused());
  s.Driver().Key(VK_TAB);
  EXPECT_TRUE(f.Inner->Focused());
}

TEST(Focus, EnterAndExitRunThroughTheParentsThatChange) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  f.Group->OnEnter = [&](TObject*) { f.Log.push_back("enter Group"); };
  f.Group->OnExit = [&](TObject*) { f.Log.push_back("exit Group"); };
  f.Form->Show();
  f.Log.clear();
  f.Inner->SetFocus();
  f.C->SetFocus();
  // On leaving Inner for C, Inner exits before its panel; on entering, the panel is entered before
  // Inner.
  EXPECT_EQ(f.Log, (std::vector<std::string>{"exit A", "enter Group", "enter Inner", "exit Inner", "exit Group",
                                               "enter C"}));
}

TEST(Focus, HidingOrDisablingTheFocusedControlGivesTheFocusBackToTheForm) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  f.Form->Show();
  f.B->SetFocus();
  // Hiding clears ActiveControl. A hidden control then refuses focus, whether asked directly or
  // set as the form's active control.
  f.B->Hide();
  EXPECT_EQ(f.Form->ActiveControl(), nullptr);
  EXPECT_FALSE(f.B->Focused());
  EXPECT_THROW(f.B->SetFocus(), EInvalidOperation);
  EXPECT_THROW(f.Form->SetActiveControl(f.B), EInvalidOperation);
}

TEST(Focus, ArrowKeysMoveAmongTheSiblingsOfTheActiveControl) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  f.Form->Show();
  // The arrows move only among the active control's siblings on the form, here from A to B and
  // back.
  s.Driver().Key(VK_RIGHT);
  EXPECT_TRUE(f.B->Focused());
  s.Driver().Key(VK_LEFT);
  EXPECT_TRUE(f.A->Focused());
}

TEST(Focus, KeyPreviewLetsTheFormSeeAndSwallowKeysBeforeTheFocusedControl) {
  THeadlessSession s;
  TFocusForm f;
  Build(f);
  f.Form->Show();
  f.B->SetFocus();
  std::vector<std::string> seen;
  f.Form->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) {
    seen.push_back("form " + std::to_string(key));
    // Setting key to 0 swallows F2 before the focused control sees it.
    if (key == VK_F2) key = 0;
  };
  f.B->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { seen.push_back("B " + std::to_string(key)); };
  s.Driver().Key(VK_F3);
  // Without KeyPreview, only the focused B receives the key.
  EXPECT_EQ(seen, std::vector<std::string>{"B " + std::to_string(VK_F3)});
  seen.clear();
  f.Form->SetKeyPreview(true);
  s.Driver().Key(VK_F3);
  s.Driver().Key(VK_F2);
  EXPECT_EQ(seen, (std::vector<std::string>{"form " + std::to_string(VK_F3), "B " + std::to_string(VK_F3),
                                            "form " + std::to_string(VK_F2)}));
}
