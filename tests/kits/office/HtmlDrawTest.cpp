// What the mini-HTML renderer draws: colours and their tags, anchors hovered
// and focused, shadows, error marks, rules, list bullets, cut and hidden
// lines, scripts, backgrounds and pictures, and the canvas it gives back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/Gdi.h"
#include "tests/kits/office/HtmlSupport.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// TColor keeps red in its lowest byte, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr TColor kRed = 0x0000FF, kYellow = 0x00FFFF, kGreen = 0x00FF00;

bool Ink(TColor c) {
  // Dark pixels only: the channel sum must stay under 480, so white and pale blended edges do not
  // count as ink.
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r + g + b < 3 * 160;
}

// The smallest rectangle holding the pixels of area that pass the test; empty when none does.
TRect Box(const TBitmap& b, const TRect& area, const std::function<bool(TColor)>& test) {
  // Starts inverted, with left past right, so the first match sets every edge. Left still not
  // below Right means that nothing matched.
  TRect box{area.Right, area.Bottom, area.Left, area.Top};
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (test(PixelColor(b, x, y))) box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                                            std::max(box.Bottom, y + 1)};
  return box.Left < box.Right ? box : TRect{};
}

bool Has(const TBitmap& b, const TRect& area, TColor c) {
  // Compares exact RGB after ColorToRGB, so system colours such as clBtnShadow match their
  // resolved pixels.
  return !IsRectEmpty(Box(b, area, [c](TColor p) { return p == ColorToRGB(c); }));
}

// The longest row of pixels of colour c inside area.
int LongestRun(const TBitmap& b, const TRect& area, TColor c) {
  int longest = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left, run = 0; x < area.Right; ++x) {
      // Any other colour resets the run, and so does each new row, since run is declared anew for
      // every row.
      run = PixelColor(b, x, y) == ColorToRGB(c) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  return longest;
}

}  // namespace

TEST(HtmlDraw, FontColoursAreReadFromHexOrNames) {
  struct TColorCase {
    const char* Value;
    TColor Expected;
  } cases[] = {
      {"#FF0000", kRed},      {"#ff0000", kRed},   {"clRed", kRed},   {"CLRED", kRed},
      {"#00FF00", kGreen},    {"red", clBlack},    {"#GG0000", clBlack}, {"clBtnShadow", clBtnShadow},
  };
  for (const TColorCase& t : cases) {
    SCOPED_TRACE(t.Value);
    THtmlCanvas c;
    c.Render(std::string("<FONT color=\"") + t.Value + "\">MMM</FONT>MMM", {0, 0, 200, 20});
    // Text starts at x 1, so the coloured run ends at 1 plus the width of "MMM".
    const int split = 1 + c.Width({"MMM"});
    EXPECT_TRUE(Has(c.Bitmap, {0, 0, split, 13}, t.Expected));
    EXPECT_TRUE(Has(c.Bitmap, {split, 0, 200, 13}, clBlack)) << "the closing tag brings the colour back";
    // When the expected colour is black, both halves are black, so red is checked for instead.
    EXPECT_FALSE(Has(c.Bitmap, {split, 0, 200, 13}, t.Expected == clBlack ? kRed : t.Expected));
  }
}

TEST(HtmlDraw, KeepColorsLeavesColourTagsAloneButHighlights) {
  const std::string markup =
      "<FONT color=\"clRed\" bgcolor=\"clYellow\">iii</FONT> <A href=\"x\">iii</A> <HI>iii</HI> <BLINK>MMM</BLINK>";
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep colours" : "colours");
    THtmlCanvas c;
    THtmlRenderOptions o;
    o.KeepColors = keep;
    o.LinkColor = kGreen;
    c.Render(markup, {0, 0, 300, 20}, o);
    // With KeepColors, the font colour, the background colour and the link colour must each be
    // absent; without it, each must appear.
    EXPECT_EQ(Has(c.Bitmap, {0, 0, 300, 13}, kRed), !keep);
    EXPECT_EQ(Has(c.Bitmap, {0, 0, 300, 13}, kYellow), !keep);
    EXPECT_EQ(Has(c.Bitmap, {0, 0, 300, 13}, kGreen), !keep);
    EXPECT_TRUE(Has(c.Bitmap, {0, 0, 300, 13}, clHighlight)) << "HI acts either way";
    // BLINK starts after three "iii " runs. Its text, drawn in the off state, must leave no ink in
    // either mode.
    const int blink = 1 + c.Width({"iii ", "iii ", "iii "});
    EXPECT_TRUE(IsRectEmpty(Box(c.Bitmap, {blink, 0, 300, 13}, Ink))) << "BLINK off hides either way";
  }
}

