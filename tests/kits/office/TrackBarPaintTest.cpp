// How the slider paints: its banded fills, blends and the bar's 3D border
// (against values worked by hand from the band and rounding rules), the
// completed stretch, the background, the focus frame, tick styles, thumbs
// hidden at the ends, the line and picture thumbs, and the drag hint window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kits/office/trackbar/TrackBar.h"
#include "kits/office/trackbar/TrackBarDrawing.h"
#include "kits/office/trackbar/TrackHintWindow.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr TColor kFormColour = 0x808080;

struct TSliderForm {
  TForm* Form;
  TVorTrackBar* Slider;
};

// A grey form with a 200 x 50 slider at (10, 10): 0 .. 20 at 8.
TSliderForm Build() {
  TSliderForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, 260, 80);
  f.Form->SetColor(kFormColour);
  f.Slider = new TVorTrackBar(f.Form);
  f.Slider->SetParent(f.Form);
  f.Slider->SetBounds(10, 10, 200, 50);
  f.Slider->SetMax(20);
  f.Slider->SetPosition(8);
  f.Form->Show();
  return f;
}

std::unique_ptr<TBitmap> Shot(THeadlessSession& s, TControl* c) {
  s.Driver().Pump();
  return ControlPicture(s.Backend(), c);
}

// One row of a bitmap as letters: the letter of each listed colour, '.' for any other.
std::string Row(const TBitmap& b, int y, int width, const std::vector<std::pair<TColor, char>>& key) {
  std::string row;
  for (int x = 0; x < width; ++x) {
    char c = '.';
    for (const auto& [colour, letter] : key)
      if (PixelColor(b, x, y) == colour) c = letter;
    row += c;
  }
  return row;
}
}  // namespace

TEST(TrackBarDrawing, BandsAndBlends) {
  // 2 bands over 10 pixels: s = 9 / 2 = 4.5, each Round(4.5) + 1 = 5 wide from
  // Round(n x 4.5); the second is Round(255 / 2) = 128 and leaves the last pixel.
  TDrawTarget two(10, 1, clLime);
  TrackGradientFill(two.Canvas, clBlack, clWhite, true, Rect(0, 0, 10, 1), 2);
  EXPECT_EQ(Row(two.Bitmap, 0, 10, {{clBlack, 'b'}, {0x808080, 'g'}, {clLime, '-'}}), "bbbbggggg-");
  // 3 bands over 20 pixels from red to blue: 85 channel steps, starts 0, 6, 13.
  TDrawTarget three(20, 1, clLime);
  TrackGradientFill(three.Canvas, clRed, clBlue, true, Rect(0, 0, 20, 1), 3);
  EXPECT_EQ(Row(three.Bitmap, 0, 20, {{clRed, 'r'}, {RGB(170, 0, 85), 'm'}, {RGB(85, 0, 170), 'v'}}),
            "rrrrrrmmmmmmmvvvvvvv");
  // Count 0 counts as 1; down the rectangle.
  TDrawTarget one(1, 4, clLime);
  TrackGradientFill(one.Canvas, clRed, clBlue, false, Rect(0, 0, 1, 4), 0);
  EXPECT_EQ(PixelColor(one.Bitmap, 0, 3), clRed);
  // In-out: the first half from c1, the second (a pixel wider to the left) back from c2.
  TDrawTarget inOut(10, 1, clLime);
  FillGradientRect(inOut.Canvas, clRed, clBlue, VorTrackBar::gdHorizontalInOut, Rect(0, 0, 10, 1), 1);
  EXPECT_EQ(Row(inOut.Bitmap, 0, 10, {{clRed, 'r'}, {clBlue, 'b'}}), "rrrrbbbbbb");
  // A pair with one colour set fills solid in that colour; none set fills nothing.
  TDrawTarget pair(4, 1, clLime);
  FillColorPair(pair.Canvas, clNone, clNone, VorTrackBar::gdHorizontal, Rect(0, 0, 4, 1), 20);
  EXPECT_EQ(PixelColor(pair.Bitmap, 0, 0), clLime);
  FillColorPair(pair.Canvas, clNone, clBlue, VorTrackBar::gdHorizontal, Rect(0, 0, 4, 1), 20);
  EXPECT_EQ(Row(pair.Bitmap, 0, 4, {{clBlue, 'b'}}), "bbbb");

  struct TBlend {
    TColor A, B;
    int Percent;
    TColor Expected;
  };
  // Each channel Round(p x a + (1 - p) x b), halves to even: 0.9 x 255 = 229.5 gives 230.
  const TBlend blends[] = {{clRed, clWhite, 10, RGB(255, 230, 230)},
                           {clSilver, clWhite, 10, 0xF9F9F9},
                           {0x8D572F, clWhite, 30, RGB(193, 205, 221)},
                           {clRed, clBlue, 100, clRed},
                           {clRed, clBlue, 0, clBlue},
                           {clBtnFace, clBlue, 150, clBtnFace}};
  for (const TBlend& b : blends) EXPECT_EQ(BlendColors(b.A, b.B, b.Percent), b.Expected) << b.Percent;
  EXPECT_EQ(BlendColors(clBtnFace, clBlack, 99) >> 24, 0u) << "system colours are resolved";
}

