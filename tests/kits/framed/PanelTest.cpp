// The framed panel: the main window's bars pixel by pixel, transparency,
// caption placement, grids, the children's enabled states and the frame
// controller.
#include <gtest/gtest.h>

#include <new>

#include "kits/framed/panel/Panel.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Registry.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/framed/MainWindowBars.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Rows of a gradient from start (top) to black over n rows, as the bars paint them.
int GradientLevel(int start, int n, int row) {
  // Works in 16.16 fixed point. Step is the level lost per row, scaled by 65536, and row r keeps
  // (n-1-r) steps. The top row therefore comes out a little under start, and row n-1 comes out 0.
  // For start $8B over 50 rows, step is 139*65536/50 = 182190, and row 0 gives 49*182190 >> 16 =
  // 136.
  const int step = start * 65536 / n;
  return int((std::int64_t(n - 1 - row) * step) >> 16);
}

// A borderless form of the given size placed at (0, 0), so its pixels can be read by plain form
// coordinates through its handle.
TForm* PlainForm(int w, int h, TColor color = clWhite) {
  TForm* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, w, h);
  f->SetColor(color);
  return f;
}
}  // namespace

TEST(MxPanel, TheBottomBarDrawsItsLineAndItsRowsEvenThroughTheNavigationBar) {
  THeadlessSession s;
  TMainWindowBars w = BuildMainWindowBars();
  auto& d = s.Driver();
  d.Pump();
  // The picture is written before the layout assertions, so it exists even when one of them stops
  // the test.
  SaveWindowPicture(s.Backend(), w.Form->Handle(), "mx_main_window_bars.png");
  const HWND h = w.Form->Handle();
  // Every pixel position below is derived from these two rectangles. ASSERT stops the test when
  // the layout differs, instead of reporting each pixel.
  ASSERT_EQ(w.BottomBar->BoundsRect(), Rect(0, 377, 608, 428));
  ASSERT_EQ(w.Navigation->BoundsRect(), Rect(71, 4, 536, 44));
  const int top = 377;
  // The bar's top row is its line, drawn across the full width, including x 70, 71 and 535 on
  // either side of the navigation bar's edges.
  for (int x : {0, 70, 71, 300, 535, 607}) EXPECT_EQ(d.Pixel(h, x, top), 0x656565) << x;
  // Rows 1..50 are the gradient from $8B8B8B to black; the transparent
  // navigation bar (x 71..535, rows 4..43) shows the same rows.
  for (int row = 1; row <= 50; ++row) {
    // Bar row 1 is gradient row 0, so row-1 is passed. The 50 gradient rows fill the bar's
    // 51-pixel height under the line.
    const int level = GradientLevel(0x8B, 50, row - 1);
    for (int x : {0, 50, 100, 300, 607}) {
      // The zoom panel starts 319 into the navigation bar and 8 rows below its top. That gives
      // form x 390..527 and bar rows 12..38, where the panel's own paint is seen, so such points
      // are skipped.
      if (x >= 71 + 319 && x < 71 + 319 + 138 && row >= 12 && row < 39) continue;  // the zoom panel
      EXPECT_EQ(d.Pixel(h, x, top + row), RGB(level, level, level)) << x << ',' << row;
    }
  }
  // The last row is gradient row 49, which has no steps left and is black.
  EXPECT_EQ(d.Pixel(h, 0, top + 50), 0x000000);
}

