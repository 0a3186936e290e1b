// The slider's behaviour: the position rules and the areas a change
// repaints, the orientation swap, ranges of one value, of 2^32 values and
// tracks narrower than the thumb, the step buttons and their repeat, rating
// mode, hovering and leaving, the label's format and the drag hint window.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackHintWindow.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// A slider that notes the area each paint is asked for, and can be put in the csDesigning state.
class TProbeTrackBar : public TVorTrackBar {
 public:
  using TVorTrackBar::TVorTrackBar;
  std::vector<TRect> Painted;
  void Designing() {
    TComponentState state = ComponentState();
    state.Include(csDesigning);
    SetComponentState(state);
  }

 protected:
  void Paint() override {
    TRect box;
    GetClipBox(Canvas(), box);
    Painted.push_back(box);
    TVorTrackBar::Paint();
  }
};

struct TSliderForm {
  TForm* Form;
  TProbeTrackBar* Slider;
  HWND Handle() const { return Form->Handle(); }
  // Form client coordinates of a point of the slider.
  TPoint At(int x, int y) const { return Point(x + Slider->Left(), y + Slider->Top()); }
};

// A grey 300 x 120 form with a 200 x 50 slider at (10, 10): 0 .. 20 at 8.
TSliderForm Build(int width = 200, int height = 50) {
  TSliderForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, 300, 120);
  f.Form->SetColor(0x808080);
  f.Slider = new TProbeTrackBar(f.Form);
  f.Slider->SetParent(f.Form);
  f.Slider->SetBounds(10, 10, width, height);
  f.Slider->SetMax(20);
  f.Slider->SetPosition(8);
  f.Form->Show();
  return f;
}

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}
}  // namespace

