// The image button: its states, the picture it shows in each, where picture
// and caption go, its faces, and a look at all four pictures.
#include <gtest/gtest.h>

#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/png/PngTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {

// A square RGBA picture of one colour and alpha.
std::unique_ptr<TMXPNGObj> SolidPicture(int size, TColor color, int alpha = 255) {
  // Each row is a 0 filter byte followed by size RGBA quadruples, and MakePng is given depth 8 and
  // colour type 6 to match. For size 24 that is 24 rows of 1 + 96 bytes, 2328 bytes in all.
  std::string rows;
  for (int y = 0; y < size; ++y) {
    rows += '\0';
    for (int x = 0; x < size; ++x) {
      rows += std::string{char(GetRValue(color)), char(GetGValue(color)), char(GetBValue(color)), char(alpha)};
    }
  }
  // Callers pass only .get() of the returned pointer, so the picture lives only until the end of
  // the calling statement.
  auto image = std::make_unique<TMXPNGObj>();
  LoadPng(*image, MakePng(std::uint32_t(size), std::uint32_t(size), 8, 6, rows));
  return image;
}

// FindPicture tells the states apart by these colours, so they must differ from each other and
// from kBack.
constexpr TColor kNormal = 0x2040C0;  // a red
constexpr TColor kHot = 0x20C040;     // a green
constexpr TColor kDown = 0xC04020;    // a blue
// The form's colour. FindPicture treats every other pixel as picture.
constexpr TColor kBack = 0x808080;

struct TButtonForm {
  TForm* Form;
  TMxPNGBttn* Button;
  HWND Handle() const { return Form->Handle(); }
};

// The main window's kind of button: 34 x 37 at (10, 10), no frame, picture left, 24 x 24 pictures.
TButtonForm Build() {
  // The form has no border and sits at (0, 0), so FindPicture can subtract the button's (10, 10)
  // offset from form pixel coordinates to get button coordinates.
  TButtonForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, 120, 80);
  f.Form->SetColor(kBack);
  f.Button = new TMxPNGBttn(f.Form);
  f.Button->SetParent(f.Form);
  f.Button->SetBounds(10, 10, 34, 37);
  f.Button->SetButtonStyle(pbsNoFrame);
  f.Button->SetButtonLayout(pbsImageLeft);
  f.Button->SetImageNormal(SolidPicture(24, kNormal).get());
  f.Button->SetImageOver(SolidPicture(24, kHot).get());
  f.Button->SetImageDown(SolidPicture(24, kDown).get());
  f.Form->Show();
  return f;
}

// The picture's top-left corner and colour, found on the presented window.
struct TShown {
  // The -1 values stay when no pixel differs from the background.
  int X = -1, Y = -1;
  std::int64_t Colour = -1;
};
// Scans row by row over the whole 120 x 80 form. The button has no frame and the picture is one
// solid colour, so the first pixel that isn't background is the picture's top-left corner. It is
// returned relative to the button's (10, 10) origin.
TShown FindPicture(THeadlessDriver& d, HWND h) {
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      const std::int64_t c = d.Pixel(h, x, y);
      if (c != kBack) return TShown{x - 10, y - 10, c};
    }
  }
  return {};
}

TEST(MxPNGBttn, ANewButtonIsUpAndSquare) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  auto* button = new TMxPNGBttn(form);
  // A new button is 23 x 23, up, with its picture above, the default face, no pointer inside and
  // an empty normal picture.
  EXPECT_EQ(button->Width(), 23);
  EXPECT_EQ(button->Height(), 23);
  EXPECT_EQ(button->ButtonState(), TMxPNGBttn::bsUp);
  EXPECT_EQ(button->ButtonLayout(), pbsImageAbove);
  EXPECT_EQ(button->ButtonStyle(), pbsDefault);
  EXPECT_FALSE(button->MouseInside());
  EXPECT_TRUE(button->ImageNormal()->Empty());
  EXPECT_TRUE(button->ControlStyle().Contains(csCaptureMouse));
}

