// The view's mouse and keys: interaction modes, drag scrolling, click zoom, cursors, special keys.
#include "engine/view/ViewCursors.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Messages.h"
#include "tests/engine/support/ViewTestSupport.h"

namespace {
using MI = TMXORVMouseInteract;

// One row: the set applied first, the set applied next, and the bits expected afterwards.
struct TInteractCase {
  MI From, To, Expected;
};
}  // namespace

TEST_F(ViewTest, MouseInteractKeepsOneSelectionMode) {
  TViewForm f = BuildViewForm(200, 150);
  // The outcome depends on the earlier set as well as the new one. The third and fourth rows ask
  // for the same pair but start differently and end differently. At most one selection mode
  // survives each request.
  const TInteractCase cases[] = {
      {MI{miScroll}, MI{miScroll, miSelectPolygon}, MI{miSelectPolygon}},
      {MI{}, MI{miZoom, miSelectMagicWand}, MI{miZoom}},
      {MI{}, MI{miScroll, miSelect}, MI{miZoom, miScroll}},
      {MI{miScroll}, MI{miScroll, miSelect}, MI{miZoom, miSelect}},
      {MI{}, MI{miSelectCircle, miSelectLasso}, MI{miZoom, miSelectCircle}},
      {MI{}, MI{miSelectLasso}, MI{miZoom, miSelectLasso}},
      {MI{}, MI{miSelectZoom, miMoveLayers}, MI{miZoom, miSelectZoom}},
      {MI{miSelectMagicWand}, MI{miSelectMagicWand, miZoom, miResizeLayers}, MI{miZoom}},
      {MI{}, MI{miSelectMagicWand, miMoveLayers}, MI{miSelectMagicWand}},
      {MI{}, MI{miMoveLayers, miResizeLayers}, MI{miMoveLayers, miResizeLayers}},
      {MI{miZoom}, MI{miZoom, miMoveLayers}, MI{miMoveLayers}},
      {MI{miZoom, miScroll}, MI{miZoom}, MI{miZoom}},
  };
  for (const TInteractCase& c : cases) {
    // Each row starts from an empty set so the earlier rows leave nothing behind.
    f.View->SetMouseInteract(MI{});
    f.View->SetMouseInteract(c.From);
    f.View->SetMouseInteract(c.To);
    EXPECT_EQ(f.View->MouseInteract().Bits(), c.Expected.Bits()) << "from " << c.From.Bits() << " to " << c.To.Bits();
  }
}

TEST_F(ViewTest, DraggingScrollsTheImageWithTheMouseAtEveryZoom) {
  TViewForm f = BuildViewForm(216, 216);  // client 200 x 200 with both bars
  LoadPattern(*f.View, 400, 300);
  f.View->SetMouseInteract(MI{miScroll});
  // The zooms 100, 150 and 250 cover whole, fractional and large scales.
  for (double zoom : {100.0, 50.0 * 3, 250.0}) {
    f.View->SetZoomPercent(zoom);
    f.View->SetViewOrigin(40, 60);
    Pump();
    const Integer ox = f.View->ViewX(), oy = f.View->ViewY();
    const TPoint under = Point(f.View->ClientToBitmapX(150), f.View->ClientToBitmapY(140));
    auto& d = session_.Driver();
    d.MouseMove(f.Form->Handle(), 150, 140);
    d.MouseDown(f.Form->Handle(), 150, 140);
    // The hand cursor appears only while a drag can scroll.
    EXPECT_EQ(f.View->ShownCursor(), crViewHand);
    d.MouseMove(f.Form->Handle(), 120, 130);
    d.MouseMove(f.Form->Handle(), 110, 115);
    // The origin moves by the mouse's displayed-pixel travel: (150 − 110, 140 − 115) = (40, 25),
    // whatever the zoom.
    EXPECT_EQ(Point(f.View->ViewX(), f.View->ViewY()), Point(ox + 40, oy + 25)) << zoom;
    d.MouseUp(f.Form->Handle(), 100, 100);
    Pump();
    // Releasing at 100, 100 adds the last step, for a total of (50, 40).
    EXPECT_EQ(Point(f.View->ViewX(), f.View->ViewY()), Point(ox + 50, oy + 40)) << zoom;
    // The pixel that was under the mouse came along with it (to within the zoom's rounding).
    EXPECT_NEAR(f.View->ClientToBitmapX(100), under.X, 1) << zoom;
    EXPECT_NEAR(f.View->ClientToBitmapY(100), under.Y, 1) << zoom;
    EXPECT_EQ(Shown(f, 100, 100), PatternColor(f.View->ClientToBitmapX(100), f.View->ClientToBitmapY(100))) << zoom;
    EXPECT_EQ(f.View->ShownCursor(), crViewCross);
    // A press and release that moved scrolls but does not click-zoom.
    EXPECT_DOUBLE_EQ(f.View->Zoom(), zoom);
  }
}

