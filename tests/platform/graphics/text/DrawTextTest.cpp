/*
 * These tests drive LayoutDrawText with the single font kFont and compare each laid-out line's
 * text, position, width and underline, and the layout's total Height and Rect, against values
 * built from FontEngine::Extent. Most tests run a table of cases through one loop, so a new case
 * is one row with its expected numbers. Because W measures with the same engine the layout uses,
 * the expectations follow the font's real widths rather than fixed pixel counts, and only line
 * heights of 13 are written as constants.
 */
#include <gtest/gtest.h>

#include "platform/graphics/text/DrawText.h"
#include "platform/graphics/text/FontEngine.h"

namespace {

// Tahoma at -11: cells 13 pixels high, baseline 11 below the top.
const TFontDesc kFont{};

// Only the horizontal extent is kept, so expected positions are sums and differences of widths;
// for example, a centred X is 10 + (200 - w) / 2 for a 200-pixel-wide rectangle starting at 10.
int W(std::string_view s) { return FontEngine::Extent(kFont, s).cx; }

// Drops positions and keeps each line's text in order, so a result can be compared with a Lines
// literal in one EXPECT_EQ.
std::vector<std::string> Texts(const TDrawTextLayout& l) {
  std::vector<std::string> out;
  for (const TDrawTextLine& line : l.Lines) out.push_back(line.Text);
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace

// The rectangle is 200 wide and 40 high, and Height runs from its top to the bottom of the line.
// With DT_VCENTER the offset is (40 - 13) / 2 = 13, so Y is 33 and Height is 26. With DT_BOTTOM, Y
// is 60 - 13 = 47 and Height is 40. DT_VCENTER without DT_SINGLELINE, and DT_BOTTOM with word
// breaks, both leave the line at the top.
TEST(DrawText, AlignmentInASingleLine) {
  const TRect r{10, 20, 210, 60};
  const int w = W("Caption");
  struct Case {
    unsigned format;
    int x, y, height;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, 10, 20, 13},
      {DT_CENTER | DT_SINGLELINE, 10 + (200 - w) / 2, 20, 13},
      {DT_RIGHT | DT_SINGLELINE, 210 - w, 20, 13},
      {DT_VCENTER | DT_SINGLELINE, 10, 20 + (40 - 13) / 2, (40 - 13) / 2 + 13},
      {DT_BOTTOM | DT_SINGLELINE, 10, 60 - 13, 40},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (200 - w) / 2, 33, 26},
      {DT_VCENTER, 10, 20, 13},  // only with a single line
      {DT_BOTTOM | DT_WORDBREAK, 10, 20, 13},
  };
  // Printing the format in hex on failure identifies which row of the table broke.
  for (const Case& c : cases) {
    TDrawTextLayout l = LayoutDrawText(kFont, "Caption", r, c.format);
    ASSERT_EQ(l.Lines.size(), 1u) << std::hex << c.format;
    EXPECT_EQ(l.Lines[0].X, c.x) << std::hex << c.format;
    EXPECT_EQ(l.Lines[0].Y, c.y) << std::hex << c.format;
    EXPECT_EQ(l.Lines[0].Width, w) << std::hex << c.format;
    EXPECT_EQ(l.Height, c.height) << std::hex << c.format;
    // Without DT_CALCRECT the layout hands back the rectangle it was given, unchanged.
    EXPECT_EQ(l.Rect, r) << std::hex << c.format;
  }
}