TEST(HtmlDraw, HoveredAnchorTakesHoverColoursAndUnderlineOnlyWhenHoverOnly) {
  THtmlCanvas c;
  THtmlRenderOptions o;
  o.HoverOnly = true;
  o.HoverLink = 2;
  o.HoverColor = kYellow;
  o.HoverTextColor = kRed;
  o.LinkColor = kGreen;
  c.Render("<A href=\"1\">iiii</A> <A href=\"2\">iiii</A>", {0, 0, 200, 20}, o);
  const int second = 1 + c.Width({"iiii", " "});
  const TRect first{0, 0, second, 20}, hovered{second, 0, 200, 20};
  EXPECT_TRUE(Has(c.Bitmap, first, kGreen));
  EXPECT_FALSE(Has(c.Bitmap, first, kYellow));
  // An underline would be a solid run nearly as long as the text, so the first anchor's longest
  // green run must fall 2 or more short of it.
  EXPECT_LT(LongestRun(c.Bitmap, first, kGreen), c.Width({"iiii"}) - 2) << "not underlined";
  EXPECT_TRUE(Has(c.Bitmap, hovered, kYellow));
  // The hovered anchor's underline spans at least the text width less one, in the hover text
  // colour.
  EXPECT_GE(LongestRun(c.Bitmap, hovered, kRed), c.Width({"iiii"}) - 1) << "underlined in the hover colour";
  EXPECT_FALSE(Has(c.Bitmap, hovered, kGreen));
}

TEST(HtmlDraw, FocusedAnchorGetsADottedFrame) {
  // -1 focuses no anchor and 0 focuses the first one.
  for (int focus : {-1, 0}) {
    SCOPED_TRACE(focus);
    THtmlCanvas c;
    THtmlRenderOptions o;
    o.FocusLink = focus;
    c.Render("<A href=\"a\">iiiiii</A>", {10, 10, 200, 40}, o);
    // The frame runs one pixel outside the anchor's text: its top row lies above the line.
    const TRect top{10, 9, 40, 10};
    const int dots = CountPixels(c.Bitmap, Ink, &top);
    if (focus < 0) EXPECT_EQ(dots, 0);
    else EXPECT_GE(dots, c.Width({"iiiiii"}) / 2 - 1);
  }
}

TEST(HtmlDraw, ShadowSitsOffsetBehindTheText) {
  THtmlCanvas c;
  THtmlRenderOptions o;
  o.ShadowOffset = 2;
  o.ShadowColor = kRed;
  c.Render("<SHAD>HI</SHAD>", {0, 0, 100, 30}, o);
  const TRect text = Box(c.Bitmap, {0, 0, 100, 30}, [](TColor p) { return p == clBlack; });
  const TRect shadow = Box(c.Bitmap, {0, 0, 100, 30}, [](TColor p) { return p == kRed; });
  ASSERT_FALSE(IsRectEmpty(shadow));
  // Both the right and bottom edges of the shadow lie exactly the offset of 2 beyond the text's.
  EXPECT_EQ(shadow.Right, text.Right + 2);
  EXPECT_EQ(shadow.Bottom, text.Bottom + 2);
}

TEST(HtmlDraw, ErrorMarkZigzagsUnderTheRunOnly) {
  THtmlCanvas c;
  c.Render("<E>wrong</E> right", {0, 0, 200, 30});
  const int split = 1 + c.Width({"wrong"});
  const TRect zigzag = Box(c.Bitmap, {0, 0, 200, 30}, [](TColor p) { return p == kRed; });
  ASSERT_FALSE(IsRectEmpty(zigzag));
  // The red mark must end within 2 pixels after "wrong", so the text after it has no mark.
  EXPECT_LE(zigzag.Right, split + 2);
  EXPECT_GE(zigzag.Top, 10) << "below the letters";
  // The zigzag spans exactly 3 rows.
  EXPECT_EQ(zigzag.Bottom - zigzag.Top, 3) << "two pixels up and down";
}