TEST(TrackBar, PositionRules) {
  struct TCase {
    const char* Name;
    int Min, Max, From, Request;
    int Expected;
    int Changes;
  };
  const TCase cases[] = {
      {"inside", 0, 20, 8, 12, 12, 1},
      {"the same value", 0, 20, 8, 8, 8, 0},
      {"below Min", 0, 20, 8, -5, 0, 1},
      {"above Max", 0, 20, 8, 99, 20, 1},
      // The request is compared before clamping: nothing moves, OnChange still comes.
      {"beyond Max while at Max", 0, 20, 20, 25, 20, 1},
      {"beyond Min while at Min", 0, 20, 0, -1, 0, 1},
      // Min above Max is stored; every request then ends at Max.
      {"Min above Max", 30, 20, 20, 25, 20, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    TSliderForm f = Build();
    TProbeTrackBar* t = f.Slider;
    t->SetPosition(c.From);
    t->SetMin(c.Min);
    t->SetMax(c.Max);
    ASSERT_EQ(t->Position(), c.From);
    int changes = 0;
    t->OnChange = [&](TObject*) { ++changes; };
    t->SetPosition(c.Request);
    EXPECT_EQ(t->Position(), c.Expected);
    EXPECT_EQ(changes, c.Changes);
    EXPECT_EQ(t->Min(), c.Min) << "stored as given";
  }
  THeadlessSession s;
  TSliderForm f = Build();
  int changes = 0;
  f.Slider->OnChange = [&](TObject*) { ++changes; };
  f.Slider->SetMax(5);
  EXPECT_EQ(f.Slider->Position(), 5) << "a Max below the position takes it along";
  f.Slider->SetMin(7);
  EXPECT_EQ(f.Slider->Position(), 5) << "then clamped to Min and back to Max";
  EXPECT_EQ(changes, 2);
}

TEST(TrackBar, ChangesRepaintOnlyWhatMoved) {
  THeadlessSession s;
  TSliderForm f = Build(203, 52);
  TProbeTrackBar* t = f.Slider;
  t->SetMin(10);
  t->SetMax(100);
  t->SetPosition(85);
  t->TrackLabel()->SetVisible(true);
  t->TrackLabel()->SetFormat("%d");
  t->TrackLabel()->SetSpacing(10);
  t->TickMark()->SetShowImageAtSteps(5);
  s.Driver().Pump();
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    TRect Expected;
  };
  // Thumbs at 85 (158, 31) - (168, 46) and 86 (160, 31) - (170, 46), each
  // grown by a pixel; the label "86" (95, 13) - (112, 36) widened by 5.
  const TCase cases[] = {
      {"thumbs and label", [] {}, Rect(90, 13, 171, 47)},
      {"and the bar with a completed stretch", [&] { t->Slider()->SetColorCompleted(clRed); }, Rect(3, 13, 200, 47)},
      // The columns run over the track, (3, 37) - (200, 49).
      {"and the tick columns under the thumbs", [&] { t->TickMark()->SetShowImageAtThumbOnly(true); },
       Rect(90, 13, 171, 49)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    t->SetPosition(85);
    c.Setup();
    s.Driver().Pump();
    t->Painted.clear();
    t->SetPosition(86);
    s.Driver().Pump();
    ASSERT_EQ(t->Painted.size(), 1u);
    const TRect r = t->Painted[0];
    EXPECT_TRUE(SameRect(r, c.Expected)) << r.Left << "," << r.Top << " - " << r.Right << "," << r.Bottom;
    t->Slider()->SetColorCompleted(clNone);
    t->TickMark()->SetShowImageAtThumbOnly(false);
  }
}

TEST(TrackBar, AtDesignTimeAChangeRepaintsAllAndTellsNobody) {
  THeadlessSession s;
  TSliderForm f = Build();
  int changes = 0;
  f.Slider->OnChange = [&](TObject*) { ++changes; };
  f.Slider->Designing();
  s.Driver().Pump();
  f.Slider->Painted.clear();
  f.Slider->SetPosition(3);
  s.Driver().Pump();
  EXPECT_EQ(f.Slider->Position(), 3);
  EXPECT_EQ(changes, 0);
  ASSERT_EQ(f.Slider->Painted.size(), 1u);
  EXPECT_TRUE(SameRect(f.Slider->Painted[0], Rect(0, 0, 200, 50)));
}

TEST(TrackBar, TurningUprightSwapsTheSize) {
  THeadlessSession s;
  TSliderForm f = Build();
  f.Slider->SetOrientation(trVertical);
  EXPECT_EQ(f.Slider->Width(), 50);
  EXPECT_EQ(f.Slider->Height(), 200);
  // Upright, Min sits at the bottom.
  const TRect thumb = f.Slider->GetThumbRect();
  f.Slider->SetPosition(0);
  EXPECT_GT(f.Slider->GetThumbRect().Top, thumb.Top);

  // Built upright, as form data gives it: the stored bounds stay; End goes to Min and Home to Max.
  auto* upright = new TVorTrackBar(f.Form);
  upright->SetParent(f.Form);
  upright->BeginLoading();
  upright->SetBounds(240, 0, 40, 110);
  upright->SetOrientation(trVertical);
  upright->SetMax(20);
  upright->Loaded();
  EXPECT_EQ(upright->Width(), 40);
  upright->SetFocus();
  s.Driver().Key(VK_HOME);
  EXPECT_EQ(upright->Position(), 20);
  s.Driver().Key(VK_END);
  EXPECT_EQ(upright->Position(), 0);
  s.Driver().Wheel(f.Handle(), 250, 30, -120);
  EXPECT_EQ(upright->Position(), 0) << "towards the user moves an upright slider down";
  s.Driver().Wheel(f.Handle(), 250, 30, 120);
  EXPECT_EQ(upright->Position(), 1);
}

// Ruled: Max = Min puts the thumb at the track's start with one tick, and
// paging and dragging keep the position (no division by zero).
TEST(TrackBar, ARangeOfOneValue) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  t->SetMax(0);
  int changes = 0, ticks = 0;
  t->OnChange = [&](TObject*) { ++changes; };
  t->OnDrawTick = [&](TObject*, TCanvas*, TPoint, int position, TTickMark, int&, TColor&, TColor&, std::string&,
                      bool&) {
    EXPECT_EQ(position, 0);
    ++ticks;
  };
  s.Driver().Pump();
  EXPECT_EQ(ticks, 1);
  const TRect thumb = t->GetThumbRect();
  EXPECT_EQ(thumb.Left, t->GetTrackRect().Left);
  const TPoint track = f.At(150, 16);
  s.Driver().MouseDown(f.Handle(), track.X, track.Y);
  s.Driver().Advance(600);
  s.Driver().MouseUp(f.Handle(), track.X, track.Y);
  const TPoint grab = f.At(thumb.Left + 5, thumb.Top + 3);
  s.Driver().Drag(f.Handle(), grab.X, grab.Y, grab.X + 100, grab.Y);
  EXPECT_EQ(t->Position(), 0);
  EXPECT_EQ(changes, 0);
}

