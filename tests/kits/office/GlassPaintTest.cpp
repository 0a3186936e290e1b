// How the glass button paints: its outlines, where the shine and the glow go,
// the symbols, colours that are not resolved, captions and their line breaks,
// the two text routes, where picture and caption sit by layout, and other
// glass buttons showing through a transparent one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kits/office/buttons/GlassButton.h"
#include "platform/controls/Form.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

using namespace MxVorGelasButton;

namespace {
// The form's fill, which shows wherever the button leaves a pixel unpainted.
constexpr TColor kFormColour = 0x000000;

// Plain pointers to the form and its one glass button; the button is constructed with the form as
// its owner.
struct TPaintForm {
  TForm* Form;
  TMxVorGelasButton* Button;
};

// A black form holding one glass button at (10, 10), everything black but
// what a test colours.
TPaintForm Build(int width, int height) {
  TPaintForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  // The form is 60 wider and 40 taller than the button. For a 60 x 30 button that makes 120 x 70,
  // so a point such as (100, 60) lies on the form but outside the button's (10, 10)-(70, 40).
  f.Form->SetBounds(0, 0, width + 60, height + 40);
  f.Form->SetColor(kFormColour);
  f.Button = new TMxVorGelasButton(f.Form);
  f.Button->SetParent(f.Form);
  f.Button->SetBounds(10, 10, width, height);
  // Each entry is a pointer to a setter, called through ->*. The glow and back colours are not in
  // the list, so they keep the button's own values.
  for (auto set : {&TMxVorGelasButton::SetOuterBorderColor, &TMxVorGelasButton::SetInnerBorderColor,
                   &TMxVorGelasButton::SetShineColor, &TMxVorGelasButton::SetBackGroundSymbolColor})
    (f.Button->*set)(clBlack);
  f.Form->Show();
  return f;
}

// Pumps pending messages first, so that repaints from the property setters have run. The picture
// is of the control alone, so its coordinates start at the button's top-left corner.
std::unique_ptr<TBitmap> Shot(THeadlessSession& s, TControl* c) {
  s.Driver().Pump();
  return ControlPicture(s.Backend(), c);
}

// A channel must lead the other two by more than 20. Blended edge pixels with some red still
// count, but greys never do, because their channels are equal.
bool Reddish(TColor c) { return GetRValue(c) > GetGValue(c) + 20 && GetRValue(c) > GetBValue(c) + 20; }
bool Greenish(TColor c) { return GetGValue(c) > GetRValue(c) + 20 && GetGValue(c) > GetBValue(c) + 20; }
// Uses fixed limits rather than a lead, so only a strong, nearly pure blue passes.
bool Bluish(TColor c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80; }
// Tests the red channel only, so both white and red text pass.
bool Lit(TColor c) { return GetRValue(c) > 60; }

// The bounding box of the pixels that pass the test; empty when none does.
TRect BoxOf(const TBitmap& b, bool (*test)(TColor)) {
  // Starts inverted, with the left edge at the width and the right edge at -1, so that the first
  // match sets every edge. Right and Bottom are exclusive: a single match at (3, 4) gives Rect(3,
  // 4, 4, 5). A Right still at -1 means that nothing matched.
  TRect r = Rect(b.Width(), b.Height(), -1, -1);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (test(PixelColor(b, x, y))) r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                                               std::max(r.Bottom, y + 1));
  return r.Right < 0 ? Rect(0, 0, 0, 0) : r;
}
}  // namespace