TEST(MxPanel, TheTitleStripAndItsTransparentPanels) {
  THeadlessSession s;
  TMainWindowBars w = BuildMainWindowBars();
  auto& d = s.Driver();
  w.FileName->SetCaption("/home/user/Pictures/");
  w.ZoomText->SetCaption("100%");
  d.Pump();
  SaveWindowPicture(s.Backend(), w.Form->Handle(), "mx_title_strip.png");
  const HWND h = w.Form->Handle();
  // The zoom box spans x 477..550 and the home box begins right after it at 551; the column checks
  // below sample both first columns.
  ASSERT_EQ(w.ZoomBox->BoundsRect(), Rect(477, 0, 551, 27));
  ASSERT_EQ(w.HomeBox->BoundsRect(), Rect(551, 0, 597, 27));
  // The bottom line, and the gradient over the 27 rows above it.
  for (int x : {0, 100, 500, 607}) EXPECT_EQ(d.Pixel(h, x, 27), 0x656565);
  // The strip's own gradient runs over 27 rows from $8C. The step is 140*65536/27 = 339816, so row
  // 0 is 26*339816 >> 16 = 134.
  for (int row = 0; row < 27; ++row) {
    const int level = GradientLevel(0x8C, 27, row);
    EXPECT_EQ(d.Pixel(h, 5, row), RGB(level, level, level)) << row;          // spacer
    EXPECT_EQ(d.Pixel(h, 400, row), RGB(level, level, level)) << row;        // file-name panel, past its text
    EXPECT_EQ(d.Pixel(h, 478, row), RGB(level, level, level)) << row;        // zoom box, past its frame
    // Column 477 is the zoom box's first column and is drawn as a line, while one column further
    // in, at 478, the transparent box shows the strip's gradient.
    EXPECT_EQ(d.Pixel(h, 477, row), 0x6E6E6E) << row;                        // zoom box's left line
    EXPECT_EQ(d.Pixel(h, 551, row), 0x6E6E6E) << row;                        // home box's left line
  }
  // Both captions are drawn in $E0E0E0 somewhere inside their rectangles.
  auto hasText = [&](TRect r) {
    // Only exact matches count, so this shows that some caption ink landed in the rectangle, not
    // the text's shape or where it sits inside.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (d.Pixel(h, x, y) == 0xE0E0E0) return true;
    return false;
  };
  EXPECT_TRUE(hasText(Rect(11, 0, 200, 27)));
  // The zoom text is looked for in x 495..539 and rows 7..19, inside the zoom box and past its
  // left line.
  EXPECT_TRUE(hasText(Rect(477 + 18, 7, 477 + 63, 20)));
}

TEST(MxPanel, TheFileNamePanelShowsEachNewName) {
  // Opening the next picture changes the caption of a panel shown already; the title strip
  // then looks as one built with that caption from the start.
  THeadlessSession s;
  auto& d = s.Driver();
  TMainWindowBars changed = BuildMainWindowBars();
  changed.FileName->SetCaption("/home/user/Pictures/first.png");
  d.Pump();
  changed.FileName->SetCaption("/home/user/Pictures/second.psd");
  d.Pump();
  TMainWindowBars fresh = BuildMainWindowBars();
  fresh.FileName->SetCaption("/home/user/Pictures/second.psd");
  d.Pump();
  // Only x 0..476 and rows 0..27 are compared: the file-name part of the strip and its bottom
  // line, left of the zoom box. Ink left over from the first caption would count as differing
  // pixels.
  int differ = 0;
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 477; ++x) differ += d.Pixel(changed.Form->Handle(), x, y) != d.Pixel(fresh.Form->Handle(), x, y);
  EXPECT_EQ(differ, 0);
}

TEST(MxPanel, TheZoomPanelCutsItsCornersInItsParentsColour) {
  THeadlessSession s;
  TMainWindowBars w = BuildMainWindowBars();
  auto& d = s.Driver();
  d.Pump();
  const HWND h = w.Form->Handle();
  // The zoom panel's top-left corner in form coordinates. It lies at the navigation's left 71 plus
  // 319, and at the bar's top 377 plus the navigation's 4 plus 8. The panel is 138 by 27, so its
  // last column and row are o+137 and o+26.
  const TPoint o{71 + 319, 377 + 4 + 8};
  const int right = o.X + 137, bottom = o.Y + 26;
  // A luminance shift of the system button shadow. It is compared through ColorToRGB, because a
  // pixel holds the resolved RGB value, not the system colour.
  const TColor frame = ShiftColorLuminance(clBtnShadow, 30);
  // Top-left and bottom-right lose three pixels each, the corner and its two neighbours, while
  // top-right and bottom-left lose only the corner. All of them read $868686, the same value found
  // in the panel's middle below.
  for (TPoint p : {Point(o.X, o.Y), Point(o.X + 1, o.Y), Point(o.X, o.Y + 1), Point(right, bottom),
                   Point(right - 1, bottom), Point(right, bottom - 1), Point(right, o.Y), Point(o.X, bottom)}) {
    EXPECT_EQ(d.Pixel(h, p.X, p.Y), 0x868686) << p.X << ',' << p.Y;
  }
  // Just inside the cuts the frame is drawn: the diagonal pixel next to each cut corner, the next
  // pixels along the top and left edges, and points halfway along the top and bottom edges.
  for (TPoint p : {Point(o.X + 1, o.Y + 1), Point(o.X + 2, o.Y), Point(o.X, o.Y + 2), Point(right - 1, bottom - 1),
                   Point(o.X + 60, o.Y), Point(o.X + 60, bottom)}) {
    EXPECT_EQ(d.Pixel(h, p.X, p.Y), ColorToRGB(frame)) << p.X << ',' << p.Y;
  }
  EXPECT_EQ(d.Pixel(h, o.X + 60, o.Y + 13), 0x868686);
}

