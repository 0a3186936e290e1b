/*
 * Tests modal forms. ShowModal runs its own loop until a modal result is set, disables the owner,
 * and marks the dialog's window modal while it runs. Default and cancel buttons answer Enter and
 * Esc, and OnCloseQuery and OnClose can refuse to close. Timers keep firing behind the dialog, and
 * Terminate ends both loops. Closing the main form ends Run, and owner-centred positioning applies
 * only on the first showing. MakeDialog builds a 200x100 dialog with an Ok button that is default
 * and returns mrOk and a Cancel button that answers Esc and returns mrCancel. Idle actions drive
 * the dialog from inside its loop.
 */
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Timers.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
struct TDialog {
  TForm* Form;
  TButton* Ok;
  TButton* Cancel;
};

TDialog MakeDialog() {
  TDialog d;
  d.Form = NewForm<TForm>(Application);
  d.Form->SetBorderStyle(fbsDialog);
  d.Form->SetClientSize(200, 100);
  d.Ok = new TButton(d.Form);
  d.Ok->SetParent(d.Form);
  d.Ok->SetBounds(10, 60, 75, 25);
  d.Ok->SetCaption("&Ok");
  // Clicking Ok sets the form's modal result to mrOk, which ends ShowModal.
  d.Ok->SetModalResult(mrOk);
  // Default makes Enter click Ok unless another button has focus.
  d.Ok->SetDefault(true);
  d.Cancel = new TButton(d.Form);
  d.Cancel->SetParent(d.Form);
  d.Cancel->SetBounds(100, 60, 75, 25);
  d.Cancel->SetCaption("Cancel");
  d.Cancel->SetModalResult(mrCancel);
  // Cancel makes Esc click this button.
  d.Cancel->SetCancel(true);
  return d;
}
}  // namespace