TEST(HtmlDraw, RuleCrossesTheLineUnderItsText) {
  THtmlCanvas c;
  c.Render("a<HR>b", {0, 0, 100, 40});
  // A run of 99 in the 100-pixel row runs from x 1 to the last column.
  EXPECT_EQ(LongestRun(c.Bitmap, {0, 14, 100, 15}, clBlack), 99) << "from the line's left to the right edge";
  EXPECT_FALSE(IsRectEmpty(Box(c.Bitmap, {0, 15, 100, 40}, Ink))) << "the next line follows";
}

TEST(HtmlDraw, ListBulletsAreTheSymbolFacesBulletAndRings) {
  THtmlCanvas c(120, 60);
  c.Render("<UL><LI>x<UL><LI>y</UL></UL>", {0, 0, 120, 60});
  // Level 1 draws the Symbol face's byte $B7, a filled dot; level 2 an "o".
  const TRect dot = Box(c.Bitmap, {0, 13, 12, 26}, Ink);
  ASSERT_FALSE(IsRectEmpty(dot));
  EXPECT_LE(dot.Width(), 5);
  EXPECT_LE(std::abs(dot.Width() - dot.Height()), 1) << "round, not a wide sign";
  // At least 60 percent of the dot's box must be ink.
  EXPECT_GE(CountPixels(c.Bitmap, Ink, &dot) * 10, dot.Width() * dot.Height() * 6) << "filled";
  const TRect ring = Box(c.Bitmap, {12, 26, 24, 39}, Ink);
  ASSERT_GE(ring.Width(), 3);
  // The ring's centre pixel must be free of ink.
  EXPECT_FALSE(Ink(PixelColor(c.Bitmap, (ring.Left + ring.Right) / 2, (ring.Top + ring.Bottom) / 2)))
      << "hollow";
}

TEST(HtmlDraw, WithoutWrapTheLineIsTheWindowSystemsCutLine) {
  const std::string text = "alpha beta gamma delta";
  THtmlCanvas c;
  THtmlRenderOptions o;
  o.WordWrap = false;
  c.Render(text, {0, 0, 60, 40}, o);
  THtmlCanvas plain;
  TRect line{1, 0, 60, 13};
  // The reference line is drawn with the window system's cut-line flags, starting at x 1 like the
  // renderer's text.
  DrawText(plain.Canvas, text, line, DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS);
  // Every pixel of both canvases must match.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(c.At(x, y), plain.At(x, y)) << x << "," << y;
}

// A word far wider than any surface stays on its line and is drawn to the
// bounds' edge with the pixels a short word with the same start has; the
// lines after it follow as usual.
TEST(HtmlDraw, AWordOfAnyLengthIsDrawnToTheEdge) {
  THtmlCanvas longer, shorter;
  // Both words overflow the 100-pixel bounds. Only their start shows, so the two canvases must
  // match pixel for pixel.
  longer.Render("a " + std::string(5000, 'W') + " b<BR>next", {0, 0, 100, 60});
  shorter.Render("a " + std::string(40, 'W') + " b<BR>next", {0, 0, 100, 60});
  const TRect word = Box(longer.Bitmap, {0, 0, 300, 13}, Ink);
  EXPECT_GE(word.Right, 95);
  EXPECT_LE(word.Right, 100);
  EXPECT_FALSE(IsRectEmpty(Box(longer.Bitmap, {0, 26, 300, 39}, Ink))) << "the line after the break";
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(longer.At(x, y), shorter.At(x, y)) << x << "," << y;
}

TEST(HtmlDraw, LinesBelowTheBoundsAreNotDrawnButTheCrossingLineIs) {
  THtmlCanvas c(100, 80);
  c.Render("a<BR>b<BR>c", {0, 0, 100, 25});
  EXPECT_FALSE(IsRectEmpty(Box(c.Bitmap, {0, 0, 100, 13}, Ink)));
  // Lines are 13 pixels high, so with bounds 25 high the second line, ending at 26, is left out
  // entirely.
  EXPECT_TRUE(IsRectEmpty(Box(c.Bitmap, {0, 13, 100, 80}, Ink))) << "the second line would not fit";
  THtmlCanvas big(100, 80);
  // Bounds of 26 let the big second line start at 13 inside them. It is drawn whole, and the third
  // line is not.
  big.Render("a<BR><FONT size=5>b</FONT><BR>c", {0, 0, 100, 26});
  const TRect ink = Box(big.Bitmap, {0, 13, 100, 80}, Ink);
  EXPECT_GT(ink.Bottom, 26) << "the big line crosses the bottom and is drawn";
  EXPECT_LE(ink.Bottom, 13 + 26) << "nothing after it";
}