TEST(MxPanel, CaptionPlacementAndTheDisabledCaption) {
  THeadlessSession s;
  TForm* f = PlainForm(300, 80);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  p->SetBounds(0, 0, 300, 80);
  p->SetBorderOuter(fsNone);
  p->SetColor(clWhite);
  p->Font()->SetColor(clBlack);
  p->Font()->SetHeight(-20);
  p->SetCaption("Wg");
  f->Show();
  auto& d = s.Driver();
  // Pumps first, so each call sees the painting after the last property change. It returns the
  // first and last rows holding colour c anywhere in the panel, or -1 for both when there is none.
  auto inkRows = [&](TColor c) {
    d.Pump();
    int first = -1, last = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 300; ++x)
        if (d.Pixel(f->Handle(), x, y) == c) {
          if (first < 0) first = y;
          last = y;
        }
    return std::pair{first, last};
  };
  const auto centre = inkRows(clBlack);
  // Centred vertically, a 20-pixel font in an 80-pixel panel keeps all of its ink between rows 21
  // and 59.
  EXPECT_GT(centre.first, 20);
  EXPECT_LT(centre.second, 60);
  p->SetAlignmentVertical(avTop);
  EXPECT_LT(inkRows(clBlack).first, 8);
  p->SetAlignmentVertical(avBottom);
  EXPECT_GT(inkRows(clBlack).second, 70);
  // Still bottom-aligned: the margin lifts the text's last row from above 70 to between 56 and 69.
  p->SetTextMarginVertical(10);
  const auto margin = inkRows(clBlack);
  EXPECT_LT(margin.second, 70);
  EXPECT_GT(margin.second, 55);
  // Disabled: the text in clBtnShadow with a clBtnHighlight copy one pixel lower right.
  p->SetEnabled(false);
  d.Pump();
  // Once disabled, no black ink remains anywhere in the panel.
  EXPECT_EQ(inkRows(clBlack).first, -1);
  // clBtnShadow is a system colour, so it is resolved to RGB before it is compared with pixels.
  const auto shadow = inkRows(ColorToRGB(clBtnShadow));
  EXPECT_GE(shadow.first, 0);
}

