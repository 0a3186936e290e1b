// The page writers' numbers, texts and placement: what PostScript and PDF readers parse out of
// them. The documents themselves are checked with Ghostscript, poppler and qpdf by the engine's
// PostScript and PDF tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/printdocs/DocumentText.h"
#include "platform/printdocs/PageLayout.h"

TEST(PageText, Numbers) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{0, "0"},        {12, "12"},           {100, "100"},        {0.5, "0.5"},      {-3.14159265, "-3.1416"},
               {2.00004, "2"},  {1e-9, "0"},          {-1e-9, "0"},        {289.82, "289.82"}, {1234567.125, "1234567.125"}};
  for (const auto& c : cases) EXPECT_EQ(PageNumber(c.Value), c.Text) << c.Value;
}

TEST(PageText, DscCommentsLoseControlCharactersAndStayWhole) {
  EXPECT_EQ(DscCommentText("Holiday\n%%EOF\r\nquit", 255), "Holiday%%EOFquit");
  EXPECT_EQ(DscCommentText(std::string("a\tb\x7F" "c\0d", 7), 255), "abcd");
  EXPECT_EQ(DscCommentText("Grüße", 255), "Grüße");
  // "ü" takes two bytes: a cut inside it drops the whole character.
  EXPECT_EQ(DscCommentText("Grüße", 3), "Gr");
  EXPECT_EQ(DscCommentText("Grüße", 4), "Grü");
}

TEST(PageText, PdfStrings) {
  const struct {
    std::string Text;
    const char* Pdf;
  } cases[] = {
      {"Plain title", "(Plain title)"},
      {"", "()"},
      {"a) /Author (x", "(a\\) /Author \\(x)"},
      {"back\\slash", "(back\\\\slash)"},
      {"line\nbreak\r", "(line\\012break\\015)"},
      {"é", "<FEFF00E9>"},
      {"a漢", "<FEFF00616F22>"},
      {"\xF0\x9F\x98\x80", "<FEFFD83DDE00>"},
      // Bytes that are no UTF-8: a lone continuation byte, a cut sequence, an overlong form.
      {"\x80", "<FEFFFFFD>"},
      {"a\xC3", "<FEFF0061FFFD>"},
      {"\xC0\xAF", "<FEFFFFFDFFFD>"},
      {"\xED\xA0\x80", "<FEFFFFFDFFFDFFFD>"},
  };
  for (const auto& c : cases) EXPECT_EQ(PdfTextString(c.Text), c.Pdf) << c.Text;
}

TEST(PageLayout, AtItsResolutionCentredAndShrunkToFit) {
  const struct {
    Integer W, H, DpiX, DpiY, PaperW, PaperH;
    TPagePlacement Expected;
  } cases[] = {
      // 72 pixels an inch: a pixel a point.
      {40, 30, 72, 72, 100, 80, {30, 25, 40, 30}},
      {300, 150, 300, 150, 595, 842, {261.5, 385, 72, 72}},
      // Resolutions below 1 count as 72.
      {40, 30, 0, -5, 100, 80, {30, 25, 40, 30}},
      // Twice the paper's width: halved, the height with it.
      {200, 100, 72, 72, 100, 100, {0, 25, 100, 50}},
      // Too tall: the height decides.
      {100, 400, 72, 72, 300, 200, {125, 0, 50, 200}},
  };
  for (const auto& c : cases) {
    const TPagePlacement p = PlaceOnPage(c.W, c.H, c.DpiX, c.DpiY, c.PaperW, c.PaperH);
    EXPECT_DOUBLE_EQ(p.Left, c.Expected.Left) << c.W << "x" << c.H;
    EXPECT_DOUBLE_EQ(p.Bottom, c.Expected.Bottom) << c.W << "x" << c.H;
    EXPECT_DOUBLE_EQ(p.Width, c.Expected.Width) << c.W << "x" << c.H;
    EXPECT_DOUBLE_EQ(p.Height, c.Expected.Height) << c.W << "x" << c.H;
  }
}
