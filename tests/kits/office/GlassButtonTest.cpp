// The glass button's behaviour: press, move and release for each kind of
// button, Down set by code and by stored data, toggle groups and their
// message, hover and its poll, keys, the action link, and the shortcut hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/office/buttons/GlassButton.h"
#include "kits/office/buttons/ShortCutHintWindow.h"
#include "platform/controls/Actions.h"
#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// The form and its two buttons, as Build lays them out; Sibling is the second member the group
// tests need on the same parent.
struct TButtonForm {
  TForm* Form;
  TMxVorGelasButton* Button;
  TMxVorGelasButton* Sibling;
  HWND Handle() const { return Form->Handle(); }
};

// Two 60 x 30 buttons side by side at (10, 10) and (80, 10) on a 200 x 60 form.
TButtonForm Build() {
  TButtonForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, 200, 60);
  f.Button = new TMxVorGelasButton(f.Form);
  f.Button->SetParent(f.Form);
  f.Button->SetBounds(10, 10, 60, 30);
  f.Sibling = new TMxVorGelasButton(f.Form);
  f.Sibling->SetParent(f.Form);
  f.Sibling->SetBounds(80, 10, 60, 30);
  // The form is shown before returning, so the driver's mouse and key input reaches the buttons.
  f.Form->Show();
  return f;
}
}  // namespace

TEST(GlassButton, PressMoveAndReleaseByKindOfButton) {
  struct TCase {
    const char* Name;
    TVorToolButtonStyle Style;
    int Group;
    bool AllowAllUp;
    bool DownBefore;
    bool ReleaseInside;
    bool DownAfter;
    int StateAfter;
    int Clicks;
  };
  // StateAfter is the value State() must report after the release. A group member released inside
  // toggles only when AllowAllUp lets it go up; released outside it keeps whatever Down it had.
  const TCase cases[] = {
      {"plain button", tasButton, 0, false, false, true, false, 0, 1},
      {"plain button, released outside", tasButton, 0, false, false, false, false, 0, 0},
      {"group member goes down", tasButton, 7, true, false, true, true, 4, 1},
      {"group member with AllowAllUp goes up", tasButton, 7, true, true, true, false, 0, 1},
      {"group member without AllowAllUp stays down", tasButton, 7, false, true, true, true, 4, 1},
      {"group member released outside stays up", tasButton, 7, true, false, false, false, 0, 0},
      {"down group member released outside stays down", tasButton, 7, true, true, false, true, 4, 0},
      {"check button goes down", tasCheck, 0, false, false, true, true, 2, 1},
      {"check button goes up", tasCheck, 0, false, true, true, false, 0, 1},
      // The check button toggles on every release, outside too; only the click needs both inside.
      {"check button released outside", tasCheck, 0, false, false, false, true, 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    TButtonForm f = Build();
    TMxVorGelasButton* b = f.Button;
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.Group);
    b->SetAllowAllUp(c.AllowAllUp);
    // Set before OnClick is attached, so a SetDown that clicks is not counted.
    b->SetDown(c.DownBefore);
    ASSERT_EQ(b->Down(), c.DownBefore);
    std::vector<bool> downAtClick;
    b->OnClick = [&](TObject*) { downAtClick.push_back(b->Down()); };
    // The pointer enters the button before the press, as a real click does.
    s.Driver().MouseMove(f.Handle(), 40, 25);
    s.Driver().MouseDown(f.Handle(), 40, 25);
    // The row just below the button is outside it.
    const int y = c.ReleaseInside ? 39 : 40;
    // The move before the release lets the button judge inside or outside from the pointer's last
    // position.
    s.Driver().MouseMove(f.Handle(), 40, y);
    s.Driver().MouseUp(f.Handle(), 40, y);
    EXPECT_EQ(b->Down(), c.DownAfter);
    EXPECT_EQ(b->State(), c.StateAfter);
    // ASSERT stops the case here when no click came, so downAtClick[0] is never read on an empty
    // vector.
    ASSERT_EQ(int(downAtClick.size()), c.Clicks);
    if (c.Clicks) {
      EXPECT_EQ(downAtClick[0], c.DownAfter) << "OnClick comes after the toggle";
    }
  }
}