TEST(GlassPaint, RoundedAndCurvedOutlines) {
  THeadlessSession s;
  TPaintForm f = Build(60, 30);
  f.Button->SetOuterBorderColor(clRed);
  // With radius 8, the corner pixel (0, 0) falls outside the outline, while (30, 0) in the middle
  // of the top edge stays on it.
  f.Button->SetCornerRadius(8);
  auto rounded = Shot(s, f.Button);
  EXPECT_FALSE(Reddish(PixelColor(*rounded, 0, 0))) << "a round corner leaves the corner pixel";
  EXPECT_TRUE(Reddish(PixelColor(*rounded, 30, 0))) << "the top edge";
  f.Button->SetButtonShape(btsCurvedRectangle);
  auto right = Shot(s, f.Button);
  // Pointing right: a notch cut into the left end, a round right end.
  EXPECT_TRUE(Reddish(PixelColor(*right, 0, 0)));
  // (0, 14) is the middle of the left end of the 30-pixel height, which falls inside the notch.
  EXPECT_FALSE(Reddish(PixelColor(*right, 0, 14)));
  // The outline reaches the last column (Right is exclusive), yet its top-right pixel stays dark,
  // so the right end is round.
  EXPECT_EQ(BoxOf(*right, Reddish).Right, 60);
  EXPECT_FALSE(Reddish(PixelColor(*right, 59, 0)));
  // The left direction mirrors the shape: the round end is now at x 0 and the notch is on the
  // right.
  f.Button->SetButtonDirection(bdLeft);
  auto left = Shot(s, f.Button);
  EXPECT_FALSE(Reddish(PixelColor(*left, 0, 0))) << "a round left end";
  EXPECT_TRUE(Reddish(PixelColor(*left, 58, 0)));
  EXPECT_FALSE(Reddish(PixelColor(*left, 59, 14)));
  // Saves the left-pointing picture for inspection; it checks nothing.
  WritePng(*left, ArtifactPath("glass_curved_left.png"));
}

TEST(GlassPaint, TheShineNeedsFiveRows) {
  // Heights 4 and 5 sit on either side of the five-row limit named by the test; 30 is an ordinary
  // button.
  for (int height : {4, 5, 30}) {
    SCOPED_TRACE(height);
    THeadlessSession s;
    TPaintForm f = Build(40, height);
    f.Button->SetShineColor(clRed);
    auto b = Shot(s, f.Button);
    const int shine = CountPixels(*b, Reddish);
    if (height < 5) {
      EXPECT_EQ(shine, 0);
    } else {
      EXPECT_GT(shine, 0);
      // The lower band starts at (height - 3) / 2 + 3. For height 30 that is 13 + 3 = 16, so rows
      // 16 to 29 must hold no shine. For height 5 it is 1 + 3 = 4, so only the last row is
      // checked.
      const TRect lower = Rect(0, (height - 3) / 2 + 3, 40, height);
      EXPECT_EQ(CountPixels(*b, Reddish, &lower), 0) << "the upper half only";
    }
  }
}

TEST(GlassPaint, TheGlowShowsWhilePressedEvenDraggedOutsideAndWhileDown) {
  THeadlessSession s;
  TPaintForm f = Build(60, 30);
  f.Button->SetGlowColor(clLime);
  // Mouse events go to the form's window in form coordinates. (40, 25) is inside the button and
  // (100, 60) is outside it but still on the form.
  const HWND h = f.Form->Handle();
  EXPECT_EQ(CountPixels(*Shot(s, f.Button), Greenish), 0);
  s.Driver().MouseMove(h, 40, 25);
  s.Driver().MouseDown(h, 40, 25);
  auto pressed = Shot(s, f.Button);
  s.Driver().MouseMove(h, 100, 60);
  auto dragged = Shot(s, f.Button);
  s.Driver().MouseUp(h, 100, 60);
  auto released = Shot(s, f.Button);
  // The glow must stay while the button is pressed, even after the pointer leaves it, and must go
  // on release.
  EXPECT_GT(CountPixels(*pressed, Greenish), 200);
  EXPECT_GT(CountPixels(*dragged, Greenish), 200);
  EXPECT_EQ(CountPixels(*released, Greenish), 0);
  // The glow rises from the bottom middle of the body.
  const TRect glow = BoxOf(*pressed, Greenish);
  // In button coordinates the last glow row is 27, two rows above the 30-pixel button's bottom
  // edge.
  EXPECT_EQ(glow.Bottom, 28);
  // The glow's centre must lie within 1.5 pixels of x 30, half the 60-pixel width.
  EXPECT_NEAR((glow.Left + glow.Right) / 2.0, 30, 1.5);
  // With a group index set, Down alone, with no mouse action at all, must bring the glow back.
  f.Button->SetGroupIndex(2);
  f.Button->SetDown(true);
  EXPECT_GT(CountPixels(*Shot(s, f.Button), Greenish), 200);
}

