// The styled engine on one item: its measure, its shortcut text, and what it
// draws on a bare canvas (no menu window, so no column or background): the
// submenu arrow, check and radio marks, the selection, disabled text and note
// lines.
#include <gtest/gtest.h>

#include "kits/office/menus/MenuItemPainter.h"
#include "kits/office/menus/MenuStyler.h"
#include "kits/office/menus/PopupMenu.h"
#include "kits/office/menus/ShortCutText.h"
#include "platform/controls/Form.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Gdi.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
// A styled menu with one item (and a scratch canvas in the menu font).
struct TItemFixture {
  // Declared first, so the headless session is constructed before the form, menu and item below it
  // and destroyed after them.
  THeadlessSession Session;
  TForm* Form = NewForm<TForm>(Application);
  TVorPopupMenu* Menu = new TVorPopupMenu(Form);
  // Owned by the form; the constructor adds it to the menu, and every test works on this one item.
  TMenuItem* Item = new TMenuItem(Form);
  // A 1 x 1 bitmap kept only for its canvas, which Measure hands to the styled engine.
  TBitmap Scratch{1, 1, pf32bit};

  // Adding the item to a styled menu is what lets MeasureStyledItem change its size; the plain
  // TPopupMenu item near the end of the first test is left as proposed.
  explicit TItemFixture(const std::string& caption) {
    Item->SetCaption(caption);
    Menu->Items()->Add(Item);
  }
  TCustomVorMenuStyler& Styler() { return *Menu->ActiveMenuStyler(); }
  TCanvas* Canvas() {
    // The menu font is assigned again on each call, so every measure starts from the screen's menu
    // font.
    Scratch.Canvas()->Font()->Assign(Screen->MenuFont());
    return Scratch.Canvas();
  }
  // MeasureStyledItem updates w and h in place; both start as the proposal. For example,
  // Measure(0, 10) on "&Open" gives a height of 12.
  TSize Measure(int proposedWidth, int proposedHeight, bool sideBar = false) {
    int w = proposedWidth, h = proposedHeight;
    MeasureStyledItem(Item, Canvas(), w, h, sideBar);
    return TSize{w, h};
  }
};

// The size of one line of text in a font: as the window system's text drawing
// lays it out ('&' marking a hotkey), or as TextExtent gives it.
TSize DrawnSize(const TFont* font, const std::string& text) {
  TBitmap b(1, 1, pf32bit);
  b.Canvas()->Font()->Assign(font);
  TRect r;
  // With DT_CALCRECT, DrawText only computes the rectangle and draws nothing. Its prefix handling
  // hides the '&', so "&Open" measures like "Open".
  DrawText(b.Canvas(), text, r, DT_SINGLELINE | DT_CALCRECT);
  return TSize{r.Width(), r.Height()};
}
int TextWidthIn(const TFont* font, const std::string& text) { return DrawnSize(font, text).cx; }
// TextExtent counts every character as written, with no '&' handling; the tests use it for note
// lines and for the extra "Win+".
TSize ExtentIn(const TFont* font, const std::string& text) {
  TBitmap b(1, 1, pf32bit);
  b.Canvas()->Font()->Assign(font);
  return b.Canvas()->TextExtent(text);
}

// The columns (rows) of the target where a pixel has colour c.
std::vector<int> ColumnsOf(const TDrawTarget& t, TColor c) {
  // Each column appears at most once and in ascending order, because the row scan stops at the
  // first matching pixel.
  std::vector<int> out;
  for (int x = 0; x < t.Bitmap.Width(); ++x) {
    for (int y = 0; y < t.Bitmap.Height(); ++y) {
      if (t.At(x, y) == c) {
        out.push_back(x);
        break;
      }
    }
  }
  return out;
}
// Ranges from 0 to 765. The ink test below treats anything under 300 as text.
int Brightness(TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
// Counts over the half-open rectangle: Right and Bottom are excluded.
int Count(const TDrawTarget& t, TColor c, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += t.At(x, y) == c;
  return n;
}
}  // namespace

