// The renderer's text steps, colour values, attribute reading and drawing
// helpers on their own.
#include <gtest/gtest.h>

#include <string>

#include "kits/office/html/HtmlAttributes.h"
#include "kits/office/html/HtmlColors.h"
#include "kits/office/html/HtmlDrawing.h"
#include "kits/office/html/HtmlText.h"
#include "platform/graphics/Gdi.h"
#include "tests/kits/office/HtmlSupport.h"

using namespace html_detail;

// Matching ignores case, so "&amp;" finds "&AMP;", and only that first occurrence changes; a name
// that is not found returns false and leaves the text alone.
TEST(HtmlText, ReplaceFirstNoCaseReplacesOnlyTheFirst) {
  std::string text = "a &AMP; b &amp; c";
  EXPECT_TRUE(ReplaceFirstNoCase("&amp;", "&&", text));
  EXPECT_EQ(text, "a && b &amp; c");
  EXPECT_FALSE(ReplaceFirstNoCase("&euro;", "E", text));
  EXPECT_EQ(text, "a && b &amp; c");
}

TEST(HtmlText, HashTagsAndLineBreaks) {
  // Only the first "<#...>" loses its angle brackets; one with no closing ">" still loses its "<",
  // and a ">" before it is kept.
  const std::pair<std::string, std::string> hashes[] = {
      {"<#tag> and <#two>", "#tag and <#two>"},
      {"a > <#b> c", "a > #b c"},
      {"<#open", "#open"},
      {"", ""},
  };
  for (const auto& [in, out] : hashes) EXPECT_EQ(HtmlUnwrapHashTag(in), out) << in;
  // With the flag, CRLF and a lone CR each become one <BR> and a lone LF is dropped; without it
  // every break is dropped.
  EXPECT_EQ(LineBreaksToBR("a\r\nb\nc\r", true), "a<BR>bc<BR>");
  EXPECT_EQ(LineBreaksToBR("a\r\nb\nc\r", false), "abc");
}

TEST(HtmlText, EntitiesBecomeTheirCharactersInPassesUntilNoneIsLeft) {
  THtmlCanvas c;
  EXPECT_EQ(c.Render("&sect;&PERMIL;&reg;&copy;&para;&trade;&euro;&quot;", {0, 0, 300, 20}).PlainText,
            "\xC2\xA7\xE2\x80\xB0\xC2\xAE\xC2\xA9\xC2\xB6\xE2\x84\xA2\xE2\x82\xAC\"");
  // "&amp;amp;" first gives "&&amp;", whose "&amp;" the next pass replaces.
  EXPECT_EQ(c.Render("&AMP;amp;", {0, 0, 300, 20}).PlainText, "&&&");
  // The passes, as written: each replaces the first of every entity in turn.
  const auto passes = [](std::string text) {
    const char* const names[][2] = {{"&amp;", "&&"},          {"&quot;", "\""},        {"&sect;", "\xC2\xA7"},
                                    {"&permil;", "\xE2\x80\xB0"}, {"&reg;", "\xC2\xAE"}, {"&copy;", "\xC2\xA9"},
                                    {"&para;", "\xC2\xB6"},   {"&trade;", "\xE2\x84\xA2"}, {"&euro;", "\xE2\x82\xAC"}};
    // Each sweep replaces at most one occurrence per name, so sweeps repeat until one changes
    // nothing; an entity that a replacement forms is caught by a later sweep.
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& [name, text2] : names) changed |= ReplaceFirstNoCase(name, text2, text);
    }
    return text;
  };
  // Split, unterminated and nested entities, and ones formed only by a replacement, as
  // "&&amp;reg;" becomes "&&&reg;" and then holds "&reg;".
  for (const std::string text : {"&amp;quot;", "&amp;amp;amp;", "&Amp;&amp;", "&am&amp;p;", "&&amp;reg;", "x&amp",
                                 "&quot&quot;;", "&amp;;amp;", "&euro;&amp;eur&amp;o;"})
    EXPECT_EQ(ReplaceTextEntities(text), passes(text)) << text;
  std::string many;
  // Three hundred pieces put many occurrences of each name in one string, which forces hundreds of
  // sweeps.
  for (int i = 0; i < 300; ++i) many += i % 3 ? "&amp;" : "&amp;amp;quot; ";
  EXPECT_EQ(ReplaceTextEntities(many), passes(many));
}