// Ruled: a track no wider than half the thumb gives the drag no fraction; the position stays.
TEST(TrackBar, DraggingOnATrackNarrowerThanHalfTheThumb) {
  THeadlessSession s;
  TSliderForm f = Build(11, 50);
  TProbeTrackBar* t = f.Slider;
  ASSERT_EQ(t->GetTrackRect().Width(), 5);
  int changes = 0;
  t->OnChange = [&](TObject*) { ++changes; };
  const TRect thumb = t->GetThumbRect();
  const TPoint grab = f.At(thumb.Left + 1, thumb.Top + 3);
  s.Driver().Drag(f.Handle(), grab.X, grab.Y, grab.X + 30, grab.Y);
  EXPECT_EQ(t->Position(), 8);
  EXPECT_EQ(changes, 0);
}

// Ruled: Max - Min and the thumb's travel are worked in 64 bits.
TEST(TrackBar, TheWholeIntegerRange) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  t->SetMin(INT_MIN);
  t->SetMax(INT_MAX);
  t->SetPosition(0);
  const TRect track = t->GetTrackRect();
  // (194 - 10) x 2^31 div (2^32 - 1) = 92.
  EXPECT_EQ(t->GetThumbRect().Left, track.Left + 92);
  t->SetPosition(INT_MAX);
  EXPECT_EQ(t->GetThumbRect().Left, track.Right - 10);
  t->SetFocus();
  s.Driver().Key(VK_PRIOR);
  EXPECT_EQ(t->Position(), INT_MAX) << "a page past the end stays at the end";
  s.Driver().Key(VK_HOME);
  EXPECT_EQ(t->Position(), INT_MIN);
  s.Driver().Key(VK_NEXT);
  EXPECT_EQ(t->Position(), INT_MIN);
  const TRect thumb = t->GetThumbRect();
  const TPoint grab = f.At(thumb.Left + 5, thumb.Top + 3);
  s.Driver().Drag(f.Handle(), grab.X, grab.Y, grab.X + 400, grab.Y);
  EXPECT_EQ(t->Position(), INT_MAX);
}

// Ruled: a range wider than the track shows per pixel the first value landing
// there that passes the step filter; shorter ranges call OnDrawTick per value.
TEST(TrackBar, TicksOfRangesWiderThanTheTrack) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  std::vector<std::pair<int, int>> seen;  // (x, value) of ticks below
  t->OnDrawTick = [&](TObject*, TCanvas*, TPoint at, int position, TTickMark side, int&, TColor&, TColor&,
                      std::string&, bool&) {
    if (side == tmBottomRight) seen.emplace_back(at.X, position);
  };
  t->TickMark()->SetShowImageAtSteps(5);
  s.Driver().Pump();
  EXPECT_EQ(seen.size(), 21u) << "0 .. 20: every value";

  struct TCase {
    int Min, Max, Steps;
  };
  for (const TCase c : {TCase{0, INT_MAX, 5}, TCase{INT_MIN, INT_MAX, 1}, TCase{-1000, 1000, 7}}) {
    SCOPED_TRACE(std::to_string(c.Min) + " .. " + std::to_string(c.Max));
    t->SetMin(c.Min);
    t->SetMax(c.Max);
    t->TickMark()->SetShowImageAtSteps(c.Steps);
    seen.clear();
    t->Invalidate();
    s.Driver().Pump();
    const TRect band = t->GetBottomTickRect();
    const int pixels = band.Width() + 1;
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(int(seen.size()), pixels);
    const double p = double(t->GetTrackRect().Width() - 10) / (double(c.Max) - c.Min);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const auto [x, v] = seen[i];
      if (i > 0) {
        EXPECT_GT(x, seen[i - 1].first) << "one value a pixel";
      }
      EXPECT_EQ(v % c.Steps, 0) << v;
      EXPECT_EQ(x, band.Left + int(std::trunc((double(v) - c.Min) * p))) << v;
      // No smaller value passing the filter lands on that pixel.
      const long long earlier = (long long)v - c.Steps;
      if (earlier >= c.Min) {
        EXPECT_LT(band.Left + int(std::trunc((double(earlier) - c.Min) * p)), x) << v;
      }
    }
  }
}

