/*
 * Tests mouse routing on a form holding a windowed panel, a windowless control inside that panel,
 * and a second windowed control. Presses, releases, clicks and moves reach the control under the
 * pointer in its own coordinates. A press captures the control until release, and enter and leave
 * follow the pointer. Disabled controls pass clicks to their parent, and a second quick press is a
 * double click. The wheel goes to the focused control and then its parents, a right click pops the
 * control's menu, and the shown cursor comes from the control or the screen. TMouseProbe wraps
 * either base class and appends named entries to a log shared by all probes.
 */
#include <gtest/gtest.h>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Logs its mouse events and enter/leave notifications.
template <class Base>
class TMouseProbe : public Base {
 public:
  // log is shared by every probe of a form and must outlive them.
  TMouseProbe(TComponent* owner, std::vector<std::string>* log, std::string name)
      : Base(owner), log_(log), name_(std::move(name)) {
    this->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      // The button is logged as its number, and "double" is added when the shift state holds
      // ssDouble.
      log_->push_back(name_ + " down " + std::to_string(int(b)) + (s.Contains(ssDouble) ? " double " : " ") +
                      std::to_string(x) + "," + std::to_string(y));
    };
    this->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      log_->push_back(name_ + " up " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    this->OnClick = [this](TObject*) { log_->push_back(name_ + " click"); };
    this->OnDblClick = [this](TObject*) { log_->push_back(name_ + " dblclick"); };
    this->OnMouseEnter = [this](TObject*) { log_->push_back(name_ + " enter"); };
    this->OnMouseLeave = [this](TObject*) { log_->push_back(name_ + " leave"); };
  }
  // Every move the probe receives, in its own client coordinates.
  std::vector<TPoint> Moves;

 protected:
  void MouseMove(TShiftState shift, int x, int y) override {
    Moves.push_back(Point(x, y));
    // The point is recorded before the base runs, so the base's own handling is kept.
    Base::MouseMove(shift, x, y);
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

using TWinProbe = TMouseProbe<TCustomControl>;
using TGraphicProbe = TMouseProbe<TGraphicControl>;

struct TMouseForm {
  TForm* Form;
  TWinProbe* Panel;
  TGraphicProbe* Spot;
  TWinProbe* Other;
};

TMouseForm Build(std::vector<std::string>& log) {
  TMouseForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(100, 100, 300, 200);
  // Build's layout in form coordinates: panel at 10-160, other at 200-280 by 10-90, and spot at
  // 30-70 by 40-80 inside the panel.
  f.Panel = new TWinProbe(f.Form, &log, "panel");
  f.Panel->SetParent(f.Form);
  f.Panel->SetBounds(10, 10, 150, 150);
  f.Spot = new TGraphicProbe(f.Form, &log, "spot");
  f.Spot->SetParent(f.Panel);
  f.Spot->SetBounds(20, 30, 40, 40);
  f.Other = new TWinProbe(f.Form, &log, "other");
  f.Other->SetParent(f.Form);
  f.Other->SetBounds(200, 10, 80, 80);
  f.Form->Show();
  return f;
}
}  // namespace

TEST(Mouse, MessagesGoToTheControlUnderThePointerInItsCoordinates) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.Click(h, 15, 15);         // panel at (5, 5)
  // 35,45 minus the panel's 10,10 and the spot's 20,30 gives 5,5.
  d.Click(h, 35, 45);         // the graphic control inside the panel at (5, 5)
  std::vector<std::string> clicks;
  // The clicks also move the pointer, so enter and leave entries are filtered out.
  for (auto& e : log)
    if (e.find("enter") == std::string::npos && e.find("leave") == std::string::npos) clicks.push_back(e);
  // The expected order has each control's OnClick logged before its mouse-up handler.
  EXPECT_EQ(clicks, (std::vector<std::string>{"panel down 0 5,5", "panel click", "panel up 0 5,5", "spot down 0 5,5",
                                              "spot click", "spot up 0 5,5"}));
}

TEST(Mouse, APressCapturesTheControlUntilTheRelease) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.MouseDown(h, 15, 15);
  // The press captures the panel's own window.
  EXPECT_EQ(GetCapture(), f.Panel->Handle());
  d.MouseMove(h, 250, 50);  // over the other control, still the panel's
  d.MouseUp(h, 250, 50);
  EXPECT_EQ(GetCapture(), 0u);
  // The release at 250,50 still reaches the panel, at 250-10, 50-10 = 240,40.
  EXPECT_EQ(f.Panel->Moves.back(), Point(240, 40));
  EXPECT_TRUE(f.Other->Moves.empty());
  // Released outside: no click.
  EXPECT_EQ(std::count(log.begin(), log.end(), "panel click"), 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "panel up 0 240,40"), log.end());
  // A control without window captures through its parent.
  d.MouseDown(h, 35, 45);
  // The windowless spot reports capture even though the capturing window is its parent's.
  EXPECT_EQ(f.Spot->MouseCapture(), true);
  d.MouseMove(h, 5, 5);
  // 5,5 less the spot's offset of 30,40 in the form gives -25,-35.
  EXPECT_EQ(f.Spot->Moves.back(), Point(-25, -35));
  d.MouseUp(h, 5, 5);
  EXPECT_FALSE(f.Spot->MouseCapture());
}