TEST(TrackBarDrawing, TheBarsRaisedBorder) {
  TDrawTarget t(6, 5, clWhite);
  DrawSliderBorder3D(t.Canvas, Rect(0, 0, 6, 5), clRed, clBlue);
  const std::vector<std::pair<TColor, char>> key{{clRed, 'D'}, {clBlue, 'L'}};
  const char* expected[] = {"DDDDDL", "DLLLDL", "DL..DL", "DLDDDL", "DLLLLL"};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Row(t.Bitmap, y, 6, key), expected[y]) << "row " << y;
}

TEST(TrackBarPaint, CompletedStretch) {
  THeadlessSession s;
  TSliderForm f = Build();
  TVorTrackBar* t = f.Slider;
  t->Slider()->SetSize(6);
  t->Slider()->SetBorderColor(clNone);
  t->Slider()->SetColorCompleted(clRed);
  // The bar (3, 13) - (197, 19); the thumb at 8 starts at 3 + 184 x 8 div 20 = 76, its middle 81.
  ASSERT_EQ(t->GetThumbRect().Left, 76);
  auto mid = Shot(s, t);
  EXPECT_EQ(PixelColor(*mid, 10, 16), clRed) << "solid: the To colour is clNone";
  EXPECT_EQ(PixelColor(*mid, 75, 16), clRed);
  // The rest from m - 1 = 80: 20 bands of 5.8 pixels; x = 90 lies in the second only, 255 - 13.
  EXPECT_EQ(PixelColor(*mid, 90, 16), RGB(242, 242, 242));
  t->SetPosition(0);
  auto atMin = Shot(s, t);
  EXPECT_EQ(CountPixels(*atMin, [](TColor c) { return c == clRed; }), 0) << "nothing completed at Min";
  t->SetPosition(20);
  auto atMax = Shot(s, t);
  EXPECT_EQ(PixelColor(*atMax, 150, 16), clRed) << "all of it at Max";
  EXPECT_EQ(PixelColor(*atMax, 4, 16), clRed);
}