// Colours of the translucent layers take the property's low three bytes as they are.
TEST(GlassPaint, ASystemColourIsNotResolvedInTheBody) {
  THeadlessSession s;
  TPaintForm f = Build(40, 30);
  // clBtnFace is a system colour constant, not an RGB value. The next two shots use its masked low
  // bytes and its resolved colour.
  f.Button->SetBackColor(clBtnFace);
  auto system = Shot(s, f.Button);
  f.Button->SetBackColor(TColor(clBtnFace) & 0xFFFFFF);
  auto lowBytes = Shot(s, f.Button);
  f.Button->SetBackColor(ColorToRGB(clBtnFace));
  auto resolved = Shot(s, f.Button);
  // (20, 22) lies inside the body. The pixel must match the masked colour and differ from the
  // resolved one.
  EXPECT_EQ(PixelColor(*system, 20, 22), PixelColor(*lowBytes, 20, 22));
  EXPECT_NE(PixelColor(*system, 20, 22), PixelColor(*resolved, 20, 22));
}

TEST(GlassPaint, EverySymbolDrawsItsOwnShapeAndClNoneHidesIt) {
  const TBackGroundSymbol symbols[] = {bsArrowLeft, bsArrowRight, bsArrowUp,     bsArrowDown,    bsPlay,
                                       bsPause,     bsStop,       bsFastForward, bsForward,      bsBackward,
                                       bsFastBackward, bsSpeaker, bsNoSpeaker,   bsRecord};
  // One text mask per symbol, with '#' for red pixels, so that symbols can be compared pixel for
  // pixel.
  std::vector<std::vector<std::string>> seen;
  for (TBackGroundSymbol symbol : symbols) {
    SCOPED_TRACE(int(symbol));
    THeadlessSession s;
    TPaintForm f = Build(48, 48);
    f.Button->SetBackGroundSymbol(symbol);
    f.Button->SetBackGroundSymbolColor(clRed);
    auto b = Shot(s, f.Button);
    const TRect box = BoxOf(*b, Reddish);
    // An ASSERT failure ends the whole test, so a symbol that draws nothing skips every symbol
    // after it.
    ASSERT_GT(CountPixels(*b, Reddish), 20);
    std::vector<std::string> mask;
    for (int y = 0; y < 48; ++y) {
      mask.emplace_back();
      for (int x = 0; x < 48; ++x) mask.back() += Reddish(PixelColor(*b, x, y)) ? '#' : '.';
    }
    // Each new mask is compared with all earlier ones, so every pair of the 14 symbols is checked
    // once.
    for (const auto& other : seen) EXPECT_NE(mask, other) << "two symbols look alike";
    seen.push_back(mask);
    // Arrows: a head wider than the shaft, ending in a point at the end they point to.
    std::vector<int> across;
    const bool horizontal = symbol == bsArrowLeft || symbol == bsArrowRight;
    // Counts red pixels in each column for horizontal arrows, or in each row for vertical ones,
    // inside the symbol's box. This gives its width profile along the arrow.
    for (int i = horizontal ? box.Left : box.Top; i < (horizontal ? box.Right : box.Bottom); ++i) {
      const TRect line = horizontal ? Rect(i, 0, i + 1, 48) : Rect(0, i, 48, i + 1);
      across.push_back(CountPixels(*b, Reddish, &line));
    }
    // Selects the arrows by enum order, through bsArrowDown.
    if (symbol <= bsArrowDown) {
      const bool pointsForward = symbol == bsArrowRight || symbol == bsArrowDown;
      const int tip = pointsForward ? across.back() : across.front();
      const int tail = pointsForward ? across.front() : across.back();
      // The tip slice must be narrower than the tail slice. The widest slice must exceed the tail
      // by more than 4, which makes the head wider than the shaft.
      EXPECT_LT(tip, tail);
      EXPECT_GT(*std::max_element(across.begin(), across.end()), tail + 4);
    }
    // Reuses the same button and session, so clNone alone must remove every red pixel.
    f.Button->SetBackGroundSymbolColor(clNone);
    EXPECT_EQ(CountPixels(*Shot(s, f.Button), Reddish), 0);
  }
  // A fresh button on which no symbol has been set, so a symbol colour alone must draw nothing.
  THeadlessSession s;
  TPaintForm f = Build(48, 48);
  f.Button->SetBackGroundSymbolColor(clRed);
  EXPECT_EQ(CountPixels(*Shot(s, f.Button), Reddish), 0) << "bsNone draws nothing";
}

