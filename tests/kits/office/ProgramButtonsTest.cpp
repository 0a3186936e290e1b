// The program's three glass buttons on the main window's real bars: each
// state drawn (and written as a PNG to look at), the glow only while pressed
// or down, the shine's place, and the grey caption of a disabled button.
#include <gtest/gtest.h>

#include "platform/controls/Application.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/kits/office/ProgramButtons.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
int Brightness(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
// The mean brightness of a row band [y0, y1) across the middle half of the button.
double Band(const TBitmap& b, int y0, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = b.Width() / 4; x < b.Width() * 3 / 4; ++x, ++n) sum += Brightness(PixelColor(b, x, y));
  return sum / n;
}
}  // namespace

TEST(ProgramButtons, EachStateOnTheRealBars) {
  THeadlessSession s;
  TProgramButtons p = BuildProgramButtons();
  s.Driver().Pump();
  const HWND h = p.Bars.Form->Handle();
  SaveWindowPicture(s.Backend(), h, "glass_bars.png");
  auto nextUp = ControlPicture(s.Backend(), p.Next);
  WritePng(*nextUp, ArtifactPath("glass_next_up.png"));
  auto fullDisabled = ControlPicture(s.Backend(), p.Full);
  WritePng(*fullDisabled, ArtifactPath("glass_full_disabled.png"));

  // Pressed, pointer inside: the glow rises from the bottom.
  const TPoint at = p.Bars.Form->ScreenToClient(p.Next->ClientToScreen(Point(30, 15)));
  s.Driver().MouseMove(h, at.X, at.Y);
  s.Driver().MouseDown(h, at.X, at.Y);
  auto nextPressed = ControlPicture(s.Backend(), p.Next);
  WritePng(*nextPressed, ArtifactPath("glass_next_pressed.png"));
  s.Driver().MouseUp(h, at.X, at.Y);
  auto nextAfter = ControlPicture(s.Backend(), p.Next);
  EXPECT_GT(Band(*nextPressed, 20, 27), Band(*nextUp, 20, 27) + 60) << "the glow lights the lower body";
  EXPECT_NEAR(Band(*nextAfter, 20, 27), Band(*nextUp, 20, 27), 1.0) << "no glow once released";

  // The slideshow button, enabled, then down (as the slideshow sets it).
  p.Full->SetEnabled(true);
  s.Driver().Pump();
  auto fullUp = ControlPicture(s.Backend(), p.Full);
  WritePng(*fullUp, ArtifactPath("glass_full_up.png"));
  p.Full->SetDown(true);
  s.Driver().Pump();
  auto fullDown = ControlPicture(s.Backend(), p.Full);
  WritePng(*fullDown, ArtifactPath("glass_full_down.png"));
  EXPECT_GT(Band(*fullDown, 28, 35), Band(*fullUp, 28, 35) + 60) << "a down button glows with the pointer elsewhere";
  // Without a disabled picture the picture shows disabled too; without a
  // caption it is centred: its light strokes lie in the middle 24 x 24.
  for (const TBitmap* b : {fullUp.get(), fullDisabled.get()}) {
    int inside = 0, outside = 0;
    for (int y = 0; y < b->Height(); ++y) {
      for (int x = 0; x < b->Width(); ++x) {
        if (GetRValue(PixelColor(*b, x, y)) < 0xD8 || GetBValue(PixelColor(*b, x, y)) < 0xD8) continue;
        (x >= 7 && x < 31 && y >= 7 && y < 31 ? inside : outside)++;
      }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
  }

  // The shine brightens the upper half of the body only.
  EXPECT_GT(Band(*nextUp, 3, 12), Band(*nextUp, 17, 26) + 40);
}

TEST(ProgramButtons, ADisabledCaptionTurnsGrey) {
  THeadlessSession s;
  TProgramButtons p = BuildProgramButtons();
  p.Next->SetEnabled(false);
  s.Driver().Pump();
  auto disabled = ControlPicture(s.Backend(), p.Next);
  WritePng(*disabled, ArtifactPath("glass_next_disabled.png"));
  p.Next->SetEnabled(true);
  s.Driver().Pump();
  auto enabled = ControlPicture(s.Backend(), p.Next);
  // The brightest caption pixel: $E0E0E0 text when enabled, $808080 when disabled.
  auto brightest = [](const TBitmap& b) {
    int best = 0;
    for (int y = 8; y < 24; ++y)
      for (int x = 14; x < 46; ++x) best = std::max(best, int(GetRValue(PixelColor(b, x, y))));
    return best;
  };
  EXPECT_GT(brightest(*enabled), 0xC0);
  EXPECT_LT(brightest(*disabled), 0xA0);
  EXPECT_GT(brightest(*disabled), 0x60);
}