TEST(HtmlDraw, HiddenTextTakesNoRoomAndHidesNothingBeforeIt) {
  THtmlCanvas hidden, shown;
  hidden.Render("ab <Z>hidden</Z>c", {0, 0, 200, 20});
  shown.Render("ab c", {0, 0, 200, 20});
  // The hidden run must change neither the layout nor any pixel.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(hidden.At(x, y), shown.At(x, y)) << x << "," << y;
}

TEST(HtmlDraw, ScriptsMoveOffTheLine) {
  THtmlCanvas c(100, 40);
  c.Render("x<SUB>2</SUB> x<SUP>2</SUP>", {0, 0, 100, 40});
  const int x = c.Width({"x"}), two = c.Width({"2"}), blank = c.Width({" "});
  // Slices follow the text from x 1: the base "x", then the subscript "2", then after " x" the
  // superscript.
  const TRect base = Box(c.Bitmap, {1, 0, 1 + x, 40}, Ink);
  const TRect sub = Box(c.Bitmap, {1 + x, 0, 1 + x + two, 40}, Ink);
  const TRect sup = Box(c.Bitmap, {1 + 2 * x + two + blank, 0, 100, 40}, Ink);
  // The subscript's bottom must lie below the base letter's and the superscript's above it.
  EXPECT_GT(sub.Bottom, base.Bottom);
  EXPECT_LT(sup.Bottom, base.Bottom);
}

TEST(HtmlDraw, BackgroundsFillTheirParagraphOrTheWholeBounds) {
  struct TFill {
    const char* Markup;
    bool KeepColors;
    TColor Left, Right, BelowLine;
  } fills[] = {
      {"<P bgcolor=\"#00FF00\">a</P>", false, kGreen, kGreen, clWhite},
      {"<P bgcolor=\"#00FF00\">a</P>", true, kGreen, kGreen, clWhite},
      {"<P bgcolor=\"#FF0000\" bgcolorto=\"#0000FF\">a</P>", false, 0x0000FF, 0xFB0004, clWhite},
      {"<BODY bgcolor=\"#00FF00\">a", false, kGreen, kGreen, kGreen},
      {"<BODY bgcolor=\"#00FF00\">a", true, clWhite, clWhite, clWhite},
  };
  for (const TFill& f : fills) {
    SCOPED_TRACE(f.Markup);
    THtmlCanvas c(110, 50);
    THtmlRenderOptions o;
    o.KeepColors = f.KeepColors;
    c.Render(f.Markup, {5, 5, 105, 45}, o);
    // (5, 6) and (104, 6) are the first and last columns inside the bounds. (104, 40) is below the
    // text line, and (105, 6) is just outside.
    EXPECT_EQ(c.At(5, 6), ColorToRGB(f.Left));
    EXPECT_EQ(c.At(104, 6), ColorToRGB(f.Right));
    // A paragraph fill stops with its line, while a BODY fill covers the whole bounds. KeepColors
    // removes the BODY fill but keeps the paragraph's.
    EXPECT_EQ(c.At(104, 40), ColorToRGB(f.BelowLine));
    EXPECT_EQ(c.At(105, 6), clWhite) << "nothing beyond the bounds";
  }
}

