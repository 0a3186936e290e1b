// The user resizing the window that holds the view while a transition plays.
#include <vector>

#include "engine/transitions/TransitionEffects.h"
#include "tests/engine/support/ViewTestSupport.h"

TEST_F(ViewTest, ResizingTheWindowDuringATransitionStopsItAndShowsTheNewPicture) {
  TViewForm f = BuildViewForm(120, 90);
  f.View->SetAlign(alClient);
  f.View->SetBackground(clGreen);
  LoadPattern(*f.View, 120, 90);
  Pump();
  std::vector<Integer> steps;
  int stops = 0;
  f.View->SetOnTransitionStep([&](TObject*, Integer Step) { steps.push_back(Step); });
  f.View->SetOnTransitionStop([&](TObject* Sender) {
    EXPECT_EQ(Sender, f.View);
    ++stops;
  });
  f.View->CaptureTransitionStart();
  LoadSolid(*f.View->GetEngineBitmap(), 120, 90, clBlue);
  f.View->PlayTransition(5, 1000);  // a wipe from the left
  TMXORVTransitionEffects& p = f.View->TransitionPlayer();
  auto& d = session_.Driver();
  d.Advance(300);
  Pump();
  ASSERT_TRUE(p.Running());
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(f.View->RefreshLockCount(), 1);
  // Part way, on the screen: the left shows the new picture, the right still the old one.
  EXPECT_EQ(Shown(f, 2, 45), TColor(clBlue));
  EXPECT_EQ(Shown(f, 115, 45), PatternColor(115, 45));

  struct {
    int Width, Height;
  } sizes[] = {{160, 110}, {60, 40}};
  for (const auto& s : sizes) {
    if (!p.Running()) {
      f.View->CaptureTransitionStart();
      f.View->PlayTransition(5, 1000);
      d.Advance(300);
      ASSERT_TRUE(p.Running());
    }
    const int stopsBefore = stops;
    d.Resize(f.Form->Handle(), s.Width, s.Height);
    EXPECT_FALSE(p.Running()) << s.Width;
    EXPECT_EQ(stops, stopsBefore + 1) << s.Width;
    EXPECT_EQ(f.View->RefreshLockCount(), 0) << s.Width;
    // The whole new client area shows the final look: the picture where it lies, the background around it.
    Pump();
    const std::size_t stepsAfterStop = steps.size();
    const int w = f.View->ClientWidth(), h = f.View->ClientHeight();
    for (int y = 0; y < h; y += 3) {
      for (int x = 0; x < w; x += 3) {
        const TPoint b = Point(f.View->ClientToBitmapX(x), f.View->ClientToBitmapY(y));
        const bool inside = b.X >= 0 && b.X < 120 && b.Y >= 0 && b.Y < 90 &&
                            x >= f.View->OffsetX() && x < f.View->OffsetX() + f.View->DisplayedWidth() &&
                            y >= f.View->OffsetY() && y < f.View->OffsetY() + f.View->DisplayedHeight();
        ASSERT_EQ(Shown(f, x, y), inside ? TColor(clBlue) : TColor(clGreen)) << s.Width << ": " << x << "," << y;
      }
    }
    // The timer is gone: time passing draws no more steps and the view stays as it is.
    d.Advance(2000);
    EXPECT_EQ(steps.size(), stepsAfterStop);
    EXPECT_EQ(stops, stopsBefore + 1);
    EXPECT_EQ(Shown(f, w / 2, h / 2), TColor(clBlue));
  }
}
