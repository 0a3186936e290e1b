// The RTF reader: the formats and characters of the words it knows, what it
// skips, bullets, and texts that are cut, unbalanced or nested without end.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/text/FontEngine.h"
#include "platform/richtext/RtfReader.h"

namespace {

// A document with Arial as font 0, Symbol as font 1 and two colours.
TRichTextDocument Read(const std::string& body) {
  // The colour table starts with an empty entry, so \cf1 is 192,53,37 and \cf2 is 0,0,255, while
  // \cf0 and any index past the end stay clNone; the closing brace of the outer group is appended
  // after the body.
  return ReadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                 "{\\colortbl ;\\red192\\green53\\blue37;\\red0\\green0\\blue255;}" +
                 body + "}");
}

// Paragraphs joined by '|', each its bullet in [] and its runs' text.
std::string Text(const TRichTextDocument& d) {
  // A '|' goes before every paragraph but the first, so an empty document gives "" and one
  // paragraph gives no separator; a bullet is bracketed only when it has runs, so a numbered item
  // reads as "[1.]one".
  std::string out;
  for (std::size_t i = 0; i < d.Paragraphs.size(); ++i) {
    if (i) out += '|';
    const TRichTextParagraph& p = d.Paragraphs[i];
    if (!p.Bullet.empty()) {
      out += '[';
      for (const TRichTextRun& r : p.Bullet) out += r.Text;
      out += ']';
    }
    for (const TRichTextRun& r : p.Runs) out += r.Text;
  }
  return out;
}

// The expected bullet is whatever the font engine's own Symbol mapping makes of that byte, so
// these tests follow SymbolText instead of a fixed character.
std::string SymbolBullet() {
  TFontDesc symbol;
  symbol.Name = "Symbol";
  return FontEngine::SymbolText(symbol, "\xB7");
}

// Face is always Arial because body text here is in \f0; every other field keeps its default, so
// comparing whole formats also checks that italic and underline are off.
TRichTextFormat Format(int halfPoints, bool bold, TColor color) {
  TRichTextFormat f;
  f.Face = "Arial";
  f.HalfPoints = halfPoints;
  f.Bold = bold;
  f.Color = color;
  return f;
}

}  // namespace

// Two items of the info box's hotkey lists, as a rich edit control writes them.
TEST(RtfReader, ReadsBulletedItemsWithTheirMarks) {
  const TRichTextDocument d = Read(
      "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
      "\\fi-200\\li200\\f0\\fs16 Start/Stop Slideshow \\cf1\\b (ENTER)\\cf0\\b0\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}Next Image \\cf1\\b (RIGHT)\\cf0\\b0  or \\cf1\\b (SPACE)\\cf0\\b0\\par\r\n");
  // \pard comes only once, so \fi-200\li200 carry on into the second item; that item's bullet
  // comes from its own {\pntext} group alone.
  ASSERT_EQ(d.Paragraphs.size(), 2u);
  const TColor mark = RGB(192, 53, 37);
  for (const TRichTextParagraph& p : d.Paragraphs) {
    EXPECT_EQ(p.LeftIndent, 200);
    EXPECT_EQ(p.FirstIndent, -200);
    // Both bullets must be 16 half-points, though \fs16 follows the first \pntext group; they must
    // also stay unbold, though the item text turns bold.
    ASSERT_EQ(p.Bullet.size(), 1u);
    EXPECT_EQ(p.Bullet[0].Format.Face, "Symbol");
    EXPECT_EQ(p.Bullet[0].Format.HalfPoints, 16);
    EXPECT_FALSE(p.Bullet[0].Format.Bold);
    EXPECT_EQ(p.Bullet[0].Text, SymbolBullet());
  }
  const auto& first = d.Paragraphs[0].Runs;
  // \cf1\b opens each mark and \cf0\b0 closes it, so the first item splits into exactly two runs
  // at the format change; the space before "(ENTER)" stays in the plain run.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].Text, "Start/Stop Slideshow ");
  EXPECT_EQ(first[0].Format, Format(16, false, clNone));
  EXPECT_EQ(first[1].Text, "(ENTER)");
  EXPECT_EQ(first[1].Format, Format(16, true, mark));
  const auto& second = d.Paragraphs[1].Runs;
  ASSERT_EQ(second.size(), 4u);
  // "\b0  or " has two spaces: the first only ends the control word, so the run's text is " or "
  // with one leading space.
  EXPECT_EQ(second[2].Text, " or ");
  EXPECT_EQ(second[2].Format, Format(16, false, clNone));
  EXPECT_EQ(second[3].Text, "(SPACE)");
  EXPECT_EQ(second[3].Format, Format(16, true, mark));
}

