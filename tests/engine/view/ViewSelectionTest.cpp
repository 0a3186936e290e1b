// Selections made with the mouse and by code, checked on the mask; the marching ants.
#include <cmath>

#include "engine/view/ViewCursors.h"
#include "platform/backend/VirtualKeys.h"
#include "tests/engine/support/ViewTestSupport.h"

namespace {
using MI = TMXORVMouseInteract;

// Sums IsPointSelected over every mask pixel, so the result is the selected area in bitmap pixels;
// the tests compare it with width times height products.
Integer CountSet(TMXORVMask& m) {
  Integer n = 0;
  for (Integer y = 0; y < m.Height(); ++y)
    for (Integer x = 0; x < m.Width(); ++x) n += m.IsPointSelected(x, y);
  return n;
}

// The mask bounds are inclusive: a drag over 40 columns from 20 ends at X2 = 59. An empty mask
// reports MaxInt, MaxInt, 0, 0, as the clamping cases show.
TRect Box(TMXORVMask& m) { return Rect(m.X1(), m.Y1(), m.X2(), m.Y2()); }

// Copies the raw point array into a vector so that EXPECT_EQ can compare whole outlines, polygon
// separators included.
std::vector<TPoint> PointsOf(const TMxOrvkCoretampilvcl& v) {
  return std::vector<TPoint>(v.SelectionPoints(), v.SelectionPoints() + v.SelectionPointCount());
}

// A view of 200 x 150 client pixels showing a 200 x 150 picture at 100 %, without offsets.
class SelectionTest : public ViewTest {
 protected:
  // Client and bitmap pixels coincide here, so most expectations reuse the drag coordinates
  // directly. Pump lets the first paint finish before any test drives the mouse.
  void SetUp() override {
    ViewTest::SetUp();
    f_ = BuildViewForm(200, 150);
    LoadPattern(*f_.View, 200, 150);
    Pump();
  }
  TMxOrvkCoretampilvcl& V() { return *f_.View; }
  THeadlessDriver& D() { return session_.Driver(); }
  TWindowId W() { return f_.Form->Handle(); }
  TViewForm f_;
};
}  // namespace

TEST_F(SelectionTest, RectangleDraggedWithTheMouse) {
  V().SetMouseInteract(MI{miSelect});
  int before = 0, changing = 0, changed = 0;
  V().OnBeforeSelectionChange = [&](TObject*) { ++before; };
  V().OnSelectionChanging = [&](TObject*) { ++changing; };
  V().OnSelectionChange = [&](TObject*) { ++changed; };
  // Dragging up and left still gives ordered corners. The point list ends at 60 and 70, exclusive,
  // while the mask's last pixel is 59, 69: 40 x 40 pixels.
  D().Drag(W(), 60, 70, 20, 30);
  EXPECT_TRUE(V().SelectionExists());
  EXPECT_EQ(Box(V().SelectionMask()), Rect(20, 30, 59, 69));
  EXPECT_EQ(CountSet(V().SelectionMask()), 40 * 40);
  EXPECT_EQ(PointsOf(V()), (std::vector<TPoint>{{20, 30}, {60, 30}, {60, 70}, {20, 70}}));
  EXPECT_EQ(V().SelectionRight(), 59);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(changing, 4);
  EXPECT_EQ(changed, 1);

  // A new drag replaces it; with Shift the first is kept as a second polygon.
  D().Drag(W(), 100, 100, 120, 110);
  // Without Shift the earlier rectangle is gone: only 20 x 10 pixels at 100, 100 remain.
  EXPECT_EQ(Box(V().SelectionMask()), Rect(100, 100, 119, 109));
  D().KeyDown(VK_SHIFT);
  D().Drag(W(), 10, 10, 20, 20);
  D().KeyUp(VK_SHIFT);
  // 200 pixels from the kept rectangle plus 100 from the new one, which do not overlap.
  EXPECT_EQ(CountSet(V().SelectionMask()), 20 * 10 + 10 * 10);
  // Two rectangles of 4 corners each, with one separator entry between them at index 4.
  EXPECT_EQ(V().SelectionPointCount(), 9);
  EXPECT_EQ(V().SelectionPoints()[4].X, MaskPolygonSeparator);

  // Alt makes a square; at 200 % the drag covers half as many bitmap pixels.
  D().KeyDown(VK_MENU);
  // The drag is 40 wide and 10 high; the square takes the 40, giving 130..169 by 10..49.
  D().Drag(W(), 130, 10, 170, 20);
  D().KeyUp(VK_MENU);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(130, 10, 169, 49));
  // At 200 % each bitmap pixel spans two client pixels, so the 40-pixel drag covers 20 bitmap
  // columns: X2 - X1 = 19.
  V().SetZoomPercent(200);
  D().Drag(W(), 20, 30, 60, 70);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(V().ClientToBitmapX(20), V().ClientToBitmapY(30), V().ClientToBitmapX(60) - 1,
                                           V().ClientToBitmapY(70) - 1));
  EXPECT_EQ(V().SelectionMask().X2() - V().SelectionMask().X1(), 19);
}

