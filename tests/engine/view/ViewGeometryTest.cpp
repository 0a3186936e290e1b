// The view's arithmetic: zoom steps, fitting, origin limits, the wheel and the coordinate maps.
#include "tests/engine/support/ViewTestSupport.h"

// Each wheel notch proposes a new zoom rounded to a whole percent. The expected values match a
// factor of 1.08 per notch in and 0.92 per notch out. For example, 108 × 1.08 = 116.64 gives 117,
// 100 × 0.92 gives 92, and 9 × 0.92 = 8.28 gives 8, so small zooms keep shrinking by whole steps.
TEST_F(ViewTest, WheelStepsRoundToWholePercentAndNeverFallBelowOne) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 100, 100);
  std::vector<double> proposed;
  // The handler receives the proposal by reference. The recorded list must equal the zooms that
  // followed, so the handler sees the already rounded value, not the raw product.
  f.View->OnZoomIn = [&](TObject*, double& z) { proposed.push_back(z); };
  // Every notch lands at the middle of the 200 x 150 form. A negative delta zooms in and a
  // positive one zooms out.
  auto wheel = [&](int delta) { session_.Driver().Wheel(f.Form->Handle(), 100, 75, delta); };
  wheel(-120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 108);
  wheel(-120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 117);
  wheel(-120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 126);
  EXPECT_EQ(proposed, (std::vector<double>{108, 117, 126}));
  // Zooming out is measured from a known 100 % rather than from 126.
  f.View->SetZoomPercent(100);
  wheel(120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 92);
  f.View->SetZoomPercent(10);
  wheel(120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 9);
  wheel(120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 8);
  // The handler may change the proposal.
  f.View->OnZoomOut = [](TObject*, double& z) { z = 50; };
  // Starting from 8 %, the out handler's 50 is applied as given, even though it is larger than the
  // current zoom.
  wheel(120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 50);
  // Turning auto fit on leaves the zoom at 50 here, and the next notch is then ignored too.
  f.View->SetAutoFit(true);
  wheel(120);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 50);
}

// Zero, negative and already current zooms must not raise OnViewChange. The first real change, to
// 150, reports code 1.
TEST_F(ViewTest, ZoomSettersIgnoreNonPositiveAndUnchangedValues) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 100, 100);
  std::vector<int> changes;
  f.View->OnViewChange = [&](TObject*, Integer c) { changes.push_back(c); };
  f.View->SetZoomPercent(0);
  f.View->SetZoomPercent(-5);
  f.View->SetZoomPercent(100);
  EXPECT_TRUE(changes.empty());
  f.View->SetZoomPercent(150);
  EXPECT_EQ(changes.back(), 1);
  // The per-axis setter moves only the horizontal factor, so ZoomY keeps the 150 set before.
  f.View->SetZoomPercentX(300);
  EXPECT_DOUBLE_EQ(f.View->ZoomX(), 300);
  EXPECT_DOUBLE_EQ(f.View->ZoomY(), 150);
}

TEST_F(ViewTest, MaximumOriginsLetTheLastPixelShowWhole) {
  // Both bars take 16 pixels: the client is 500 x 400.
  TViewForm f = BuildViewForm(516, 416);
  LoadPattern(*f.View, 1000, 800);
  Pump();
  ASSERT_EQ(f.View->ViewWidth(), 500);
  ASSERT_EQ(f.View->ViewHeight(), 400);
  Integer mx, my;
  f.View->GetMaxViewOrigin(mx, my);
  // The limit is one more than the plain difference: 1000 − 500 + 1 = 501 and 800 − 400 + 1 = 401.
  EXPECT_EQ(Point(mx, my), Point(501, 401));
  EXPECT_TRUE(f.View->CanScroll());
  // Out-of-range origins are clamped to the limits rather than rejected: 10000 becomes 501 and −4
  // becomes 0.
  f.View->SetViewOrigin(10000, -4);
  EXPECT_EQ(Point(f.View->ViewX(), f.View->ViewY()), Point(501, 0));

  // Without bars the client is the whole 500 x 400 form. Here a 505-wide picture gives a
  // horizontal limit of 5, and an equal height gives 0.
  TViewForm g = BuildViewForm(500, 400);
  g.View->SetScrollBars(ssNone);
  LoadPattern(*g.View, 505, 400);
  g.View->GetMaxViewOrigin(mx, my);
  EXPECT_EQ(Point(mx, my), Point(5, 0));
  // A picture smaller than the client leaves nothing to scroll, so both limits are 0.
  LoadPattern(*g.View, 300, 200);
  g.View->GetMaxViewOrigin(mx, my);
  EXPECT_EQ(Point(mx, my), Point(0, 0));
  EXPECT_FALSE(g.View->CanScroll());
}