TEST(StyledItem, MeasuresFromTheProposalTheFontAndTheParts) {
  // The fixed width added to the caption's text width: 24 + 15 + 7 + 17 = 63 pixels.
  const int iconAndMargins = 24 + 15 + 7 + 17;
  {
    TItemFixture f("-");
    EXPECT_EQ(f.Measure(50, 10), (TSize{-2, 3})) << "a separator: Width + 2";
    f.Styler().Separator()->SetWidth(4);
    // With a separator width of 4 the height becomes 4 + 2 = 6.
    EXPECT_EQ(f.Measure(50, 10).cy, 6);
  }
  TItemFixture f("&Open");
  const TFont* menuFont = Screen->MenuFont();
  const int text = TextWidthIn(menuFont, "&Open");
  EXPECT_EQ(f.Measure(0, 10), (TSize{iconAndMargins + text, 12})) << "10 - 3 + 5";
  // 11 - 3 + 5 = 13, rounded up to the even 14.
  EXPECT_EQ(f.Measure(0, 11).cy, 14) << "made even";

  f.Item->Bitmap()->SetSize(8, 8);
  // The bitmap's 8 is raised to 16; 16 + 5 = 21, then made even, gives 22.
  EXPECT_EQ(f.Measure(0, 10).cy, 22) << "a bitmap: at least 16, + 5";
  // The bitmap is cleared so that only the image list decides the next height.
  f.Item->Bitmap()->SetSize(0, 0);
  auto* images = new TImageList(f.Form);
  images->SetHeight(20);
  f.Menu->SetImages(images);
  // 20 + 5 = 25, made even: 26.
  EXPECT_EQ(f.Measure(0, 10).cy, 26) << "an image list: at least its height, + 5";
  f.Menu->SetImages(nullptr);

  f.Item->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
  // The shortcut text is measured as if written straight after the caption, with no gap.
  EXPECT_EQ(f.Measure(0, 10).cx, iconAndMargins + TextWidthIn(menuFont, "&OpenCtrl+O"));
  f.Item->SetShortCut(TShortCut(ShortCut('O', TShiftState{ssCtrl}) | scWin));
  EXPECT_EQ(f.Measure(0, 10).cx,
            iconAndMargins + TextWidthIn(menuFont, "&OpenWin+Ctrl+O") + ExtentIn(menuFont, "Win+").cx)
      << "the Windows key's text counts once more";
  f.Item->SetShortCut(0);

  // The side bar's size plus its splitter, 30 + 2 = 32, is added only when the sideBar argument is
  // true.
  f.Styler().SideBar()->SetSize(30);
  f.Styler().SideBar()->SetSplitterWidth(2);
  EXPECT_EQ(f.Measure(0, 10, true).cx, iconAndMargins + text + 32);

  // Turned off so that the styler's own font, set to height -20 here, drives both width and
  // height.
  f.Styler().SetUseSystemFont(false);
  f.Styler().Font()->SetHeight(-20);
  const TSize big = f.Measure(0, 10);
  EXPECT_EQ(big.cx, iconAndMargins + TextWidthIn(f.Styler().Font(), "&Open"));
  // For example, a text height of 23 gives (23 + 6 + 1) / 2 * 2 = 30.
  EXPECT_EQ(big.cy, (DrawnSize(f.Styler().Font(), "&Open").cy + 6 + 1) / 2 * 2) << "the text's height + 6, even";

  // Another menu's item is left as proposed.
  auto* plain = new TPopupMenu(f.Form);
  auto* other = new TMenuItem(f.Form);
  other->SetCaption("Other");
  plain->Items()->Add(other);
  int w = 5, h = 7;
  MeasureStyledItem(other, f.Canvas(), w, h, false);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 7);
}

TEST(StyledItem, NoteLinesAddALineEachAndTheLastSetsAMinimumWidth) {
  // The "\\n" is a backslash followed by 'n', two characters rather than a newline; it is what
  // divides the caption from its note line.
  const std::string caption = "Open\\nthe picture in a new window";
  TItemFixture f(caption);
  const TFont* notes = f.Styler().NotesFont();
  const TSize withNotes = f.Measure(0, 10);
  // The note line adds the notes font's line height (the extent of "gh") to the 12 of the caption
  // alone.
  EXPECT_EQ(withNotes.cy, 12 + ExtentIn(notes, "gh").cy);
  // The width comes from the note line's extent plus 17 + 24 + 15; the caption's 7 is not part of
  // this sum.
  EXPECT_EQ(withNotes.cx, ExtentIn(notes, "the picture in a new window").cx + 17 + 24 + 15);
  f.Menu->SetShowNotes(false);
  const TSize oneLine = f.Measure(0, 10);
  EXPECT_EQ(oneLine.cy, 12);
  // With notes off, the whole caption, backslash and 'n' included, is measured as one line.
  EXPECT_EQ(oneLine.cx, 24 + 15 + 7 + 17 + TextWidthIn(Screen->MenuFont(), caption));
}