TEST(MxPanel, GridsOfDotsAndLines) {
  THeadlessSession s;
  TForm* f = PlainForm(40, 30);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  p->SetBounds(0, 0, 20, 10);
  p->SetBorderOuter(fsNone);
  p->SetColor(clWhite);
  p->SetGridColor(clRed);
  p->SetGridXSize(4);
  p->SetGridYSize(3);
  p->SetShowGrid(true);
  f->Show();
  auto& d = s.Driver();
  // Renders the 20 x 10 panel as strings, '#' for an exact red pixel and '.' for anything else. It
  // pumps first, so each call shows the latest grid setting.
  auto rows = [&] {
    d.Pump();
    std::vector<std::string> r;
    for (int y = 0; y < 10; ++y) {
      std::string row;
      for (int x = 0; x < 20; ++x) row += d.Pixel(f->Handle(), x, y) == clRed ? '#' : '.';
      r.push_back(row);
    }
    return r;
  };
  // Dots sit on the last pixel of each cell. With cells 4 wide and 3 tall, that is x 3, 7, 11, 15,
  // 19 and y 2, 5, 8, and row 9 has none. The last row is split over two literals that join into
  // 20 dots.
  EXPECT_EQ(rows(), (std::vector<std::string>{"....................", "....................", "...#...#...#...#...#",
                                              "....................", "....................", "...#...#...#...#...#",
                                              "....................", "....................", "...#...#...#...#...#",
                                              ".................."
                                              ".."}));
  // Solid lines run through the same positions. Row 2 is red end to end, and every other row is
  // red at the vertical lines' columns.
  p->SetGridStyle(gsSolidLines);
  EXPECT_EQ(rows()[2], "####################");
  EXPECT_EQ(rows()[0], "...#...#...#...#...#");
  // Dotted lines keep only odd positions. The horizontal line at y 2 is red at odd x, and the
  // vertical lines are red at odd y, so row 1 shows them and row 0 does not.
  p->SetGridStyle(gsDottedLines);
  EXPECT_EQ(rows()[2], ".#.#.#.#.#.#.#.#.#.#");
  EXPECT_EQ(rows()[1], "...#...#...#...#...#");
  EXPECT_EQ(rows()[0], "....................");
  // No horizontal size: no vertical lines and no dots.
  p->SetGridXSize(0);
  // The dotted horizontal lines depend only on the vertical size, so they stay at y 2.
  EXPECT_EQ(rows()[0], "....................");
  EXPECT_EQ(rows()[2], ".#.#.#.#.#.#.#.#.#.#");
  p->SetGridStyle(gsDots);
  EXPECT_EQ(rows(), std::vector<std::string>(10, std::string(20, '.')));
}

TEST(MxPanel, FrameColoursOfGradientPanels) {
  THeadlessSession s;
  TForm* f = PlainForm(60, 30);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  p->SetBounds(0, 0, 60, 30);
  p->SetBorderOuter(fsFlat);
  p->SetFlatColor(clRed);
  // Adjustment 0 leaves the flat colour as given, so the frame pixel can be compared with clRed
  // exactly.
  p->SetFlatColorAdjustment(0);
  p->SetVisualStyle(vsGradient);
  p->SetGradientColorStyle(gcsCustom);
  p->SetGradientColorStart(clWhite);
  p->SetGradientColorStop(clBlue);
  f->Show();
  auto& d = s.Driver();
  d.Pump();
  // (0, 10) is on the left frame column. (10, 28) is on the last row inside the frame, where the
  // gradient has reached its stop colour.
  EXPECT_EQ(d.Pixel(f->Handle(), 0, 10), clRed);
  EXPECT_EQ(d.Pixel(f->Handle(), 10, 28), clBlue);
  // The system style: the classic pair and frame colour (themes are off).
  p->SetGradientColorStyle(gcsMSOffice);
  d.Pump();
  EXPECT_EQ(d.Pixel(f->Handle(), 0, 10), ColorToRGB(BrightenColor(clBtnShadow, 30)));
  EXPECT_EQ(d.Pixel(f->Handle(), 10, 28), ColorToRGB(DimColor(clBtnFace, 10)));
}

TEST(MxPanel, WithoutItsClientAreaAPanelDrawsOnlyFrameAndCaption) {
  THeadlessSession s;
  TForm* f = PlainForm(60, 30, clWhite);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  p->SetBounds(0, 0, 60, 30);
  p->SetBorderOuter(fsFlat);
  p->SetFlatColor(clBlue);
  p->SetFlatColorAdjustment(0);
  p->SetColor(clRed);
  // The panel's colour is red, so any fill of its client area would show against the white form
  // behind it.
  p->SetPaintClientArea(false);
  f->Show();
  auto& d = s.Driver();
  d.Pump();
  EXPECT_EQ(d.Pixel(f->Handle(), 0, 10), clBlue);
  // Only inequality is checked: the inside must not be the panel's red, whatever the form shows
  // there.
  EXPECT_NE(d.Pixel(f->Handle(), 10, 10), clRed);
}