TEST(Modal, ShowModalRunsUntilAButtonSetsTheModalResult) {
  THeadlessSession s;
  auto* main = NewForm<TForm>(Application);
  main->Show();
  int mainCloses = 0;
  main->OnClose = [&](TObject*, TCloseAction&) { ++mainCloses; };
  TDialog d = MakeDialog();
  bool mainDisabled = false, marked = false;
  // Idle actions run inside ShowModal's loop, so they see the dialog while it is modal.
  s.Backend().WhenIdle([&] {
    mainDisabled = !s.Backend().Window(main->Handle())->Enabled;
    marked = s.Backend().Window(d.Form->Handle())->Modal;
    // The window manager's close box of the owner behind the dialog does nothing.
    s.Driver().Close(main->Handle());
  });
  s.Backend().WhenIdle([&] {
    EXPECT_TRUE(d.Form->Visible());
    // Client point 20,70 lies inside Ok, which spans 10-85 by 60-85.
    s.Driver().Click(d.Form->Handle(), 20, 70);
  });
  EXPECT_EQ(d.Form->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(marked);
  // The close box of the disabled owner never reached the main form's OnClose.
  EXPECT_EQ(mainCloses, 0);
  EXPECT_TRUE(main->Visible());
  EXPECT_FALSE(s.Backend().Window(d.Form->Handle())->Modal);
  EXPECT_TRUE(s.Backend().Window(main->Handle())->Enabled);
  EXPECT_FALSE(d.Form->Visible());
  // After ShowModal the owner is enabled again, and the dialog is hidden and no longer modal.
  EXPECT_FALSE(d.Form->FormState().Contains(fsModal));
}

TEST(Modal, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
  THeadlessSession s;
  TDialog d = MakeDialog();
  s.Backend().WhenIdle([&] { s.Driver().Key(VK_RETURN); });
  EXPECT_EQ(d.Form->ShowModal(), mrOk);
  s.Backend().WhenIdle([&] { s.Driver().Key(VK_ESCAPE); });
  EXPECT_EQ(d.Form->ShowModal(), mrCancel);
}

TEST(Modal, CloseQueryAndCloseActionCanKeepTheFormOpen) {
  THeadlessSession s;
  TDialog d = MakeDialog();
  int queries = 0;
  bool allow = false;
  d.Form->OnCloseQuery = [&](TObject*, bool& canClose) {
    ++queries;
    canClose = allow;
  };
  // Client point 110,70 hits Cancel (100-175). The close query refuses, so the dialog stays open.
  s.Backend().WhenIdle([&] { s.Driver().Click(d.Form->Handle(), 110, 70); });
  s.Backend().WhenIdle([&] {
    EXPECT_TRUE(d.Form->Visible());
    allow = true;
    // Closing through the window manager now passes the query and ends with mrCancel. That makes
    // two queries in all.
    s.Driver().Close(d.Form->Handle());
  });
  EXPECT_EQ(d.Form->ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
  // The focus stayed on Cancel: Enter clicks the focused button, not the default one.
  s.Backend().WhenIdle([&] { s.Driver().Key(VK_RETURN); });
  EXPECT_EQ(d.Form->ShowModal(), mrCancel);
  // caNone refuses every way of closing but the one the handler allows.
  TDialog e = MakeDialog();
  bool confirmed = false;
  e.Form->OnClose = [&](TObject*, TCloseAction& action) {
    // caNone keeps the form open. Esc is refused until confirmed is set, and then Enter's mrOk
    // closes it.
    if (!confirmed) action = caNone;
  };
  s.Backend().WhenIdle([&] { s.Driver().Key(VK_ESCAPE); });
  s.Backend().WhenIdle([&] {
    EXPECT_TRUE(e.Form->Visible());
    confirmed = true;
    s.Driver().Key(VK_RETURN);
  });
  EXPECT_EQ(e.Form->ShowModal(), mrOk);
}

TEST(Modal, TimersGoOnBehindAModalForm) {
  THeadlessSession s;
  TDialog d = MakeDialog();
  TTimer timer(nullptr);
  // With a 4000 ms interval, the third tick comes at 12000 ms on the fake clock and sets mrAbort.
  timer.SetInterval(4000);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    if (++ticks == 3) d.Form->SetModalResult(mrAbort);
  };
  // Nothing the test does: the loop waits, the fake clock moves to each tick.
  EXPECT_EQ(d.Form->ShowModal(), mrAbort);
  EXPECT_EQ(ticks, 3);
}

TEST(Modal, ShowingAVisibleFormModallyFails) {
  THeadlessSession s;
  TDialog d = MakeDialog();
  d.Form->Show();
  // A form that is already visible cannot be shown modally.
  EXPECT_THROW(d.Form->ShowModal(), EInvalidOperation);
}

TEST(Modal, TerminateEndsTheModalLoopAndTheApplication) {
  THeadlessSession s;
  TDialog d = MakeDialog();
  s.Backend().WhenIdle([&] { Application->Terminate(); });
  // Terminate ends the modal loop with mrCancel and leaves the application flagged as terminated.
  EXPECT_EQ(d.Form->ShowModal(), mrCancel);
  EXPECT_TRUE(Application->Terminated());
}

TEST(Modal, ClosingTheMainFormEndsRun) {
  THeadlessSession s;
  TForm* main = nullptr;
  Application->CreateForm(main);
  int shows = 0;
  main->OnShow = [&](TObject*) { ++shows; };
  s.Backend().WhenIdle([&] { s.Driver().Close(main->Handle()); });
  Application->Run();
  // Run showed the main form once, and closing its window ended Run.
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(Application->Terminated());
}

TEST(Modal, TheFirstShowingCentresAFormOnItsOwnerOnce) {
  THeadlessSession s;
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 100, 600, 400);
  main->Show();
  TForm* dialog = NewForm<TForm>(main);
  dialog->SetBounds(0, 0, 200, 100);
  dialog->SetPosition(poOwnerFormCenter);
  dialog->Show();
  // The owner spans 100-700 by 100-500, with its centre at 400,300. Taking half of 200x100 off
  // that gives 300,250.
  EXPECT_EQ(dialog->BoundsRect(), Bounds(300, 250, 200, 100));
  dialog->Hide();
  dialog->SetBounds(0, 0, 200, 100);
  dialog->Show();
  // The second Show keeps the position that was set, so centring happened only on the first
  // showing.
  EXPECT_EQ(dialog->Left(), 0);
}