TEST(Mouse, EnterAndLeaveFollowThePointerAcrossControlsAndOutOfTheWindow) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  int panelHeard = 0;
  // The old procedure is copied into the lambda, which chains to it after counting.
  f.Panel->WindowProc = [&, old = f.Panel->WindowProc](TMessage& m) {
    // lParam carries the entering control, so only the spot's entry is counted.
    if (m.Msg == CM_MOUSEENTER && m.LParam == LPARAM(static_cast<TControl*>(f.Spot))) ++panelHeard;
    old(m);
  };
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.MouseMove(h, 15, 15);
  d.MouseMove(h, 35, 45);
  d.MouseMove(h, 250, 50);
  // The pointer goes panel, spot, other and then out of the window, and each entry closes the
  // previous control with a leave.
  d.MouseLeave(h);
  EXPECT_EQ(log, (std::vector<std::string>{"panel enter", "panel leave", "spot enter", "spot leave", "other enter",
                                           "other leave"}));
  // A parent hears of a child's entry with the child in lParam, without its own event.
  EXPECT_EQ(panelHeard, 1);
}

TEST(Mouse, DisabledControlsHearEnterButTheirParentGetsTheClicks) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  f.Spot->SetEnabled(false);
  f.Other->SetEnabled(false);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.Click(h, 35, 45);
  EXPECT_NE(std::find(log.begin(), log.end(), "spot enter"), log.end());
  // The disabled spot still hears enter, but the press goes to the panel at panel coordinates
  // 25,35.
  EXPECT_NE(std::find(log.begin(), log.end(), "panel down 0 25,35"), log.end());
  log.clear();
  int formDowns = 0;
  f.Form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++formDowns; };
  // The disabled other control is windowed, and its press still goes to its parent form.
  d.Click(h, 250, 50);
  EXPECT_EQ(formDowns, 1);
}

TEST(Mouse, ASecondPressSoonAfterIsADoubleClick) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.DoubleClick(h, 15, 15);
  EXPECT_NE(std::find(log.begin(), log.end(), "panel dblclick"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "panel down 0 double 5,5"), log.end());
  log.clear();
  d.Click(h, 15, 15);
  // 600 ms between the clicks is too long for a double click, so there are two plain clicks.
  d.Advance(600);
  d.Click(h, 15, 15);
  EXPECT_EQ(std::count(log.begin(), log.end(), "panel click"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "panel dblclick"), 0);
}

TEST(Mouse, TheWheelGoesToTheFocusedControlAndUpItsParents) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  f.Other->SetTabStop(true);
  f.Other->SetFocus();
  std::vector<int> deltas;
  int ups = 0;
  int downs = 0;
  f.Form->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    deltas.push_back(delta);
    handled = false;
  };
  f.Other->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool& handled) {
    ++ups;
    handled = true;
  };
  f.Other->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
    ++downs;
    handled = true;
  };
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  // One full notch up is handled by the focused control's OnMouseWheelUp.
  d.Wheel(h, 15, 15, 120);
  d.Wheel(h, 15, 15, -60);
  // The second -60 completes a -120 notch, so downs reaches 1 and the form sees only the first
  // half.
  d.Wheel(h, 15, 15, -60);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 1);
  // Half notches are not yet a step: the control passes them on to its parent.
  EXPECT_EQ(deltas, (std::vector<int>{-60}));
}

TEST(Mouse, RightClickShowsTheControlsPopupMenu) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  auto* menu = new TPopupMenu(f.Form);
  auto* item = new TMenuItem(f.Form);
  item->SetCaption("&Go");
  menu->Items()->Add(item);
  TComponent* popupComponent = nullptr;
  menu->OnPopup = [&](TObject*) { popupComponent = menu->PopupComponent(); };
  f.Spot->SetPopupMenu(menu);
  auto& d = s.Driver();
  // Esc closes the popup that the right click opens.
  s.Backend().WhenIdle([&] { d.Key(VK_ESCAPE); });
  d.Click(f.Form->Handle(), 35, 45, TPointerButton::Right);
  EXPECT_EQ(popupComponent, f.Spot);
  // The popup point is in screen coordinates: the borderless form at 100,100 plus 35,45.
  EXPECT_EQ(menu->PopupPoint(), Point(135, 145));
}

TEST(Mouse, ThePointerShapeIsTheControlsCursorOrTheScreens) {
  THeadlessSession s;
  std::vector<std::string> log;
  TMouseForm f = Build(log);
  f.Spot->SetCursor(crHandPoint);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  d.MouseMove(h, 35, 45);
  EXPECT_EQ(s.Backend().Window(h)->Cursor.Shape, TStdCursor::Hand);
  d.MouseMove(h, 15, 15);
  // The panel sets no cursor, so the arrow shows.
  EXPECT_EQ(s.Backend().Window(h)->Cursor.Shape, TStdCursor::Arrow);
  Screen->SetCursor(crHourGlass);
  // A screen cursor other than the default overrides the control's cursor.
  EXPECT_EQ(s.Backend().Window(h)->Cursor.Shape, TStdCursor::Wait);
  Screen->SetCursor(crDefault);
  // Cursors registered by number with the program's own pictures.
  HCURSOR own = CreateCursorFromPixels(2, 2, 1, 1, {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u});
  // The custom cursor is registered under a number, and the panel then uses that number.
  Screen->SetCursors(1785, own);
  f.Panel->SetCursor(1785);
  d.MouseMove(h, 16, 16);
  const TCursorImage& shown = s.Backend().Window(h)->Cursor;
  EXPECT_EQ(shown.Shape, TStdCursor::Custom);
  EXPECT_EQ(shown.HotX, 1);
  // The shown cursor carries the custom image, with the hotspot from the creation arguments and
  // 2x2 = 4 ARGB pixels.
  EXPECT_EQ(shown.Argb.size(), 4u);
}