// "\n" in a caption breaks the line there, on both text routes.
TEST(GlassPaint, ABackslashNBreaksTheCaption) {
  // Both text routes must honour the break.
  for (TAntiAlias route : {aaNone, aaAntiAlias}) {
    SCOPED_TRACE(int(route));
    THeadlessSession s;
    TPaintForm f = Build(90, 50);
    f.Button->SetAntiAlias(route);
    // White text on the black form, so that Lit picks out the caption alone.
    f.Button->Font()->SetColor(clWhite);
    f.Button->SetCaption("Slide");
    const int one = BoxOf(*Shot(s, f.Button), Lit).Height();
    // The C++ literal holds a backslash and an n, two characters, not a newline.
    f.Button->SetCaption("Slide\\nshow");
    const TRect two = BoxOf(*Shot(s, f.Button), Lit);
    // A second line must add more than 8 pixels to the height of the lit box.
    EXPECT_GT(two.Height(), one + 8);
    f.Button->SetCaption("Slide\\Nshow");
    // A capital N must give exactly the same box as the lower-case n.
    EXPECT_EQ(BoxOf(*Shot(s, f.Button), Lit), two) << "either case";
  }
}

// Outline faces with smoothing draw through the antialiased layer, grey when
// disabled; the window system's text keeps the font's colour.
TEST(GlassPaint, TheTextRouteDecidesTheDisabledCaptionColour) {
  struct TCase {
    const char* Face;
    TAntiAlias AntiAlias;
    bool Grey;
  };
  // Tahoma with smoothing is expected to come out grey. With aaNone, or with a face name that does
  // not exist, the caption is expected to stay red.
  const TCase cases[] = {{"Tahoma", aaClearType, true},
                         {"Tahoma", aaAntiAlias, true},
                         {"Tahoma", aaNone, false},
                         {"No Such Face", aaClearType, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + " " + std::to_string(int(c.AntiAlias)));
    THeadlessSession s;
    TPaintForm f = Build(60, 30);
    f.Button->Font()->SetName(c.Face);
    f.Button->Font()->SetColor(clRed);
    f.Button->SetAntiAlias(c.AntiAlias);
    f.Button->SetCaption("Next");
    f.Button->SetEnabled(false);
    auto b = Shot(s, f.Button);
    // Grey means not a single reddish pixel; every other case needs at least one.
    EXPECT_EQ(CountPixels(*b, Reddish) == 0, c.Grey);
    // In every case the disabled caption must still draw more than 10 light pixels.
    EXPECT_GT(CountPixels(*b, Lit), 10);
  }
}