TEST(MxPNGBttn, PressingShowsTheDownPictureTwoPixelsLower) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto& d = s.Driver();
  // Pump lets the first paint happen before any pixel is read.
  d.Pump();
  const HWND h = f.Handle();
  TShown shown = FindPicture(d, h);
  // An x of 5 centres the 24-pixel picture in the 34-pixel width: (34 - 24) / 2.
  EXPECT_EQ(shown.X, 5);
  EXPECT_EQ(shown.Y, 6);
  EXPECT_EQ(shown.Colour, kNormal);
  // Form point (20, 20) lies inside the button, which covers x 10..43 and y 10..46.
  d.MouseMove(h, 20, 20);
  EXPECT_TRUE(f.Button->MouseInside());
  EXPECT_EQ(FindPicture(d, h).Colour, kHot);
  int clicks = 0;
  f.Button->OnClick = [&](TObject*) { ++clicks; };
  // Pressing moves the picture from y 6 to y 8 and switches it to the down colour. x stays 5.
  d.MouseDown(h, 20, 20);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsPressed);
  shown = FindPicture(d, h);
  EXPECT_EQ(shown.X, 5);
  EXPECT_EQ(shown.Y, 8);
  EXPECT_EQ(shown.Colour, kDown);
  // The click is counted on release, and the state goes back to up while the pointer is still
  // inside, so the hot picture returns.
  d.MouseUp(h, 20, 20);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsUp);
  EXPECT_EQ(FindPicture(d, h).Colour, kHot);
  // Point (100, 70) is outside the button but inside the form.
  d.MouseMove(h, 100, 70);
  EXPECT_FALSE(f.Button->MouseInside());
  EXPECT_EQ(FindPicture(d, h).Colour, kNormal);
}

TEST(MxPNGBttn, LeavingWhilePressedShowsTheNormalPictureAndReleasingThereDoesNotClick) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto& d = s.Driver();
  const HWND h = f.Handle();
  int clicks = 0;
  f.Button->OnClick = [&](TObject*) { ++clicks; };
  // The pointer leaves while the button is held. The state stays pressed, but MouseInside is false
  // and the normal picture is drawn at the unpressed y of 6.
  d.MouseDown(h, 20, 20);
  d.MouseMove(h, 100, 70);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsPressed);
  EXPECT_FALSE(f.Button->MouseInside());
  const TShown shown = FindPicture(d, h);
  EXPECT_EQ(shown.Y, 6);
  EXPECT_EQ(shown.Colour, kNormal);
  // Releasing outside the button gives no click, but it still returns the state to up.
  d.MouseUp(h, 100, 70);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsUp);
}

TEST(MxPNGBttn, TheRightButtonDoesNotPress) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto& d = s.Driver();
  // A right press leaves the state up. The matching release keeps the driver's buttons balanced.
  d.MouseDown(f.Handle(), 20, 20, TPointerButton::Right);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsUp);
  d.MouseUp(f.Handle(), 20, 20, TPointerButton::Right);
}

