// The player's life on the fake clock, driven through the view's transition glue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Clock.h"
#include "tests/engine/transitions/TransitionTestSupport.h"

namespace {
struct TRecorder {
  std::vector<Integer> Steps;
  Integer Stops = 0;
  void Attach(TMxOrvkCoretampilvcl& View) {
    View.SetOnTransitionStep([this](TObject*, Integer Step) { Steps.push_back(Step); });
    View.SetOnTransitionStop([this](TObject*) { ++Stops; });
  }
};

// The view shows the pattern, then a solid picture is loaded and played in with Effect.
TViewForm ChangeWithTransition(TransitionEffectCode Effect, Integer DurationMs, TRecorder& Recorder) {
  TViewForm f = BuildViewForm(80, 60);
  LoadPattern(*f.View, 80, 60);
  Recorder.Attach(*f.View);
  f.View->CaptureTransitionStart();
  LoadSolid(*f.View->GetEngineBitmap(), 80, 60, clBlue);
  f.View->PlayTransition(Effect, DurationMs);
  return f;
}
}  // namespace

TEST_F(TransitionTest, PlaysOnTheClockAndEndsOnTheNewPicture) {
  TRecorder r;
  TViewForm f = ChangeWithTransition(5, 100, r);
  TMXORVTransitionEffects& p = f.View->TransitionPlayer();
  ASSERT_TRUE(p.Running());
  EXPECT_EQ(f.View->RefreshLockCount(), 1);
  p.TimerStep();  // draws 0
  AdvanceFakeClock(25);
  p.TimerStep();  // draws 0, measures 256
  AdvanceFakeClock(25);
  p.TimerStep();  // draws 256, measures 512
  // A quarter wiped, on the view's canvas.
  EXPECT_EQ(f.View->GetCanvas()->Pixels(5, 30), TColor(clBlue));
  EXPECT_EQ(f.View->GetCanvas()->Pixels(60, 30), PatternColor(60, 30));
  EXPECT_EQ(f.View->RefreshLockCount(), 1);
  AdvanceFakeClock(50);
  p.TimerStep();  // draws 512, then the time is up
  EXPECT_EQ(r.Steps, (std::vector<Integer>{0, 0, 256, 512}));
  EXPECT_EQ(r.Stops, 1);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(p.Progress(), 1024);
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  EXPECT_EQ(p.FrameBitmap()->Width(), 1);
  // The view repaints from its back buffer now that it is unlocked.
  Pump();
  for (auto [x, y] : {std::pair{0, 0}, {79, 59}, {40, 30}}) EXPECT_EQ(Shown(f, x, y), TColor(clBlue));
  p.TimerStep();
  EXPECT_EQ(r.Steps.size(), 4u);
}

TEST_F(TransitionTest, TheTimerDrivesTheTransitionToItsEnd) {
  TRecorder r;
  TViewForm f = ChangeWithTransition(1, 300, r);
  session_.Driver().Advance(400);
  EXPECT_EQ(r.Stops, 1);
  ASSERT_GE(r.Steps.size(), 3u);
  EXPECT_EQ(r.Steps.front(), 0);
  for (std::size_t i = 1; i < r.Steps.size(); ++i) EXPECT_GE(r.Steps[i], r.Steps[i - 1]);
  EXPECT_LT(r.Steps.back(), 1024);
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  Pump();
  EXPECT_EQ(Shown(f, 40, 30), TColor(clBlue));
}

TEST_F(TransitionTest, ALateTickEndsAtFullProgressAndAOneMillisecondTransitionStopsAtOnce) {
  TRecorder r;
  TViewForm f = ChangeWithTransition(7, 0, r);  // a duration of 0 plays for 1 ms
  TMXORVTransitionEffects& p = f.View->TransitionPlayer();
  EXPECT_EQ(p.DurationMs(), 1);
  p.TimerStep();
  EXPECT_TRUE(p.Running());
  AdvanceFakeClock(5000);
  p.TimerStep();
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(p.Progress(), 1024);
  EXPECT_EQ(r.Steps, (std::vector<Integer>{0, 0}));
  EXPECT_EQ(r.Stops, 1);
}

