// The reflection label: its reflection copied from its own pixels and fading
// out, where it stands (the align scan), what rebuilds it, no ghost when the
// axis moves, the hand over anchors, and which anchors a press opens.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kits/office/reflection/ReflLabel.h"
#include "kits/office/reflection/Reflection.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr TColor kBack = 0xE0E8F0;
constexpr TColor kInk = 0x401000;

TForm* PlainForm() {
  auto* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, 260, 120);
  f->SetColor(kBack);
  f->Show();
  return f;
}

TMxVorReflLabel* NewLabel(TForm* f, const std::string& html, int axis = -7) {
  auto* l = new TMxVorReflLabel(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 185, 80);
  l->Font()->SetName("Tahoma");
  l->Font()->SetHeight(-16);
  l->Font()->SetColor(kInk);
  l->SetReflectionAxis(axis);
  TStringList text;
  text.Add(html);
  l->SetHTMLText(&text);
  return l;
}

bool IsBack(TColor c) { return c == kBack; }
}  // namespace

// The reflection is the label's own pixels where the text lies (background
// included, so every pixel is opaque), flipped, each row at its opacity: 155
// next to the text with the default Reflection 100. It is drawn under the
// text at TextHeight + ReflectionAxis in the same paint that built it.
TEST(ReflLabel, ReflectsItsOwnPixelsFadingOut) {
  THeadlessSession s;
  TForm* f = PlainForm();
  TMxVorReflLabel* l = NewLabel(f, "Mirror gh");
  s.Driver().Pump();
  auto shot = ControlPicture(s.Backend(), l);
  WritePng(*shot, ArtifactPath("reflection_label.png"));
  EXPECT_FALSE(l->ReflectionStale());
  const int w = l->TextWidth(), h = l->TextHeight();
  ASSERT_GT(h, 10);
  const TGPBitmap* b = l->ReflectionBitmap();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(int(b->GetWidth()), w);
  ASSERT_EQ(int(b->GetHeight()), h);
  int inkCompared = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ARGB c = 0;
      b->GetPixel(x, y, &c);
      ASSERT_EQ(GetAlpha(c), ReflectionRowOpacity(y, h, 100)) << x << "," << y;
      // Rows of the text the reflection does not overlap: the background
      // as it is, the solid ink near it (the second painting draws the
      // text's smoothed edges over themselves once more).
      const int textRow = h - 1 - y;
      const TColor shown = PixelColor(*shot, x, textRow);
      if (textRow >= h - 7) continue;
      if (shown == kBack) {
        ASSERT_EQ(TColor(RGB(GetRed(c), GetGreen(c), GetBlue(c))), kBack) << x << "," << y;
      } else if (shown == kInk) {
        ASSERT_NEAR(GetRed(c), GetRValue(kInk), 12) << x << "," << y;
        ASSERT_NEAR(GetGreen(c), GetGValue(kInk), 12) << x << "," << y;
        ASSERT_NEAR(GetBlue(c), GetBValue(kInk), 12) << x << "," << y;
        ++inkCompared;
      }
    }
  EXPECT_GT(inkCompared, 10) << "solid ink was compared";
  EXPECT_EQ(ReflectionRowOpacity(0, h, 100), 155);
  // On screen: the reflection hangs from h - 7; its last visible row is the
  // last with an opacity, and below it only the background shows.
  int lastVisible = 0;
  while (ReflectionRowOpacity(lastVisible + 1, h, 100) > 0) ++lastVisible;
  const int top = h - 7;
  TRect under = Rect(0, h, 185, top + lastVisible + 1);
  EXPECT_LT(CountPixels(*shot, IsBack, &under), under.Width() * under.Height()) << "the reflection shows";
  TRect below = Rect(0, top + lastVisible + 1, 185, 80);
  EXPECT_EQ(CountPixels(*shot, IsBack, &below), below.Width() * below.Height());
}