TEST(GlassButton, TheStateFollowsThePointerWhileHeld) {
  THeadlessSession s;
  TButtonForm f = Build();
  s.Driver().MouseMove(f.Handle(), 40, 25);
  s.Driver().MouseDown(f.Handle(), 40, 25);
  EXPECT_EQ(f.Button->State(), 2);
  // (75, 25) lies between the buttons: the first ends at column 69.
  s.Driver().MouseMove(f.Handle(), 75, 25);
  EXPECT_EQ(f.Button->State(), 0);
  // (69, 39) is the button's bottom-right pixel, still inside.
  s.Driver().MouseMove(f.Handle(), 69, 39);
  EXPECT_EQ(f.Button->State(), 2);
  s.Driver().MouseUp(f.Handle(), 69, 39);
  // The second half needs a group so that the button can stay down.
  f.Button->SetGroupIndex(3);
  f.Button->SetDown(true);
  s.Driver().MouseDown(f.Handle(), 40, 25);
  s.Driver().MouseMove(f.Handle(), 150, 25);
  EXPECT_EQ(f.Button->State(), 4) << "a down button stays down while dragged";
  s.Driver().MouseUp(f.Handle(), 150, 25);
}

TEST(GlassButton, SettingDownByKindOfButton) {
  struct TCase {
    const char* Name;
    TVorToolButtonStyle Style;
    int Group;
    bool AllowAllUp;
    bool From, To;
    bool Expected;
    int State;
  };
  const TCase cases[] = {
      {"a plain button never stays down", tasButton, 0, false, false, true, false, 0},
      {"a group member goes down", tasButton, 7, false, false, true, true, 4},
      {"without AllowAllUp it does not go up", tasButton, 7, false, true, false, true, 4},
      {"with AllowAllUp it goes up", tasButton, 7, true, true, false, false, 0},
      {"a check button goes down", tasCheck, 0, false, false, true, true, 2},
      {"a check button goes up", tasCheck, 0, false, true, false, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    TButtonForm f = Build();
    TMxVorGelasButton* b = f.Button;
    b->SetStyle(c.Style);
    b->SetGroupIndex(c.Group);
    // AllowAllUp is true while the starting state is set, so only the case's own AllowAllUp
    // decides the second SetDown.
    b->SetAllowAllUp(true);
    b->SetDown(c.From);
    b->SetAllowAllUp(c.AllowAllUp);
    b->SetDown(c.To);
    s.Driver().Pump();
    EXPECT_EQ(b->Down(), c.Expected);
    EXPECT_EQ(b->State(), c.State);
  }
}

// Stored data may give Down before GroupIndex; loading ends with the button down.
TEST(GlassButton, DownReadBeforeTheGroupTakesEffectAtLoaded) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  auto* b = new TMxVorGelasButton(form);
  b->BeginLoading();
  b->SetParent(form);
  b->SetDown(true);
  // While loading, SetDown is held back: Down reads false until Loaded applies it with the group
  // index read later.
  EXPECT_FALSE(b->Down());
  b->SetAllowAllUp(true);
  b->SetGroupIndex(7);
  b->Loaded();
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(b->State(), 4);
}

TEST(GlassButton, AGroupHasAtMostOneButtonDownAndSharesAllowAllUp) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto* third = new TMxVorGelasButton(f.Form);
  third->SetParent(f.Form);
  auto* elsewhere = new TMxVorGelasButton(f.Form);
  TPanel* panel = new TPanel(f.Form);
  panel->SetParent(f.Form);
  elsewhere->SetParent(panel);
  // A group is a GroupIndex on one parent: elsewhere shares the index on another parent, and third
  // then moves to group 6.
  for (TMxVorGelasButton* b : {f.Button, f.Sibling, third, elsewhere}) b->SetGroupIndex(5);
  third->SetGroupIndex(6);
  f.Button->SetDown(true);
  elsewhere->SetDown(true);
  third->SetDown(true);
  // Sibling going down raises Button, the only other down member of group 5 on the form.
  f.Sibling->SetDown(true);
  EXPECT_FALSE(f.Button->Down());
  EXPECT_EQ(f.Button->State(), 0);
  EXPECT_TRUE(f.Sibling->Down());
  EXPECT_TRUE(third->Down()) << "another group";
  EXPECT_TRUE(elsewhere->Down()) << "another parent";
  // AllowAllUp set on one member is copied to the other members of its group on the same parent,
  // not to third.
  f.Sibling->SetAllowAllUp(true);
  EXPECT_TRUE(f.Button->AllowAllUp());
  EXPECT_FALSE(third->AllowAllUp());
  // Button is already up, so this SetDown raises nothing.
  f.Button->SetDown(false);
  EXPECT_TRUE(f.Sibling->Down()) << "only down buttons are raised";
}