TEST(RtfReader, CharactersEscapesAndSkippedText) {
  struct Case {
    const char* Body;
    std::string Expected;
  };
  const Case cases[] = {
      {"a\\'e9\\'80\\'93b", "a\u00E9\u20AC\u201Cb"},        // Windows-1252
      {"caf\xC3\xA9 \x93q\x94", "caf\u00E9 \u201Cq\u201D"},  // UTF-8 where it is, Windows-1252 where not
      {"\\u8364?x", "\u20ACx"},                              // one fallback character skipped
      {"\\uc2\\u8364 abx", "\u20ACx"},
      {"\\uc0\\u8364 x", "\u20ACx"},
      {"\\u-10179?\\u-8704?", "\U0001F600"},  // a surrogate pair
      {"\\f1 \\'B7\\f0 a", SymbolBullet() + "a"},
      {"\\\\ \\{ \\}", "\\ { }"},
      {"a\\~b\\-c\\_d", "a\u00A0bc\u2011d"},
      {"a\\tab b\\line c", "a\tb\nc"},
      {"\\bullet\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote", "\u2022\u2014\u2013\u2018\u2019\u201C\u201D"},
      {"\\foo12 x\\zz", "x"},
      {"{\\*\\foo hidden}x", "x"},
      {"{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}x", "x"},
      {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}", "shown"},
      {"\\bin3 {}}x", "x"},
      {"a\\par b\\\r\nc", "a|b|c"},
      {"a\r\nb\tc", "ab\tc"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(Read(c.Body)), c.Expected) << c.Body;
}

TEST(RtfReader, CharacterFormatsAndTheirEnds) {
  const TRichTextDocument d = Read(
      "\\b B\\b0 \\i I\\i0 \\ul U\\ulnone N\\ul V\\ul0 W\\cf2 C\\cf9 D\\cf0 \\fs20 S\\fs0 T\\fs99999 H\\f1\\b\\plain P");
  ASSERT_EQ(d.Paragraphs.size(), 1u);
  const auto& runs = d.Paragraphs[0].Runs;
  // find takes the first run whose text matches exactly, so each letter must land in a run of its
  // own between format-changing control words; it returns a default format after ADD_FAILURE, so
  // the remaining checks still run.
  auto find = [&](const std::string& text) -> TRichTextFormat {
    for (const TRichTextRun& r : runs)
      if (r.Text == text) return r.Format;
    ADD_FAILURE() << "no run " << text;
    return {};
  };
  EXPECT_TRUE(find("B").Bold);
  EXPECT_FALSE(find("I").Bold);
  EXPECT_TRUE(find("I").Italic);
  EXPECT_TRUE(find("U").Underline);
  EXPECT_FALSE(find("N").Underline);
  EXPECT_TRUE(find("V").Underline);
  EXPECT_FALSE(find("W").Underline);
  EXPECT_EQ(find("C").Color, TColor(RGB(0, 0, 255)));
  EXPECT_EQ(find("D").Color, clNone) << "an index past the table is the automatic colour";
  EXPECT_EQ(find("S").HalfPoints, 20);
  EXPECT_EQ(find("T").HalfPoints, 0) << "\\fs0 is the default size";
  EXPECT_EQ(find("H").HalfPoints, 3276) << "sizes end at 1638 points";
  const TRichTextFormat plain = find("P");
  EXPECT_EQ(plain.Face, "Arial") << "\\plain goes back to the default font";
  EXPECT_FALSE(plain.Bold);
  EXPECT_EQ(plain.HalfPoints, 0);
  EXPECT_EQ(find("B").Face, "Arial");
}

TEST(RtfReader, ParagraphFormatsLastUntilPard) {
  // \qr after \pard still holds for "e" because no \pard follows it; -99999999999 does not fit in
  // 32 bits and is clamped to -31680 twips, which is 22 × 1440.
  const TRichTextDocument d = Read("\\li100\\fi-50\\ri20\\qc a\\par b\\par\\pard c\\par\\qr d\\par\\li-99999999999 e");
  ASSERT_EQ(d.Paragraphs.size(), 5u);
  for (int i : {0, 1}) {
    EXPECT_EQ(d.Paragraphs[i].LeftIndent, 100);
    EXPECT_EQ(d.Paragraphs[i].FirstIndent, -50);
    EXPECT_EQ(d.Paragraphs[i].RightIndent, 20);
    EXPECT_EQ(d.Paragraphs[i].Align, rtaCenter);
  }
  EXPECT_EQ(d.Paragraphs[2].LeftIndent, 0);
  EXPECT_EQ(d.Paragraphs[2].Align, rtaLeft);
  EXPECT_EQ(d.Paragraphs[3].Align, rtaRight);
  EXPECT_EQ(d.Paragraphs[4].LeftIndent, -31680) << "indents end at 22 inches";
}

TEST(RtfReader, BulletsFromNumberingOrItsText) {
  // A bullet of \pn lasts until \pard; numbering (not a bullet) shows its \pntext.
  EXPECT_EQ(Text(Read("{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}a\\par b\\par\\pard c")),
            "[" + SymbolBullet() + "]a|[" + SymbolBullet() + "]b|c");
  // \pnlvlbody\pndec numbers the items instead of bulleting them, so each item shows its own
  // \pntext text without the \tab.
  EXPECT_EQ(Text(Read("{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par{\\pntext 2.\\tab}two")), "[1.]one|[2.]two");
  // A \pntext group with no \pn still gives the item its bullet.
  EXPECT_EQ(Text(Read("{\\pntext\\f1\\'B7\\tab}x")), "[" + SymbolBullet() + "]x");
}

TEST(RtfReader, CutUnbalancedAndEndlessTextsEndSafely) {
  struct Case {
    std::string Rtf;
    std::string Expected;
  };
  const Case cases[] = {
      {"{\\rtf1 a}b", "a"},
      {"{\\rtf1 a}}}}b{", "a"},
      {"{\\rtf1 a\\'4", "a"},
      {"{\\rtf1 a\\'zzb", "azzb"},
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 {\\b a", "a"},
      {"{\\rtf1\\u99999999 ?x\\uc99999999\\u65 yy}", "xA"},
      {"{\\rtf1\\bin99999999999 {x}", ""},
      {"{\\rtf1" + std::string(200000, '{') + "x" + std::string(200000, '}') + "y}", "xy"},
      {"{\\rtf1" + std::string(300000, '{') + "\\b x", "x"},
      {"{\\rtf1{\\fonttbl{\\f1" + std::string(70000, 'n') + ";}}\\f1 x}", "x"},
  };
  // Only the first 40 characters label a failure, so the huge inputs do not flood the output.
  for (const Case& c : cases) EXPECT_EQ(Text(ReadRtf(c.Rtf)), c.Expected) << c.Rtf.substr(0, 40);
}

TEST(RtfReader, TextThatIsNotRtfIsPlainLines) {
  // Without the {\rtf prefix, the input splits at CRLF, CR and LF, and the final LF adds no empty
  // paragraph.
  EXPECT_EQ(Text(ReadRtf("line one\r\nline two\rthree\n")), "line one|line two|three");
  EXPECT_EQ(Text(ReadRtf("{rtf not quite}")), "{rtf not quite}");
  // The lone trailing 0xC3 is not valid UTF-8, so it is read as Windows-1252 and becomes U+00C3.
  EXPECT_EQ(Text(ReadRtf("caf\xC3\xA9 \x93q\x94\xC3")), "caf\u00E9 \u201Cq\u201D\u00C3") << "UTF-8 where it is, else Windows-1252";
  // Empty input gives no paragraphs, not one empty paragraph.
  EXPECT_TRUE(ReadRtf("").Paragraphs.empty());
}