TEST_F(SelectionTest, RectangleCornersAreOrderedAndClamped) {
  // With the bitmap base, SetSelectionRect takes bitmap coordinates, with right and bottom
  // exclusive.
  V().SetSelectionBase(iesbBitmap);
  struct {
    TRect In;
    bool Selected;
    TRect MaskBox;
  } cases[] = {
      {Rect(10, 10, 5, 20), true, Rect(5, 10, 9, 19)},
      {Rect(5, 10, 10, 20), true, Rect(5, 10, 9, 19)},
      {Rect(-5, -8, 300, 400), true, Rect(0, 0, 199, 149)},
      {Rect(190, 140, 250, 170), true, Rect(190, 140, 199, 149)},
      {Rect(10, 10, 10, 40), false, Rect(MaxInt, MaxInt, 0, 0)},
      {Rect(10, 10, 40, 10), false, Rect(MaxInt, MaxInt, 0, 0)},
  };
  // Each case starts from a cleared selection, so an empty result cannot be left over from the
  // case before.
  for (const auto& c : cases) {
    V().ClearSelection();
    V().SetSelectionRect(c.In.Left, c.In.Top, c.In.Right, c.In.Bottom, false);
    EXPECT_EQ(V().SelectionExists(), c.Selected);
    EXPECT_EQ(Box(V().SelectionMask()), c.MaskBox);
  }
  // Clamped to the whole 200 x 150 picture, the mask is full and the outline runs to the exclusive
  // corner 200, 150.
  V().SetSelectionRect(-5, -8, 300, 400, false);
  EXPECT_TRUE(V().SelectionMask().Full());
  EXPECT_EQ(PointsOf(V()), (std::vector<TPoint>{{0, 0}, {200, 0}, {200, 150}, {0, 150}}));
  V().ClearSelection();
  // After clearing, the selection bounds fall back to MaxInt and the point list is empty.
  EXPECT_EQ(V().SelectionLeft(), MaxInt);
  EXPECT_EQ(V().SelectionTop(), MaxInt);
  EXPECT_EQ(V().SelectionPointCount(), 0);
}

TEST_F(SelectionTest, EllipseDraggedFromItsCentre) {
  V().SetMouseInteract(MI{miSelectCircle});
  // The drag starts at the centre, so the radii are the drag's extent: 60 across and 40 down.
  D().Drag(W(), 100, 75, 160, 115);
  // rx 60, ry 40: Trunc(40 x 2 pi) = 251 points.
  ASSERT_EQ(V().SelectionPointCount(), 251);
  TMXORVMask& m = V().SelectionMask();
  // Centre minus radius up to centre plus radius minus one: 100 - 60 = 40 to 159, and 75 - 40 = 35
  // to 114.
  EXPECT_EQ(Box(m), Rect(40, 35, 159, 114));
  for (Integer y = 0; y < 150; ++y)
    for (Integer x = 0; x < 200; ++x) {
      // Tests each pixel centre against the ellipse equation. Pixels with e between 0.9 and 1.1
      // lie on the rim and are left unchecked, so the test does not depend on how edges are
      // rasterised.
      const double e = std::pow((x + 0.5 - 100) / 60, 2) + std::pow((y + 0.5 - 75) / 40, 2);
      if (e < 0.9) {
        ASSERT_TRUE(m.IsPointSelected(x, y)) << x << "," << y;
      } else if (e > 1.1) {
        ASSERT_FALSE(m.IsPointSelected(x, y)) << x << "," << y;
      }
    }
  // At 50 % the same drag gives radii twice as large in bitmap pixels; Alt makes a circle.
  V().SetZoomPercent(50);
  D().KeyDown(VK_MENU);
  // At 50 % the 10 x 5 client drag is 20 x 10 bitmap pixels; Alt makes a circle with the larger
  // radius, 20.
  D().Drag(W(), 100, 75, 110, 80);
  D().KeyUp(VK_MENU);
  const Integer cx = V().ClientToBitmapX(100), cy = V().ClientToBitmapY(75);
  EXPECT_EQ(Box(m), Rect(cx - 20, cy - 20, cx + 19, cy + 19));
}

