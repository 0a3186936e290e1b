// The check box's behaviour: clicks (unfocused, focused, on a link, released
// outside, read-only), Space, the accelerator and the grayed state; links
// hovered; Enter as Tab; the version text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kits/office/prolookbuttons/CheckBox.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/office/ChoicesSupport.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/HeadlessSession.h"

namespace {
// A 200 x 20 check box at (10, 10) and a 40 x 20 one beside it to move to.
struct TCheckForm {
  // Clicks and Anchors collect what the box's handlers report during a test.
  TForm* Form;
  TMxVorProlookCheckBox* Box;
  TMxVorProlookCheckBox* Other;
  int Clicks = 0;
  std::vector<std::string> Anchors;
  HWND Handle() const { return Form->Handle(); }
};

// Box keeps its default of no tab stop. Other is a tab stop, so the Enter and accelerator tests
// have somewhere for the focus to go.
TCheckForm Build(const std::string& caption) {
  TCheckForm f;
  f.Form = ChoicesForm(300, 60);
  f.Box = new TMxVorProlookCheckBox(f.Form);
  f.Box->SetParent(f.Form);
  f.Box->SetBounds(10, 10, 200, 20);
  f.Box->SetCaption(caption);
  f.Other = new TMxVorProlookCheckBox(f.Form);
  f.Other->SetParent(f.Form);
  f.Other->SetBounds(220, 10, 40, 20);
  f.Other->SetTabStop(true);
  return f;
}
}  // namespace

TEST(CheckBox, ClicksToggleOnlyAFocusedBoxReleasedInsideAndLinksOnlyOpenWhenFocused) {
  // Form points: on the box (16, 20), on the caption's link "link" (32, 22),
  // below the control (16, 31).
  struct TCase {
    const char* Name;
    const char* Caption;
    bool FocusedBefore;
    bool ReadOnly;
    TCheckBoxState Before;
    int PressX, PressY, ReleaseX, ReleaseY;
    TCheckBoxState After;
    int Clicks;
    const char* Opened;        // what the shell opened
    const char* AnchorClick;   // what OnAnchorClick heard
  };
  const char* web = "<A href=\"https://example.org/a b\">link</A> and text";
  const char* mail = "<A href=\"mailto:me@example.org\">link</A> and text";
  const char* local = "<A href=\"options\">link</A> and text";
  // Form points map to box points by subtracting (10, 10). So (16, 20) is (6, 10) on the box and
  // (32, 22) is (22, 12) on the link. (16, 31) is box row 21, just past the 20-row control, while
  // row 20 (form 30) still counts as inside.
  const TCase cases[] = {
      {"unfocused: the press focuses, the release toggles", "Box", false, false, cbUnchecked, 16, 20, 16, 20,
       cbChecked, 1, "", ""},
      {"focused", "Box", true, false, cbChecked, 16, 20, 16, 20, cbUnchecked, 1, "", ""},
      {"grayed becomes checked", "Box", true, false, cbGrayed, 16, 20, 16, 20, cbChecked, 1, "", ""},
      {"released outside", "Box", true, false, cbUnchecked, 16, 20, 16, 31, cbUnchecked, 0, "", ""},
      {"released on the bottom edge counts as inside", "Box", true, false, cbUnchecked, 16, 20, 16, 30, cbChecked,
       1, "", ""},
      {"read-only keeps its state but clicks", "Box", true, true, cbUnchecked, 16, 20, 16, 20, cbUnchecked, 1, "",
       ""},
      {"focused, a web link opens in the shell", web, true, false, cbUnchecked, 32, 22, 32, 22, cbUnchecked, 0,
       "https://example.org/a b\n", ""},
      {"focused, a mail link opens in the shell", mail, true, false, cbUnchecked, 32, 22, 32, 22, cbUnchecked, 0,
       "mailto:me@example.org\n", ""},
      {"focused, another link goes to OnAnchorClick", local, true, false, cbUnchecked, 32, 22, 32, 22, cbUnchecked,
       0, "", "options"},
      {"unfocused, a link is clicked as the box", web, false, false, cbUnchecked, 32, 22, 32, 22, cbChecked, 1, "",
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh session, opener and form, so focus and state do not leak between
    // cases.
    THeadlessSession s;
    TFakeOpener opener;
    TCheckForm f = Build(c.Caption);
    TMxVorProlookCheckBox* b = f.Box;
    b->SetState(c.Before);
    b->SetReadOnly(c.ReadOnly);
    b->OnClick = [&](TObject*) { ++f.Clicks; };
    b->OnAnchorClick = [&](TObject*, const std::string& a) { f.Anchors.push_back(a); };
    if (c.FocusedBefore) b->SetFocus();
    s.Driver().MouseMove(f.Handle(), c.PressX, c.PressY);
    s.Driver().MouseDown(f.Handle(), c.PressX, c.PressY);
    // The box is expected down on every press that has no link action. An unfocused press on a
    // link has none, so it presses the box.
    const bool pressed = std::string(c.Opened).empty() && std::string(c.AnchorClick).empty();
    EXPECT_EQ(b->Down(), pressed) << "a press on a link does not press the box";
    s.Driver().MouseMove(f.Handle(), c.ReleaseX, c.ReleaseY);
    s.Driver().MouseUp(f.Handle(), c.ReleaseX, c.ReleaseY);
    // Every case ends focused, including the unfocused ones, where the press itself took the
    // focus.
    EXPECT_TRUE(b->Focused());
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), c.After);
    EXPECT_EQ(f.Clicks, c.Clicks);
    // An empty expected string means no run at all, so the opener must report an empty multiset.
    EXPECT_EQ(opener.Runs(), *c.Opened ? std::multiset<std::string>{c.Opened} : std::multiset<std::string>{});
    EXPECT_EQ(f.Anchors, *c.AnchorClick ? std::vector<std::string>{c.AnchorClick} : std::vector<std::string>{});
  }
}

