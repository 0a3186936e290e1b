// The rich text layout: indents, hanging bullets and tab stops in twips,
// word wrap and its absence, whole lines only, alignment, colours, and the
// renderer's rectangle in twips. Positions are worked out by hand from 96
// dots per inch (1440 twips to the inch: 720 twips are 48 pixels).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/richtext/RichTextLayout.h"
#include "platform/richtext/RichTextRenderer.h"
#include "platform/rtl/Streams.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// RGB keeps red in the low byte, as TColor does.
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kBlue = RGB(0, 0, 255);

bool IsInk(TColor c) { return c != clWhite; }
// The thresholds accept antialiased edge pixels of one colour while rejecting the other and black.
bool IsBlue(TColor c) { return GetBValue(c) > 200 && GetRValue(c) < 170; }
bool IsRed(TColor c) { return GetRValue(c) > 200 && GetBValue(c) < 170; }

struct TPage {
  // A 300 x 200 page filled with white, so any other pixel counts as ink.
  TBitmap Bitmap{300, 200, pf32bit};
  TPage() {
    Bitmap.Canvas()->Brush()->SetColor(clWhite);
    Bitmap.Canvas()->FillRect(Rect(0, 0, 300, 200));
  }
  // The bounding box of the pixels that pass the test; Left > Right when none does.
  TRect Box(bool (*test)(TColor)) const { return PixelBox(Bitmap, Rect(0, 0, 300, 200), test); }
  int Draw(const TRichTextDocument& d, const TRect& r, bool wordWrap = true) {
    TRichTextDefaults defaults;
    defaults.Font.lfFaceName = "Tahoma";
    // A negative height asks for a character height of 13 pixels.
    defaults.Font.lfHeight = -13;
    // Lays out at 96 dpi both ways and returns the number of lines drawn.
    return DrawRichText(Bitmap.Canvas(), d, r, defaults, wordWrap, 96, 96);
  }
};

TRichTextRun TextRun(const std::string& text, TColor color = clNone) {
  TRichTextRun r;
  r.Text = text;
  // clNone leaves the run without a colour of its own, so it takes the default colour.
  r.Format.Color = color;
  return r;
}

TRichTextDocument Paragraphs(std::initializer_list<TRichTextParagraph> list) {
  TRichTextDocument d;
  d.Paragraphs = list;
  return d;
}

TRichTextParagraph Paragraph(std::vector<TRichTextRun> runs, int left = 0, int first = 0) {
  TRichTextParagraph p;
  p.Runs = std::move(runs);
  p.LeftIndent = left;
  p.FirstIndent = first;
  return p;
}

int LineHeight() {
  TFontDesc f;
  f.Name = "Tahoma";
  f.Height = -13;
  // The same font as Draw's default, so line positions can be worked out from it.
  return FontEngine::Metrics(f).Height;
}

}  // namespace

TEST(RichTextLayout, IndentsBulletsAndTabStopsInTwips) {
  struct Case {
    const char* Name;
    TRichTextParagraph Paragraph;
    // RedLeft and BlueLeft are in pixels; indents and stops are in twips, 720 twips to 48 pixels.
    int RedLeft;   // where the red ink starts, -1 for none
    int BlueLeft;  // where the blue ink starts
  };
  // Left 720 with first -720 starts the first line at 0 for the bullet and puts the text at 720
  // twips, 48 pixels.
  TRichTextParagraph hanging = Paragraph({TextRun("l", kBlue)}, 720, -720);
  hanging.Bullet = {TextRun("\u2022", kRed)};
  // The eight-letter bullet is wider than its 200-twip hanging stop, so the text moves on to the
  // next 720-twip stop, 48 pixels.
  TRichTextParagraph wideBullet = Paragraph({TextRun("l", kBlue)}, 200, -200);
  wideBullet.Bullet = {TextRun("llllllll", kRed)};
  const Case cases[] = {
      {"left indent", Paragraph({TextRun("l", kBlue)}, 1440), -1, 96},
      {"first-line indent", Paragraph({TextRun("l", kBlue)}, 720, 720), -1, 96},
      {"hanging bullet", hanging, 0, 48},
      {"bullet past the hanging stop", wideBullet, 0, 48},
      {"default tab stop", Paragraph({TextRun("a", kRed), TextRun("\tl", kBlue)}), 0, 48},
      {"next stop past the text", Paragraph({TextRun("aaaaaaaaaa", kRed), TextRun("\tl", kBlue)}), 0, 96},
  };
  for (const Case& c : cases) {
    TPage page;
    EXPECT_EQ(page.Draw(Paragraphs({c.Paragraph}), Rect(0, 0, 300, 200)), 1) << c.Name;
    const TRect blue = page.Box(IsBlue), red = page.Box(IsRed);
    // A glyph's ink starts up to two pixels past its place.
    EXPECT_GE(blue.Left, c.BlueLeft) << c.Name;
    EXPECT_LE(blue.Left, c.BlueLeft + 2) << c.Name;
    if (c.RedLeft >= 0) {
      EXPECT_GE(red.Left, c.RedLeft) << c.Name;
      EXPECT_LE(red.Left, c.RedLeft + 2) << c.Name;
      // Red ink must end before blue begins, so the two runs do not overlap.
      EXPECT_LT(red.Right, blue.Left) << c.Name;
    }
  }
}

