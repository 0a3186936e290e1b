// The program's two sliders: their exact rectangles, the zoom slider's thumb
// in each state on the main window's real zoom panel, the quality slider's
// ticks and label, its keys and wheel, paging on the fake clock, and
// dragging with its hint.
//
// Expected rectangles come from the layout rules worked by hand: the inner
// area is the client less 3 pixels; the track starts Slider.Offset (10)
// lower, below the label band (the text's 13 pixels plus Spacing 10, plus 1)
// when the label is on top; the bar is 2 high at the track's top; the thumb
// (10 x 15) is centred across the bar and travels (track - 10) x (Position -
// Min) div (Max - Min).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/office/trackbar/TrackHintWindow.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/kits/office/ProgramSliders.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Form client coordinates of a point of the slider.
TPoint OnForm(TVorTrackBar* s, int x, int y) {
  return GetParentForm(s)->ScreenToClient(s->ClientToScreen(Point(x, y)));
}

HWND FormOf(TVorTrackBar* s) { return GetParentForm(s)->Handle(); }

int Channel(TColor c, int i) { return (c >> (8 * i)) & 0xFF; }
// Every channel within tolerance.
bool Near(TColor a, TColor b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(Channel(a, i) - Channel(b, i)) > tolerance) return false;
  return true;
}

void ExpectRect(const TRect& actual, const TRect& expected, const char* what) {
  EXPECT_EQ(actual.Left, expected.Left) << what;
  EXPECT_EQ(actual.Top, expected.Top) << what;
  EXPECT_EQ(actual.Right, expected.Right) << what;
  EXPECT_EQ(actual.Bottom, expected.Bottom) << what;
}
}  // namespace

TEST(ProgramSliders, ExactRectangles) {
  THeadlessSession s;
  TZoomSlider z = BuildZoomSlider();
  TQualitySlider q = BuildQualitySlider();
  const TRect none = Rect(-1, -1, -1, -1);

  TVorTrackBar* zoom = z.Slider;
  ExpectRect(zoom->BoundsRect(), Rect(4, 0, 134, 25), "trbjuum's place on pnjuum");
  ExpectRect(zoom->GetInnerRect(), Rect(3, 3, 127, 22), "trbjuum inner");
  ExpectRect(zoom->GetTrackRect(), Rect(3, 13, 127, 22), "trbjuum track");
  ExpectRect(zoom->GetSliderRect(), Rect(3, 13, 127, 15), "trbjuum bar");
  ExpectRect(zoom->GetTopTickRect(), none, "trbjuum has no ticks above");
  ExpectRect(zoom->GetBottomTickRect(), none, "trbjuum has no ticks below");
  ExpectRect(zoom->GetTrackLabelRect(false), none, "trbjuum has no label");

  TVorTrackBar* quality = q.Slider;
  ExpectRect(quality->GetInnerRect(), Rect(3, 3, 200, 49), "trbQj inner");
  ExpectRect(quality->GetTrackLabelRect(false), Rect(3, 13, 200, 36), "trbQj label band");
  // "85" is 12 pixels wide: centred, then 17 wide.
  ExpectRect(quality->GetTrackLabelRect(true), Rect(95, 13, 112, 36), "trbQj label text");
  ExpectRect(quality->GetTrackRect(), Rect(3, 37, 200, 49), "trbQj track");
  ExpectRect(quality->GetSliderRect(), Rect(3, 37, 200, 39), "trbQj bar");
  ExpectRect(quality->GetTopTickRect(), none, "trbQj has no ticks above");
  // Below the bar (its bottom a pixel higher for the 3D border) by Spacing 8, 4 deep, inset by half a thumb.
  ExpectRect(quality->GetBottomTickRect(), Rect(8, 46, 195, 50), "trbQj ticks");

  struct TCase {
    TVorTrackBar* Slider;
    int Position;
    TRect Thumb;
  };
  const TCase cases[] = {
      {zoom, 10, Rect(3, 7, 13, 22)},      {zoom, 85, Rect(20, 7, 30, 22)},
      {zoom, 500, Rect(117, 7, 127, 22)},  {quality, 10, Rect(3, 31, 13, 46)},
      {quality, 85, Rect(158, 31, 168, 46)}, {quality, 100, Rect(190, 31, 200, 46)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Slider->Name() + " at " + std::to_string(c.Position));
    c.Slider->SetPosition(c.Position);
    ExpectRect(c.Slider->GetThumbRect(), c.Thumb, "thumb");
  }
}