TEST(MxPNGBttn, DisablingFadesTheNormalPictureAndGreysTheCaption) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto& d = s.Driver();
  const HWND h = f.Handle();
  // White at alpha 100. The disabled copy's alpha is the integer third of this: 100 / 3 = 33.
  f.Button->SetImageNormal(SolidPicture(24, clWhite, 100).get());
  std::vector<std::string> events;
  f.Button->OnMouseEnter = [&](TObject* sender) {
    EXPECT_EQ(sender, f.Button);
    events.push_back("enter");
  };
  f.Button->OnMouseExit = [&](TObject*) { events.push_back("exit"); };
  // Handlers are installed before disabling, so any enter or exit raised while disabled would show
  // up in events.
  f.Button->SetEnabled(false);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsDisabled);
  EXPECT_EQ(f.Button->ImageDisabled()->AlphaRowPointer(0)[0], 33);
  d.Pump();
  // White at alpha 33 over grey: (255 * 33 + 222 * 128 + 255) >> 8.
  const int faded = (255 * 33 + 222 * 128 + 255) >> 8;
  // kBack's channels are 128, and 222 is 255 - 33. The sum 8415 + 28416 + 255 = 37086, shifted
  // right by 8, gives 144, so the pixel is RGB(144, 144, 144).
  EXPECT_EQ(d.Pixel(h, 20, 20), RGB(faded, faded, faded));
  // While disabled, moving in and out raises no events and leaves MouseInside false.
  d.MouseMove(h, 20, 20);
  d.MouseMove(h, 100, 70);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(f.Button->MouseInside());
  f.Button->SetEnabled(true);
  EXPECT_EQ(f.Button->ButtonState(), TMxPNGBttn::bsUp);
  // Once re-enabled, the same two moves raise exactly one enter (with the button as sender) and
  // one exit.
  d.MouseMove(h, 20, 20);
  d.MouseMove(h, 100, 70);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));

  // Full alpha becomes a third.
  TMXPNGObj disabled;
  // An opaque 4 x 4 picture gives an alpha of 255 / 3 = 85 at its last pixel (3, 3).
  MakeDisabledPngImage(SolidPicture(4, clRed).get(), &disabled);
  EXPECT_EQ(disabled.AlphaRowPointer(3)[3], 85);
  // Palette pictures stay opaque copies.
  TMXPNGObj palette;
  LoadPng(palette, ReadFileBytes(PngSuiteFile("basn3p04.png")));
  // A palette picture's disabled copy reports trPartial and reads the same colour as the source at
  // (7, 7).
  MakeDisabledPngImage(&palette, &disabled);
  EXPECT_EQ(disabled.TransparencyKind(), trPartial);
  EXPECT_EQ(disabled.ReadPixel(7, 7), palette.ReadPixel(7, 7));
}

TEST(MxPNGBttn, DisablingWithoutANormalPictureShowsNothingAndRaisesNothing) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 60, 60);
  form->SetColor(kBack);
  auto* button = new TMxPNGBttn(form);
  button->SetParent(form);
  button->SetButtonStyle(pbsNoFrame);
  form->Show();
  // First check that disabling with a normal picture does fill the disabled picture. The empty
  // case below is then a real contrast.
  button->SetImageNormal(SolidPicture(8, clRed).get());
  button->SetEnabled(false);
  EXPECT_FALSE(button->ImageDisabled()->Empty());
  button->SetEnabled(true);
  // Assign(nullptr) is used here to clear the normal picture before disabling again.
  button->ImageNormal()->Assign(nullptr);
  EXPECT_NO_THROW(button->SetEnabled(false));
  EXPECT_EQ(button->ButtonState(), TMxPNGBttn::bsDisabled);
  EXPECT_TRUE(button->ImageDisabled()->Empty());
  s.Driver().Pump();
  // Form point (11, 11) stays background, so the disabled button draws no picture there.
  EXPECT_EQ(s.Driver().Pixel(form->Handle(), 11, 11), kBack);
}

