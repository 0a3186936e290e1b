// The RTF label: the twips rectangle it hands the renderer, transparent and
// opaque labels, word wrap after loading, RichText waiting for the next paint,
// and the info box's two hotkey lists (bullets, indents, dark red key marks),
// written as PNGs to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kits/office/rtflabel/RTFLabel.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/kits/office/ProgramInfoBox.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr TColor kBack = 0xE0E8F0;
const char* const kTwoLines = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 First line\\par Second line that is long\\par}";

bool IsMark(TColor c) {
  return std::abs(GetRValue(c) - 192) < 30 && std::abs(GetGValue(c) - 53) < 30 && std::abs(GetBValue(c) - 37) < 30;
}
bool IsDark(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 250 && !IsMark(c); }

TMxVorRTFLabel* NewLabel(TForm* f, const std::string& rtf, bool transparent) {
  auto* l = new TMxVorRTFLabel(f);
  l->BeginLoading();
  l->SetParent(f);
  l->SetBounds(10, 10, 185, 119);
  l->SetTransparent(transparent);
  l->SetColor(0xC0FFFF);
  l->SetRichText(rtf);
  l->Loaded();
  return l;
}

TForm* PlainForm() {
  auto* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, 220, 150);
  f->SetColor(kBack);
  f->Show();
  return f;
}
}  // namespace

TEST(RTFLabel, TheTwipsRectangle) {
  struct Case {
    TRect Client;
    int DpiX, DpiY;
    TRect Twips;
  };
  const Case cases[] = {
      {Rect(0, 0, 185, 119), 96, 96, Rect(15, 15, 2775, 1785)},
      {Rect(0, 0, 185, 119), 0, 0, Rect(15, 15, 2775, 1785)},   // no resolution reads as 96
      {Rect(0, 0, 185, 119), 120, 144, Rect(12, 10, 2220, 1190)},
      {Rect(2, 4, 6, 10), 2880, 2880, Rect(2, 2, 4, 4)},      // 1.5, 2.5: halves go to the even neighbour
      {Rect(0, 0, 0, 0), 96, 96, Rect(15, 15, 0, 0)},        // an empty label: right and bottom come before
  };
  for (const Case& c : cases)
    EXPECT_EQ(RTFLabelTargetTwips(c.Client, c.DpiX, c.DpiY), c.Twips) << c.DpiX << " x " << c.DpiY;
}

// A transparent label shows its parent through the text and hands the
// renderer the parent's colour; an opaque one fills itself and hands its own.
// The renderer fills nothing; the text starts one pixel in.
TEST(RTFLabel, TransparentAndOpaqueLabels) {
  THeadlessSession s;
  TForm* f = PlainForm();
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    TMxVorRTFLabel* l = NewLabel(f, kTwoLines, transparent);
    s.Driver().Pump();
    auto shot = ControlPicture(s.Backend(), l);
    const TColor fill = transparent ? kBack : TColor(0xC0FFFF);
    EXPECT_EQ(l->Renderer()->BackgroundColor(), fill);
    EXPECT_EQ(PixelColor(*shot, 0, 0), fill);
    EXPECT_EQ(PixelColor(*shot, 184, 118), fill);
    const TRect ink = PixelBox(*shot, Rect(0, 0, 185, 119), IsDark);
    EXPECT_GE(ink.Left, 1);
    EXPECT_LE(ink.Left, 3);
    EXPECT_GE(ink.Top, 1);
    EXPECT_LT(ink.Bottom, 40) << "two lines";
    l->Free();
  }
}