TEST(TrackBarPaint, BackgroundAndFocusFrame) {
  THeadlessSession s;
  TSliderForm f = Build();
  TVorTrackBar* t = f.Slider;
  // The first control of the form has the focus; another one to take it.
  auto* other = new TVorTrackBar(f.Form);
  other->SetParent(f.Form);
  other->SetBounds(10, 62, 100, 16);
  auto plain = Shot(s, t);
  ASSERT_TRUE(t->Focused());
  EXPECT_EQ(PixelColor(*plain, 1, 1), kFormColour) << "transparent: the parent shows";
  auto black = [](TColor c) { return c == clBlack; };
  const TRect top = Rect(0, 0, 200, 1), right = Rect(199, 0, 200, 50);
  EXPECT_EQ(CountPixels(*plain, black, &top), 0) << "no focus frame without ShowFocus";
  t->SetShowFocus(true);
  t->Invalidate();
  auto focused = Shot(s, t);
  EXPECT_EQ(PixelColor(*focused, 0, 0), clBlack);
  EXPECT_EQ(PixelColor(*focused, 1, 0), kFormColour) << "dotted";
  EXPECT_GE(CountPixels(*focused, black, &top), 100);
  EXPECT_GT(CountPixels(*focused, black, &right), 0) << "the frame runs through the last column";
  other->SetFocus();
  auto unfocused = Shot(s, t);
  EXPECT_EQ(CountPixels(*unfocused, black, &top), 0) << "no focus frame without the focus";

  t->SetTransparent(false);
  t->SetColor(clRed);
  t->SetBorderColor(clBlue);
  auto opaque = Shot(s, t);
  EXPECT_EQ(PixelColor(*opaque, 1, 1), clRed) << "one colour of the pair: solid";
  EXPECT_EQ(PixelColor(*opaque, 0, 20), clBlue) << "the border";
  t->SetTransparent(true);
  LoadFixture(*t->BackGround(), "BLUE");
  auto picture = Shot(s, t);
  EXPECT_EQ(PixelColor(*picture, 1, 1), clBlue) << "the picture over the parent";
  EXPECT_EQ(PixelColor(*picture, 12, 1), kFormColour);
}

TEST(TrackBarPaint, TickStylesAndHiddenThumbs) {
  THeadlessSession s;
  TSliderForm f = Build();
  TVorTrackBar* t = f.Slider;
  auto ticksIn = [&](TTickStyle style) {
    t->TickMark()->SetStyle(style);
    auto shot = Shot(s, t);
    // The last tick, under the thumb's middle at Max, stands on the band's right edge.
    TRect band = t->GetBottomTickRect();
    ++band.Right;
    return CountPixels(*shot, [](TColor c) { return c == clBlack; }, &band);
  };
  EXPECT_EQ(ticksIn(tsAuto), 21 * 4 - 1) << "21 ticks of 4, the thumb's point over one pixel";
  EXPECT_EQ(ticksIn(tsManual), 0) << "the band is kept, and left empty";
  EXPECT_EQ(t->GetBottomTickRect().Height(), 4);

  t->TickMark()->SetStyle(tsAuto);
  t->Thumb()->SetShowAtMinMax(false);
  auto border = [](TColor c) { return c == TColor(0x9D6F40); };
  for (int position : {0, 8, 20}) {
    t->SetPosition(position);
    auto shot = Shot(s, t);
    const bool end = position == 0 || position == 20;
    EXPECT_EQ(CountPixels(*shot, border) > 0, !end) << position;
  }
}

TEST(TrackBarPaint, LineAndPictureThumbs) {
  THeadlessSession s;
  TSliderForm f = Build();
  TVorTrackBar* t = f.Slider;
  t->Thumb()->SetShape(tsLine);
  const TRect r = t->GetThumbRect();
  EXPECT_EQ(r.Top, 3) << "across the whole inner height";
  EXPECT_EQ(r.Bottom, 49);
  auto line = Shot(s, t);
  const int x = r.Left + 5;
  // To colour, colour, then the colour 60 % and 10 % of the way from white.
  EXPECT_EQ(PixelColor(*line, x - 1, 30), 0xF6DDC9u);
  EXPECT_EQ(PixelColor(*line, x, 30), 0xEEDBC8u);
  EXPECT_EQ(PixelColor(*line, x + 1, 30), 0xF5E9DEu);
  EXPECT_EQ(PixelColor(*line, x + 2, 30), 0xFDFBFAu);
  EXPECT_EQ(PixelColor(*line, x + 3, 30), kFormColour);

  LoadFixture(*t->Thumb()->Picture(), "BLUE");
  EXPECT_EQ(t->Thumb()->Size(), 8);
  EXPECT_EQ(t->Thumb()->Width(), 8);
  const TRect p = t->GetThumbRect();
  auto picture = Shot(s, t);
  for (int y = p.Top; y < p.Bottom; ++y)
    for (int px = p.Left; px < p.Right; ++px) EXPECT_EQ(PixelColor(*picture, px, y), clBlue);
  EXPECT_EQ(PixelColor(*picture, p.Right, p.Top + 1), kFormColour) << "only the picture";
}