TEST(MxPanel, ChildrenKeepTheirOwnDisabledStateAcrossDisablingThePanel) {
  THeadlessSession s;
  TForm* f = PlainForm(100, 100);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  TLabel* a = new TLabel(f);
  TLabel* b = new TLabel(f);
  TMxPanel* c = new TMxPanel(f);
  for (TControl* k : std::initializer_list<TControl*>{a, b, c}) k->SetParent(p);
  // a is disabled on its own before the panel is, so the panel must tell it apart from b and c,
  // which it disables itself.
  a->SetEnabled(false);
  f->Show();
  p->SetEnabled(false);
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(b->Enabled());
  EXPECT_FALSE(c->Enabled());
  // Re-enabling gives each child back the state it had when the panel was disabled.
  p->SetEnabled(true);
  EXPECT_FALSE(a->Enabled());
  EXPECT_TRUE(b->Enabled());
  EXPECT_TRUE(c->Enabled());
  // A child added while the panel was disabled is enabled with it.
  p->SetEnabled(false);
  TLabel* late = new TLabel(f);
  late->SetParent(p);
  // After this second round, a's own disabled state still survives.
  late->SetEnabled(false);
  p->SetEnabled(true);
  EXPECT_TRUE(late->Enabled());
  EXPECT_FALSE(a->Enabled());
}

TEST(MxPanel, ADestroyedChildsStateDoesNotPassToANewChildInItsPlace) {
  THeadlessSession s;
  TForm* f = PlainForm(100, 100);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  f->Show();
  // The two children share one piece of memory, one after the other.
  alignas(TLabel) unsigned char storage[sizeof(TLabel)];
  // With owner nullptr, the form never destroys these labels. The test runs each destructor
  // itself, the second one before the storage goes out of scope.
  TLabel* first = new (storage) TLabel(nullptr);
  first->SetParent(p);
  first->SetEnabled(false);
  p->SetEnabled(false);
  first->~TLabel();
  // The second label is built at the address of the destroyed first one. Its enabled result shows
  // that the panel's remembered disabled state did not carry over through that address.
  TLabel* second = new (storage) TLabel(nullptr);
  second->SetParent(p);
  p->SetEnabled(true);
  EXPECT_TRUE(second->Enabled());
  second->~TLabel();
}

TEST(MxPanel, AFrameControllerSetsTheFrameAndColours) {
  THeadlessSession s;
  TForm* f = PlainForm(100, 100);
  // The controller is owned by the form. The panel is linked to it after its style and colours are
  // set, but before its frame is made visible.
  auto* controller = new TMxFrameController(f);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  controller->SetFrameStyle(fsFlatBold);
  controller->SetFrameColor(clRed);
  controller->SetColor(0x336699);
  p->SetFrameController(controller);
  // Nothing while the controller's frame is not visible.
  EXPECT_EQ(p->BorderOuter(), fsRaised);
  controller->SetFrameVisible(true);
  EXPECT_EQ(p->BorderOuter(), fsFlatBold);
  EXPECT_EQ(p->FlatColor(), clRed);
  EXPECT_EQ(p->FlatColorAdjustment(), 0);
  EXPECT_EQ(p->Color(), 0x336699);
  // The border pair is derived from the controller's colour: brightened by 100 for the highlight
  // and dimmed by 50 for the shadow.
  EXPECT_EQ(p->BorderHighlight(), BrightenColor(0x336699, 100));
  EXPECT_EQ(p->BorderShadow(), DimColor(0x336699, 50));
  // Properties left out of the panel's notifications stay as they are.
  p->SetFrameControllerNotifications(kAllNotifications - TMxFrameControllerNotifications{fcpFrameStyle, fcpColor});
  controller->SetFrameStyle(fsFlat);
  controller->SetColor(clYellow);
  EXPECT_EQ(p->BorderOuter(), fsFlatBold);
  EXPECT_EQ(p->Color(), 0x336699);
  // The panel forgets a controller that goes away.
  delete controller;
  EXPECT_EQ(p->FrameController(), nullptr);
}

TEST(MxPanel, AThemeChangeReadsTheDesktopSchemeAgain) {
  TTempSettings settings;
  THeadlessSession s;
  TForm* f = PlainForm(50, 50);
  auto* p = new TMxPanel(f);
  p->SetParent(f);
  f->Show();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", true));
    reg.WriteString("ColorName", "Metallic");
  }
  // The global is zeroed first, so the expected value can only come from the handler reading the
  // scheme name written above. It is zeroed again afterwards because later tests share it.
  XPColorScheme = 0;
  p->Perform(WM_THEMECHANGED);
  EXPECT_EQ(XPColorScheme, 2);
  XPColorScheme = 0;
}