TEST(StyledItem, ShortcutTextsInTheWindowSystemsWordsOrTheKeyboardsOwn) {
  struct TCase {
    TShortCut Key;
    bool International;
    const char* Text;
  };
  // The modifiers come in the order Alt, Ctrl, Shift. In the keyboard's own words, the Page Down
  // case with scWin expects no "Win+" prefix.
  const TCase cases[] = {
      {ShortCut('S', TShiftState{ssCtrl}), false, "Ctrl+S"},
      {TShortCut(ShortCut('S', TShiftState{ssCtrl}) | scWin), false, "Win+Ctrl+S"},
      {ShortCut(VK_F5, TShiftState{}), false, "F5"},
      {ShortCut(VK_DELETE, TShiftState{ssShift, ssCtrl}), true, "Ctrl+Shift+Delete"},
      {ShortCut('A', TShiftState{ssAlt, ssShift, ssCtrl}), true, "Alt+Ctrl+Shift+A"},
      {TShortCut(ShortCut(VK_NEXT, TShiftState{}) | scWin), true, "Page down"},
      {ShortCut(VK_RETURN, TShiftState{}), true, "Enter"},
  };
  // The expected text is streamed so that a failure names its case.
  for (const TCase& c : cases) EXPECT_EQ(ShortCutText(c.Key, c.International), c.Text) << c.Text;
}

TEST(StyledItem, TheSubmenuArrowSitsNineToSixPixelsFromTheRightEdge) {
  TItemFixture f("&Zoom");
  auto* sub = new TMenuItem(f.Form);
  sub->SetCaption("Best &Fit");
  f.Item->Add(sub);
  TDrawTarget t(120, 30, clWhite);
  DrawStyledItem(f.Item, t.Canvas, Rect(0, 0, 100, 20), false, TOwnerDrawState{});
  std::vector<int> arrow;
  // Columns left of 80 hold the caption's ink and are skipped; the arrow lies in columns 91 to 94,
  // that is 9 to 6 pixels from the rectangle's right edge at 100.
  for (int x : ColumnsOf(t, clBlack))
    if (x > 80) arrow.push_back(x);
  EXPECT_EQ(arrow, (std::vector<int>{91, 92, 93, 94}));
  EXPECT_EQ(Count(t, clBlack, Rect(91, 0, 92, 30)), 7) << "the triangle's 7 rows";
  EXPECT_EQ(t.At(91, 6), clBlack) << "rows 6 to 12: (20 - 5) div 2 less the half of 7";
  EXPECT_EQ(t.At(91, 5), clWhite);
}