TEST_F(ViewTest, DraggingAPictureThatFitsMovesNothing) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 80, 60);
  f.View->SetMouseInteract(MI{miScroll});
  Pump();
  const TColor before = Shown(f, 100, 75);
  auto& d = session_.Driver();
  d.MouseDown(f.Form->Handle(), 100, 75);
  // An 80 x 60 picture fits the 200 x 150 form, so the press shows no hand and the drag leaves the
  // origin at 0 and the pixels unchanged.
  EXPECT_EQ(f.View->ShownCursor(), crViewCross);
  d.MouseMove(f.Form->Handle(), 60, 50);
  d.MouseUp(f.Form->Handle(), 60, 50);
  Pump();
  EXPECT_EQ(Point(f.View->ViewX(), f.View->ViewY()), Point(0, 0));
  EXPECT_EQ(Shown(f, 100, 75), before);
}

TEST_F(ViewTest, ClickZoomStepsInAndOut) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 100, 100);
  f.View->SetMouseInteract(MI{miScroll});
  struct {
    double From;
    TPointerButton Button;
    double To;
  } cases[] = {
      {60, TPointerButton::Left, 75},   {150, TPointerButton::Left, 250}, {100, TPointerButton::Left, 200},
      {1, TPointerButton::Left, 2},     {75, TPointerButton::Left, 100},  {60, TPointerButton::Right, 50},
      {2, TPointerButton::Right, 2},    {250, TPointerButton::Right, 150}, {200, TPointerButton::Right, 100},
      {150, TPointerButton::Right, 100}, {34, TPointerButton::Right, 33},
  };
  for (const auto& c : cases) {
    f.View->SetZoomPercent(c.From);
    session_.Driver().Click(f.Form->Handle(), 50, 40, c.Button);
    EXPECT_DOUBLE_EQ(f.View->Zoom(), c.To) << c.From;
  }
  // The handlers may change or refuse the step.
  f.View->SetZoomPercent(100);
  // The in handler resets every proposal to 100, so the zoom does not move. The out handler's 40
  // is applied.
  f.View->OnZoomIn = [](TObject*, double& z) { z = 100; };
  session_.Driver().Click(f.Form->Handle(), 50, 40);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 100);
  f.View->OnZoomOut = [](TObject*, double& z) { z = 40; };
  session_.Driver().Click(f.Form->Handle(), 50, 40, TPointerButton::Right);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 40);
  // Without miZoom a click changes nothing.
  f.View->SetMouseInteract(MI{miMoveLayers});
  session_.Driver().Click(f.Form->Handle(), 50, 40, TPointerButton::Right);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 40);
}

