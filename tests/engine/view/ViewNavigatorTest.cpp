// A second view linked as navigator: its rectangle follows the part the main view shows, and
// moving the rectangle scrolls the main view.
#include "tests/engine/support/ViewTestSupport.h"

namespace {
// A 200 x 150 main view showing a 400 x 300 picture at 100 %, without scroll bars, and beside it
// a 100 x 75 navigator.
class NavigatorTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    form_ = NewForm<TForm>(Application);
    form_->SetBorderStyle(fbsNone);
    form_->SetBounds(0, 0, 300, 150);
    main_ = AddView(0, 0, 200, 150);
    main_->SetScrollBars(ssNone);
    navigator_ = AddView(200, 0, 100, 75);
    navigator_->SetScrollBars(ssNone);
    form_->Show();
    LoadPattern(*main_, 400, 300);
    Pump();
  }
  TMxOrvkCoretampilvcl* AddView(int x, int y, int w, int h) {
    auto* v = new TMxOrvkCoretampilvcl(form_);
    v->SetParent(form_);
    v->SetBorderStyle(bsNone);
    v->SetBounds(x, y, w, h);
    return v;
  }
  // The navigator's rectangle as bitmap pixels, right and bottom exclusive.
  TRect Box() {
    return Rect(navigator_->SelectionLeft(), navigator_->SelectionTop(), navigator_->SelectionRight() + 1,
                navigator_->SelectionBottom() + 1);
  }
  TForm* form_ = nullptr;
  TMxOrvkCoretampilvcl* main_ = nullptr;
  TMxOrvkCoretampilvcl* navigator_ = nullptr;
};
}  // namespace

TEST_F(NavigatorTest, TheRectangleFollowsScrollingAndZooming) {
  main_->LinkNavigatorView(navigator_);
  Pump();
  // The navigator shows the main view's picture whole, fitted: 400 x 300 in 100 x 75.
  EXPECT_EQ(navigator_->GetEngineBitmap(), main_->GetEngineBitmap());
  EXPECT_DOUBLE_EQ(navigator_->Zoom(), 25);
  EXPECT_EQ(Box(), Rect(0, 0, 200, 150));
  main_->SetViewOrigin(120, 90);
  EXPECT_EQ(Box(), Rect(120, 90, 320, 240));
  main_->SetZoomPercent(200);
  // At 200 % the view shows 100 x 75 bitmap pixels, starting at half its origin.
  EXPECT_EQ(Box().Width(), 100);
  EXPECT_EQ(Box().Height(), 75);
  EXPECT_EQ(Box().Left, main_->ViewX() / 2);
  EXPECT_EQ(Box().Top, main_->ViewY() / 2);
  // Unlinked, the navigator gets a picture of its own and hears nothing more.
  main_->LinkNavigatorView(nullptr);
  EXPECT_EQ(main_->NavigatorView(), nullptr);
  EXPECT_NE(navigator_->GetEngineBitmap(), main_->GetEngineBitmap());
  EXPECT_EQ(navigator_->OnSelectionChanging, nullptr);
  const std::vector<TPoint> points(navigator_->SelectionPoints(),
                                   navigator_->SelectionPoints() + navigator_->SelectionPointCount());
  main_->SetViewOrigin(0, 0);
  EXPECT_EQ(std::vector<TPoint>(navigator_->SelectionPoints(),
                                navigator_->SelectionPoints() + navigator_->SelectionPointCount()),
            points);
}

TEST_F(NavigatorTest, MovingTheRectangleScrollsTheMainView) {
  main_->SetZoomPercentX(200);
  main_->LinkNavigatorView(navigator_);
  Pump();
  // Dragging beside the rectangle puts it under the cursor at its fixed size (the part the main
  // view shows); the main view scrolls to it at its own zoom on each axis.
  session_.Driver().Drag(form_->Handle(), 270, 30, 272, 31);
  EXPECT_EQ(Box(), Rect(288 - 50, 124 - 75, 288 + 50, 124 + 75));
  EXPECT_EQ(Point(main_->ViewX(), main_->ViewY()), Point(2 * 238, 49));
  main_->SetViewOrigin(100, 0);
  // The mouse: drag the rectangle (shown at 25 %) 10 client pixels right and 6 down, 40 and 24
  // bitmap pixels.
  const TRect before = Box();
  ASSERT_EQ(before, Rect(50, 0, 150, 150));
  session_.Driver().Drag(form_->Handle(), 220, 10, 230, 16);
  Pump();
  EXPECT_EQ(Box().Left, before.Left + 40);
  EXPECT_EQ(Box().Top, before.Top + 24);
  EXPECT_EQ(Point(main_->ViewX(), main_->ViewY()), Point(2 * Box().Left, Box().Top));
}

TEST_F(NavigatorTest, ADestroyedNavigatorIsForgotten) {
  main_->LinkNavigatorView(navigator_);
  delete navigator_;
  navigator_ = nullptr;
  EXPECT_EQ(main_->NavigatorView(), nullptr);
  main_->SetViewOrigin(50, 50);
  main_->Update();
  Pump();
  EXPECT_EQ(main_->ViewX(), 50);
}

TEST_F(NavigatorTest, ANavigatorGoingAwayInTheLayoutIsLeftAlone) {
  // Aligned, the navigator's going resizes the main view while the navigator is half gone.
  navigator_->SetAlign(alRight);
  main_->SetAlign(alClient);
  main_->LinkNavigatorView(navigator_);
  Pump();
  const Integer before = main_->ClientWidth();
  delete navigator_;
  navigator_ = nullptr;
  EXPECT_GT(main_->ClientWidth(), before);
  EXPECT_EQ(main_->NavigatorView(), nullptr);
  main_->Update();
  Pump();
}

TEST_F(NavigatorTest, TheNavigatorNeverKeepsAPictureTheMainViewLetGo) {
  main_->LinkNavigatorView(navigator_);
  // A layer added and removed: the navigator follows the current image each time.
  const Integer layer = main_->AddLayer();
  EXPECT_EQ(navigator_->GetEngineBitmap(), main_->GetEngineBitmap());
  main_->RemoveLayer(layer);
  EXPECT_EQ(navigator_->GetEngineBitmap(), main_->GetEngineBitmap());
  Pump();
  // The main view goes first: the navigator keeps a picture of its own and still paints.
  delete main_;
  main_ = nullptr;
  EXPECT_TRUE(navigator_->GetEngineBitmap() != nullptr);
  navigator_->Repaint();
  EXPECT_EQ(navigator_->OnSelectionChanging, nullptr);
}