TEST(RichTextLayout, WordWrapBreaksAtBlanksAndCutsWithout) {
  const TRichTextDocument d = Paragraphs({Paragraph({TextRun("one two three four five six")})});
  // A box 60 pixels wide and 180 tall, far too narrow for the sentence on one line.
  const TRect r = Rect(10, 10, 70, 190);
  TPage wrapped;
  const int lines = wrapped.Draw(d, r, true);
  EXPECT_GE(lines, 3);
  const TRect ink = wrapped.Box(IsInk);
  EXPECT_LE(ink.Right, r.Right);
  // More than two line heights below the top proves at least a third line was drawn.
  EXPECT_GT(ink.Bottom, r.Top + 2 * LineHeight()) << "the words go on below";

  TPage cut;
  EXPECT_EQ(cut.Draw(d, r, false), 1);
  const TRect one = cut.Box(IsInk);
  EXPECT_GE(one.Right, r.Right - 2) << "the line runs to the edge";
  EXPECT_LE(one.Right, r.Right) << "and is cut there";
  EXPECT_LE(one.Bottom, r.Top + LineHeight());

  // A word wider than the line breaks between its letters.
  TPage word;
  EXPECT_GE(word.Draw(Paragraphs({Paragraph({TextRun("abcdefghijklmnopqrstuvwxyz")})}), r, true), 2);
  EXPECT_LE(word.Box(IsInk).Right, r.Right);
}

TEST(RichTextLayout, OnlyWholeLinesAndNothingOutsideTheRectangle) {
  const TRichTextDocument d =
      Paragraphs({Paragraph({TextRun("first line that runs far past the right edge")}), Paragraph({TextRun("second")}),
                  Paragraph({TextRun("third")})});
  const int h = LineHeight();
  // One and a half lines tall, so only the first line fits whole.
  const TRect r = Rect(20, 30, 120, 30 + h + h / 2);
  TPage page;
  EXPECT_EQ(page.Draw(d, r, false), 1) << "the second line does not fit whole";
  const TRect ink = page.Box(IsInk);
  EXPECT_GE(ink.Left, r.Left);
  EXPECT_GE(ink.Top, r.Top);
  EXPECT_LE(ink.Right, r.Right);
  EXPECT_LE(ink.Bottom, r.Top + h);
}

TEST(RichTextLayout, AlignmentAndColours) {
  TRichTextParagraph centred = Paragraph({TextRun("ll", kBlue)});
  centred.Align = rtaCenter;
  TPage middle;
  middle.Draw(Paragraphs({centred}), Rect(0, 0, 200, 100));
  const TRect box = middle.Box(IsBlue);
  // The blue ink's centre lies within 3 pixels of the middle of the 200-pixel box.
  EXPECT_NEAR((box.Left + box.Right) / 2.0, 100, 3);

  TRichTextParagraph right = Paragraph({TextRun("ll", kBlue)});
  right.Align = rtaRight;
  right.RightIndent = 720;
  TPage end;
  end.Draw(Paragraphs({right}), Rect(0, 0, 200, 100));
  // A right indent of 720 twips is 48 pixels, so right-aligned text ends near 152.
  EXPECT_NEAR(end.Box(IsBlue).Right, 200 - 48, 3);

  // Text without a colour of its own takes the default colour.
  TPage page;
  TRichTextDefaults defaults;
  defaults.Font.lfFaceName = "Tahoma";
  defaults.Font.lfHeight = -13;
  defaults.Color = RGB(0, 160, 0);
  DrawRichText(page.Bitmap.Canvas(), Paragraphs({Paragraph({TextRun("auto"), TextRun("red", kRed)})}), Rect(0, 0, 300, 200),
               defaults, true, 96, 96);
  const TRect green = page.Box([](TColor c) { return GetGValue(c) > 100 && GetRValue(c) < 100 && GetBValue(c) < 100; });
  // auto comes before red on the line, so the default-coloured green ink ends left of the red.
  EXPECT_LT(green.Right, page.Box(IsRed).Left);
}

// The renderer takes its rectangle in twips and fills nothing with its background colour.
TEST(RichTextRenderer, DrawsIntoTwipsAndFillsNothing) {
  TRichTextRenderer renderer;
  const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20 Wide text that goes on and on and on\\par next}";
  TMemoryStream bytes;
  bytes.WriteBuffer(rtf.data(), std::int64_t(rtf.size()));
  bytes.SetPosition(0);
  renderer.LoadFromStream(bytes);
  renderer.SetBackgroundColor(kRed);
  renderer.SetWordWrap(false);
  TPage page;
  // (15, 15) - (1500, 600) twips are (1, 1) - (100, 40) pixels.
  EXPECT_EQ(renderer.FormatRange(page.Bitmap.Canvas(), Rect(15, 15, 1500, 600)), 2);
  const TRect ink = page.Box(IsInk);
  EXPECT_GE(ink.Left, 1);
  EXPECT_GE(ink.Top, 1);
  // Right at 98 or beyond shows the long first line reaches the right edge.
  EXPECT_GE(ink.Right, 98);
  EXPECT_LE(ink.Right, 100);
  EXPECT_LE(ink.Bottom, 40);
  // A Right of -1 means no red pixel was found anywhere on the page.
  EXPECT_EQ(page.Box(IsRed).Right, -1) << "the background colour is not painted";
}