// Word wrap is off after loading whatever WordWrap held; set at run time it
// reaches the renderer. RichText shows at the next paint something else causes.
TEST(RTFLabel, WordWrapAfterLoadingAndRichTextAtTheNextPaint) {
  THeadlessSession s;
  TForm* f = PlainForm();
  auto* l = new TMxVorRTFLabel(f);
  l->BeginLoading();
  l->SetParent(f);
  l->SetBounds(10, 10, 60, 119);
  l->SetWordWrap(true);
  l->SetRichText(kTwoLines);
  l->Loaded();
  EXPECT_TRUE(l->WordWrap());
  EXPECT_FALSE(l->Renderer()->WordWrap());
  s.Driver().Pump();
  auto cut = ControlPicture(s.Backend(), l);
  EXPECT_LT(PixelBox(*cut, Rect(0, 0, 60, 119), IsDark).Bottom, 40) << "two lines cut at the edge";

  l->SetWordWrap(true);
  EXPECT_TRUE(l->Renderer()->WordWrap());
  l->SetRichText("{\\rtf1 \\fs20 x}");
  s.Driver().Pump();
  auto unchanged = ControlPicture(s.Backend(), l);
  EXPECT_EQ(PixelBox(*unchanged, Rect(0, 0, 60, 119), IsDark), PixelBox(*cut, Rect(0, 0, 60, 119), IsDark))
      << "setting RichText alone does not repaint";
  l->Invalidate();
  s.Driver().Pump();
  auto shown = ControlPicture(s.Backend(), l);
  EXPECT_LT(PixelBox(*shown, Rect(0, 0, 60, 119), IsDark).Right, 12) << "the new document: one small letter";
  EXPECT_EQ(l->Version(), "1.3.0.0");
}

// Without word wrap (the label's state after loading) a line far wider than
// any surface is cut at the label's edge, with the pixels a short line with
// the same start has.
TEST(RTFLabel, ALineOfAnyLengthIsCutAtTheEdge) {
  THeadlessSession s;
  TForm* f = PlainForm();
  const auto line = [](int letters) {
    return "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Keys: " + std::string(std::size_t(letters), 'W') + "\\par}";
  };
  TMxVorRTFLabel* longer = NewLabel(f, line(5000), false);
  s.Driver().Pump();
  auto cut = ControlPicture(s.Backend(), longer);
  longer->Free();
  TMxVorRTFLabel* shorter = NewLabel(f, line(40), false);
  s.Driver().Pump();
  auto same = ControlPicture(s.Backend(), shorter);
  EXPECT_GE(PixelBox(*cut, Rect(0, 0, 185, 119), IsDark).Right, 180) << "the line reaches the edge";
  for (int y = 0; y < 119; ++y)
    for (int x = 0; x < 185; ++x) ASSERT_EQ(PixelColor(*cut, x, y), PixelColor(*same, x, y)) << x << ", " << y;
}

// The info box's lists: seven items each, one per line, a bullet one pixel in,
// the text at the 200-twip hanging indent (14 pixels), the key marks dark red
// at the end of every line.
TEST(RTFLabel, TheHotkeyLists) {
  THeadlessSession s;
  TProgramInfoBox box = BuildProgramInfoBox();
  s.Driver().Pump();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto shot = ControlPicture(s.Backend(), box.Keys[i]);
    WritePng(*shot, ArtifactPath(i == 0 ? "hotkeys_1.png" : "hotkeys_2.png"));
    // Lines: bands of rows holding ink, split by blank rows.
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < 119; ++y) {
      const TRect row = Rect(0, y, 185, y + 1);
      if (PixelBox(*shot, row, IsDark).Left > PixelBox(*shot, row, IsDark).Right) continue;
      if (lines.empty() || lines.back().second < y) lines.push_back({y, y + 1});
      else lines.back().second = y + 1;
    }
    ASSERT_EQ(lines.size(), 7u);
    for (const auto& [top, bottom] : lines) {
      const TRect band = Rect(0, top, 185, bottom);
      const TRect bullet = PixelBox(*shot, Rect(0, top, 12, bottom), IsDark);
      EXPECT_GE(bullet.Left, 1) << "line at " << top;
      EXPECT_LE(bullet.Right, 8) << "a small bullet at the start, line at " << top;
      EXPECT_LE(bullet.Bottom - bullet.Top, 4) << "line at " << top;
      const TRect text = PixelBox(*shot, Rect(8, top, 185, bottom), IsDark);
      EXPECT_GE(text.Left, 14) << "line at " << top;
      EXPECT_LE(text.Left, 16) << "line at " << top;
      const TRect mark = PixelBox(*shot, band, IsMark);
      EXPECT_GT(mark.Left, text.Left + 20) << "a key mark after the item, line at " << top;
      EXPECT_LE(mark.Right, 184) << "line at " << top;
    }
  }
}