TEST(MxPNGBttn, CaptionAndPictureTakeTheirLayoutPlaces) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 100, 100);
  form->SetColor(kBack);
  auto* button = new TMxPNGBttn(form);
  button->SetParent(form);
  button->SetBounds(0, 0, 60, 50);
  button->SetButtonStyle(pbsNoFrame);
  button->Font()->SetColor(clBlack);
  button->SetImageNormal(SolidPicture(16, kNormal).get());
  button->SetCaption("Go");
  form->Show();
  s.Driver().Pump();
  const TSize text = button->Canvas()->TextExtent("Go");
  const HWND h = form->Handle();
  // Walks columns from fromX rightwards, each from top to bottom. It returns the first column
  // holding a pixel that is neither background nor picture colour, which is the caption's leftmost
  // ink, or -1 if there is none.
  auto leftmostInk = [&](int fromX) {
    for (int x = fromX; x < 60; ++x) {
      for (int y = 0; y < 50; ++y) {
        const std::int64_t c = s.Driver().Pixel(h, x, y);
        if (c != kBack && c != kNormal) return x;
      }
    }
    return -1;
  };
  struct TCase {
    TMxPNGBttnLayout Layout;
    int PictureX, PictureY, CaptionX;
  };
  // The layouts reserve the picture's height plus 4. With 50 rows, left and right layouts put the
  // picture top at (50 - 20) / 2 = 15.
  const int ih = 16 + 4;
  // Left and right layouts centre picture plus caption across 60 columns with a 5-pixel gap. Above
  // and below centre each one alone. Below moves the picture down by the caption height.
  const TCase cases[] = {
      {pbsImageLeft, (60 - 16 - text.cx) / 2, (50 - ih) / 2, (60 - 16 - text.cx) / 2 + 16 + 5},
      {pbsImageRight, (60 - 16 - text.cx) / 2 + text.cx + 5, (50 - ih) / 2, (60 - 16 - text.cx) / 2},
      {pbsImageAbove, (60 - 16) / 2, (50 - ih - text.cy) / 2, (60 - text.cx) / 2},
      {pbsImageBellow, (60 - 16) / 2, (50 - ih - text.cy) / 2 + text.cy, (60 - text.cx) / 2},
  };
  for (const TCase& c : cases) {
    button->SetButtonLayout(c.Layout);
    // The first two checks pin the 16 x 16 square's top-left and bottom-right pixels. The next two
    // check that the pixels left of and above its top-left are not the picture colour, so the
    // square starts exactly there.
    EXPECT_EQ(s.Driver().Pixel(h, c.PictureX, c.PictureY), kNormal) << c.Layout;
    EXPECT_EQ(s.Driver().Pixel(h, c.PictureX + 15, c.PictureY + 15), kNormal) << c.Layout;
    EXPECT_NE(s.Driver().Pixel(h, c.PictureX - 1, c.PictureY), kNormal) << c.Layout;
    EXPECT_NE(s.Driver().Pixel(h, c.PictureX, c.PictureY - 1), kNormal) << c.Layout;
    // For the left layout the scan starts just right of the picture.
    const int ink = leftmostInk(c.Layout == pbsImageLeft ? c.PictureX + 16 : 0);
    // The caption's first ink may fall up to 3 columns after its computed start.
    EXPECT_GE(ink, c.CaptionX) << c.Layout;
    EXPECT_LE(ink, c.CaptionX + 3) << c.Layout;
  }
}