TEST(TrackBarPaint, StepButtonGlyphs) {
  THeadlessSession s;
  TSliderForm f = Build();
  TVorTrackBar* t = f.Slider;
  t->Buttons()->SetVisible(true);
  auto shot = Shot(s, t);
  const TColor border = 0x8D572F, face = 0xEEDBC8;
  // Size 20 buttons across the inner height 44: faces (3, 15) - (23, 35) and (177, 15) - (197, 35).
  // Minus: a bar from (9, 24) to (19, 28) outlined in the face colour, two border rows inside.
  for (int x = 10; x < 18; ++x) {
    EXPECT_EQ(PixelColor(*shot, x, 25), border) << x;
    EXPECT_EQ(PixelColor(*shot, x, 26), border) << x;
    EXPECT_EQ(PixelColor(*shot, x, 24), face) << x;
    EXPECT_EQ(PixelColor(*shot, x, 27), face) << x;
  }
  // Plus: the same bar across, six wide, and an upright of two border columns.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(PixelColor(*shot, 177 + 7 + i, 15 + 10), border) << "across " << i;
    EXPECT_EQ(PixelColor(*shot, 177 + 10, 15 + 7 + i), border) << "upright " << i;
    EXPECT_EQ(PixelColor(*shot, 177 + 11, 15 + 7 + i), border) << "upright " << i;
  }
  EXPECT_EQ(PixelColor(*shot, 177 + 9, 15 + 7), face) << "the upright's outline";
  // Round: the face's corners show what lies behind.
  EXPECT_EQ(PixelColor(*shot, 177, 15), kFormColour);
  EXPECT_EQ(PixelColor(*shot, 3, 34), kFormColour);
}

TEST(TrackBarPaint, UprightTextReadsUpwards) {
  THeadlessSession s;
  TSliderForm f = Build();
  TVorTrackBar* t = f.Slider;
  f.Form->SetHeight(230);
  t->SetOrientation(trVertical);
  t->TrackLabel()->SetVisible(true);
  t->TrackLabel()->SetFormat("Zoom %d");
  auto shot = Shot(s, t);
  const TRect band = t->GetTrackLabelRect(false);
  TRect ink = Rect(1000, 1000, -1, -1);
  for (int y = band.Top; y < band.Bottom; ++y)
    for (int x = band.Left; x < band.Right; ++x)
      if (PixelColor(*shot, x, y) == clBlack)
        ink = Rect(std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1));
  ASSERT_GT(ink.Right, ink.Left) << "the label is drawn";
  EXPECT_GT(ink.Height(), 3 * ink.Width()) << "turned upright";
  // Reading upwards, the text starts at the bottom: its first letter, the capital Z, is lowest.
  const TRect text = t->GetTrackLabelRect(true);
  EXPECT_GT(text.Top, text.Bottom);
  EXPECT_LE(ink.Bottom, text.Top + 1);
}

TEST(TrackBarPaint, TheDragHintWindow) {
  THeadlessSession s;
  TSliderForm f = Build();
  TTrackHintWindow* hint = f.Slider->HintWindow();
  hint->SetColor(clInfoBk);
  hint->ActivateHint(Rect(30, 30, 30, 30), "12");
  s.Driver().Pump();
  const int w = hint->Width(), h = hint->Height();
  EXPECT_EQ(s.Driver().Pixel(hint->Handle(), 0, 0), ColorToRGB(cl3DLight));
  EXPECT_EQ(s.Driver().Pixel(hint->Handle(), 0, h - 2), ColorToRGB(cl3DLight));
  EXPECT_EQ(s.Driver().Pixel(hint->Handle(), 0, h - 1), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(s.Driver().Pixel(hint->Handle(), w - 1, 0), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(s.Driver().Pixel(hint->Handle(), 2, 1), ColorToRGB(clInfoBk));
  hint->ReleaseHandle();
}