TEST(StyledItem, CheckedItemsShowTheirMarkInABoxOfTheirKind) {
  struct TCase {
    bool Radio;
    bool Selected;
  };
  // Three cases: a check unselected, a radio unselected, and a radio selected. Only the selected
  // case takes its colours from SelectedItem; the others take them from IconBar.
  for (TCase c : {TCase{false, false}, TCase{true, false}, TCase{true, true}}) {
    TItemFixture f("&Fit");
    f.Item->SetRadioItem(c.Radio);
    f.Item->SetChecked(true);
    // Both colour sources are reached through TBoxedGradientBar, so the same four setters serve
    // either one.
    TBoxedGradientBar& colours =
        c.Selected ? static_cast<TBoxedGradientBar&>(*f.Styler().SelectedItem()) : *f.Styler().IconBar();
    colours.SetCheckColor(clYellow);
    colours.SetCheckBorder(clRed);
    colours.SetRadioColor(clAqua);
    colours.SetRadioBorder(clLime);
    TDrawTarget t(120, 24, clWhite);
    TOwnerDrawState state;
    if (c.Selected) state.Include(odSelected);
    DrawStyledItem(f.Item, t.Canvas, Rect(0, 0, 100, 24), false, state);
    // The box: 22 x 22 at (1, 1) in the 24-pixel column; the mark's 16 x 16 at (4, 4).
    const TColor fill = c.Radio ? clAqua : clYellow, border = c.Radio ? clLime : clRed;
    // The border is expected at columns 1 and 22, the two sides of the 22-pixel box; the fill is
    // expected one pixel inside, at (2, 2).
    EXPECT_EQ(t.At(1, 12), border);
    EXPECT_EQ(t.At(22, 12), border);
    EXPECT_EQ(t.At(2, 2), fill);
    // The target stores RGB values, so system colours are converted before comparing.
    const TColor ink = ColorToRGB(clBtnText);
    if (c.Radio) {
      EXPECT_EQ(t.At(4 + 5, 4 + 7), ink);
      EXPECT_EQ(t.At(4 + 4, 4 + 7), fill);
      EXPECT_EQ(Count(t, ink, Rect(4, 4, 20, 20)), 32) << "the dot's pixels";
    } else {
      EXPECT_EQ(t.At(4 + 11, 4 + 4), ink);
      EXPECT_EQ(t.At(4 + 6, 4 + 11), ink);
      EXPECT_EQ(Count(t, ink, Rect(4, 4, 20, 20)), 24) << "the check mark's pixels";
    }
  }
}

TEST(StyledItem, TheSelectionBoxHasItsMirrorBelowAndDisabledTextItsOwnColour) {
  TItemFixture f("&Open");
  TSelectedItem& si = *f.Styler().SelectedItem();
  si.SetColor(clYellow);
  // With no ColorTo, the upper half stays plain yellow: row 9 is yellow and row 10, half of the
  // 20-pixel height, already shows the mirror colour.
  si.SetColorTo(clNone);
  si.SetColorMirror(clAqua);
  si.SetBorderColor(clRed);
  f.Item->SetEnabled(false);
  TDrawTarget t(120, 24, clWhite);
  DrawStyledItem(f.Item, t.Canvas, Rect(0, 0, 100, 20), false, TOwnerDrawState{odSelected, odDisabled});
  EXPECT_EQ(t.At(0, 0), clRed);
  EXPECT_EQ(t.At(99, 19), clRed);
  EXPECT_EQ(t.At(5, 9), clYellow);
  EXPECT_EQ(t.At(5, 10), clAqua);
  EXPECT_EQ(t.At(100, 10), clWhite) << "the box ends at the rectangle";
  // Column 32 is where the caption's text region starts, to the right of the icon column.
  EXPECT_GT(Count(t, ColorToRGB(clBtnShadow), Rect(32, 0, 100, 20)), 10) << "disabled text in the shadow colour";
  EXPECT_EQ(Count(t, ColorToRGB(clWindowText), Rect(32, 0, 100, 20)), 0);
}

TEST(StyledItem, NoteLinesDrawBelowTheCaptionInTheNotesFontUnlessNotesAreOff) {
  TItemFixture f("Open\\nin a new window");
  f.Styler().NotesFont()->SetColor(clRed);
  TDrawTarget notes(200, 40, clWhite);
  DrawStyledItem(f.Item, notes.Canvas, Rect(0, 0, 200, 40), false, TOwnerDrawState{});
  // The caption line's height, taken from the menu font's "gh" extent, separates the caption from
  // the note area.
  const int captionLine = ExtentIn(Screen->MenuFont(), "gh").cy;
  EXPECT_EQ(Count(notes, clRed, Rect(0, 0, 200, captionLine)), 0) << "the caption line is not in the notes font";
  EXPECT_GT(Count(notes, clRed, Rect(32, captionLine, 200, 40)), 20) << "the note line below it";

  f.Menu->SetShowNotes(false);
  TDrawTarget oneLine(200, 40, clWhite);
  DrawStyledItem(f.Item, oneLine.Canvas, Rect(0, 0, 200, 40), false, TOwnerDrawState{});
  EXPECT_EQ(Count(oneLine, clRed, Rect(0, 0, 200, 40)), 0);
  // back() is the rightmost column that holds window-text ink.
  const std::vector<int> ink = ColumnsOf(oneLine, ColorToRGB(clWindowText));
  const std::vector<int> captionInk = ColumnsOf(notes, ColorToRGB(clWindowText));
  ASSERT_FALSE(ink.empty());
  ASSERT_FALSE(captionInk.empty());
  const TFont* font = Screen->MenuFont();
  // The 2-pixel slack allows for the glyph edges of "Open".
  EXPECT_LT(captionInk.back(), 32 + TextWidthIn(font, "Open") + 2) << "with notes the caption line is the first word";
  EXPECT_GT(ink.back(), 32 + TextWidthIn(font, "Open\\nin a new window") - 4)
      << "the whole caption, backslash and all, on one line";
}