// Ruled: a value below 0 takes the list's first image, as one past its end does.
TEST(TrackBar, TickImagesOfNegativeValues) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  auto* images = new TImageList(f.Form);
  images->SetWidth(3);
  images->SetHeight(3);
  for (TColor c : {clRed, clLime}) {
    TBitmap b(3, 3, pf24bit);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(Rect(0, 0, 3, 3));
    images->Add(&b, nullptr);
  }
  t->SetTickImages(images);
  t->SetMin(-2);
  t->SetMax(2);
  s.Driver().Pump();
  auto shot = ControlPicture(s.Backend(), t);
  const TRect band = t->GetBottomTickRect();
  const double p = double(t->GetTrackRect().Width() - 10) / 4;
  const TColor expected[] = {clRed, clRed, clRed, clLime, clRed};  // values -2 .. 2
  for (int i = 0; i < 5; ++i) {
    const int x = band.Left + int(i * p);
    EXPECT_EQ(PixelColor(*shot, x, band.Top + 1), expected[i]) << "value " << i - 2;
  }
  delete images;
  EXPECT_EQ(t->TickImages(), nullptr) << "a list that goes is dropped";
  t->Invalidate();
  s.Driver().Pump();
}

TEST(TrackBar, StepButtonsAndTheirRepeat) {
  THeadlessSession s;
  TSliderForm f = Build(260, 50);
  TProbeTrackBar* t = f.Slider;
  t->Buttons()->SetVisible(true);
  t->Buttons()->SetStep(2);
  std::vector<int> changes;
  t->OnChange = [&](TObject*) { changes.push_back(t->Position()); };
  const TRect plusRect = t->GetUpButtonRect(), minusRect = t->GetDownButtonRect();
  const TPoint plus = f.At(plusRect.Left + 10, plusRect.Top + 20);
  const TPoint minus = f.At(minusRect.Left + 10, minusRect.Top + 20);
  EXPECT_EQ(t->GetTrackRect().Right, plusRect.Left - 2) << "the track stops Spacing short of the buttons";

  // A click steps once, on the release.
  s.Driver().MouseMove(f.Handle(), plus.X, plus.Y);
  EXPECT_TRUE(t->PlusHot());
  s.Driver().MouseDown(f.Handle(), plus.X, plus.Y);
  EXPECT_TRUE(t->PlusPressed());
  EXPECT_EQ(t->Position(), 8);
  s.Driver().MouseUp(f.Handle(), plus.X, plus.Y);
  EXPECT_EQ(t->Position(), 10);

  // Held: every 100 ms after the first 400, and once more on the release.
  s.Driver().MouseDown(f.Handle(), minus.X, minus.Y);
  s.Driver().Advance(399);
  EXPECT_EQ(t->Position(), 10);
  s.Driver().Advance(1);
  EXPECT_EQ(t->Position(), 8);
  s.Driver().Advance(200);
  EXPECT_EQ(t->Position(), 4);
  s.Driver().MouseUp(f.Handle(), minus.X, minus.Y);
  EXPECT_EQ(t->Position(), 2);

  // Sliding off stops the stepping and the release step.
  s.Driver().MouseDown(f.Handle(), minus.X, minus.Y);
  s.Driver().MouseMove(f.Handle(), minus.X + 60, minus.Y);
  EXPECT_FALSE(t->MinusPressed());
  s.Driver().Advance(1000);
  s.Driver().MouseUp(f.Handle(), minus.X, minus.Y);
  EXPECT_EQ(t->Position(), 2);

  // Leaving the control while pressed: a later release outside does not step.
  s.Driver().MouseMove(f.Handle(), plus.X, plus.Y);
  s.Driver().MouseDown(f.Handle(), plus.X, plus.Y);
  t->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(t->PlusPressed());
  EXPECT_FALSE(t->PlusHot());
  s.Driver().MouseUp(f.Handle(), 290, 110);
  EXPECT_EQ(t->Position(), 2);

  // Without RepeatClick a held button steps only on the release.
  t->Buttons()->SetRepeatClick(false);
  s.Driver().MouseMove(f.Handle(), plus.X, plus.Y);
  s.Driver().MouseDown(f.Handle(), plus.X, plus.Y);
  s.Driver().Advance(1000);
  s.Driver().MouseUp(f.Handle(), plus.X, plus.Y);
  EXPECT_EQ(changes, (std::vector<int>{10, 8, 6, 4, 2, 4}));
}