TEST(ProgramSliders, ZoomThumbInEachStateOnTheRealPanel) {
  THeadlessSession s;
  TZoomSlider z = BuildZoomSlider();
  TVorTrackBar* t = z.Slider;
  const HWND h = FormOf(t);
  const TColor panel = 0x868686;
  struct TState {
    const char* Name;
    TColor Border;
    TColor Face, FaceTo;  // the upper half's colours, from the top down
  };
  const TState states[] = {{"normal", 0x8B4215, 0xEEDBC8, 0xF6DDC9},
                           {"hot", 0x99CEDB, 0xEBFDFF, 0xACECFF},
                           {"down", 0x45667B, 0x76AFF1, 0x4190F3},
                           {"disabled", clBlack, clBlack, clBlack}};
  // The thumb at 85 spans (20, 7) - (30, 22); its point starts 5 rows above the bottom.
  const TPoint inside = OnForm(t, 25, 12);
  s.Driver().MouseMove(h, 2, 2);
  s.Driver().Pump();
  // The bar: a silver top line; the border's light line hides the white-to-black fill below it.
  auto normal = ControlPicture(s.Backend(), t);
  EXPECT_EQ(PixelColor(*normal, 60, 13), clSilver);
  EXPECT_EQ(PixelColor(*normal, 60, 14), 0xF9F9F9u) << "silver blended 10 % into white";
  EXPECT_EQ(PixelColor(*normal, 3, 14), clWhite) << "the fill's first band shows at the bar's corner";
  EXPECT_EQ(PixelColor(*normal, 60, 12), panel);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(states[i].Name);
    if (i == 1) s.Driver().MouseMove(h, inside.X, inside.Y);
    if (i == 2) s.Driver().MouseDown(h, inside.X, inside.Y);
    if (i == 3) {
      s.Driver().MouseUp(h, inside.X, inside.Y);
      s.Driver().MouseMove(h, 2, 2);
      t->SetEnabled(false);
    }
    s.Driver().Pump();
    auto shot = ControlPicture(s.Backend(), t);
    WritePng(*shot, ArtifactPath(std::string("slider_zoom_") + states[i].Name + ".png"));
    // Bevel: a white outer line, the state's border one in, white again; the top likewise.
    EXPECT_EQ(PixelColor(*shot, 20, 12), clWhite);
    EXPECT_EQ(PixelColor(*shot, 21, 12), states[i].Border);
    EXPECT_EQ(PixelColor(*shot, 22, 12), clWhite);
    EXPECT_EQ(PixelColor(*shot, 30, 12), clWhite) << "the right line stands just outside the rectangle";
    EXPECT_EQ(PixelColor(*shot, 24, 7), clWhite);
    EXPECT_EQ(PixelColor(*shot, 24, 8), states[i].Border);
    EXPECT_EQ(PixelColor(*shot, 24, 9), clWhite);
    // The grip: a short upright line in the border colour in the middle.
    for (int y = 12; y < 17; ++y) EXPECT_EQ(PixelColor(*shot, 25, y), states[i].Border) << "grip row " << y;
    // The upper half runs from the face colour at the top (row 7) to its To colour 9 rows lower.
    const double f = 3.0 / 9.0;
    const TColor expected = RGB(int(GetRValue(states[i].Face) * (1 - f) + GetRValue(states[i].FaceTo) * f),
                                int(GetGValue(states[i].Face) * (1 - f) + GetGValue(states[i].FaceTo) * f),
                                int(GetBValue(states[i].Face) * (1 - f) + GetBValue(states[i].FaceTo) * f));
    EXPECT_TRUE(Near(PixelColor(*shot, 23, 10), expected, 8)) << std::hex << PixelColor(*shot, 23, 10);
    // The point: white at its tip on the bottom edge, the border just above it, the panel beside it.
    EXPECT_EQ(PixelColor(*shot, 25, 22), clWhite);
    EXPECT_EQ(PixelColor(*shot, 25, 21), states[i].Border);
    EXPECT_EQ(PixelColor(*shot, 20, 21), panel) << "beside the point the panel shows";
    EXPECT_EQ(PixelColor(*shot, 19, 12), panel) << "left of the thumb the panel shows";
  }
}

