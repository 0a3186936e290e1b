/*
 * Tests the application's hints: the pause before one appears, its place below the pointer, hiding
 * after a further pause, the shorter pause when moving between hinted controls, the OnShowHint
 * hook, and replacing the hint window class. Build makes a borderless form at (100, 100) with two
 * hinted buttons and a plain panel, then shows it. The driver's Advance moves the session clock so
 * the hint timers fire.
 */
#include <gtest/gtest.h>

#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Colors.h"
#include "tests/support/HeadlessSession.h"

namespace {
struct THintForm {
  TForm* Form;
  TButton* Save;
  TButton* Open;
  TPanel* Plain;
};

THintForm Build() {
  THintForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(100, 100, 400, 300);
  f.Save = new TButton(f.Form);
  f.Save->SetParent(f.Form);
  f.Save->SetBounds(10, 10, 80, 25);
  // Only the text before '|' appears in the hint window, as "Save".
  f.Save->SetHint("Save|Saves the picture");
  f.Save->SetShowHint(true);
  f.Open = new TButton(f.Form);
  f.Open->SetParent(f.Form);
  f.Open->SetBounds(100, 10, 80, 25);
  f.Open->SetHint("Open");
  f.Open->SetShowHint(true);
  f.Plain = new TPanel(f.Form);
  f.Plain->SetParent(f.Form);
  f.Plain->SetBounds(10, 100, 200, 100);
  f.Form->Show();
  return f;
}

bool HintShown(THeadlessSession& s) {
  THintWindow* w = Application->HintWindow();
  // Each check guards the next: the hint window may not exist or have a handle yet, and a hint
  // counts as shown only when the backend's window is visible.
  return w && w->HandleAllocated() && s.Backend().Window(w->Handle()) && s.Backend().Window(w->Handle())->Visible;
}

// A hint window that records what it is asked to show.
class TRecordingHint : public THintWindow {
 public:
  using THintWindow::THintWindow;
  // The list is static so it outlives any hint window and the test can read it; it is cleared at
  // the start of the test.
  static inline std::vector<std::string> Shown;
  void ActivateHint(const TRect& rect, const std::string& hint) override {
    Shown.push_back(hint);
    THintWindow::ActivateHint(rect, hint);
  }
};
}  // namespace

TEST(Hints, AHintShowsAfterThePauseBelowThePointerAndHidesLater) {
  THeadlessSession s;
  THintForm f = Build();
  auto& d = s.Driver();
  d.MouseMove(f.Form->Handle(), 20, 20);
  // At 10 short of the pause nothing shows; 20 more puts the clock 10 past it.
  d.Advance(Application->HintPause() - 10);
  EXPECT_FALSE(HintShown(s));
  d.Advance(20);
  ASSERT_TRUE(HintShown(s));
  THintWindow* w = Application->HintWindow();
  EXPECT_EQ(w->Caption(), "Save");
  // The hint's left edge is at the form's left plus the pointer's x, 100 + 20 = 120; the form has
  // no border, so its client origin is its own origin. Top is below the pointer's 120.
  EXPECT_EQ(w->Left(), 120);
  EXPECT_GT(w->Top(), 120);
  // The hint's pixels: the hint colour inside a border.
  const auto* shown = s.Backend().Window(w->Handle());
  ASSERT_GT(shown->Width, 4);
  // At x 2, mid-height, the pixel lies inside the border and shows the hint background colour.
  EXPECT_EQ(d.Pixel(w->Handle(), 2, shown->Height / 2), ColorToRGB(clInfoBk));
  // A region shapes the window.
  TRegion round = CreateEllipticRgn(0, 0, w->Width(), w->Height());
  SetWindowRgn(w->Handle(), &round, true);
  EXPECT_FALSE(s.Backend().Window(w->Handle())->Shape.empty());
  d.Advance(Application->HintHidePause() + 10);
  EXPECT_FALSE(HintShown(s));
}

TEST(Hints, MovingToAnotherControlShowsItsHintAfterTheShortPause) {
  THeadlessSession s;
  THintForm f = Build();
  auto& d = s.Driver();
  d.MouseMove(f.Form->Handle(), 20, 20);
  d.Advance(Application->HintPause() + 10);
  ASSERT_TRUE(HintShown(s));
  d.MouseMove(f.Form->Handle(), 120, 20);
  // A hint was already showing, so the next control's hint needs only HintShortPause.
  d.Advance(Application->HintShortPause() + 10);
  ASSERT_TRUE(HintShown(s));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Open");
  // A control without ShowHint takes the hint away at once, and so does leaving the window.
  d.MouseMove(f.Form->Handle(), 50, 150);
  EXPECT_FALSE(HintShown(s));
  d.MouseMove(f.Form->Handle(), 20, 20);
  d.Advance(Application->HintPause() + 10);
  ASSERT_TRUE(HintShown(s));
  d.MouseLeave(f.Form->Handle());
  EXPECT_FALSE(HintShown(s));
}

TEST(Hints, OnShowHintMayChangeOrRefuseTheHint) {
  THeadlessSession s;
  THintForm f = Build();
  auto& d = s.Driver();
  TControl* asked = nullptr;
  Application->OnShowHint = [&](std::string& hint, bool& canShow, THintInfo& info) {
    // HintControl tells which control is asking; setting canShow to false stops that hint, and any
    // change made to hint is what gets shown.
    asked = info.HintControl;
    if (hint == "Open") {
      canShow = false;
      return;
    }
    hint = "Store: " + hint;
  };
  d.MouseMove(f.Form->Handle(), 120, 20);
  d.Advance(Application->HintPause() + 10);
  EXPECT_EQ(asked, f.Open);
  EXPECT_FALSE(HintShown(s));
  d.MouseMove(f.Form->Handle(), 20, 20);
  d.Advance(Application->HintPause() + 10);
  ASSERT_TRUE(HintShown(s));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Store: Save");
}

TEST(Hints, TheHintWindowClassIsUsedFromTheNextTimeHintsAreSwitchedOn) {
  THeadlessSession s;
  THintForm f = Build();
  TRecordingHint::Shown.clear();
  // The new class takes effect only when hints are switched off and on again, which recreates the
  // hint window.
  Application->SetHintWindowClass(HintWindowClassOf<TRecordingHint>());
  Application->SetShowHint(false);
  Application->SetShowHint(true);
  ASSERT_NE(dynamic_cast<TRecordingHint*>(Application->HintWindow()), nullptr);
  s.Driver().MouseMove(f.Form->Handle(), 20, 20);
  s.Driver().Advance(Application->HintPause() + 10);
  // ActivateHint receives only the short part of "Save|Saves the picture".
  EXPECT_EQ(TRecordingHint::Shown, std::vector<std::string>{"Save"});
  // With hints off nothing shows.
  Application->SetShowHint(false);
  s.Driver().MouseMove(f.Form->Handle(), 120, 20);
  s.Driver().Advance(Application->HintPause() + 10);
  // With hints off, moving onto Open and waiting records nothing more.
  EXPECT_EQ(TRecordingHint::Shown.size(), 1u);
}
