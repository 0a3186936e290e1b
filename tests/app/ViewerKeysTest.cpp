// The key map behind the keyboard hook: first presses consumed and mapped, auto-repeats and
// releases passed on, modifiers ignored, the keypad with NumLock off and on, and the context
// menu keeping its keys.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/KeyboardHook.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/office/menus/PopupMenu.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Application.h"
#include "platform/controls/Hooks.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Timers.h"
#include "tests/app/ViewerTestSupport.h"

// What the key map lets through reaches the hook installed before it (and then the window):
// auto-repeats and releases, never a first press, whatever the key.
TEST_F(TViewerTest, FirstPressesAreConsumedRepeatsAndReleasesGoOn) {
  std::vector<std::string> passed;
  const HHOOK older = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int, WPARAM key, LPARAM data) -> LRESULT {
        passed.push_back((data & LPARAM(1) << 31 ? "up " : "repeat ") + std::to_string(key));
        return 0;
      },
      0, 0);
  Start({ThreePictures() + "a.png"});
  Driver().KeyDown(VK_RIGHT);
  EXPECT_EQ(ShownWidth(), 800);
  EXPECT_TRUE(passed.empty());
  // Held: the auto-repeats step nothing.
  Driver().KeyDown(VK_RIGHT);
  Driver().KeyDown(VK_RIGHT);
  Driver().KeyUp(VK_RIGHT);
  Settle();
  EXPECT_EQ(ShownWidth(), 800);
  EXPECT_EQ(passed, (std::vector<std::string>{"repeat 39", "repeat 39", "up 39"}));

  // Tab and Alt+F4 are consumed like any key: the focus stays, the window stays.
  TWinControl* focused = mainvwer->ActiveControl();
  passed.clear();
  Driver().Key(VK_TAB);
  Driver().KeyDown(VK_MENU);
  Driver().Key(VK_F4);
  Driver().KeyUp(VK_MENU);
  Application->ProcessMessages();
  EXPECT_EQ(mainvwer->ActiveControl(), focused);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(mainvwer->Visible());
  EXPECT_EQ(passed, (std::vector<std::string>{"up 9", "up 115", "up 18"}));
  UnhookWindowsHookEx(older);
}

struct TEndingKey {
  std::uint16_t Modifier;  // held around the key, 0 for none
  std::uint16_t Key;
};

void PrintTo(const TEndingKey& k, std::ostream* os) { *os << k.Modifier << "+" << k.Key; }

class TEndingKeyTest : public TViewerTest, public ::testing::WithParamInterface<TEndingKey> {};

// X and Esc end the program, also without a picture, whatever modifier is held.
TEST_P(TEndingKeyTest, EndsTheProgram) {
  Start();
  if (GetParam().Modifier) Driver().KeyDown(GetParam().Modifier);
  Driver().Key(GetParam().Key);
  // The loop ends when it takes the quit message.
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Keys, TEndingKeyTest,
                         ::testing::Values(TEndingKey{0, 'X'}, TEndingKey{0, VK_ESCAPE}, TEndingKey{VK_CONTROL, 'X'},
                                           TEndingKey{VK_SHIFT, VK_ESCAPE}, TEndingKey{VK_MENU, 'X'}));

// Without a picture only M and N act (and X, Esc above); nothing fails.
TEST_F(TViewerTest, WithoutAPictureOnlyTheWindowKeysAct) {
  Start();
  const std::uint16_t keys[] = {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN, VK_SPACE, 'R', 'E', 'A', 'F', VK_RETURN};
  for (std::uint16_t key : keys) Driver().Key(key);
  const std::uint16_t keypad[] = {VK_ADD, VK_SUBTRACT, VK_MULTIPLY, VK_DIVIDE};
  for (std::uint16_t key : keypad) Driver().Keypad(key);
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_FALSE(ImageShown);
  EXPECT_EQ(mainvwer->zstat->Caption(), "");
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_FALSE(mainvwer->btfull->Down());
  Driver().Key('M');
  EXPECT_EQ(mainvwer->WindowState(), wsMaximized);
  Driver().Key('N');
  EXPECT_EQ(mainvwer->WindowState(), wsNormal);
}

