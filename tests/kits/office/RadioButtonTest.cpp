// The radio button's behaviour: clicks (unfocused, focused and unchecked,
// released outside), Tab, Space and the accelerator, Checked set in code,
// and GroupIndex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/office/prolookbuttons/RadioButton.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/office/ChoicesSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Three 100 x 20 radio buttons at (10, 10), (10, 40) and (10, 70), the third
// in GroupIndex 1, and a check-free neighbour to tab from.
struct TRadioForm {
  TForm* Form;
  TMxVorProlookRadioButton* Radios[3];
  // Start sits in GroupIndex 9, apart from the three radios, and is made a tab stop so the Tab
  // test has a focused control to leave.
  TMxVorProlookRadioButton* Start;
  // Captions in the order OnClick fired, filled by the handlers Record sets.
  std::vector<std::string> Clicks;
  HWND Handle() const { return Form->Handle(); }
};

TRadioForm Build() {
  TRadioForm f;
  f.Form = ChoicesForm(200, 130);
  f.Start = new TMxVorProlookRadioButton(f.Form);
  f.Start->SetParent(f.Form);
  f.Start->SetBounds(120, 10, 60, 20);
  f.Start->SetGroupIndex(9);
  f.Start->SetTabStop(true);
  for (int i = 0; i < 3; ++i) {
    auto* r = new TMxVorProlookRadioButton(f.Form);
    r->SetParent(f.Form);
    // Rows are 30 apart and 20 high, so on the form Radios[0] spans y 10 .. 30 and Radios[1] y 40
    // .. 60; the click cases rely on both ranges.
    r->SetBounds(10, 10 + 30 * i, 100, 20);
    r->SetCaption("Radio " + std::to_string(i));
    r->SetGroupIndex(i == 2 ? 1 : 0);
    f.Radios[i] = r;
  }
  return f;
}

void Record(TRadioForm& f) {
  // Each handler keeps a reference to f, so f must outlive every click the test makes; the caption
  // is read at click time, so a caption changed later is the one recorded.
  for (auto* r : f.Radios) r->OnClick = [&f, r](TObject*) { f.Clicks.push_back(r->Caption()); };
}
}  // namespace