TEST_F(ViewTest, FitZoomsFollowBorderAndStyleMargins) {
  TViewForm f = BuildViewForm(500, 400);
  LoadPattern(*f.View, 2000, 1000);
  // 2000 x 1000 in 500 x 400 fits at min(500 / 2000, 400 / 1000) = 25 %. The width governs in
  // every later case too, which is why each expectation divides by 2000 / 100 = 20.
  f.View->FitToClient();
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 25);
  // The expectations reserve 2 pixels per side for a single border with Ctl3D on, and 1 with it
  // off. They reserve 9 for a soft shadow and 5 for a crop shadow.
  f.View->SetBorderStyle(bsSingle);
  EXPECT_DOUBLE_EQ(f.View->GetFitZoom(), (500 - 2 * 2) / 20.0);
  f.View->SetCtl3D(false);
  EXPECT_DOUBLE_EQ(f.View->GetFitZoom(), (500 - 2 * 1) / 20.0);
  f.View->SetBackgroundStyle(iebsSoftShadow);
  EXPECT_DOUBLE_EQ(f.View->GetFitZoom(), (500 - 2 * 9) / 20.0);
  f.View->SetBackgroundStyle(iebsCropShadow);
  EXPECT_DOUBLE_EQ(f.View->GetFitZoom(), (500 - 2 * 5) / 20.0);
}

TEST_F(ViewTest, AutomaticZoomShrinksStretchesAndFits) {
  TViewForm f = BuildViewForm(400, 300);
  f.View->SetAutoShrink(true);
  LoadPattern(*f.View, 200, 100);
  // Auto shrink never enlarges: a 200 x 100 picture in the 400 x 300 form stays at 100 %.
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 100);
  LoadPattern(*f.View, 800, 300);
  // 800 x 300 needs min(400 / 800, 300 / 300) = 0.5, so 50 %.
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 50);
  f.View->SetAutoShrink(false);
  f.View->SetAutoStretch(true);
  LoadPattern(*f.View, 200, 100);
  // Auto stretch enlarges to min(400 / 200, 300 / 100) = 2, so 200 %.
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 200);
  f.View->SetAutoStretch(false);
  f.View->SetAutoFit(true);
  LoadPattern(*f.View, 100, 30);
  // Auto fit works in both directions: 100 x 30 gives min(4, 10) = 4, so 400 %.
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 400);
  LoadPattern(*f.View, 80000, 10);
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 1);  // 0.5 % becomes 1 %
  // With a zero first argument the computed zoom is 100.
  EXPECT_DOUBLE_EQ(f.View->ComputeAutoZoom(0, 5, 5, 5, true, true), 100);
}

