/*
 * Tests measuring and drawing text against the font engine's own extents and line height.
 * MeasureString must add a pad on each side, wrap or not as the format says, and place the box by
 * alignment within a rectangle or around a point. DrawString must ink inside its box, clip to it,
 * honour the antialiasing hint, draw only what shows of very long lines, and handle hotkey
 * prefixes. Ink is found by scanning a white buffer target for non-white pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/text/FontEngine.h"
#include "tests/platform/gdiplus/TestTarget.h"

namespace {

// Tahoma at 8 points: an em of 10.67 pixels, drawn at 11.
const TGPFont& Font() {
  static const TGPFont font("Tahoma", 8.0f, FontStyleRegular, UnitPoint);
  return font;
}
// The pad on each side is a sixth of the em in pixels: 96 / 72 × 8 = 10.67, divided by 6, gives
// about 1.78.
const float kPad = 96.0f / 72.0f * 8.0f / 6.0f;

int TextWidth(const char* s) { return FontEngine::Extent(Font().Desc(true), s).cx; }
int LineHeight() { return FontEngine::Metrics(Font().Desc(true)).Height; }

struct TInk {
  // Starts inverted so the first ink pixel sets all four edges; Any() relies on Right staying −1
  // until then.
  int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
  bool Any() const { return Right >= 0; }
};

TInk InkOf(const TBufferTarget& t, int w, int h) {
  TInk ink;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (t.Pixel(x, y) != MakeColor(255, 255, 255)) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
  return ink;
}

}  // namespace

TEST(GdiPlusText, MeasureStringPadsTheLine) {
  TBufferTarget t(10, 10);
  TGPGraphics g(&t);
  TGPRectF box;
  EXPECT_EQ(g.MeasureString("Caption", -1, &Font(), MakeRect(0.0f, 0.0f, 500.0f, 100.0f), nullptr, &box), Ok);
  // The box is the engine's text width plus the pad on both sides, and one line high.
  EXPECT_NEAR(box.Width, TextWidth("Caption") + 2 * kPad, 0.01);
  EXPECT_EQ(box.Height, float(LineHeight()));
  EXPECT_NEAR(box.X, 0, 0.01);
  int lines = 0;
  // The layout fits "one two" plus its pads and one pixel, so the six words must wrap onto four
  // lines and the box must stay within that width.
  g.MeasureString("one two three four five six", -1, &Font(), MakeRect(0.0f, 0.0f, TextWidth("one two") + 2 * kPad + 1, 100.0f),
                  nullptr, &box, nullptr, &lines);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(box.Height, float(4 * LineHeight()));
  EXPECT_LE(box.Width, TextWidth("one two") + 2 * kPad + 1);
  TGPStringFormat noWrap(StringFormatFlagsNoWrap);
  // Without wrapping, the text stays on one line and the box grows past the 40-pixel layout width.
  g.MeasureString("one two three four five six", -1, &Font(), MakeRect(0.0f, 0.0f, 40.0f, 100.0f), &noWrap, &box,
                  nullptr, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_GT(box.Width, 40);
  // A length of 3 measures only the first three characters.
  g.MeasureString("Caption", 3, &Font(), MakeRect(0.0f, 0.0f, 500.0f, 100.0f), nullptr, &box);
  EXPECT_NEAR(box.Width, TextWidth("Cap") + 2 * kPad, 0.01);
  // An empty string gives a zero-size box at the layout origin; a null font is refused.
  g.MeasureString("", -1, &Font(), MakeRect(5.0f, 6.0f, 500.0f, 100.0f), nullptr, &box);
  EXPECT_EQ(box, MakeRect(5.0f, 6.0f, 0.0f, 0.0f));
  EXPECT_EQ(g.MeasureString("x", -1, nullptr, MakeRect(0.0f, 0.0f, 1.0f, 1.0f), nullptr, &box), InvalidParameter);
}

TEST(GdiPlusText, AlignmentPlacesTheBox) {
  TBufferTarget t(10, 10);
  TGPGraphics g(&t);
  const TGPRectF rect = MakeRect(10.0f, 20.0f, 200.0f, 60.0f);
  // Expected box corners for near, centre and far on both axes. For example, far puts the right
  // edge at 10 + 200 = 210 and the bottom at 20 + 60 = 80.
  const float w = TextWidth("Caption") + 2 * kPad, h = float(LineHeight());
  struct Case {
    TStringAlignment align, lineAlign;
    float x, y;
  } cases[] = {
      {StringAlignmentNear, StringAlignmentNear, 10, 20},
      {StringAlignmentCenter, StringAlignmentCenter, 10 + (200 - w) / 2, 20 + (60 - h) / 2},
      {StringAlignmentFar, StringAlignmentFar, 210 - w, 80 - h},
  };
  for (const Case& c : cases) {
    TGPStringFormat f;
    f.SetAlignment(c.align);
    f.SetLineAlignment(c.lineAlign);
    TGPRectF box;
    g.MeasureString("Caption", -1, &Font(), rect, &f, &box);
    EXPECT_NEAR(box.X, c.x, 1.0) << c.align;
    EXPECT_NEAR(box.Y, c.y, 0.01) << c.align;
  }
  // Without a size the alignments place the text around the point.
  TGPStringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentFar);
  TGPRectF box;
  g.MeasureString("Caption", -1, &Font(), MakePoint(100.0f, 50.0f), &centred, &box);
  EXPECT_NEAR(box.X + box.Width / 2, 100, 0.5);
  EXPECT_NEAR(box.Y + box.Height, 50, 0.01);
}

TEST(GdiPlusText, DrawStringInksInsideItsBox) {
  TBufferTarget t(200, 60);
  TGPGraphics g(&t);
  g.SetTextRenderingHint(TextRenderingHintAntiAlias);
  TGPSolidBrush black(MakeColor(0, 0, 0));
  TGPStringFormat f;
  f.SetAlignment(StringAlignmentCenter);
  f.SetLineAlignment(StringAlignmentCenter);
  TGPRectF rect = MakeRect(0.0f, 0.0f, 200.0f, 60.0f);
  // The ink of the centred text must sit within a few pixels of the rectangle's centre (100, 30);
  // the drawing is saved as a PNG for inspection.
  EXPECT_EQ(g.DrawString("Centred", -1, &Font(), rect, &f, &black), Ok);
  TInk ink = InkOf(t, 200, 60);
  ASSERT_TRUE(ink.Any());
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 100, 3);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 30, 4);
  t.SavePng("gdiplus_text.png");

  // Clipped to the layout rectangle.
  TBufferTarget c(200, 60);
  TGPGraphics cg(&c);
  TGPStringFormat noWrap(StringFormatFlagsNoWrap);
  // The 50 × 30 box at (10, 10) bounds the ink: columns 10 to 59, rows from 10 down.
  cg.DrawString("A line much longer than its box", -1, &Font(), MakeRect(10.0f, 10.0f, 50.0f, 30.0f), &noWrap,
                &black);
  TInk clipped = InkOf(c, 200, 60);
  EXPECT_GE(clipped.Left, 10);
  EXPECT_LE(clipped.Right, 59);
  EXPECT_GE(clipped.Top, 10);

  // Without antialiasing every pixel is ink or background.
  TBufferTarget hard(100, 30);
  TGPGraphics hg(&hard);
  // Single-bit grid fitting must leave no intermediate shades.
  hg.SetTextRenderingHint(TextRenderingHintSingleBitPerPixelGridFit);
  hg.DrawString("Hard", -1, &Font(), MakePoint(2.0f, 2.0f), &black);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) {
      ARGB p = hard.Pixel(x, y);
      ASSERT_TRUE(p == MakeColor(0, 0, 0) || p == MakeColor(255, 255, 255)) << x << "," << y;
    }
}

// A line far wider than any surface draws the part the target shows, with
// the pixels a short line with the same start has there.
TEST(GdiPlusText, ALineOfAnyLengthDrawsWhatShows) {
  // Returns the target through a unique_ptr, so each drawing keeps its buffer after the lambda's
  // graphics object is gone.
  const auto draw = [](int letters) {
    auto t = std::make_unique<TBufferTarget>(120, 30);
    TGPGraphics g(t.get());
    TGPSolidBrush black(MakeColor(0, 0, 0));
    TGPStringFormat noWrap(StringFormatFlagsNoWrap);
    EXPECT_EQ(g.DrawString("Path: " + std::string(std::size_t(letters), 'W'), -1, &Font(), MakePoint(2.0f, 2.0f),
                           &noWrap, &black),
              Ok);
    return t;
  };
  const auto longer = draw(5000), shorter = draw(40);
  // The long line must reach the last column and then match the short line pixel for pixel.
  EXPECT_EQ(InkOf(*longer, 120, 30).Right, 119);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(longer->Pixel(x, y), shorter->Pixel(x, y)) << x << "," << y;
}

TEST(GdiPlusText, HotkeyPrefixes) {
  // Draws "&mmm" with the given prefix handling and returns its ink extent.
  auto draw = [](THotkeyPrefix prefix) {
    TBufferTarget t(100, 30);
    TGPGraphics g(&t);
    TGPStringFormat f;
    f.SetHotkeyPrefix(prefix);
    TGPSolidBrush black(MakeColor(0, 0, 0));
    g.DrawString("&mmm", -1, &Font(), MakePoint(2.0f, 2.0f), &f, &black);
    return InkOf(t, 100, 30);
  };
  TInk shown = draw(HotkeyPrefixShow), hidden = draw(HotkeyPrefixHide), none = draw(HotkeyPrefixNone);
  EXPECT_GT(shown.Bottom, hidden.Bottom);  // the underline below the baseline
  EXPECT_EQ(shown.Right, hidden.Right);
  EXPECT_GT(none.Right, hidden.Right);  // the ampersand is drawn
}