// Widths are chosen at break points. W("Hello world") - 1 just fails to hold two words, so every
// word goes on its own line. A run of spaces at a break disappears, a line may break after a
// hyphen, a word wider than the rectangle keeps a line to itself, and leading spaces on the first
// line stay.
TEST(DrawText, LineBreaksAndWordBreaks) {
  const int space = W(" ");
  struct Case {
    const char* text;
    int width;
    unsigned format;
    Lines want;
  } cases[] = {
      {"one\r\ntwo\nthree\rfour", 500, 0, {"one", "two", "three", "four"}},
      {"one\n\rtwo", 500, 0, {"one", "two"}},  // a line feed then a return is one break
      {"one\r\n\r\ntwo", 500, 0, {"one", "", "two"}},
      {"one\r\ntwo", 500, DT_SINGLELINE, {"one\r\ntwo"}},
      {"Hello world again", W("Hello world"), DT_WORDBREAK, {"Hello world", "again"}},
      {"Hello world again", W("Hello world") - 1, DT_WORDBREAK, {"Hello", "world", "again"}},
      {"Hello    world", W("Hello"), DT_WORDBREAK, {"Hello", "world"}},
      {"Hello world", W("Hello world"), DT_WORDBREAK | DT_SINGLELINE, {"Hello world"}},
      {"well-known words", W("well-kno"), DT_WORDBREAK, {"well-", "known", "words"}},
      {"a Supercalifragilistic b", W("Super"), DT_WORDBREAK, {"a", "Supercalifragilistic", "b"}},
      {"  indented text", W("  indented") + space, DT_WORDBREAK, {"  indented", "text"}},
      {"Hello world", 500, DT_WORDBREAK, {"Hello world"}},
      {"first line\r\nsecond line", W("second"), DT_WORDBREAK, {"first", "line", "second", "line"}},
  };
  for (const Case& c : cases) {
    TDrawTextLayout l = LayoutDrawText(kFont, c.text, {0, 0, c.width, 100}, c.format);
    std::vector<std::string> got;
    for (const auto& line : l.Lines) got.push_back(line.Text);
    // Empty lines draw nothing but still take their height.
    EXPECT_EQ(l.Height, int(c.want.size()) * 13) << c.text;
    // The layout returns no entry for an empty line, so empty strings are dropped from the
    // expectation before comparing.
    Lines nonEmpty;
    for (const auto& s : c.want)
      if (!s.empty()) nonEmpty.push_back(s);
    EXPECT_EQ(got, nonEmpty) << c.text;
  }
  // The first line fills the whole width, so centring leaves it at the left edge 5. The second
  // line is centred in the same width and sits one 13-pixel line below the top edge 7.
  TDrawTextLayout wrapped = LayoutDrawText(kFont, "Hello world again", {5, 7, 5 + W("Hello world"), 100},
                                           DT_WORDBREAK | DT_CENTER);
  ASSERT_EQ(wrapped.Lines.size(), 2u);
  EXPECT_EQ(wrapped.Lines[1].Y, 7 + 13);
  EXPECT_EQ(wrapped.Lines[0].X, 5);
  EXPECT_EQ(wrapped.Lines[1].X, 5 + (W("Hello world") - W("again")) / 2);
}