TEST(GlassPaint, PictureAndCaptionSitByTheLayout) {
  // The fixture's bytes are read once and loaded into a new picture for each case.
  const std::string bluePng = Fixture("BLUE");
  enum TSide { kLeft, kRight, kAbove, kBelow };
  struct TCase {
    TButtonLayout Layout;
    TSide PictureSide;
  };
  const TCase cases[] = {{blGlyphLeft, kLeft},          {blGlyphLeftAdjusted, kLeft},  {blGlyphRight, kRight},
                         {blGlyphRightAdjusted, kRight}, {blGlyphTop, kAbove},          {blGlyphTopAdjusted, kAbove},
                         {blGlyphBottom, kBelow},        {blGlyphBottomAdjusted, kBelow}};
  for (TAntiAlias route : {aaClearType, aaNone}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::to_string(int(route)) + " layout " + std::to_string(int(c.Layout)));
      THeadlessSession s;
      TPaintForm f = Build(90, 56);
      // A new stream for each case, so each read starts at the first byte.
      TStringStream bytes(bluePng);
      f.Button->Picture()->ReadData(bytes);
      f.Button->SetAntiAlias(route);
      f.Button->Font()->SetColor(clRed);
      f.Button->SetCaption("Ab");
      f.Button->SetLayout(c.Layout);
      auto b = Shot(s, f.Button);
      const TRect picture = BoxOf(*b, Bluish), text = BoxOf(*b, Reddish);
      // The fixture picture is 8 pixels wide, so a width of 8 shows it is unscaled. The check is
      // an ASSERT, which ends the test at the first failing case.
      ASSERT_EQ(picture.Width(), 8) << "the picture is drawn whole, unscaled";
      ASSERT_GT(text.Width(), 0);
      // Centres compare: the bottom layouts of the antialiased route let the picture reach into the text.
      const int pictureX = picture.Left + picture.Right, textX = text.Left + text.Right;
      const int pictureY = picture.Top + picture.Bottom, textY = text.Top + text.Bottom;
      switch (c.PictureSide) {
        // Left and right layouts compare edges, so picture and caption must not overlap across.
        // Above and below compare centres only.
        case kLeft: EXPECT_LE(picture.Right, text.Left); break;
        case kRight: EXPECT_GE(picture.Left, text.Right); break;
        case kAbove: EXPECT_LT(pictureY, textY); break;
        case kBelow: EXPECT_GT(pictureY, textY); break;
      }
      if (c.PictureSide == kAbove || c.PictureSide == kBelow) {
        EXPECT_NEAR(pictureX, textX, 6) << "centred across";
      }
      // Without a caption the picture is centred whatever the layout.
      f.Button->SetShowCaption(false);
      // For the 90 x 56 button, an 8 x 8 picture centred starts at ((90 - 8) / 2, (56 - 8) / 2) =
      // (41, 24).
      EXPECT_EQ(BoxOf(*Shot(s, f.Button), Bluish), Bounds(41, 24, 8, 8));
    }
  }
}

// With ForceTransparent a glass button shows the glass buttons it overlaps
// through its own body; without, only the parent shows.
TEST(GlassPaint, AnOverlappedGlassButtonShowsThroughATransparentOne) {
  THeadlessSession s;
  TPaintForm f = Build(60, 30);
  // The second button covers form x 40 to 100 and y 20 to 50. Its overlap with the first button,
  // at (10, 10)-(70, 40), is (30, 10)-(60, 30) in the first button's coordinates, the rectangle
  // below.
  auto* under = new TMxVorGelasButton(f.Form);
  under->SetParent(f.Form);
  under->SetBounds(40, 20, 60, 30);
  under->SetBackColor(clLime);
  // Puts the green button beneath the one being shot.
  under->SendToBack();
  const TRect overlap = Rect(30, 10, 60, 30);
  // While opaque, the tested button must hide the green button completely.
  EXPECT_EQ(CountPixels(*Shot(s, f.Button), Greenish, &overlap), 0);
  f.Button->SetForceTransparent(true);
  auto through = Shot(s, f.Button);
  EXPECT_GT(CountPixels(*through, Greenish, &overlap), 100);
  // (0, 0)-(30, 10) lies outside the green button, so it must stay free of green even when the
  // body is transparent.
  const TRect outside = Rect(0, 0, 30, 10);
  EXPECT_EQ(CountPixels(*through, Greenish, &outside), 0);
}