TEST_F(TransitionTest, RestartWhileRunningKeepsOneLock) {
  TRecorder r;
  TViewForm f = ChangeWithTransition(25, 100, r);
  TMXORVTransitionEffects& p = f.View->TransitionPlayer();
  p.TimerStep();
  AdvanceFakeClock(50);
  p.TimerStep();
  EXPECT_EQ(p.Progress(), 512);
  p.Start(true);
  EXPECT_TRUE(p.Running());
  EXPECT_EQ(p.Progress(), 0);
  EXPECT_EQ(f.View->RefreshLockCount(), 1);
  AdvanceFakeClock(100);
  p.TimerStep();
  EXPECT_EQ(r.Steps.back(), 0);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  EXPECT_EQ(r.Stops, 1);
}

TEST_F(TransitionTest, ResizingTheViewStopsTheTransition) {
  TRecorder r;
  TViewForm f = ChangeWithTransition(9, 1000, r);
  TMXORVTransitionEffects& p = f.View->TransitionPlayer();
  p.TimerStep();
  f.View->SetBounds(0, 0, 70, 50);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(r.Stops, 1);
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  Pump();
  EXPECT_EQ(Shown(f, 35, 25), TColor(clBlue));
  // Clearing the image stops one as well.
  f.View->CaptureTransitionStart();
  f.View->PlayTransition(9, 1000);
  EXPECT_TRUE(p.Running());
  f.View->ClearImage();
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(r.Stops, 2);
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
}

TEST_F(TransitionTest, CodeZeroAndEmptyViewsStartNothing) {
  TRecorder r;
  TViewForm f = ChangeWithTransition(0, 100, r);
  TMXORVTransitionEffects& p = f.View->TransitionPlayer();
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  p.Stop();
  EXPECT_EQ(r.Stops, 0);
  // A view of no width keeps the player's old pictures and starts nothing.
  f.View->SetBounds(0, 0, 0, 60);
  const Integer before = p.FromBitmap()->Width();
  f.View->CaptureTransitionStart();
  f.View->PlayTransition(5, 100);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(p.FromBitmap()->Width(), before);
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  // A running transition whose code is then set to 0 still ends and unlocks the view.
  f.View->SetBounds(0, 0, 80, 60);
  f.View->CaptureTransitionStart();
  f.View->PlayTransition(5, 100);
  ASSERT_TRUE(p.Running());
  f.View->PlayTransition(0, 100);
  EXPECT_TRUE(p.Running());
  p.TimerStep();
  AdvanceFakeClock(100);
  p.TimerStep();
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(f.View->RefreshLockCount(), 0);
  EXPECT_EQ(r.Stops, 1);
}

TEST_F(TransitionTest, StartRefusesPicturesThatNoLongerFitTheFrame) {
  TMXORVTransitionEffects& p = Player(30, 20);
  p.SetEffectCode(1);
  p.FromBitmap()->SetHeight(10);
  p.Start(true);
  EXPECT_FALSE(p.Running());
  p.FromBitmap()->SetHeight(20);
  p.ToBitmap()->SetWidth(5);  // the row kernels would read past its rows
  p.Start(true);
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(form_.View->RefreshLockCount(), 0);
  p.SetSize(1, 1);
  p.Start(true);
  EXPECT_FALSE(p.Running());
}

TEST_F(TransitionTest, DestroyingARunningPlayerGivesBackTheLock) {
  TMXORVTransitionEffects& p = Player(30, 20);
  p.SetEffectCode(5);
  p.Start(true);
  ASSERT_TRUE(p.Running());
  EXPECT_EQ(form_.View->RefreshLockCount(), 1);
  player_.reset();
  EXPECT_EQ(form_.View->RefreshLockCount(), 0);
  // The view's own player goes with the view, also mid-transition.
  TRecorder r;
  TViewForm f = ChangeWithTransition(5, 100, r);
  f.View->TransitionPlayer().TimerStep();
  delete f.Form;
  session_.Driver().Advance(50);
  EXPECT_EQ(r.Stops, 0);
}