TEST(ProgramSliders, QualityTicksAndLabel) {
  THeadlessSession s;
  TQualitySlider q = BuildQualitySlider();
  s.Driver().Pump();
  auto shot = ControlPicture(s.Backend(), q.Slider);
  WritePng(*shot, ArtifactPath("slider_quality.png"));
  const TColor tick = 0xA3A3A3;
  // Each tick stands under the middle of the thumb at its value: 8 + (value - 10) x 187 / 90.
  std::vector<int> expected;
  for (int v = 10; v <= 100; v += 5) expected.push_back(8 + (v - 10) * 187 / 90);
  ASSERT_EQ(expected.size(), 19u);
  std::vector<int> found;
  for (int x = 0; x < q.Slider->Width(); ++x)
    if (PixelColor(*shot, x, 47) == tick) found.push_back(x);
  EXPECT_EQ(found, expected);
  for (int x : expected) {
    // At 85 the thumb's point reaches down to the tick's first row.
    for (int y = x == 163 ? 47 : 46; y < 50; ++y) EXPECT_EQ(PixelColor(*shot, x, y), tick) << x << "," << y;
    EXPECT_NE(PixelColor(*shot, x, 45), tick) << "4 pixels long";
    EXPECT_NE(PixelColor(*shot, x, 50), tick) << "4 pixels long";
  }
  // "85" in black, centred in the band (3, 13) - (200, 36).
  const TRect box = [&] {
    TRect r = Rect(1000, 1000, -1, -1);
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < q.Slider->Width(); ++x)
        if (PixelColor(*shot, x, y) == clBlack)
          r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
    return r;
  }();
  ASSERT_GT(box.Right, box.Left) << "the label is drawn";
  EXPECT_NEAR((box.Left + box.Right) / 2.0, (3 + 200) / 2.0, 1.0);
  EXPECT_NEAR((box.Top + box.Bottom) / 2.0, (13 + 36) / 2.0, 1.5);
  EXPECT_EQ(box.Right - box.Left, 11) << "two digits of Tahoma -11, without their trailing space";
  EXPECT_EQ(PixelColor(*shot, 100, 37), tick) << "the bar's border";
}

TEST(ProgramSliders, QualityKeysAndWheel) {
  struct TCase {
    const char* Name;
    std::uint16_t Key;
    bool Shift;
    int From;
    int To;
  };
  const TCase cases[] = {
      {"Right", VK_RIGHT, false, 85, 86},   {"Up", VK_UP, false, 85, 86},
      {"Left", VK_LEFT, false, 85, 84},     {"Down", VK_DOWN, false, 85, 84},
      {"Page Up", VK_PRIOR, false, 85, 90}, {"Page Down", VK_NEXT, false, 85, 80},
      {"Page Up at the end", VK_PRIOR, false, 98, 100}, {"Home", VK_HOME, false, 85, 10},
      {"End", VK_END, false, 85, 100},      {"Right at Max", VK_RIGHT, false, 100, 100},
      {"Shift+Right", VK_RIGHT, true, 85, 85}, {"Shift+End", VK_END, true, 85, 85},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    THeadlessSession s;
    TQualitySlider q = BuildQualitySlider();
    q.Slider->SetPosition(c.From);
    q.Slider->SetFocus();
    int changes = 0;
    q.Slider->OnChange = [&](TObject*) { ++changes; };
    if (c.Shift) s.Driver().KeyDown(VK_SHIFT);
    s.Driver().Key(c.Key);
    if (c.Shift) s.Driver().KeyUp(VK_SHIFT);
    EXPECT_EQ(q.Slider->Position(), c.To);
    EXPECT_EQ(changes, c.To != c.From ? 1 : 0);
  }
  THeadlessSession s;
  TQualitySlider q = BuildQualitySlider();
  q.Slider->SetFocus();
  const TPoint p = OnForm(q.Slider, 50, 40);
  // Towards the user moves a horizontal slider up; a message is one step, whatever its size.
  s.Driver().Wheel(q.Form->Handle(), p.X, p.Y, -360);
  EXPECT_EQ(q.Slider->Position(), 86);
  s.Driver().Wheel(q.Form->Handle(), p.X, p.Y, 120);
  s.Driver().Wheel(q.Form->Handle(), p.X, p.Y, 120);
  EXPECT_EQ(q.Slider->Position(), 84);
}

TEST(ProgramSliders, PagingOnTheClock) {
  THeadlessSession s;
  TQualitySlider q = BuildQualitySlider();
  TVorTrackBar* t = q.Slider;
  std::vector<int> changes;
  t->OnChange = [&](TObject*) { changes.push_back(t->Position()); };
  // Left of the thumb, where the thumb's left edge at 50 (86) lies a pixel short of the pointer.
  const TPoint p = OnForm(t, 87, 40);
  s.Driver().MouseMove(q.Form->Handle(), p.X, p.Y);
  s.Driver().MouseDown(q.Form->Handle(), p.X, p.Y);
  EXPECT_EQ(t->Position(), 80) << "a page at once";
  s.Driver().Advance(399);
  EXPECT_EQ(t->Position(), 80);
  s.Driver().Advance(1);
  EXPECT_EQ(t->Position(), 75) << "the next at 400 ms";
  s.Driver().Advance(99);
  EXPECT_EQ(t->Position(), 75);
  s.Driver().Advance(1);
  EXPECT_EQ(t->Position(), 70) << "then every 100 ms";
  s.Driver().Advance(2000);
  EXPECT_EQ(t->Position(), 50) << "until the thumb's edge is within a unit of the pointer";
  EXPECT_EQ(changes, (std::vector<int>{80, 75, 70, 65, 60, 55, 50}));
  EXPECT_TRUE(t->RepeatTimer()->Enabled()) << "the timer runs until the release";
  s.Driver().MouseUp(q.Form->Handle(), p.X, p.Y);
  EXPECT_FALSE(t->RepeatTimer()->Enabled());
  EXPECT_FALSE(t->TrackPressed());

  // Without the capture the timer runs on and does nothing.
  s.Driver().MouseDown(q.Form->Handle(), p.X + 100, p.Y);
  EXPECT_EQ(t->Position(), 55);
  ReleaseCapture();
  s.Driver().Advance(1000);
  EXPECT_EQ(t->Position(), 55);
  EXPECT_TRUE(t->RepeatTimer()->Enabled());
  s.Driver().MouseUp(q.Form->Handle(), p.X + 100, p.Y);
  EXPECT_FALSE(t->RepeatTimer()->Enabled());
}