// Where the reflection stands: the align value read with blanks removed and
// in any case, centre before right, (Width - TextWidth) / 2 truncated.
TEST(ReflLabel, TheAlignScanPlacesTheReflection) {
  THeadlessSession s;
  TForm* f = PlainForm();
  struct Case {
    const char* Html;
    char Place;  // 'l'eft, 'c'entre, 'r'ight
  };
  const Case cases[] = {
      {"<P align=\"center\">Mid</P>", 'c'},
      {"<P ALIGN = \" Center \">Mid</P>", 'c'},
      {"<P align=\"right\">End</P>", 'r'},
      {"<P Align =\"RIGHT\">End</P>", 'r'},
      {"<P align=\"right\">a</P><P align=\"center\">b</P>", 'c'},
      {"<P align='center'>Quoted</P>", 'l'},
      {"<P align=\"left\">Start</P>", 'l'},
  };
  for (const Case& c : cases) {
    TMxVorReflLabel* l = NewLabel(f, c.Html);
    s.Driver().Pump();
    const int free = l->Width() - l->TextWidth();
    ASSERT_GT(free, 20) << c.Html;
    EXPECT_EQ(l->ReflectionLeft(), c.Place == 'c' ? free / 2 : c.Place == 'r' ? free : 0) << c.Html;
    l->Free();
  }
  // A word wider than the label: the half of a negative odd width goes toward zero.
  TMxVorReflLabel* wide = NewLabel(f, "<P align=\"center\">Unbreakable</P>");
  s.Driver().Pump();
  wide->SetWidth(wide->TextWidth() - 41);
  s.Driver().Pump();
  ASSERT_EQ(wide->Width() - wide->TextWidth(), -41);
  EXPECT_EQ(wide->ReflectionLeft(), -20);
}

// What makes the reflection stale, to be rebuilt at the next paint, and what
// keeps it: the text (its lines joined into one), the font, the size and
// Reflection rebuild; URLColor and ReflectionAxis keep it.
TEST(ReflLabel, WhatRebuildsTheReflection) {
  THeadlessSession s;
  TForm* f = PlainForm();
  TMxVorReflLabel* l = NewLabel(f, "x");
  s.Driver().Pump();
  TStringList lines;
  lines.Add("a");
  lines.Add("b");
  l->SetHTMLText(&lines);
  EXPECT_EQ(l->HTMLText()->Count(), 1);
  EXPECT_EQ(l->GetHTMLText(), "ab");
  EXPECT_TRUE(l->ReflectionStale());
  s.Driver().Pump();
  EXPECT_FALSE(l->ReflectionStale());
  l->SetHTMLText(nullptr);
  EXPECT_EQ(l->GetHTMLText(), "ab") << "nothing given keeps the text";
  s.Driver().Pump();

  const struct {
    const char* What;
    std::function<void()> Change;
    bool Rebuilds;
  } changes[] = {
      {"font", [&] { l->Font()->SetHeight(-20); }, true},
      {"size", [&] { l->SetWidth(150); }, true},
      {"Reflection", [&] { l->SetReflection(50); }, true},
      {"same Reflection", [&] { l->SetReflection(50); }, false},
      {"URLColor", [&] { l->SetURLColor(clRed); }, false},
      {"ReflectionAxis", [&] { l->SetReflectionAxis(3); }, false},
  };
  for (const auto& c : changes) {
    const TGPBitmap* before = l->ReflectionBitmap();
    c.Change();
    EXPECT_EQ(l->ReflectionStale(), c.Rebuilds) << c.What;
    s.Driver().Pump();
    EXPECT_FALSE(l->ReflectionStale()) << c.What;
    EXPECT_EQ(l->ReflectionBitmap() != before, c.Rebuilds) << c.What;
  }

  // An empty text builds a reflection of nothing but the background: nothing shows, nothing is raised.
  l->Free();
  TMxVorReflLabel* empty = NewLabel(f, "");
  EXPECT_NO_THROW(s.Driver().Pump());
  auto shot = ControlPicture(s.Backend(), empty);
  EXPECT_EQ(CountPixels(*shot, IsBack), 185 * 80);

  // While loading nothing is built; Loaded marks it stale for the first paint.
  TMxVorReflLabel loading(nullptr);
  loading.BeginLoading();
  loading.SetReflection(20);
  EXPECT_EQ(loading.ReflectionBitmap(), nullptr);
  loading.Loaded();
  EXPECT_TRUE(loading.ReflectionStale());
  EXPECT_EQ(loading.Version(), "1.0.0.3");
}