TEST_F(ViewTest, CoordinateMapsThroughTheZoomTables) {
  TViewForm f = BuildViewForm(200, 150);
  LoadPattern(*f.View, 400, 300);
  f.View->SetZoomPercent(200);
  f.View->SetViewOrigin(101, 0);
  Pump();
  // At 200 % displayed x 101 lies in column 50, whose first displayed pixel (100) is drawn at
  // the left edge.
  EXPECT_EQ(f.View->MapColumnThroughZoom(101), 100);
  EXPECT_EQ(f.View->FirstVisibleColumn(), 50);
  // At 200 % every bitmap column spans two client pixels. Client x 0 and 1 both fall in column 50
  // and x 2 starts column 51, and the vertical map works the same way with origin 0: 7 / 2 = 3 and
  // 3 × 2 = 6.
  EXPECT_EQ(f.View->ClientToBitmapX(0), 50);
  EXPECT_EQ(f.View->ClientToBitmapX(1), 50);
  EXPECT_EQ(f.View->ClientToBitmapX(2), 51);
  EXPECT_EQ(f.View->BitmapToClientX(51), 2);
  EXPECT_EQ(f.View->ClientToBitmapY(7), 3);
  EXPECT_EQ(f.View->BitmapToClientY(3), 6);
  EXPECT_EQ(Shown(f, 2, 7), PatternColor(51, 3));
  // At a fractional zoom the round trip lands on the column's first pixel.
  f.View->SetZoomPercent(37);
  Pump();
  // 400 × 0.37 = 148 displayed pixels, centred in the 200-pixel client, gives (200 − 148) / 2 =
  // 26. The loop covers exactly those 148 displayed columns.
  ASSERT_EQ(f.View->OffsetX(), 26);
  for (int x = 26; x < 26 + 148; ++x) {
    Integer c = f.View->ClientToBitmapX(x);
    EXPECT_LE(f.View->BitmapToClientX(c), x);
    ASSERT_EQ(Shown(f, x, 60), PatternColor(c, f.View->ClientToBitmapY(60))) << x;
  }
}

TEST_F(ViewTest, KeepsTheCentreWhileZooming) {
  TViewForm f = BuildViewForm(216, 216);  // client 200 x 200 with both bars
  LoadPattern(*f.View, 1000, 1000);
  f.View->SetViewOrigin(400, 300);
  // At 100 % with origin 400, 300, client point 100, 100 is bitmap 500, 400.
  Integer bx = f.View->ClientToBitmapX(100), by = f.View->ClientToBitmapY(100);
  f.View->SetZoomPercent(200);
  EXPECT_NEAR(f.View->ClientToBitmapX(100), bx, 1);
  EXPECT_NEAR(f.View->ClientToBitmapY(100), by, 1);
  // At 200 % bitmap x 500 is displayed at 1000. Putting it at client 100 needs an origin of 1000 −
  // 100 = 900.
  EXPECT_EQ(f.View->ViewX(), 2 * 500 - 100);
}

TEST_F(ViewTest, ShowBitmapRectFitsTheRectangleToTheView) {
  TViewForm f = BuildViewForm(216, 116);  // client 200 x 100
  LoadPattern(*f.View, 1000, 1000);
  // The 200 x 200 rectangle is widened to the client's 2:1 shape around its centre x 200. That
  // gives a 400-wide span from 0 to 400 while its height stays 100 to 300.
  EXPECT_EQ(f.View->FitBitmapRectToView(Rect(100, 100, 300, 300)), Rect(0, 100, 400, 300));
  f.View->ShowBitmapRect(Rect(100, 100, 300, 300));
  // Showing the widened 400-pixel span in 200 client pixels needs 50 %. The refresh lock count
  // must come back to 0 once the call ends.
  EXPECT_DOUBLE_EQ(f.View->Zoom(), 50);
  EXPECT_EQ(f.View->ClientToBitmapX(0), 0);
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
}

TEST(ViewModule, PresentPathByScreenDepthAndSession) {
  // Depths 32 and 24 give 0, 16 gives 1 and 8 gives 2. With the second argument true, both 8 and
  // 16 give 0.
  EXPECT_EQ(TMxOrvkCoretampilvcl::ChoosePresentPath(32, false), 0);
  EXPECT_EQ(TMxOrvkCoretampilvcl::ChoosePresentPath(24, false), 0);
  EXPECT_EQ(TMxOrvkCoretampilvcl::ChoosePresentPath(16, false), 1);
  EXPECT_EQ(TMxOrvkCoretampilvcl::ChoosePresentPath(8, false), 2);
  EXPECT_EQ(TMxOrvkCoretampilvcl::ChoosePresentPath(8, true), 0);
  EXPECT_EQ(TMxOrvkCoretampilvcl::ChoosePresentPath(16, true), 0);
}