// The keypad's digits step as arrows only with NumLock off; its operators act either way.
TEST_F(TViewerTest, TheKeypadWithNumLockOffAndOn) {
  Start({ThreePictures() + "c.png"});
  const struct {
    bool NumLock;
    std::uint16_t Key;
    int Width;         // the picture shown after it
    const char* Zoom;  // the read-out after it
  } presses[] = {
      {false, VK_NUMPAD4, 800, "58%"},  {true, VK_NUMPAD4, 800, "58%"},   {false, VK_NUMPAD6, 320, "100%"},
      {true, VK_NUMPAD6, 320, "100%"},  {true, VK_ADD, 320, "110%"},      {false, VK_ADD, 320, "120%"},
      {false, VK_SUBTRACT, 320, "110%"}, {true, VK_DIVIDE, 320, "100%"},  {true, VK_MULTIPLY, 320, "174%"},
      {false, VK_DIVIDE, 320, "100%"},   {false, VK_MULTIPLY, 320, "174%"},
  };
  for (const auto& p : presses) {
    Driver().SetNumLock(p.NumLock);
    Driver().Keypad(p.Key);
    Settle();
    EXPECT_EQ(ShownWidth(), p.Width) << p.Key << " NumLock " << p.NumLock;
    EXPECT_EQ(mainvwer->zstat->Caption(), p.Zoom) << p.Key << " NumLock " << p.NumLock;
  }
  // Keypad Enter is Enter: the slideshow.
  Driver().Keypad(VK_RETURN);
  EXPECT_TRUE(mainvwer->tmre->Enabled());
}

// Keypad steps are ten points; subtracting stops at 20 %, adding has no bound.
TEST_F(TViewerTest, KeypadStepsAreTenPoints) {
  Start({CopySample("c.png", "pictures/c.png")});
  const struct {
    double From;
    std::uint16_t Key;
    double To;
    const char* Shown;
  } steps[] = {{21, VK_SUBTRACT, 11, "11%"}, {11, VK_SUBTRACT, 11, "11%"}, {20, VK_SUBTRACT, 20, "20%"},
               {25, VK_ADD, 35, "35%"},      {35, VK_ADD, 45, "45%"},      {500, VK_ADD, 510, "510%"},
               {90, VK_ADD, 100, "100%"}};
  for (const auto& s : steps) {
    mainvwer->tampil->SetZoomPercent(s.From);
    UpdateZoomLabel();
    Driver().Keypad(s.Key);
    EXPECT_DOUBLE_EQ(mainvwer->tampil->Zoom(), s.To) << s.From;
    EXPECT_EQ(mainvwer->zstat->Caption(), s.Shown) << s.From;
    EXPECT_EQ(mainvwer->btfitzs->Visible(), s.To == 100) << s.From;
  }
}

// A and F act only while their button shows.
TEST_F(TViewerTest, ActualSizeAndFitKeysOnlyWhileTheirButtonShows) {
  Start({CopySample("c.png", "pictures/c.png")});
  Driver().Key('A');
  EXPECT_EQ(mainvwer->tampil->Zoom(), 100.0);
  // At 100 % F fits, enlarging the small picture: 320 x 200 into 608 x 349.
  Driver().Key('F');
  EXPECT_DOUBLE_EQ(mainvwer->tampil->Zoom(), 100.0 * 349 / 200);
  EXPECT_FALSE(mainvwer->tampil->AutoFit());
  mainvwer->Zoom1501Click(nullptr);
  Driver().Key('F');
  EXPECT_EQ(mainvwer->tampil->Zoom(), 150.0);
  Driver().Key('A');
  EXPECT_EQ(mainvwer->tampil->Zoom(), 100.0);
  EXPECT_TRUE(mainvwer->btfitzs->Visible());
  EXPECT_EQ(mainvwer->zstat->Caption(), "100%");
}