// A new ReflectionAxis repaints the label through its parent, so the
// reflection at its old place goes; the moved one equals a label painted
// afresh with that axis.
TEST(ReflLabel, MovingTheAxisLeavesNoGhost) {
  THeadlessSession s;
  TForm* f = PlainForm();
  TMxVorReflLabel* moved = NewLabel(f, "Ghost gh", -5);
  moved->SetReflection(0);
  s.Driver().Pump();
  const int h = moved->TextHeight();
  auto before = ControlPicture(s.Backend(), moved);
  TRect oldPlace = Rect(0, h, 185, h + 12);
  ASSERT_LT(CountPixels(*before, IsBack, &oldPlace), oldPlace.Width() * oldPlace.Height());

  moved->SetReflectionAxis(12);
  s.Driver().Pump();
  auto after = ControlPicture(s.Backend(), moved);
  EXPECT_EQ(CountPixels(*after, IsBack, &oldPlace), oldPlace.Width() * oldPlace.Height()) << "no ghost";

  moved->Free();
  TMxVorReflLabel* fresh = NewLabel(f, "Ghost gh", 12);
  fresh->SetReflection(0);
  s.Driver().Pump();
  auto expected = ControlPicture(s.Backend(), fresh);
  for (int y = h + 12; y < 80; ++y)
    for (int x = 0; x < 185; ++x) ASSERT_EQ(PixelColor(*after, x, y), PixelColor(*expected, x, y)) << x << "," << y;
}

// The hand shows over anchors, again when the pointer moves to another anchor
// of the same target, and leaves only a hand for the default cursor.
TEST(ReflLabel, TheHandOverAnchors) {
  THeadlessSession s;
  TForm* f = PlainForm();
  TMxVorReflLabel* l = NewLabel(f, "<a href=\"x://same\">one</a> and <a href=\"x://same\">two</a>");
  s.Driver().Pump();
  // Client points inside each anchor, found by hit tests along the middle of the line.
  TPoint first{-1, -1}, second{-1, -1};
  const int y = l->TextHeight() / 2;
  for (int x = 0; x < l->Width(); ++x) {
    TRect r;
    if (l->HitTestAnchor(x, y, r).empty()) continue;
    TPoint& p = l->HoverAnchorIndex() == 1 ? first : second;
    if (p.X < 0) p = Point(x + 2, y);
  }
  ASSERT_GE(first.X, 0);
  ASSERT_GT(second.X, first.X);
  const HWND h = f->Handle();
  auto move = [&](TPoint p) { s.Driver().MouseMove(h, l->Left() + p.X, l->Top() + p.Y); };

  move(first);
  EXPECT_EQ(l->Cursor(), crHandPoint);
  EXPECT_EQ(l->HoverAnchorIndex(), 1);
  l->SetCursor(crCross);
  move(Point(first.X + 1, first.Y));
  EXPECT_EQ(l->Cursor(), crCross) << "the same anchor again changes nothing";
  move(second);
  EXPECT_EQ(l->Cursor(), crHandPoint) << "the same target at another index";
  EXPECT_EQ(l->HoverAnchorIndex(), 2);
  move(Point(l->Width() - 2, l->Height() - 2));
  EXPECT_EQ(l->Cursor(), crDefault);
  EXPECT_EQ(l->HoverAnchorIndex(), -1);
  l->SetCursor(crCross);
  move(Point(l->Width() - 3, l->Height() - 2));
  EXPECT_EQ(l->Cursor(), crCross) << "only the hand goes back to the default";
}

// A press of any button on an anchor opens its target with the desktop's
// opener when the target holds "://" or "mailto:" (case counts).
TEST(ReflLabel, APressOpensWebAndMailTargets) {
  THeadlessSession s;
  TFakeOpener opener;
  TForm* f = PlainForm();
  const struct {
    const char* Target;
    TPointerButton Button;
  } presses[] = {
      {"MAILTO:caps@example.org", TPointerButton::Left},
      {"page.html", TPointerButton::Left},
      {"https://example.org/a?b=1&c", TPointerButton::Right},
      {"mailto:me@example.org", TPointerButton::Middle},
  };
  for (const auto& p : presses) {
    TMxVorReflLabel* l = NewLabel(f, std::string("<a href=\"") + p.Target + "\">Homepage</a>");
    s.Driver().Pump();
    s.Driver().Click(f->Handle(), l->Left() + 8, l->Top() + l->TextHeight() / 2, p.Button);
    l->Free();
  }
  // The two openers run at once: which ends first is no behaviour.
  EXPECT_EQ(opener.Runs(), (std::multiset<std::string>{"https://example.org/a?b=1&c\n", "mailto:me@example.org\n"}));
}

// A newly placed label (no name, no text) shows its name; renaming it later
// keeps the text, whose lines end with a line break and so never equal a name.
TEST(ReflLabel, TheTextFollowsTheNameOfANewLabel) {
  THeadlessSession s;
  TMxVorReflLabel l(nullptr);
  l.SetName("MxVorReflLabel1");
  EXPECT_EQ(l.GetHTMLText(), "MxVorReflLabel1");
  l.SetName("Title");
  EXPECT_EQ(l.GetHTMLText(), "MxVorReflLabel1");
}