TEST_F(SelectionTest, EllipsePointCountsGrowWithTheSmallerRadius) {
  V().SetMouseInteract(MI{miSelectCircle});
  struct {
    int Dx, Dy, Count;
  } cases[] = {{3, 3, 50}, {30, 3, 50}, {10, 10, 62}, {40, 20, 125}, {0, 0, 50}};
  for (const auto& c : cases) {
    D().Drag(W(), 100, 75, 100 + c.Dx, 75 + c.Dy, 1);
    if (c.Dx == 0) continue;  // a click selects nothing new
    EXPECT_EQ(V().SelectionPointCount(), c.Count) << c.Dx << "," << c.Dy;
  }
}

TEST_F(SelectionTest, PolygonClickedAndClosedByADoubleClick) {
  V().SetMouseInteract(MI{miSelectPolygon});
  // Each single click adds a vertex; the double click adds the last one and closes the polygon.
  D().Click(W(), 10, 10);
  D().Click(W(), 110, 10);
  D().DoubleClick(W(), 10, 110);
  EXPECT_EQ(PointsOf(V()), (std::vector<TPoint>{{10, 10}, {110, 10}, {10, 110}}));
  TMXORVMask& m = V().SelectionMask();
  ASSERT_TRUE(V().SelectionExists());
  // Rows 10 .. 109 of a right triangle: row y covers columns 10 .. 10 + (110 - y) - 1.
  Integer expected = 0;
  for (Integer y = 10; y < 110; ++y) expected += 110 - y;
  EXPECT_EQ(CountSet(m), expected);
  // Row 109 covers only column 10. At row 60 the covered columns are 10..59, so 60, 60 lies just
  // past the hypotenuse.
  EXPECT_TRUE(m.IsPointSelected(10, 109));
  EXPECT_FALSE(m.IsPointSelected(60, 60));

  // A second polygon with Shift; then leaving the mode mid-way drops the unfinished one.
  D().KeyDown(VK_SHIFT);
  // Shift on the first click starts a second polygon, so after three clicks there are 3 points, a
  // separator and 3 more: 7.
  D().Click(W(), 150, 20);
  D().KeyUp(VK_SHIFT);
  D().Click(W(), 190, 20);
  D().Click(W(), 190, 60);
  EXPECT_EQ(V().SelectionPointCount(), 7);
  // Leaving polygon mode drops the open polygon; the closed triangle and its mask stay as they
  // were.
  V().SetMouseInteract(MI{miSelect});
  EXPECT_EQ(PointsOf(V()), (std::vector<TPoint>{{10, 10}, {110, 10}, {10, 110}}));
  EXPECT_EQ(CountSet(m), expected);
}

TEST_F(SelectionTest, AltSnapsPolygonEdgesTo45Degrees) {
  V().SetMouseInteract(MI{miSelectPolygon});
  D().Click(W(), 20, 20);
  D().KeyDown(VK_MENU);
  // The step from 20, 20 to 80, 24 is mostly horizontal, so it snaps to 80, 20. The next step, 3
  // across and 56 down, snaps to vertical, giving 80, 80.
  D().Click(W(), 80, 24);
  D().Click(W(), 83, 80);
  D().KeyUp(VK_MENU);
  EXPECT_EQ(PointsOf(V()), (std::vector<TPoint>{{20, 20}, {80, 20}, {80, 80}}));
}

TEST_F(SelectionTest, LassoFollowsTheDrag) {
  V().SetMouseInteract(MI{miSelectLasso});
  int changed = 0;
  V().OnSelectionChange = [&](TObject*) { ++changed; };
  D().MouseDown(W(), 30, 30);
  // Each mouse move adds a vertex, so the outline is exactly the down point plus the three moves.
  for (TPoint p : {Point(90, 30), Point(90, 90), Point(30, 90)}) D().MouseMove(W(), p.X, p.Y);
  D().MouseUp(W(), 30, 90);
  EXPECT_EQ(PointsOf(V()), (std::vector<TPoint>{{30, 30}, {90, 30}, {90, 90}, {30, 90}}));
  EXPECT_EQ(Box(V().SelectionMask()), Rect(30, 30, 89, 89));
  EXPECT_EQ(CountSet(V().SelectionMask()), 60 * 60);
  // The change event fires once for the whole lasso, not once for each move.
  EXPECT_EQ(changed, 1);
}