TEST(StyledItem, ImagesComeFromTheItemsListOrForADisabledItemFromTheDisabledList) {
  TItemFixture f("&Open");
  // Builds a list with one solid 16 x 16 image whose top-left pixel is fuchsia. AddMasked turns
  // that pixel transparent, so the white background shows through it.
  auto list = [&f](TColor colour) {
    auto* images = new TImageList(f.Form);
    TBitmap b(16, 16, pf24bit);
    b.Canvas()->Brush()->SetColor(colour);
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    b.Canvas()->SetPixels(0, 0, clFuchsia);
    images->AddMasked(&b, clFuchsia);
    return images;
  };
  f.Menu->SetImages(list(clRed));
  f.Item->SetImageIndex(0);
  TDrawTarget shown(120, 24, clWhite);
  DrawStyledItem(f.Item, shown.Canvas, Rect(0, 0, 100, 24), false, TOwnerDrawState{});
  // Centred in the 22 x 22 box at (1, 1): (4, 4) to (20, 20), its corner transparent.
  EXPECT_EQ(shown.At(4, 4), clWhite);
  EXPECT_EQ(shown.At(5, 4), clRed);
  EXPECT_EQ(shown.At(19, 19), clRed);
  // Column 20 is just past the 16-pixel image that starts at column 4.
  EXPECT_EQ(shown.At(20, 12), clWhite);

  f.Menu->SetDisabledImages(list(clBlue));
  f.Item->SetEnabled(false);
  TDrawTarget disabled(120, 24, clWhite);
  DrawStyledItem(f.Item, disabled.Canvas, Rect(0, 0, 100, 24), false, TOwnerDrawState{odDisabled});
  EXPECT_EQ(disabled.At(12, 12), clBlue) << "drawn as it is, not greyed";

  // Each list holds only index 0, so index 3 is past its end.
  f.Item->SetImageIndex(3);
  TDrawTarget none(120, 24, clWhite);
  DrawStyledItem(f.Item, none.Canvas, Rect(0, 0, 100, 24), false, TOwnerDrawState{odDisabled});
  EXPECT_EQ(Count(none, clBlue, Rect(0, 0, 32, 24)) + Count(none, clRed, Rect(0, 0, 32, 24)), 0)
      << "an index past the list shows nothing";
}

TEST(StyledItem, SmoothedTextLeavesBoldOutAndTheWindowSystemsKeepsIt) {
  // The width of the ink of the caption "Exit" drawn as an item, default (bold) or not.
  auto inkWidth = [](TAntiAlias antiAlias, bool isDefault) {
    TItemFixture f("Exit");
    f.Styler().SetAntiAlias(antiAlias);
    f.Item->SetDefault(isDefault);
    TDrawTarget t(200, 24, clWhite);
    DrawStyledItem(f.Item, t.Canvas, Rect(0, 0, 200, 24), false, TOwnerDrawState{});
    int first = -1, last = -1;
    // The scan starts at column 32 so that the icon column is left out.
    for (int x = 32; x < 200; ++x) {
      for (int y = 0; y < 24; ++y) {
        if (Brightness(t.At(x, y)) < 300) {
          if (first < 0) first = x;
          last = x;
        }
      }
    }
    // The width runs from the first ink column to the last, both included.
    return last - first + 1;
  };
  EXPECT_GT(inkWidth(aaNone, true), inkWidth(aaNone, false)) << "the window system's text is bold";
  EXPECT_EQ(inkWidth(aaAntiAlias, true), inkWidth(aaAntiAlias, false)) << "the smoothed text is not";
  EXPECT_EQ(inkWidth(aaClearType, true), inkWidth(aaClearType, false));
}