TEST(HtmlDraw, PicturesDrawAtTheirPlaceFrameAndSize) {
  // One container for all cases. Only its first item's frame changes from case to case.
  auto container = FixtureContainer();
  struct TPictureCase {
    const char* Markup;
    int Frame;
    std::function<void(THtmlCanvas&)> Check;
  } cases[] = {
      {"<IMG src=\"keyed\">", 1,
       [](THtmlCanvas& c) {
         EXPECT_EQ(c.At(1 + 1, 1), clWhite) << "transparent half";
         EXPECT_EQ(c.At(1 + 5, 1), kRed);
         EXPECT_EQ(c.At(1 + 8, 1), clWhite);
       }},
      {"<IMG src=\"KEYED\" width=\"16\" height=\"8\">", 1,
       [](THtmlCanvas& c) {
         EXPECT_EQ(c.At(1 + 7, 1), clWhite);
         EXPECT_EQ(c.At(1 + 9, 7), kRed) << "stretched to 16 x 8";
         EXPECT_EQ(c.At(1 + 15, 7), kRed);
       }},
      {"ab<IMG src=\"keyed\">c", 1,
       [](THtmlCanvas& c) { EXPECT_EQ(c.At(1 + c.Width({"ab"}) + 5, 1), kRed) << "after the text"; }},
      {"<IMG src=\"pic\">", 2,
       [](THtmlCanvas& c) {
         // Frame 2 is the 8 x 6 block at (4, 3) of the animation, colour 2 + (3x + y + 2) % 3.
         const TColor colours[] = {0x00A000, 0xFF0000, 0x00FFFF};
         for (int y = 3; y < 9; ++y)
           for (int x = 4; x < 12; ++x) ASSERT_EQ(c.At(1 + x, y), colours[(3 * x + y + 2) % 3]) << x << "," << y;
         EXPECT_EQ(c.At(1 + 2, 1), clWhite) << "nothing of frame 1";
       }},
      {"<IMG src=\"missing\">x", 1, [](THtmlCanvas& c) { EXPECT_FALSE(Ink(c.At(1, 12))); }},
  };
  for (const TPictureCase& t : cases) {
    SCOPED_TRACE(t.Markup);
    container->Items()->Items(0)->Picture()->SetFrame(t.Frame);
    THtmlCanvas c(60, 30);
    THtmlRenderOptions o;
    o.PictureContainer = container.get();
    c.Render(t.Markup, {0, 0, 60, 30}, o);
    t.Check(c);
  }
}

TEST(HtmlDraw, BodyBackgroundPictureTilesTheBounds) {
  auto container = FixtureContainer();
  THtmlCanvas c(40, 20);
  THtmlRenderOptions o;
  o.PictureContainer = container.get();
  c.Render("<BODY background=\"keyed\">", {2, 2, 30, 12}, o);
  // Tiles repeat every 8 pixels from the bounds' left at x 2, so x 7, 15 and 23 fall 5 pixels into
  // tiles 0, 1 and 2, and rows 3 and 9 into the first and second tile rows.
  for (int x : {2 + 5, 2 + 8 + 5, 2 + 16 + 5}) {
    EXPECT_EQ(c.At(x, 3), kRed) << x;
    EXPECT_EQ(c.At(x, 9), kRed) << x;
  }
  // x 31 lies past the bounds' right edge at 30, and y 12 is the bounds' exclusive bottom.
  EXPECT_EQ(c.At(2 + 24 + 5, 3), clWhite) << "clipped at the bounds";
  EXPECT_EQ(c.At(7, 12), clWhite);
}

TEST(HtmlDraw, TheCanvasComesBackAsItWas) {
  THtmlCanvas c;
  c.Canvas->Brush()->SetColor(0x123456);
  c.Canvas->Font()->SetStyle(TFontStyles{fsUnderline});
  // The font is recorded before rendering, for comparison afterwards.
  const LOGFONT font = c.Canvas->Font()->LogFont();
  // Every tag left open, the turned font too.
  THtmlRenderOptions o;
  o.HoverColor = kYellow;
  // No tag is closed, so the renderer itself must undo every change.
  c.Render("<B><I><S><FONT face=\"Arial\" size=5 color=\"clRed\" bgcolor=\"clYellow\"><A href=\"x\"><HI><P "
           "bgcolor=\"#00FF00\"><R a=\"90\">turned",
           {0, 0, 300, 100}, o);
  EXPECT_EQ(c.Canvas->Font()->LogFont(), font);
  EXPECT_EQ(c.Canvas->Font()->Color(), clBlack);
  EXPECT_EQ(c.Canvas->Brush()->Color(), 0x123456);
  EXPECT_EQ(c.Canvas->Brush()->Style(), bsSolid);
  // After rendering, the background mode is expected to be TRANSPARENT.
  EXPECT_EQ(GetBkMode(c.Canvas), TRANSPARENT);
  ASSERT_TRUE(c.Canvas->State().SelectedFont);
  EXPECT_EQ(*c.Canvas->State().SelectedFont, font) << "no turned font stays selected";
}