TEST_F(SelectionTest, MovingAndResizingByTheMouse) {
  V().SetMouseInteract(MI{miSelect});
  D().Drag(W(), 40, 30, 80, 60);
  // Inside the selection a drag moves it.
  D().Drag(W(), 50, 40, 70, 35);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(60, 25, 99, 54));
  EXPECT_EQ(CountSet(V().SelectionMask()), 40 * 30);
  // It never leaves the image.
  D().Drag(W(), 70, 30, 70, -100);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(60, 0, 99, 29));
  // The bottom-right grip resizes; the right edge only widens.
  D().Drag(W(), 100, 30, 130, 50);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(60, 0, 129, 49));
  // Grabbed at 130, 20, the drag moves the right edge rather than the corner, so the 50 rows down
  // are ignored and only the width grows to 90.
  D().Drag(W(), 130, 20, 150, 70);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(60, 0, 149, 49));
  EXPECT_EQ(CountSet(V().SelectionMask()), 90 * 50);
  // With a ratio the other side follows.
  V().SetSelectionAspectRatio(0.5);
  // With ratio 0.5 the height follows the width: widening to 100 columns keeps 50 rows, 0..49.
  D().Drag(W(), 150, 20, 160, 20);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(60, 0, 159, 49));
}

TEST_F(SelectionTest, MoveSelectionByCodeStaysInsideTheImage) {
  V().SetSelectionBase(iesbBitmap);
  V().SetSelectionRect(10, 20, 50, 60, false);
  // MoveSelection shifts by an offset: 10..49 by 20..59 moved by 30, 5 becomes 40..79 by 25..64.
  V().MoveSelection(30, 5);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(40, 25, 79, 64));
  // Moved by -100, 200, the box is pushed back inside: left stops at 0 and bottom at 149, keeping
  // its 40 x 40 size.
  V().MoveSelection(-100, 200);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(0, 110, 39, 149));
  EXPECT_EQ(CountSet(V().SelectionMask()), 40 * 40);
}

TEST_F(SelectionTest, ZoomRectangleZoomsToTheBoxAndKeepsTheSelection) {
  V().SetSelectionBase(iesbBitmap);
  V().SetScrollBars(ssNone);
  V().SetSelectionRect(5, 5, 25, 25, false);
  V().SetMouseInteract(MI{miSelectZoom});
  D().Drag(W(), 50, 40, 100, 65);
  // 50 x 25 bitmap pixels into 200 x 150: 400 %, the box centred.
  EXPECT_DOUBLE_EQ(V().Zoom(), 400);
  // The box spans 50..99 by 40..64. At 400 % its centre, 75 x 4 = 300 and 52.5 x 4 = 210, minus
  // half the view, 100 and 75, gives the origin 200, 135.
  EXPECT_EQ(Point(V().ViewX(), V().ViewY()), Point(200, 135));
  EXPECT_EQ(Box(V().SelectionMask()), Rect(5, 5, 24, 24));
  EXPECT_EQ(V().SelectionSnapshotCount(), 0);
}

TEST_F(SelectionTest, ZoomToSelectionNeedsTwoPixelsEachWay) {
  V().SetSelectionBase(iesbBitmap);
  // A single-column selection is too narrow, so the zoom stays at 100 % and the selection
  // survives.
  V().SetSelectionRect(10, 10, 11, 50, false);
  V().ZoomToSelection(true);
  EXPECT_DOUBLE_EQ(V().Zoom(), 100);
  EXPECT_TRUE(V().SelectionExists());
  V().SetSelectionRect(10, 10, 60, 60, false);
  // A 50 x 50 selection fits 200 x 150 at 400 % across and 300 % down, each axis zoomed on its
  // own; called with false, the selection is gone afterwards.
  V().ZoomToSelection(false);
  EXPECT_DOUBLE_EQ(V().ZoomX(), 400);
  EXPECT_DOUBLE_EQ(V().ZoomY(), 300);
  EXPECT_FALSE(V().SelectionExists());
}