TEST(CheckBox, OnlyTheLeftButtonPressesAndToggles) {
  THeadlessSession s;
  TCheckForm f = Build("Box");
  f.Box->SetFocus();
  f.Box->OnClick = [&](TObject*) { ++f.Clicks; };
  // Right and middle presses neither press nor toggle the box, and raise no OnClick.
  for (TPointerButton button : {TPointerButton::Right, TPointerButton::Middle}) {
    s.Driver().MouseDown(f.Handle(), 16, 20, button);
    EXPECT_FALSE(f.Box->Down());
    s.Driver().MouseUp(f.Handle(), 16, 20, button);
  }
  EXPECT_FALSE(f.Box->Checked());
  EXPECT_EQ(f.Clicks, 0);
}

TEST(CheckBox, SpaceTogglesOnItsReleaseAndTheAcceleratorAtOnce) {
  THeadlessSession s;
  TCheckForm f = Build("&Progressive JPEG");
  std::vector<bool> checkedAtClick;
  // Records Checked at each OnClick, which shows whether the click comes before or after the
  // toggle.
  f.Box->OnClick = [&](TObject*) { checkedAtClick.push_back(f.Box->Checked()); };
  f.Box->SetFocus();
  s.Driver().KeyDown(VK_SPACE);
  EXPECT_TRUE(f.Box->Down());
  EXPECT_FALSE(f.Box->Checked()) << "not on the press";
  s.Driver().KeyUp(VK_SPACE);
  EXPECT_FALSE(f.Box->Down());
  EXPECT_TRUE(f.Box->Checked());
  EXPECT_EQ(checkedAtClick, std::vector<bool>{true}) << "OnClick after the toggle";

  // Alt+P from the other box: toggled and clicked; the focus stays where it
  // was, since the box is no tab stop.
  f.Other->SetFocus();
  // The accelerator toggles at once on the key, with no press and release of the box.
  s.Driver().KeyDown(VK_MENU);
  s.Driver().Key('P');
  s.Driver().KeyUp(VK_MENU);
  EXPECT_FALSE(f.Box->Checked());
  EXPECT_EQ(checkedAtClick, (std::vector<bool>{true, false}));
  EXPECT_TRUE(f.Other->Focused());
  f.Box->SetTabStop(true);
  s.Driver().KeyDown(VK_MENU);
  s.Driver().Key('P');
  s.Driver().KeyUp(VK_MENU);
  EXPECT_TRUE(f.Box->Checked());
  EXPECT_TRUE(f.Box->Focused()) << "a tab stop takes the focus";
  f.Box->SetReadOnly(true);
  s.Driver().KeyDown(VK_MENU);
  s.Driver().Key('P');
  s.Driver().KeyUp(VK_MENU);
  EXPECT_TRUE(f.Box->Checked()) << "read-only";
  // Four clicks in all: one from Space, then three from accelerators. The read-only one clicks
  // without toggling.
  EXPECT_EQ(checkedAtClick.size(), 4u);
}