// Only another glass button of the group may raise this one.
TEST(GlassButton, AGroupMessageFromAnythingButAGlassButtonIsIgnored) {
  THeadlessSession s;
  TButtonForm f = Build();
  f.Button->SetGroupIndex(4);
  f.Button->SetDown(true);
  auto* plain = new TButton(f.Form);
  plain->SetParent(f.Form);
  // WParam carries the group index and LParam the sender; a plain button or no sender at all
  // leaves the down button alone.
  for (LPARAM sender : {LPARAM(static_cast<TControl*>(plain)), LPARAM(0)}) {
    TMessage m{CM_BUTTONPRESSED, 4, sender, 0};
    f.Form->Broadcast(m);
    EXPECT_TRUE(f.Button->Down());
    EXPECT_FALSE(f.Button->AllowAllUp());
  }
  TMessage own{CM_BUTTONPRESSED, 4, LPARAM(static_cast<TControl*>(f.Button)), 0};
  // Sent straight to the button's own WindowProc, naming itself as sender.
  f.Button->WindowProc(own);
  EXPECT_TRUE(f.Button->Down()) << "a button does not raise itself";
}

TEST(GlassButton, HoverEndsByThePollEvenWithoutALeaveMessage) {
  THeadlessSession s;
  TButtonForm f = Build();
  int leaves = 0;
  bool hotAtEnter = false;
  f.Button->OnMouseEnter = [&](TObject*) { hotAtEnter = f.Button->Hot(); };
  f.Button->OnMouseLeave = [&](TObject*) { ++leaves; };
  s.Driver().MouseMove(f.Handle(), 40, 25);
  EXPECT_TRUE(hotAtEnter) << "the button is hot when it tells of the entry";
  EXPECT_TRUE(f.Button->Hot());
  EXPECT_TRUE(f.Button->HoverTimerRunning());
  // While the pointer stays, each poll keeps the button hot and the timer running.
  s.Driver().Advance(5);
  EXPECT_TRUE(f.Button->Hot()) << "the poll keeps the hover while the pointer stays";
  // A leave message that never comes.
  auto proc = f.Button->WindowProc;
  // Every message but CM_MOUSELEAVE still reaches the saved procedure.
  f.Button->WindowProc = [&](TMessage& m) {
    if (m.Msg != CM_MOUSELEAVE) proc(m);
  };
  s.Driver().MouseMove(f.Handle(), 5, 5);
  // Right after the move the button is still hot, since the leave message was swallowed; the next
  // poll ends the hover.
  EXPECT_TRUE(f.Button->Hot());
  s.Driver().Advance(1);
  EXPECT_FALSE(f.Button->Hot());
  EXPECT_FALSE(f.Button->HoverTimerRunning());
  EXPECT_EQ(leaves, 0) << "the poll ends the hover without OnMouseLeave";
  f.Button->WindowProc = proc;
  s.Driver().MouseMove(f.Handle(), 40, 25);
  // With leave messages back, leaving reports OnMouseLeave once and stops the timer without a
  // poll.
  s.Driver().MouseMove(f.Handle(), 5, 5);
  EXPECT_FALSE(f.Button->HoverTimerRunning());
  EXPECT_EQ(leaves, 1);
}