TEST(TrackBar, RatingMode) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  t->SetMax(5);
  t->SetPosition(2);
  LoadFixture(*t->RateActive(), "BLUE");       // 8 x 8 blue
  LoadFixture(*t->RateInActive(), "KEYED");    // 3 x 2: the cells take the larger size, 8 x 8
  ASSERT_TRUE(t->RatingMode());
  s.Driver().Pump();
  const TRect track = t->GetTrackRect();
  for (int v = 1; v <= 5; ++v) {
    const TRect cell = t->GetRatingItemRect(v);
    EXPECT_TRUE(SameRect(cell, Rect(track.Left + (v - 1) * 8, track.Top, track.Left + v * 8, track.Top + 8))) << v;
  }
  EXPECT_TRUE(SameRect(t->GetRatingItemRect(0), Rect(-1, -1, -1, -1))) << "Min has no cell";
  auto shot = ControlPicture(s.Backend(), t);
  EXPECT_EQ(PixelColor(*shot, track.Left + 8 + 4, track.Top + 4), clBlue) << "value 2 is active";
  EXPECT_NE(PixelColor(*shot, track.Left + 16 + 4, track.Top + 4), clBlue) << "value 3 is not";

  // No thumb to drag: a release on a cell takes its value, just left of the first one Min.
  const TRect thumb = t->GetThumbRect();
  const TPoint press = f.At(thumb.Left + 2, thumb.Top + 2);
  s.Driver().MouseDown(f.Handle(), press.X, press.Y);
  EXPECT_FALSE(t->Dragging());
  const TPoint fourth = f.At(track.Left + 3 * 8 + 2, track.Top + 3);
  s.Driver().MouseMove(f.Handle(), fourth.X, fourth.Y);
  s.Driver().MouseUp(f.Handle(), fourth.X, fourth.Y);
  EXPECT_EQ(t->Position(), 4);
  shot = ControlPicture(s.Backend(), t);
  EXPECT_EQ(PixelColor(*shot, track.Left + 3 * 8 + 4, track.Top + 4), clBlue) << "cells redrawn at once";
  const TPoint before = f.At(track.Left - 2, track.Top + 3);
  s.Driver().Click(f.Handle(), before.X, before.Y);
  EXPECT_EQ(t->Position(), 0);
  const TPoint beside = f.At(track.Left + 100, track.Top + 3);
  s.Driver().Click(f.Handle(), beside.X, beside.Y);
  EXPECT_EQ(t->Position(), 0) << "a release beside the cells does nothing";

  // A range far wider than the track: only the cells that fit are laid out.
  t->SetMax(INT_MAX);
  t->SetPosition(INT_MAX - 1);
  t->Invalidate();
  s.Driver().Pump();
  const int perRow = track.Width() / 8, rows = track.Height() / 8 + 1;
  EXPECT_EQ(t->GetRatingItemRect(perRow).Top, track.Top);
  EXPECT_EQ(t->GetRatingItemRect(perRow + 1).Top, track.Top + 8) << "the row wraps";
  EXPECT_EQ(t->GetRatingItemRect(perRow + 1).Left, track.Left);
  EXPECT_TRUE(SameRect(t->GetRatingItemRect(perRow * rows + 1), Rect(-1, -1, -1, -1))) << "below the track";
}