TEST(HtmlText, ColourValues) {
  // TColor keeps red in its low byte, so "#FF8000" gives 0x0080FF; "#12345" reads 12 as red and 34
  // as green, and its lone last digit adds nothing; colour names need the "cl" prefix but not its
  // case.
  const std::pair<std::string, TColor> values[] = {
      {"#FF8000", 0x0080FF}, {"#ff8000", 0x0080FF}, {"#12345", 0x003412}, {"#F", 0},
      {"#GG0000", 0},        {"#00GG00", 0},      {"#0000FF", 0xFF0000}, {"clRed", 0x0000FF},
      {"CLBTNFACE", clBtnFace}, {"clInfoBk", clInfoBk}, {"red", 0}, {"", 0},
  };
  for (const auto& [value, colour] : values) EXPECT_EQ(HtmlColorFromName(value), colour) << value;
  EXPECT_EQ(HtmlHexColor("#GGFF00"), 0x00FF00) << "a bad pair does not spill into its neighbour";
}

TEST(HtmlText, AttributeValuesNeverRunPastTheirText) {
  struct TValue {
    const char* Attributes;
    const char* Name;
    bool Found;
    const char* Value;
  } values[] = {
      {" COLOR=\"#FF0000\" SIZE=\"3\"", "COLOR", true, "#FF0000"},
      {" COLOR=\"#FF0000", "COLOR", true, "#FF0000"},
      {" COLOR=RED", "COLOR", true, ""},
      {" FACE=\"A\"", "COLOR", false, ""},
  };
  // An unclosed quote still yields the value; an unquoted value counts as found but yields
  // nothing.
  for (const TValue& v : values) {
    std::string value;
    EXPECT_EQ(FindAttribute(v.Attributes, v.Name, value), v.Found) << v.Attributes;
    EXPECT_EQ(value, v.Value) << v.Attributes;
  }
  // Leading spaces are skipped and trailing text is ignored; "$" and "0x" mark hex, so "$1F" is
  // 31; a number too large for an int gives 0.
  const std::pair<std::string, int> numbers[] = {{" 12px", 12}, {"$1F", 31}, {"0x10", 16}, {"-3", -3},
                                                 {"abc", 0},    {"", 0},     {"99999999999", 0}};
  for (const auto& [text, n] : numbers) EXPECT_EQ(LeadingNumber(text), n) << text;
  // The text runs from index 2, just past "<A", up to but not including the closing ">"; with
  // nothing after the name the result is empty.
  EXPECT_EQ(AttributeText("<A href=\"x\">", 2), " href=\"x\"");
  EXPECT_EQ(AttributeText("<A", 2), "");
}

TEST(HtmlText, GradientBandsFollowTheRoundedSteps) {
  TDrawTarget t(12, 12, clWhite);
  HtmlFillGradient(t.Canvas, clBlack, 0xFF0000, clNone, 4, {0, 0, 10, 10}, true);
  // Bands of 2.5 pixels: from Round(i * 2.5) for Trunc(2.5) + 1 pixels, blue Round(i * 255 / 4).
  const int blue[10] = {0, 0, 64, 64, 64, 128, 128, 128, 191, 191};
  // Round rounds half to even: band 1 starts at Round(2.5) = 2 and overwrites band 0's last pixel;
  // band 3 starts at Round(7.5) = 8, its blue is Round(191.25) = 191, one step short of 255, and
  // its third pixel, 10, lies outside the rectangle.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(t.At(x, 5), TColor(blue[x] << 16)) << x;
  EXPECT_EQ(t.At(10, 5), clWhite);
  HtmlFillGradient(t.Canvas, 0x0000FF, 0x00FF00, clBlack, 0, {0, 0, 12, 12}, false);
  EXPECT_EQ(t.At(5, 5), 0x0000FF) << "0 steps is one band";
  EXPECT_EQ(t.At(0, 5), clBlack) << "the border";
  EXPECT_EQ(t.At(11, 11), clBlack);
}

TEST(HtmlText, AngledFontIsSelectedAndGivenBack) {
  TDrawTarget t(4, 4, clWhite);
  const HFONT plain = t.Canvas->State().SelectedFont;
  HFONT replaced;
  // The angle is in degrees and the escapement is in tenths: 450 less a whole turn is 90, stored
  // as 900.
  SelectAngledFont(t.Canvas, 450, replaced);
  EXPECT_EQ(t.Canvas->State().SelectedFont->lfEscapement, 900) << "whole turns drop";
  EXPECT_EQ(t.Canvas->Font()->Orientation(), 0) << "the font property stays";
  EXPECT_EQ(replaced, plain);
  RestoreAngledFont(t.Canvas, replaced);
  EXPECT_EQ(t.Canvas->State().SelectedFont, plain);
  RestoreAngledFont(t.Canvas, replaced);
  EXPECT_EQ(t.Canvas->State().SelectedFont, plain) << "nothing kept, nothing done";
}