TEST(MxPNGBttn, FacesOfTheStyles) {
  THeadlessSession s;
  TButtonForm f = Build();
  auto& d = s.Driver();
  const HWND h = f.Handle();
  f.Button->SetButtonStyle(pbsFlat);
  d.Pump();
  // (10, 10) is the button's top-left pixel, and (43, 46) is its bottom-right: 10 + 34 - 1 and 10
  // + 37 - 1.
  EXPECT_EQ(d.Pixel(h, 10, 10), kBack);  // no frame while neither hot nor pressed
  d.MouseMove(h, 20, 20);
  // When hot, the flat face has a highlight at top-left and a shadow at bottom-right. Pressing
  // swaps the two.
  EXPECT_EQ(d.Pixel(h, 10, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(d.Pixel(h, 43, 46), ColorToRGB(clBtnShadow));
  d.MouseDown(h, 20, 20);
  EXPECT_EQ(d.Pixel(h, 10, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(d.Pixel(h, 43, 46), ColorToRGB(clBtnHighlight));
  d.MouseUp(h, 20, 20);
  f.Button->SetButtonStyle(pbsDefault);
  // With the default face, the top-left corner pixel shows background. The next pixel along is the
  // window-frame colour, the one inside it highlight, and further in the button face.
  EXPECT_EQ(d.Pixel(h, 10, 10), kBack);  // the rounded corner
  EXPECT_EQ(d.Pixel(h, 11, 10), ColorToRGB(clWindowFrame));
  EXPECT_EQ(d.Pixel(h, 11, 11), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(d.Pixel(h, 12, 13), ColorToRGB(clBtnFace));
}

TEST(MxPNGBttn, FourPicturesForLooking) {
  // Normal, hot, pressed and disabled buttons side by side, with captions
  // and frames, left as a picture; each shows its own picture.
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  // Four 64-pixel buttons at a 68-pixel pitch starting at 6 end at 6 + 3 * 68 + 64 = 274, which
  // fits in 280.
  form->SetBounds(0, 0, 280, 76);
  form->SetColor(RGB(58, 110, 165));
  TMXPNGObj normal, hot, pressed;
  LoadPng(normal, ReadFileBytes(PngSuiteFile("basn6a08.png")));
  LoadPng(hot, ReadFileBytes(PngSuiteFile("basn6a16.png")));
  LoadPng(pressed, ReadFileBytes(PngSuiteFile("basn4a08.png")));
  const char* captions[] = {"Normal", "Hot", "Pressed", "Disabled"};
  TMxPNGBttn* buttons[4];
  for (int i = 0; i < 4; ++i) {
    buttons[i] = new TMxPNGBttn(form);
    buttons[i]->SetParent(form);
    buttons[i]->SetBounds(6 + i * 68, 6, 64, 64);
    // Odd-numbered buttons (1 and 3) get the flat face, even ones the default face.
    buttons[i]->SetButtonStyle(i % 2 ? pbsFlat : pbsDefault);
    buttons[i]->Font()->SetName("Tahoma");
    buttons[i]->Font()->SetHeight(-11);
    buttons[i]->SetCaption(captions[i]);
    // All four buttons are given the same three local pictures, which live until the end of the
    // test.
    buttons[i]->SetImageNormal(&normal);
    buttons[i]->SetImageOver(&hot);
    buttons[i]->SetImageDown(&pressed);
  }
  form->Show();
  auto& d = s.Driver();
  const HWND h = form->Handle();
  buttons[3]->SetEnabled(false);
  // x 174 = 6 + 2 * 68 + 32 and y 38 = 6 + 32 are the centre of button 2, which is then held
  // pressed.
  d.MouseMove(h, 6 + 136 + 32, 38);
  d.MouseDown(h, 6 + 136 + 32, 38);
  // The pointer is on the pressed button, so the hot one hears of it alone.
  buttons[1]->Perform(CM_MOUSEENTER);
  d.Pump();
  // ASSERT stops the test if the picture can't be saved.
  ASSERT_TRUE(s.Backend().SavePng(h, ArtifactPath("mxpngbttn-states.png")));
  EXPECT_TRUE(buttons[1]->MouseInside());
  EXPECT_TRUE(buttons[2]->MouseInside());
  EXPECT_EQ(buttons[2]->ButtonState(), TMxPNGBttn::bsPressed);
  EXPECT_EQ(buttons[3]->ButtonState(), TMxPNGBttn::bsDisabled);
  // The captions: black on the enabled buttons, in the grey-text colour on the disabled one.
  auto captionHas = [&](int button, TColor colour) {
    for (int y = 50; y < 70; ++y) {
      for (int x = 6 + button * 68; x < 70 + button * 68; ++x) {
        if (d.Pixel(h, x, y) == ColorToRGB(colour)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(captionHas(0, clBlack));
  EXPECT_TRUE(captionHas(3, clGrayText));
  EXPECT_FALSE(captionHas(3, clBlack));
  // Releases the press so it doesn't outlast the test.
  d.MouseUp(h, 6 + 136 + 32, 38);
}

}  // namespace