TEST(GlassButton, KeysClickAFocusedButton) {
  THeadlessSession s;
  TButtonForm f = Build();
  int clicks = 0;
  f.Button->OnClick = [&](TObject*) { ++clicks; };
  f.Button->SetCaption("&Next");
  f.Button->SetTabStop(true);
  f.Button->SetFocus();
  s.Driver().Key(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  s.Driver().Key(VK_SPACE);
  EXPECT_EQ(clicks, 2);
  f.Sibling->SetTabStop(true);
  f.Sibling->SetFocus();
  s.Driver().Key(VK_RETURN);
  EXPECT_EQ(clicks, 2) << "Enter clicks only the focused button";
  // CM_DIALOGCHAR matches the accelerator letter of "&Next" even though Sibling now has the focus;
  // 1 means handled.
  EXPECT_EQ(f.Button->Perform(CM_DIALOGCHAR, 'n'), 1);
  EXPECT_EQ(clicks, 3);
  // A letter that is not the accelerator is declined with 0 and clicks nothing.
  EXPECT_EQ(f.Button->Perform(CM_DIALOGCHAR, 'x'), 0);
  EXPECT_EQ(clicks, 3);
}

TEST(GlassButton, AnActionGivesItsGroupAndCheckedState) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto* action = new TAction(f.Form);
  action->SetGroupIndex(3);
  action->SetCaption("Slides");
  // Linking the action copies its group index and caption onto the button.
  f.Button->SetAction(action);
  EXPECT_EQ(f.Button->GroupIndex(), 3);
  EXPECT_EQ(f.Button->Caption(), "Slides");
  action->SetChecked(true);
  EXPECT_TRUE(f.Button->Down());
  // Raised by a sibling of the group, the button unchecks its action.
  f.Sibling->SetGroupIndex(3);
  f.Sibling->SetDown(true);
  // Raised by Sibling, the button also sets its action's Checked to false.
  EXPECT_FALSE(f.Button->Down());
  EXPECT_FALSE(action->Checked());
  action->SetGroupIndex(8);
  EXPECT_EQ(f.Button->GroupIndex(), 8);
  // Once the button's own GroupIndex is set directly, later changes of the action's group no
  // longer reach it.
  f.Button->SetGroupIndex(9);
  action->SetGroupIndex(10);
  EXPECT_EQ(f.Button->GroupIndex(), 9) << "a group of its own stays";
}

TEST(GlassButton, DefaultsVersionAndRadius) {
  THeadlessSession s;
  TButtonForm f = Build();
  TMxVorGelasButton b(f.Form);
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 32);
  EXPECT_EQ(b.Font()->Name(), "Tahoma");
  EXPECT_FALSE(b.ParentFont());
  EXPECT_FALSE(b.ShowHint());
  EXPECT_EQ(b.GlowColor(), TColor(0xFFBD8D));
  EXPECT_EQ(b.BackGroundSymbol(), MxVorGelasButton::bsNone);
  EXPECT_EQ(int(MxVorGelasButton::bsNone), 13);
  EXPECT_EQ(b.Version(), "1.2.1.1");
  // The version is fixed: setting it is ignored.
  b.SetVersion("9.9");
  EXPECT_EQ(b.Version(), "1.2.1.1");
  // A negative radius, -3 here, reads back as 4.
  b.SetCornerRadius(-3);
  EXPECT_EQ(b.CornerRadius(), 4);
  b.SetCornerRadius(20);
  EXPECT_EQ(b.CornerRadius(), 20);
}

TEST(GlassButton, ThePrivateHintRequestShowsAndHidesTheShortcutHint) {
  THeadlessSession s;
  TButtonForm f = Build();
  f.Button->SetShortCutHint("N");
  // LParam 1 asks for the hint and LParam 0 hides it again; both return 1.
  EXPECT_EQ(f.Button->Perform(CM_HINTSHOW, 1, 1), 1);
  TShortCutHintWindow* w = f.Button->ShortCutHintWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "N");
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  s.Driver().Pump();
  // Centred above the top edge, half its height up.
  const TPoint o = f.Button->ClientToScreen(Point(0, 0));
  // Centred over the 60-wide button: a 20-wide window would sit at o.X + 20.
  EXPECT_EQ(w->Left(), o.X + (60 - w->Width()) / 2);
  EXPECT_EQ(w->Top(), o.Y - w->Height() / 2);
  // At least 8 wider than the text of one capital letter.
  EXPECT_GE(w->Width(), w->Canvas()->TextWidth("O") + 8);
  EXPECT_EQ(f.Button->Perform(CM_HINTSHOW, 1, 0), 1);
  // Hiding the hint also drops the button's hint window, so the getter returns null.
  EXPECT_EQ(f.Button->ShortCutHintWindow(), nullptr);
}