TEST_F(SelectionTest, SelectingAnotherLayerKeepsTheSelectionOnTheImage) {
  V().SetSelectionBase(iesbBitmap);
  const Integer top = V().AddLayer();
  V().GetLayer(top)->PosX = 10;
  V().GetLayer(top)->PosY = 20;
  V().SetSelectionRect(30, 30, 40, 50, false);
  V().SelectLayer(0);
  // The selection was made while the layer at offset 10, 20 was current. On layer 0 it shifts by
  // that offset, from 30, 30 to 40, 50, and moving back restores it, with no snapshot taken.
  EXPECT_EQ(Box(V().SelectionMask()), Rect(40, 50, 49, 69));
  EXPECT_EQ(V().SelectionSnapshotCount(), 0);
  V().SelectLayer(top);
  EXPECT_EQ(Box(V().SelectionMask()), Rect(30, 30, 39, 49));
}

TEST(SelectionList, RectanglePolygons) {
  struct {
    std::vector<TPoint> Points;
    bool Rectangle;
  } cases[] = {
      {{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true},
      {{{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true},
      {{{0, 0}, {10, 0}, {12, 5}, {0, 5}}, false},
      {{{0, 0}, {10, 0}, {10, 0}, {0, 5}}, false},
      {{{0, 0}, {10, 0}, {10, 5}}, false},
      {{{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, false},
      {{}, false},
  };
  // A rectangle is four axis-aligned corners in either winding; a slanted side, a repeated corner,
  // three points, a closing duplicate of the first point or no points all fail.
  for (const auto& c : cases)
    EXPECT_EQ(IsRectanglePolygon(c.Points.data(), Integer(c.Points.size())), c.Rectangle) << c.Points.size();
}

TEST_F(SelectionTest, MarchingAntsRunOnTheTimer) {
  V().SetSelectionBase(iesbBitmap);
  V().SetSelectionRect(40, 30, 160, 120, false);
  Pump();
  SaveShown(f_, "selection_ants.png");
  // The border of the mask is dashed in black and white by (x + y + phase) mod 8.
  const Integer phase = V().MarchingAntsCounter();
  auto expected = [&](Integer x, Integer y, Integer p) { return (x + y + p) % 8 < 4 ? clBlack : clWhite; };
  // Row 30 is the top edge of the selection 40..159 by 30..119, so it carries the dash pattern.
  for (Integer x = 60; x < 70; ++x) EXPECT_EQ(Shown(f_, x, 60 > 0 ? 30 : 0), expected(x, 30, phase)) << x;
  EXPECT_EQ(Shown(f_, 100, 70), PatternColor(100, 70));
  // Three timer periods of 210 advance the ants counter by exactly 3.
  D().Advance(210 * 3);
  EXPECT_EQ(V().MarchingAntsCounter(), phase + 3);
  for (Integer x = 60; x < 70; ++x) EXPECT_EQ(Shown(f_, x, 30), expected(x, 30, phase + 3)) << x;
  // Without animation the ants stand still.
  V().SetSelectionOptions(TMXORVSelectionOptions{iesoSizeable});
  D().Advance(210 * 3);
  EXPECT_EQ(V().MarchingAntsCounter(), phase + 3);
}

TEST_F(SelectionTest, PolygonBeingDrawnIsOutlinedOpenWithDashes) {
  V().SetMouseInteract(MI{miSelectPolygon});
  std::vector<std::pair<Integer, Integer>> edges;
  // Records the polygon and edge index of each edge the view draws, to check which edges are
  // outlined.
  V().OnDrawPolygon = [&](TObject*, Integer polygon, Integer index, TCanvas*, Integer, Integer) {
    edges.emplace_back(polygon, index);
  };
  D().Click(W(), 20, 20);
  D().Click(W(), 180, 20);
  D().Click(W(), 180, 130);
  Pump();
  // Clearing before one timer tick keeps only the edges redrawn by that tick.
  edges.clear();
  D().Advance(210);
  Pump();
  SaveShown(f_, "selection_polygon_open.png");
  // Two edges, the polygon left open while it is drawn.
  EXPECT_EQ(edges, (std::vector<std::pair<Integer, Integer>>{{0, 1}, {0, 2}}));
  const Integer phase = V().SelectionList().Phase;
  // While the polygon is open, the dashes run from its first vertex, x - 20 plus phase, not by x +
  // y as on the mask outline.
  for (Integer x = 20; x < 36; ++x)
    EXPECT_EQ(Shown(f_, x, 20), (x - 20 + phase) % 8 < 4 ? clBlack : clWhite) << x;
  EXPECT_EQ(Shown(f_, 100, 75), PatternColor(100, 75));
  // Closed, the outline comes from the mask and runs along the third edge too.
  D().DoubleClick(W(), 20, 130);
  Pump();
  SaveShown(f_, "selection_polygon_closed.png");
  // Row 129 is the last mask row above the closing edge at 130; the dash phase there is not
  // checked, only that the pixel is black or white.
  const TColor c = Shown(f_, 100, 129);
  EXPECT_TRUE(c == clBlack || c == clWhite);
}

TEST_F(SelectionTest, MagicWandSelectsRegionsOfSimilarColour) {
  // Two red boxes on grey, one at (40, 30)-(79, 59), one at (120, 100)-(139, 109).
  TMXORVBitmap& image = *V().GetEngineBitmap();
  LoadSolid(image, 200, 150, TColor(0x808080));
  // FillRect bounds are inclusive: 40..79 by 30..59 is 40 x 30 pixels.
  image.FillRect(40, 30, 79, 59, double(clRed));
  image.FillRect(120, 100, 139, 109, double(clRed));
  V().Update();
  V().SetMouseInteract(MI{miSelectMagicWand});
  int changed = 0;
  V().OnSelectionChange = [&](TObject*) { ++changed; };
  struct {
    Integer Mode;
    TPoint At;
    bool Shift;
    TRect MaskBox;
    Integer Count;
  } cases[] = {
      {0, {50, 40}, false, Rect(40, 30, 79, 59), 40 * 30},
      {1, {125, 105}, false, Rect(120, 100, 139, 109), 20 * 10},
      {1, {50, 40}, true, Rect(40, 30, 139, 109), 40 * 30 + 20 * 10},
      {2, {50, 40}, false, Rect(40, 30, 139, 109), 40 * 30 + 20 * 10},
      // The outline goes round the outside only: the boxes are holes it encloses.
      {0, {5, 5}, false, Rect(0, 0, 199, 149), 200 * 150},
      {1, {5, 5}, false, Rect(0, 0, 199, 149), 200 * 150 - 40 * 30 - 20 * 10},
  };
  for (const auto& c : cases) {
    V().SetMagicWandMode(c.Mode);
    if (c.Shift) D().KeyDown(VK_SHIFT);
    D().Click(W(), c.At.X, c.At.Y);
    if (c.Shift) D().KeyUp(VK_SHIFT);
    EXPECT_TRUE(V().SelectionExists()) << c.Mode;
    EXPECT_EQ(Box(V().SelectionMask()), c.MaskBox) << c.Mode << " at " << c.At.X;
    EXPECT_EQ(CountSet(V().SelectionMask()), c.Count) << c.Mode << " at " << c.At.X;
  }
  // One change event per click, for all six cases.
  EXPECT_EQ(changed, 6);
  // Mode 0 keeps the outline as the point list.
  V().SetMagicWandMode(0);
  D().Click(W(), 50, 40);
  ASSERT_GT(V().SelectionPointCount(), 0);
  // The outline's bounds are exclusive, so the box 40..79 reports X2 = 80.
  EXPECT_EQ(V().SelectionList().X1, 40);
  EXPECT_EQ(V().SelectionList().X2, 80);
}

TEST_F(SelectionTest, LayersMoveAndResizeWithTheMouse) {
  const Integer top = V().AddLayer();
  TMXORVLayer& layer = *V().GetLayer(top);
  LoadSolid(*layer.Bitmap(), 40, 30, clRed);
  layer.PosX = 50;
  layer.PosY = 40;
  V().SelectLayer(0);
  V().Update();
  Pump();
  std::vector<std::pair<Integer, TMXORVLayerEvent>> events;
  V().OnLayerNotify = [&](TObject*, Integer l, TMXORVLayerEvent e) {
    // Only a change of event kind is recorded, so the many moving notifications of one drag
    // collapse into one entry.
    if (events.empty() || events.back().second != e) events.emplace_back(l, e);
  };
  V().SetMouseInteract(MI{miMoveLayers});
  // The drag starts inside the layer at 50, 40 and moves by +30, -5. The layer becomes current,
  // and its old place shows the pattern again.
  D().Drag(W(), 60, 50, 90, 45);
  EXPECT_EQ(V().CurrentLayerIndex(), top);
  EXPECT_EQ(Point(layer.PosX, layer.PosY), Point(80, 35));
  EXPECT_EQ((std::vector<std::pair<Integer, TMXORVLayerEvent>>{{top, ielSelected}, {top, ielMoving}, {top, ielMoved}}),
            events);
  Pump();
  EXPECT_EQ(Shown(f_, 85, 40), clRed);
  EXPECT_EQ(Shown(f_, 75, 40), PatternColor(75, 40));
  // The bottom-right grip sets the size from the corner.
  events.clear();
  V().SetMouseInteract(MI{miResizeLayers});
  // The layer spans 80..119 by 35..64, so its grip is at 120, 65. Moving it by +30, +30 grows the
  // layer from 40 x 30 to 70 x 60 without moving it.
  D().Drag(W(), 120, 65, 150, 95);
  EXPECT_EQ(Point(layer.GetWidth(), layer.GetHeight()), Point(70, 60));
  EXPECT_EQ(Point(layer.PosX, layer.PosY), Point(80, 35));
  EXPECT_EQ(events.back().second, ielResized);
}

TEST_F(SelectionTest, DelayedZoomFilterIsOffWhileTheButtonIsDown) {
  V().SetZoomFilter(rfLanczos3);
  V().SetDelayZoomFilter(true);
  V().SetMouseInteract(MI{miSelect});
  // While a selection drag is in progress the zoom filter is switched off; the mouse-up restores
  // the chosen filter.
  D().MouseDown(W(), 10, 10);
  EXPECT_EQ(V().ZoomFilter(), rfNone);
  D().MouseMove(W(), 40, 40);
  D().MouseUp(W(), 40, 40);
  EXPECT_EQ(V().ZoomFilter(), rfLanczos3);
  // Scrolling keeps the filter.
  V().SetMouseInteract(MI{miScroll});
  D().MouseDown(W(), 10, 10);
  EXPECT_EQ(V().ZoomFilter(), rfLanczos3);
  D().MouseUp(W(), 10, 10);
}

TEST_F(ViewTest, AGrownImageDropsTheSelectionAndItsOutline) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 100, 80);
  f.View->SetSelectionBase(iesbBitmap);
  f.View->SetSelectionRect(10, 10, 60, 50, false);
  Pump();
  ASSERT_TRUE(f.View->SelectionExists());
  // The larger picture drops the selection entirely: mask, point list and outline visibility are
  // all reset.
  LoadPattern(*f.View, 160, 120);
  Pump();
  EXPECT_FALSE(f.View->SelectionExists());
  EXPECT_EQ(f.View->SelectionPointCount(), 0);
  EXPECT_FALSE(f.View->SelectionList().Visible);
  EXPECT_TRUE(f.View->SelectionMask().IsEmpty());
  // Neither the outline nor its grips come back with the timer: the picture shows as it is.
  session_.Driver().Advance(210 * 2);
  Pump();
  int marked = 0;
  for (Integer y = 0; y < 120; ++y)
    for (Integer x = 0; x < 160; ++x) marked += Shown(f, 20 + x, 15 + y) != PatternColor(x, y);
  EXPECT_EQ(marked, 0);
}

TEST_F(SelectionTest, PolygonRubberBandSurvivesARepaint) {
  V().SetMouseInteract(MI{miSelectPolygon});
  D().MouseDown(W(), 20, 20);
  D().MouseMove(W(), 100, 20);
  Pump();
  // Row 20 from 20 to 100 holds the band, drawn inverted over the pattern.
  EXPECT_NE(Shown(f_, 60, 20), PatternColor(60, 20));  // the band, inverted
  // A repaint covers the band with the back buffer and draws it again, so the next move erases it.
  f_.Form->Repaint();
  EXPECT_NE(Shown(f_, 60, 20), PatternColor(60, 20));
  D().MouseMove(W(), 100, 100);
  Pump();
  // Moving to 100, 100 erases the old horizontal band exactly; 60, 60 lies on the new diagonal
  // band.
  for (Integer x = 21; x < 100; ++x) ASSERT_EQ(Shown(f_, x, 20), PatternColor(x, 20)) << x;
  EXPECT_NE(Shown(f_, 60, 60), PatternColor(60, 60));  // the band to the new point
  D().MouseUp(W(), 100, 100);
}