// The context menu takes its keys while it is open, as a dialog does: the arrows move through
// it, Esc closes it and Return chooses, none of them reaching the key map; the key map is back
// once the menu has closed.
TEST_F(TViewerTest, TheContextMenuTakesItsKeys) {
  Start();
  int popups = 0;
  mainvwer->popu->OnPopup = [&](TObject*) { ++popups; };
  const TPoint view = FormPoint(mainvwer->tampil, 300, 170);
  // Without a picture the view is disabled and has no menu.
  Driver().Click(mainvwer->Handle(), view.X, view.Y, TPointerButton::Right);
  EXPECT_EQ(popups, 0);

  const std::string folder = ThreePictures();
  Driver().Drop(mainvwer->Handle(), 300, 200, {folder + "a.png"});
  Settle();
  ASSERT_EQ(ShownWidth(), 1600);
  const auto openMenus = [this] {
    std::vector<TMenuWindow*> open;
    for (TWindowId id : session_->Backend().WindowIds())
      if (TMenuWindow* w = TMenuWindow::FindWindow(id); w && session_->Backend().Window(id)->Visible) open.push_back(w);
    return open;
  };
  std::vector<int> selected;
  bool hookOn = true;
  session_->Backend().WhenIdle([&] {
    hookOn = mainvwer->FHook->Active();
    for (int step = 0; step < 2; ++step) {
      Driver().Key(VK_DOWN);
      const auto open = openMenus();
      selected.push_back(open.empty() ? -1 : open.back()->Selected());
    }
    Driver().Key(VK_ESCAPE);
  });
  Driver().Click(mainvwer->Handle(), view.X, view.Y, TPointerButton::Right);
  EXPECT_EQ(popups, 1);
  ASSERT_FALSE(Application->Terminated()) << "Esc reached the key map";
  EXPECT_FALSE(hookOn);
  EXPECT_EQ(selected, (std::vector<int>{0, 1}));  // "Jump to &First", then "Jump to &Last"
  EXPECT_EQ(mainvwer->popu->LastChoice(), nullptr);
  EXPECT_EQ(ShownWidth(), 1600);
  EXPECT_TRUE(mainvwer->FHook->Active());

  // Return chooses the item selected: Jump to Last shows c.png.
  session_->Backend().WhenIdle([&] {
    Driver().Key(VK_DOWN);
    Driver().Key(VK_DOWN);
    Driver().Key(VK_RETURN);
  });
  Driver().Click(mainvwer->Handle(), view.X, view.Y, TPointerButton::Right);
  Settle();
  EXPECT_EQ(popups, 2);
  EXPECT_EQ(mainvwer->popu->LastChoice(), mainvwer->popu->Items()->Items(1));
  EXPECT_EQ(ShownWidth(), 320);
  EXPECT_EQ(mainvwer->pnloaded->Caption(), folder + "c.png");
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  // The key map is back: Right steps round to a.png.
  Driver().Key(VK_RIGHT);
  Settle();
  EXPECT_EQ(ShownWidth(), 1600);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(TViewerTest, MaximiseAndRestoreKeys) {
  Start({CopySample("a.png", "pictures/a.png")});
  Driver().Key('M');
  EXPECT_EQ(mainvwer->WindowState(), wsMaximized);
  // The picture is fitted to the larger view.
  EXPECT_GT(mainvwer->tampil->Zoom(), 100.0 * 349 / 1000);
  Driver().Key('N');
  EXPECT_EQ(mainvwer->WindowState(), wsNormal);
  EXPECT_NEAR(mainvwer->tampil->Zoom(), 100.0 * 349 / 1000, 0.01);
}