// With DT_EDITCONTROL a word too wide for the rectangle is split at the longest prefix that fits.
// A 1-pixel width still gives one character per line. Without the flag the word stays whole, and
// DT_WORD_ELLIPSIS instead shortens it to end in "..." within the width.
TEST(DrawText, LongWordsBreakOnlyInEditControls) {
  TDrawTextLayout l = LayoutDrawText(kFont, "abcdefghij", {0, 0, W("abcd"), 100}, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_EQ(Texts(l), (Lines{"abcd", "efgh", "ij"}));
  l = LayoutDrawText(kFont, "abcdefghij", {0, 0, 1, 1000}, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_EQ(l.Lines.size(), 10u);  // at least one character a line
  l = LayoutDrawText(kFont, "abcdefghij", {0, 0, W("abcd"), 100}, DT_WORDBREAK);
  EXPECT_EQ(Texts(l), (Lines{"abcdefghij"}));
  l = LayoutDrawText(kFont, "abcdefghij klm", {0, 0, W("abcd"), 100}, DT_WORDBREAK | DT_WORD_ELLIPSIS);
  ASSERT_EQ(l.Lines.size(), 2u);
  EXPECT_EQ(l.Lines[0].Text.substr(l.Lines[0].Text.size() - 3), "...");
  EXPECT_LE(l.Lines[0].Width, W("abcd"));
  EXPECT_EQ(l.Lines[1].Text, "klm");
}

// Underline edges are measured from the line's X plus the width of the text before the prefixed
// character. With DT_PREFIXONLY the text is empty but the underline keeps its place. A doubled
// ampersand or a trailing one leaves no underline.
TEST(DrawText, Prefixes) {
  struct Case {
    const char* text;
    unsigned format;
    const char* want;
    const char* before;     // text left of the underlined character, or null
    const char* underline;  // the underlined character
  } cases[] = {
      {"&File", 0, "File", "", "F"},
      {"Save &As", 0, "Save As", "Save ", "A"},
      {"Fish && Chips", 0, "Fish & Chips", nullptr, nullptr},
      {"&a&b", 0, "ab", "a", "b"},  // the last prefix wins
      {"Trailing&", 0, "Trailing", nullptr, nullptr},
      {"&File", DT_NOPREFIX, "&File", nullptr, nullptr},
      {"&File", DT_HIDEPREFIX, "File", nullptr, nullptr},
      {"&File", DT_PREFIXONLY, "", "", "F"},
      {"x\t&Tab", DT_EXPANDTABS, "Tab", "", "T"},
  };
  for (const Case& c : cases) {
    TDrawTextLayout l = LayoutDrawText(kFont, c.text, {3, 4, 300, 40}, c.format | DT_SINGLELINE);
    ASSERT_FALSE(l.Lines.empty()) << c.text;
    // The last line is checked because tab expansion splits one line into several entries, and
    // only the last one holds "&Tab".
    const TDrawTextLine& line = l.Lines.back();
    EXPECT_EQ(line.Text, c.want) << c.text;
    if (!c.underline) {
      // A null underline field means the case expects no underlined character at all.
      EXPECT_TRUE(IsRectEmpty(line.Underline)) << c.text;
      continue;
    }
    EXPECT_EQ(line.Underline.Left, line.X + W(c.before)) << c.text;
    EXPECT_EQ(line.Underline.Right, line.X + W(c.before) + W(c.underline)) << c.text;
    EXPECT_EQ(line.Underline.Top, 4 + 12) << c.text;  // just below the baseline
    EXPECT_GE(line.Underline.Bottom, line.Underline.Top + 1) << c.text;
  }
}

// The width holds "The quick bro", so the end ellipsis must keep a prefix of the text plus "...".
// The check at the end proves the kept prefix is the longest one that fits.
TEST(DrawText, Ellipses) {
  const std::string text = "The quick brown fox jumps";
  const int width = W("The quick bro");
  TDrawTextLayout end = LayoutDrawText(kFont, text, {0, 0, width, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
  ASSERT_EQ(end.Lines.size(), 1u);
  const std::string& cut = end.Lines[0].Text;
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  std::string kept = cut.substr(0, cut.size() - 3);
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  EXPECT_LE(end.Lines[0].Width, width);
  // One more kept character with the ellipsis already overflows, so no longer cut would fit.
  EXPECT_GT(W(text.substr(0, kept.size() + 1) + "..."), width);  // the longest that fits

  TDrawTextLayout fits = LayoutDrawText(kFont, "Short", {0, 0, width, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(Texts(fits), (Lines{"Short"}));

  const std::string path = "/home/someone/pictures/holidays/beach.png";
  // A path ellipsis keeps the last component and cuts inside the folder part. A name with no slash
  // is cut at its end instead.
  int pathWidth = W("/home/some.../beach.png");
  TDrawTextLayout p = LayoutDrawText(kFont, path, {0, 0, pathWidth, 20}, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  ASSERT_EQ(p.Lines.size(), 1u);
  EXPECT_EQ(p.Lines[0].Text, "/home/some.../beach.png");
  TDrawTextLayout noFolder = LayoutDrawText(kFont, "beach-photograph.png", {0, 0, W("beach-pho..."), 20},
                                            DT_SINGLELINE | DT_PATH_ELLIPSIS);
  EXPECT_EQ(Texts(noFolder), (Lines{"beach-pho..."}));

  // Underlines follow the characters that stay.
  TDrawTextLayout prefixed = LayoutDrawText(kFont, "&Open the long file", {0, 0, W("Open th..."), 20},
                                            DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(prefixed.Lines[0].Text, "Open th...");
  // The line starts at X 0 and the underlined 'O' is its first character, so the underline ends at
  // W("O").
  EXPECT_EQ(prefixed.Lines[0].Underline.Right, W("O"));
  prefixed = LayoutDrawText(kFont, "Open the long &file", {0, 0, W("Open th..."), 20},
                            DT_SINGLELINE | DT_END_ELLIPSIS);
  // The prefixed 'f' falls in the cut-off part, so nothing is underlined.
  EXPECT_TRUE(IsRectEmpty(prefixed.Lines[0].Underline));
}

// A height of 30 holds two 13-pixel lines, and a third would be only partly visible. Plain layout
// keeps all four lines, while an edit control drops every line from the third on. Height still
// counts all four, 4 × 13 = 52.
TEST(DrawText, EditControlHidesAPartlyVisibleLastLine) {
  const char* text = "one two three four";
  TRect r{0, 0, W("three"), 30};  // room for two lines of 13
  TDrawTextLayout plain = LayoutDrawText(kFont, text, r, DT_WORDBREAK);
  EXPECT_EQ(Texts(plain), (Lines{"one", "two", "three", "four"}));
  TDrawTextLayout edit = LayoutDrawText(kFont, text, r, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_EQ(Texts(edit), (Lines{"one", "two"}));
  EXPECT_EQ(edit.Height, 52);
  // The last line shown runs on into the hidden text and ends in an ellipsis.
  const int width = W("one two three") - 1;
  TDrawTextLayout cut = LayoutDrawText(kFont, text, {0, 0, width, 20},
                                       DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
  ASSERT_EQ(cut.Lines.size(), 1u);
  const std::string& shown = cut.Lines[0].Text;
  ASSERT_GT(shown.size(), 11u);
  EXPECT_EQ(shown.substr(0, 9), "one two t");
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(cut.Lines[0].Width, width);
  // A hidden paragraph leaves the shown line whole when the ellipsis fits after it.
  TDrawTextLayout para = LayoutDrawText(kFont, "one\r\ntwo", {0, 0, 200, 20},
                                        DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
  // "one..." fits in 200 pixels, so the first paragraph is kept whole and the ellipsis only marks
  // the hidden "two".
  EXPECT_EQ(Texts(para), (Lines{"one..."}));
}

// Each tab-separated segment becomes its own line entry, with X at a tab stop counted from the
// rectangle's left edge 10. Stops default to 8 average widths. DT_TABSTOP takes the count from
// bits 8 and up of the format, here 4.
TEST(DrawText, TabsExpandToAverageCharacterWidths) {
  const int ave = FontEngine::Metrics(kFont).AveCharWidth;
  TDrawTextLayout l = LayoutDrawText(kFont, "a\tb\tc", {10, 0, 500, 20}, DT_EXPANDTABS | DT_SINGLELINE);
  ASSERT_EQ(l.Lines.size(), 3u);
  EXPECT_EQ(l.Lines[0].X, 10);
  EXPECT_EQ(l.Lines[1].X, 10 + 8 * ave);
  EXPECT_EQ(l.Lines[2].X, 10 + 16 * ave);
  l = LayoutDrawText(kFont, "a\tb", {10, 0, 500, 20}, DT_EXPANDTABS | DT_TABSTOP | (4u << 8));
  ASSERT_EQ(l.Lines.size(), 2u);
  EXPECT_EQ(l.Lines[1].X, 10 + 4 * ave);
  // Without expansion a tab is an invisible character of the line.
  l = LayoutDrawText(kFont, "a\tb", {10, 0, 500, 20}, DT_SINGLELINE);
  ASSERT_EQ(l.Lines.size(), 1u);
  // An unexpanded tab adds no width, so the line is as wide as "ab".
  EXPECT_EQ(l.Lines[0].Width, W("ab"));
  // A right-aligned line counts its tab stops too.
  l = LayoutDrawText(kFont, "a\tb", {0, 0, 500, 20}, DT_EXPANDTABS | DT_RIGHT);
  ASSERT_EQ(l.Lines.size(), 2u);
  // The last segment ends at the right edge 500, and the segments keep the same 8-average-width
  // spacing as with left alignment.
  EXPECT_EQ(l.Lines[1].X + l.Lines[1].Width, 500);
  EXPECT_EQ(l.Lines[1].X - l.Lines[0].X, 8 * ave);
}

// With DT_CALCRECT, Right becomes Left plus the widest line and Bottom becomes Top plus Height,
// for example 6 + 13 = 19. Centring flags do not move the rectangle. A wrap width 3 pixels wider
// than the text narrows to the widest line, and an overlong word widens past 10. Empty text
// collapses the rectangle to nothing, while a lone "&" still takes 13 pixels of height.
TEST(DrawText, CalcRectSizes) {
  struct Case {
    const char* text;
    TRect rect;
    unsigned format;
    TRect want;
    int height;
  } cases[] = {
      {"Caption", {5, 6, 5, 6}, DT_SINGLELINE, {5, 6, 5 + W("Caption"), 19}, 13},
      {"Caption", {5, 6, 300, 100}, DT_SINGLELINE | DT_CENTER | DT_VCENTER, {5, 6, 5 + W("Caption"), 19}, 13},
      {"Hello world again", {0, 0, W("Hello world") + 3, 0}, DT_WORDBREAK, {0, 0, W("Hello world"), 26}, 26},
      {"a Supercalifragilistic", {0, 0, 10, 0}, DT_WORDBREAK, {0, 0, W("Supercalifragilistic"), 26}, 26},
      {"one\r\nthree", {0, 0, 0, 0}, 0, {0, 0, W("three"), 26}, 26},
      {"", {5, 6, 100, 100}, DT_SINGLELINE, {5, 6, 5, 6}, 0},
      {"&", {5, 6, 100, 100}, DT_SINGLELINE, {5, 6, 5, 19}, 13},
      {"& ", {5, 6, 100, 100}, DT_SINGLELINE, {5, 6, 5 + W(" "), 19}, 13},
  };
  for (const Case& c : cases) {
    TDrawTextLayout l = LayoutDrawText(kFont, c.text, c.rect, c.format | DT_CALCRECT);
    EXPECT_EQ(l.Rect, c.want) << c.text;
    EXPECT_EQ(l.Height, c.height) << c.text;
  }
}

// DT_EXTERNALLEADING adds the leading below every line, so it counts in each line's Y, in the
// total height, and in the bottom-aligned offset.
TEST(DrawText, ExternalLeadingJoinsLines) {
  TFontDesc arial{"Arial", -16};
  TFontMetrics m = FontEngine::Metrics(arial);
  ASSERT_GT(m.ExternalLeading, 0);
  TDrawTextLayout with = LayoutDrawText(arial, "one\ntwo", {0, 0, 200, 200}, DT_EXTERNALLEADING);
  ASSERT_EQ(with.Lines.size(), 2u);
  EXPECT_EQ(with.Lines[1].Y, m.Height + m.ExternalLeading);
  EXPECT_EQ(with.Height, 2 * (m.Height + m.ExternalLeading));
  TDrawTextLayout without = LayoutDrawText(arial, "one\ntwo", {0, 0, 200, 200}, 0);
  EXPECT_EQ(without.Lines[1].Y, m.Height);
  TDrawTextLayout bottom = LayoutDrawText(arial, "one", {0, 0, 200, 40},
                                          DT_BOTTOM | DT_SINGLELINE | DT_EXTERNALLEADING);
  EXPECT_EQ(bottom.Lines[0].Y, 40 - m.Height - m.ExternalLeading);
}

// A rectangle whose sides lie further apart than int reaches (a left edge
// near -2^31) is as wide as int allows: the text fits whole, centred between
// the edges, and an edit control shows every line.
TEST(DrawText, RectanglesWiderThanIntReaches) {
  // Centring between ±2147483647 puts the line's middle at 0 and rounds down; for a width of 41, X
  // is -(42) / 2 = -21. The vertical case gives -(14) / 2 = -7 the same way.
  const int w = W("Caption");
  struct Case {
    TRect Rect;
    unsigned Format;
    std::string Text;
    int X, Y;
  } cases[] = {
      {{-2147483647, 0, 150, 20}, DT_SINGLELINE | DT_END_ELLIPSIS, "Caption", -2147483647, 0},
      {{-2147483647, 0, 150, 20}, DT_SINGLELINE | DT_PATH_ELLIPSIS, "Caption", -2147483647, 0},
      {{-2147483647, 0, 2147483647, 20}, DT_SINGLELINE | DT_CENTER, "Caption", -(w + 1) / 2, 0},
      {{0, -2147483647, 100, 2147483647}, DT_SINGLELINE | DT_VCENTER, "Caption", 0, -(13 + 1) / 2},
      {{0, -2147483647, 100, 2147483647}, DT_WORDBREAK | DT_EDITCONTROL, "Caption", 0, -2147483647},
  };
  // The treated width is the largest int, so neither ellipsis flag cuts "Caption", and the edit
  // control keeps its only line.
  for (const Case& c : cases) {
    const TDrawTextLayout l = LayoutDrawText(kFont, c.Text, c.Rect, c.Format);
    ASSERT_EQ(l.Lines.size(), 1u) << c.Format;
    EXPECT_EQ(l.Lines[0].Text, c.Text) << c.Format;
    EXPECT_EQ(l.Lines[0].X, c.X) << c.Format;
    EXPECT_EQ(l.Lines[0].Y, c.Y) << c.Format;
  }
}