TEST(RadioButton, ClicksRaiseOnClickOnceAndCheckThroughTheFocus) {
  struct TCase {
    const char* Name;
    bool FocusedBefore;
    bool CheckedBefore;
    // A release at 45 lands on Radios[1], below the 10 .. 30 of Radios[0].
    int ReleaseY;  // form y; the button spans 10 .. 30
    bool CheckedAfter;
  };
  const TCase cases[] = {
      {"unfocused and unchecked: the press checks silently, the release clicks", false, false, 20, true},
      {"focused and unchecked: one click, from checking", true, false, 20, true},
      {"focused and checked", true, true, 20, true},
      {"checked, released outside", false, true, 45, true},
      // The press's focus has checked it already; the release outside still clicks.
      {"unchecked, released outside", false, false, 45, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    TRadioForm f = Build();
    TMxVorProlookRadioButton* r = f.Radios[0];
    if (c.FocusedBefore) {
      r->SetFocus();
      f.Radios[1]->SetChecked(true);  // the focus checked it; unchecked again through a sibling
    }
    // Together with the next line this leaves exactly one of the pair checked, so the check that
    // the sibling ends unchecked means something in every case.
    r->SetChecked(c.CheckedBefore);
    f.Radios[1]->SetChecked(!c.CheckedBefore);
    Record(f);
    // The pointer enters Radios[0] (x 10 .. 110, y 10 .. 30) before the press.
    s.Driver().MouseMove(f.Handle(), 20, 20);
    s.Driver().MouseDown(f.Handle(), 20, 20);
    EXPECT_TRUE(f.Clicks.empty()) << "nothing on the press";
    s.Driver().MouseMove(f.Handle(), 20, c.ReleaseY);
    s.Driver().MouseUp(f.Handle(), 20, c.ReleaseY);
    EXPECT_EQ(r->Checked(), c.CheckedAfter);
    // Whatever the starting state, each case expects exactly one click, and none came on the
    // press.
    EXPECT_EQ(f.Clicks, std::vector<std::string>{"Radio 0"});
    EXPECT_FALSE(f.Radios[1]->Checked()) << "its sibling is unchecked";
    EXPECT_TRUE(r->TabStop());
    // TabStop follows Checked within the group.
    EXPECT_FALSE(f.Radios[1]->TabStop()) << "only the checked button is a tab stop";
  }
}

TEST(RadioButton, KeysCheckTheButton) {
  THeadlessSession s;
  TRadioForm f = Build();
  Record(f);
  TMxVorProlookRadioButton* r = f.Radios[0];
  // Nothing is checked yet, so r is made a tab stop by hand for Tab from Start to reach it.
  r->SetTabStop(true);
  f.Start->SetFocus();
  s.Driver().Key(VK_TAB);
  ASSERT_TRUE(r->Focused());
  EXPECT_TRUE(r->Checked()) << "tabbed into";
  EXPECT_EQ(f.Clicks, std::vector<std::string>{"Radio 0"});

  f.Radios[1]->SetFocus();
  f.Radios[0]->SetChecked(true);  // the focus checked the second; back to the first
  f.Clicks.clear();
  // Space down only shows the button pressed; the check and the click wait for the key up.
  s.Driver().KeyDown(VK_SPACE);
  EXPECT_TRUE(f.Radios[1]->Down());
  EXPECT_FALSE(f.Radios[1]->Checked()) << "not on the press";
  s.Driver().KeyUp(VK_SPACE);
  EXPECT_TRUE(f.Radios[1]->Checked());
  EXPECT_FALSE(f.Radios[0]->Checked());
  EXPECT_EQ(f.Clicks, std::vector<std::string>{"Radio 1"});

  f.Clicks.clear();
  // The ampersand makes L the accelerator, and Clicks records the caption with the ampersand in
  // it.
  f.Radios[0]->SetCaption("&Left");
  s.Driver().KeyDown(VK_MENU);
  s.Driver().Key('L');
  s.Driver().KeyUp(VK_MENU);
  EXPECT_TRUE(f.Radios[0]->Checked());
  EXPECT_TRUE(f.Radios[0]->Focused()) << "checked, it is a tab stop and takes the focus";
  EXPECT_EQ(f.Clicks, std::vector<std::string>{"&Left"});
}

TEST(RadioButton, CheckingInCodeClicksAndUnchecksOnlyItsGroup) {
  THeadlessSession s;
  TRadioForm f = Build();
  Record(f);
  f.Radios[2]->SetChecked(true);
  // Radios[2] is in GroupIndex 1, so checking Radios[0] in group 0 leaves Radios[2] checked.
  f.Radios[0]->SetChecked(true);
  EXPECT_TRUE(f.Radios[2]->Checked()) << "another GroupIndex";
  f.Radios[1]->SetChecked(true);
  EXPECT_FALSE(f.Radios[0]->Checked());
  EXPECT_TRUE(f.Radios[2]->Checked());
  f.Radios[1]->SetChecked(true);  // unchanged
  f.Radios[1]->SetChecked(false);
  // Three clicks: each change to checked raises one, while Radios[0] unchecked through its
  // sibling, the repeated true and the false raise none.
  EXPECT_EQ(f.Clicks, (std::vector<std::string>{"Radio 2", "Radio 0", "Radio 1"}));
  // The platform's click path raises nothing.
  f.Radios[1]->Click();
  EXPECT_EQ(f.Clicks.size(), 3u);
}

TEST(RadioButton, DefaultsAndVersion) {
  THeadlessSession s;
  TForm* form = ChoicesForm(200, 40);
  TMxVorProlookRadioButton r(form);
  EXPECT_EQ(r.Width(), 135);
  EXPECT_EQ(r.Height(), 20);
  // The default caption is the class name.
  EXPECT_EQ(r.Caption(), "TMxVorProlookRadioButton");
  EXPECT_FALSE(r.Checked());
  EXPECT_EQ(r.GroupIndex(), 0);
  EXPECT_EQ(r.Version(), "1.1.1.4");
}
