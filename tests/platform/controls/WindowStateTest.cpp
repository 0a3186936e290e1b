#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
TForm* NewSizeableForm(int& resizes) {
  auto* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsSizeable);
  form->SetBounds(100, 100, 300, 200);
  form->OnResize = [&resizes](TObject*) { ++resizes; };
  form->Show();
  return form;
}

TRect Placement(HWND h, UINT* showCmd = nullptr) {
  WINDOWPLACEMENT p;
  EXPECT_TRUE(GetWindowPlacement(h, &p));
  if (showCmd) *showCmd = p.showCmd;
  return p.rcNormalPosition;
}
}  // namespace

// What a form's border style and border icons let the window manager offer on its window.
TEST(WindowState, TheBorderStyleAndIconsTellTheWindowManagerWhatItOffers) {
  THeadlessSession s;
  const struct {
    TFormBorderStyle Style;
    TBorderIcons Icons;
    bool Resizable;
    bool Minimizable;
    bool Closable;
  } cases[] = {
      {fbsSizeable, {biSystemMenu, biMinimize, biMaximize}, true, true, true},
      {fbsSingle, {biSystemMenu, biMinimize}, false, true, true},
      {fbsDialog, {biSystemMenu, biMinimize}, false, false, true},
      {fbsSingle, {}, false, false, false},
      {fbsSizeable, {biMinimize, biMaximize}, true, false, false},
  };
  for (const auto& c : cases) {
    auto* form = NewForm<TForm>(Application);
    form->SetBorderStyle(c.Style);
    form->SetBorderIcons(c.Icons);
    const TWindowTraits& t = s.Backend().Window(form->Handle())->Traits;
    EXPECT_TRUE(t.Decorated) << c.Style;
    EXPECT_EQ(t.Resizable, c.Resizable) << c.Style;
    EXPECT_EQ(t.Minimizable, c.Minimizable) << c.Style;
    EXPECT_EQ(t.Closable, c.Closable) << c.Style;
  }
}

TEST(WindowState, MaximisingKeepsTheNormalRectangleForTheRestore) {
  THeadlessSession s;
  int resizes = 0;
  TForm* form = NewSizeableForm(resizes);
  HWND h = form->Handle();
  TRect normal = form->BoundsRect();
  TRect normalClient = s.Backend().Window(h)->Client;
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(s.Backend().Window(h)->State, TWindowMode::Maximized);
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 1920, 1040));
  EXPECT_TRUE(IsZoomed(h));
  UINT cmd = 0;
  EXPECT_EQ(Placement(h, &cmd), normal);
  EXPECT_EQ(cmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_GE(resizes, 1);
  form->SetWindowState(wsNormal);
  EXPECT_EQ(form->BoundsRect(), normal);
  EXPECT_EQ(s.Backend().Window(h)->Client, normalClient);

  // The user's maximise and minimise through the window manager reach the form too.
  s.Driver().SetState(h, TWindowMode::Maximized);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  s.Driver().SetState(h, TWindowMode::Minimized);
  EXPECT_EQ(form->WindowState(), wsMinimized);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_EQ(Placement(h), normal);
  s.Driver().SetState(h, TWindowMode::Normal);
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_EQ(form->BoundsRect(), normal);
}

TEST(WindowState, PlacementsAreRelativeToThePrimaryWorkArea) {
  THeadlessSession s;
  // A panel of 30 pixels along the top of the screen.
  s.Backend().SetMonitors({TMonitorInfo{Rect(0, 0, 1600, 900), Rect(0, 30, 1600, 900), true}});
  int resizes = 0;
  TForm* form = NewSizeableForm(resizes);
  HWND h = form->Handle();
  EXPECT_EQ(form->Monitor()->WorkareaRect(), Rect(0, 30, 1600, 900));
  EXPECT_EQ(Placement(h), Rect(100, 70, 400, 270));
  // Restoring a saved placement puts the window back where it was saved.
  WINDOWPLACEMENT p;
  p.showCmd = SW_SHOW;
  p.rcNormalPosition = Rect(10, 20, 510, 420);
  ASSERT_TRUE(SetWindowPlacement(h, &p));
  EXPECT_EQ(form->BoundsRect(), Rect(10, 50, 510, 450));
  // While maximised a placement changes only the rectangle to restore to.
  form->SetWindowState(wsMaximized);
  p.rcNormalPosition = Rect(0, 0, 200, 100);
  ASSERT_TRUE(SetWindowPlacement(h, &p));
  EXPECT_EQ(form->WindowState(), wsMaximized);
  form->SetWindowState(wsNormal);
  EXPECT_EQ(form->BoundsRect(), Rect(0, 30, 200, 130));
}

TEST(WindowState, AWindowMinimisedBeforeItsFirstPaintPaintsWhenRestored) {
  THeadlessSession s;
  int resizes = 0;
  TForm* form = NewSizeableForm(resizes);  // shown, its area invalid, not painted yet
  form->SetColor(clBlue);
  HWND h = form->Handle();
  form->SetWindowState(wsMinimized);
  s.Driver().Pump();  // returns: nothing can be painted until the window shows again
  EXPECT_EQ(s.Driver().Pixel(h, 10, 10), -1);
  form->SetWindowState(wsNormal);
  s.Driver().Pump();
  EXPECT_EQ(s.Driver().Pixel(h, 10, 10), clBlue);
}

// A saved place on a monitor that has gone (or never met one) lands on a monitor that is there;
// a place that shows on any monitor, even in part, stays as it was.
TEST(WindowState, APlacementOnNoMonitorLandsOnTheNearestOne) {
  THeadlessSession s;
  // Two monitors side by side, a panel along the top of the left one.
  s.Backend().SetMonitors({TMonitorInfo{Rect(0, 0, 1024, 768), Rect(0, 30, 1024, 768), true},
                           TMonitorInfo{Rect(1024, 0, 2304, 1024), Rect(1024, 0, 2304, 1024), false}});
  int resizes = 0;
  TForm* form = NewSizeableForm(resizes);
  struct TCase {
    TRect Saved;  // workspace coordinates, as stored
    TRect Shown;  // screen coordinates
  };
  const TCase cases[] = {
      {Rect(100, 100, 400, 300), Rect(100, 130, 400, 330)},          // on the primary monitor
      {Rect(1900, 400, 2200, 600), Rect(1900, 430, 2200, 630)},      // on the second one
      {Rect(-250, 100, 50, 300), Rect(-250, 130, 50, 330)},          // partly off the left edge: kept
      {Rect(3000, 100, 3300, 300), Rect(2004, 130, 2304, 330)},      // right of everything: the second
      {Rect(-3000, -2000, -2700, -1800), Rect(0, 30, 300, 230)},     // above and left: the primary
      {Rect(300, 5000, 900, 7000), Rect(1024, 0, 1624, 1024)},       // below, taller than any monitor
  };
  for (const TCase& c : cases) {
    WINDOWPLACEMENT p;
    p.showCmd = SW_SHOW;
    p.rcNormalPosition = c.Saved;
    ASSERT_TRUE(SetWindowPlacement(form->Handle(), &p));
    EXPECT_EQ(form->BoundsRect(), c.Shown) << c.Saved.Left << "," << c.Saved.Top;
  }
}