TEST(TrackBar, HoverAndLeave) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  const TRect thumb = t->GetThumbRect();
  const TPoint over = f.At(thumb.Left + 4, thumb.Top + 4);
  s.Driver().MouseMove(f.Handle(), over.X, over.Y);
  EXPECT_TRUE(t->ThumbHot());
  s.Driver().MouseMove(f.Handle(), over.X + 40, over.Y);
  EXPECT_FALSE(t->ThumbHot());
  s.Driver().MouseMove(f.Handle(), over.X, over.Y);
  s.Driver().MouseLeave(f.Handle());
  EXPECT_FALSE(t->ThumbHot());
  // Released still over the thumb, it stays hot.
  s.Driver().MouseMove(f.Handle(), over.X, over.Y);
  s.Driver().MouseDown(f.Handle(), over.X, over.Y);
  s.Driver().MouseUp(f.Handle(), over.X, over.Y);
  EXPECT_TRUE(t->ThumbHot());
  EXPECT_FALSE(t->ThumbDown());
  // A double click on the track arrives as a second single click: two pages.
  const TPoint track = f.At(180, 16);
  s.Driver().DoubleClick(f.Handle(), track.X, track.Y);
  EXPECT_EQ(t->Position(), 10);
}

TEST(TrackBar, TheLabelFormat) {
  THeadlessSession s;
  TSliderForm f = Build();
  TProbeTrackBar* t = f.Slider;
  t->TrackLabel()->SetVisible(true);
  t->TrackLabel()->SetFormat("%d %%");
  s.Driver().Pump();
  TRect band = t->GetTrackLabelRect(false);
  EXPECT_EQ(band.Top, 3 + 10);
  // A format that does not take one integer is the platform's conversion error, not a printf guess.
  t->TrackLabel()->SetFormat("%s");
  EXPECT_THROW(t->GetTrackLabelRect(true), EConvertError);
}

TEST(TrackHintWindow, SizeAndMonitorEdges) {
  THeadlessSession s;
  s.UseBareScreen(640, 480);
  TSliderForm f = Build();
  TTrackHintWindow* hint = f.Slider->HintWindow();
  hint->SetCaption("old text");
  const TRect measured = hint->CalcHintRect(100, "a much longer new text", nullptr);
  EXPECT_EQ(measured.Right, hint->Canvas()->TextWidth("old text")) << "the current text is measured";
  struct TCase {
    const char* Name;
    TPoint At;
    TPoint Expected;
  };
  const int w = hint->Canvas()->TextWidth("123") + 16, h = hint->Canvas()->TextHeight("123") + 4;
  const TCase cases[] = {
      {"inside", Point(100, 100), Point(100, 100)},
      {"past the right edge", Point(630, 100), Point(640 - w - 2, 100)},
      {"past the bottom edge", Point(100, 478), Point(100, 480 - 2 - h)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    hint->ActivateHint(Rect(c.At.X, c.At.Y, c.At.X, c.At.Y), "123");
    EXPECT_EQ(hint->Left(), c.Expected.X);
    EXPECT_EQ(hint->Top(), c.Expected.Y);
    EXPECT_EQ(hint->Width(), w);
    EXPECT_EQ(hint->Height(), h);
    EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  }
  EXPECT_EQ(hint->WindowStyle() & WS_BORDER, 0u);
  EXPECT_EQ(hint->ClassStyle() & CS_DROPSHADOW, 0u) << "no shadow";
}