TEST(ProgramSliders, ZoomSliderIgnoresPagingAndKeepsItsPosition) {
  THeadlessSession s;
  TZoomSlider z = BuildZoomSlider();
  TVorTrackBar* t = z.Slider;
  int changes = 0;
  t->OnChange = [&](TObject*) { ++changes; };
  const HWND h = FormOf(t);
  const TPoint p = OnForm(t, 100, 16);
  s.Driver().MouseDown(h, p.X, p.Y);
  s.Driver().Advance(1000);
  s.Driver().MouseUp(h, p.X, p.Y);
  t->SetFocus();
  s.Driver().Key(VK_PRIOR);
  s.Driver().Key(VK_NEXT);
  EXPECT_EQ(t->Position(), 85) << "PageSize 0 pages nothing";
  EXPECT_EQ(changes, 0);
}

TEST(ProgramSliders, DraggingClampsAndTheHintFollows) {
  THeadlessSession s;
  s.UseBareScreen(800, 600);
  TQualitySlider q = BuildQualitySlider();
  TVorTrackBar* t = q.Slider;
  t->SetTrackHint(true);
  std::vector<int> changes;
  t->OnChange = [&](TObject*) { changes.push_back(t->Position()); };
  const HWND h = q.Form->Handle();
  const TPoint grab = OnForm(t, 163, 40);
  s.Driver().MouseMove(h, grab.X, grab.Y);
  s.Driver().MouseDown(h, grab.X, grab.Y);
  EXPECT_TRUE(t->Dragging());
  EXPECT_TRUE(t->ThumbDown());
  // f = (x - 3 - 5) / (197 - 5); value = Round(f x 90 + 10): at x = 108, 56.875 gives 57.
  const TPoint at = OnForm(t, 108, 40);
  s.Driver().MouseMove(h, at.X, at.Y);
  EXPECT_EQ(t->Position(), 57);
  TTrackHintWindow* hint = t->HintWindow();
  ASSERT_TRUE(hint->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Caption(), "57");
  const TPoint screen = t->ClientToScreen(Point(108, 40));
  EXPECT_EQ(hint->Left(), screen.X + 10) << "10 pixels right of the pointer";
  EXPECT_EQ(hint->Top(), screen.Y);
  EXPECT_EQ(hint->Width(), hint->Canvas()->TextWidth("57") + 16);
  // Beyond either end: clamped.
  const TPoint right = OnForm(t, 400, 60);
  s.Driver().MouseMove(h, right.X, right.Y);
  EXPECT_EQ(t->Position(), 100);
  EXPECT_EQ(hint->Caption(), "100");
  const TPoint left = OnForm(t, -300, 0);
  s.Driver().MouseMove(h, left.X, left.Y);
  EXPECT_EQ(t->Position(), 10);
  s.Driver().MouseUp(h, left.X, left.Y);
  EXPECT_FALSE(hint->HandleAllocated()) << "gone at the release";
  EXPECT_FALSE(t->Dragging());
  EXPECT_FALSE(t->ThumbDown());
  EXPECT_EQ(changes, (std::vector<int>{57, 100, 10}));
}

TEST(ProgramSliders, ZoomDragPastTheRightEndGives500) {
  THeadlessSession s;
  TZoomSlider z = BuildZoomSlider();
  TVorTrackBar* t = z.Slider;
  std::vector<int> changes;
  t->OnChange = [&](TObject*) { changes.push_back(t->Position()); };
  const HWND h = FormOf(t);
  const TPoint grab = OnForm(t, 25, 16);
  s.Driver().Drag(h, grab.X, grab.Y, grab.X + 200, grab.Y, 5);
  EXPECT_EQ(t->Position(), 500);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), 500);
  for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i], changes[i - 1]) << "one OnChange per change";
  EXPECT_FALSE(t->HintWindow()->HandleAllocated()) << "the zoom slider shows no drag hint";
}