TEST_F(ViewTest, ShiftSwitchesTheCrossCursors) {
  TViewForm f = BuildViewForm(200, 150);
  auto& d = session_.Driver();
  ASSERT_EQ(f.View->ShownCursor(), crViewCross);
  d.KeyDown(VK_SHIFT);
  // Shift switches only the two cross cursors to their Add forms, and releasing it restores them.
  // The move cursor is left as it is.
  EXPECT_EQ(f.View->ShownCursor(), crViewCrossAdd);
  d.KeyUp(VK_SHIFT);
  EXPECT_EQ(f.View->ShownCursor(), crViewCross);
  f.View->SetCursor(crViewCross2);
  d.KeyDown(VK_SHIFT);
  EXPECT_EQ(f.View->ShownCursor(), crViewCross2Add);
  d.KeyUp(VK_SHIFT);
  EXPECT_EQ(f.View->ShownCursor(), crViewCross2);
  // Other cursors stay.
  f.View->SetCursor(crViewMove);
  d.KeyDown(VK_SHIFT);
  EXPECT_EQ(f.View->ShownCursor(), crViewMove);
  d.KeyUp(VK_SHIFT);
}

TEST_F(ViewTest, SpecialKeysGoToTheOwnerWhoMayKeepThem) {
  TViewForm f = BuildViewForm(200, 150);
  std::vector<std::pair<Word, bool>> seen;
  bool keep = false;
  f.View->OnSpecialKey = [&](TObject*, Word key, TShiftState shift, bool& handled) {
    seen.emplace_back(key, shift.Contains(ssShift));
    handled = keep;
  };
  // The message returns 0 when the handler leaves handled false and 1 when it sets it. The handler
  // sees every request, including the one it declines.
  EXPECT_EQ(f.View->Perform(CM_WANTSPECIALKEY, VK_LEFT, 0), 0);
  keep = true;
  EXPECT_EQ(f.View->Perform(CM_WANTSPECIALKEY, VK_TAB, 0), 1);
  auto& d = session_.Driver();
  d.KeyDown(VK_SHIFT);
  d.Key(VK_DOWN);
  d.KeyUp(VK_SHIFT);
  // Pressing Shift on its own does not reach the handler, which leaves three entries. Only the
  // arrow pressed while Shift was down reports Shift.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(Word(VK_LEFT), false));
  EXPECT_EQ(seen[2], std::make_pair(Word(VK_DOWN), true));
}

TEST_F(ViewTest, GripsShowTheirCursorsAndReportTheGrip) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 200, 150);
  f.View->SetMouseInteract(MI{miSelect});
  f.View->SetSelectionBase(iesbBitmap);
  // The selection is given in bitmap coordinates. The 200 x 150 picture fills the 200 x 150 form,
  // so client and bitmap points line up.
  f.View->SetSelectionRect(40, 30, 120, 100, false);
  Pump();
  std::vector<TMXORVGrip> grips;
  f.View->OnMouseInResizingGrip = [&](TObject*, TMXORVGrip g) { grips.push_back(g); };
  struct {
    int X, Y;
    TCursor Cursor;
    TMXORVGrip Grip;
  } cases[] = {
      {41, 31, 1786, ieTopLeft},    {118, 33, 1788, ieTopRight}, {124, 104, 1786, ieBottomRight},
      {36, 96, 1788, ieBottomLeft}, {39, 60, 1789, ieLeftSide},  {121, 70, 1789, ieRightSide},
      {80, 29, 1787, ieTopSide},    {80, 102, 1787, ieBottomSide},
  };
  for (const auto& c : cases) {
    session_.Driver().MouseMove(f.Form->Handle(), c.X, c.Y);
    EXPECT_EQ(f.View->ShownCursor(), c.Cursor) << c.X << "," << c.Y;
    ASSERT_FALSE(grips.empty());
    EXPECT_EQ(grips.back(), c.Grip) << c.X << "," << c.Y;
  }
  // Inside a movable selection, then outside everything.
  int inside = 0;
  f.View->OnMouseInSel = [&](TObject*) { ++inside; };
  // Moving inside the selection shows the move cursor and raises OnMouseInSel once. Moving out of
  // everything restores the cross without raising it again.
  session_.Driver().MouseMove(f.Form->Handle(), 80, 60);
  EXPECT_EQ(f.View->ShownCursor(), crViewMove);
  EXPECT_EQ(inside, 1);
  session_.Driver().MouseMove(f.Form->Handle(), 170, 130);
  EXPECT_EQ(f.View->ShownCursor(), crViewCross);
  EXPECT_EQ(inside, 1);
}