TEST(CheckBox, LinksShowTheHandAndRaiseEnterAndExitOnlyWhileFocused) {
  THeadlessSession s;
  TCheckForm f = Build("<A href=\"first\">link</A> <A href=\"second\">next</A>");
  std::vector<std::string> events;
  f.Box->OnAnchorEnter = [&](TObject*, const std::string& a) { events.push_back("enter " + a); };
  f.Box->OnAnchorExit = [&](TObject*, const std::string& a) { events.push_back("exit " + a); };
  // (32, 22) lies on the first link, but an unfocused box keeps the default cursor and raises no
  // event.
  s.Driver().MouseMove(f.Handle(), 32, 22);
  EXPECT_EQ(f.Box->Cursor(), crDefault) << "unfocused";
  EXPECT_TRUE(events.empty());
  f.Box->SetFocus();
  s.Driver().MouseMove(f.Handle(), 33, 22);
  EXPECT_EQ(f.Box->Cursor(), crHandPoint);
  s.Driver().MouseMove(f.Handle(), 34, 22);
  s.Driver().MouseMove(f.Handle(), 54, 22);  // on "next"
  s.Driver().MouseMove(f.Handle(), 150, 22);  // past the caption
  EXPECT_EQ(f.Box->Cursor(), crDefault);
  // Moving from one link straight to the next raises only the next link's enter, with no exit for
  // the first. Leaving the caption raises one exit with an empty anchor.
  EXPECT_EQ(events, (std::vector<std::string>{"enter first", "enter second", "exit "}));
}

// However the caption is placed, links are looked for in a caption laid out
// from (17, 4).
TEST(CheckBox, LinksAreFoundWhereTheLeftAlignedCaptionWouldBe) {
  THeadlessSession s;
  TCheckForm f = Build("<A href=\"first\">link</A>");
  f.Box->SetAlignment(taRightJustify);
  // RenderCaption takes a point on the box and returns the href of the link there, or empty. Here
  // x 22 is inside "link" laid out from 17, x 8 is left of the caption, and y 2 is above its top
  // of 4, even though right justification draws the caption elsewhere.
  EXPECT_EQ(f.Box->RenderCaption(22, 12), "first");
  EXPECT_EQ(f.Box->RenderCaption(8, 12), "");
  EXPECT_EQ(f.Box->RenderCaption(22, 2), "") << "above the caption";
}

TEST(CheckBox, EnterActsAsTabOnlyWithReturnIsTab) {
  THeadlessSession s;
  TCheckForm f = Build("Box");
  f.Box->SetTabStop(true);
  f.Box->SetFocus();
  // Without ReturnIsTab, Enter leaves the focus on the box.
  s.Driver().Key(VK_RETURN);
  EXPECT_TRUE(f.Box->Focused());
  f.Box->SetReturnIsTab(true);
  s.Driver().Key(VK_RETURN);
  EXPECT_TRUE(f.Other->Focused());
}

TEST(CheckBox, DefaultsAndVersion) {
  THeadlessSession s;
  TForm* form = ChoicesForm(100, 40);
  TMxVorProlookCheckBox box(form);
  EXPECT_EQ(box.Width(), 120);
  EXPECT_EQ(box.Height(), 20);
  EXPECT_EQ(box.Caption(), "TMxVorProlookCheckBox");
  EXPECT_EQ(box.State(), cbUnchecked);
  EXPECT_FALSE(box.TabStop());
  EXPECT_EQ(box.URLColor(), TColor(0xFF0000));
  EXPECT_EQ(box.ShadowColor(), TColor(0x808080));
  EXPECT_EQ(box.ShadowOffset(), 1);
  // The version text is fixed, and the setter leaves it unchanged.
  EXPECT_EQ(box.Version(), "1.1.1.4");
  box.SetVersion("9.9");
  EXPECT_EQ(box.Version(), "1.1.1.4");
}
