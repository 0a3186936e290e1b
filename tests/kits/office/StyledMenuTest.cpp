// The styled popup menu: which items get the engine's handlers, the life of
// its internal styler, where it pops up, how it treats and gives back its
// windows, re-measuring when the styler changes, and the menu animation it
// switches off.
#include <gtest/gtest.h>

#include "kits/office/menus/MenuWindowFrame.h"
#include "kits/office/menus/PopupMenu.h"
#include "kits/office/menus/ProlooksStyler.h"
#include "platform/controls/Form.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Width of the bare screen, and the limit for popup points: a point pushed past it is handed on as
// kDesktop - 1.
constexpr int kDesktop = 800;

// A headless 800 x 600 screen, a shown form and a styled popup menu holding Open, a separator and
// View, whose submenu holds Small and Large. View is kept so tests can reach that submenu.
struct TMenuFixture {
  THeadlessSession Session;
  TForm* Form;
  TVorPopupMenu* Menu;
  TMenuItem* View;

  // The form owns every item, but each item is hung into the menu's tree only by Add, and that is
  // where the first test expects the engine's handlers to appear.
  TMenuFixture() {
    Session.UseBareScreen(kDesktop, 600);
    Form = NewForm<TForm>(Application);
    Form->SetBounds(50, 50, 600, 400);
    Form->Show();
    Menu = new TVorPopupMenu(Form);
    Add(Menu->Items(), "&Open");
    Add(Menu->Items(), "-");
    View = Add(Menu->Items(), "&View");
    Add(View, "&Small");
    Add(View, "&Large");
  }
  // Creates an item owned by Form, sets its caption and appends it to parent. The item is returned
  // so submenus can be built under it; the caption "-" gives the separator.
  TMenuItem* Add(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  THeadlessBackend& B() { return Session.Backend(); }
  THeadlessDriver& D() { return Session.Driver(); }
  // Maps each backend window id back to a TMenuWindow and keeps it only if one exists and the
  // backend shows it visible. The order follows WindowIds, and the tests rely on at(0) being the
  // first level and at(1) the open submenu.
  std::vector<TMenuWindow*> Open() {
    std::vector<TMenuWindow*> out;
    for (TWindowId id : B().WindowIds())
      if (TMenuWindow* w = TMenuWindow::FindWindow(id); w && B().Window(id)->Visible) out.push_back(w);
    return out;
  }
};

// An item with its own OnDrawItem fails this check even though the engine still measures it, so
// such items are checked handler by handler.
bool Styled(const TMenuItem* item) {
  return item->OnAdvancedDrawItem && item->OnMeasureItem && !item->OnDrawItem;
}
}  // namespace

TEST(StyledMenu, ItemsWithoutHandlersOfTheirOwnGetTheEngines) {
  TMenuFixture f;
  EXPECT_TRUE(f.Menu->OwnerDraw());
  EXPECT_EQ(f.Menu->Version(), "7.0.0.5");
  // The first item, an item that has a submenu, and a submenu item (Large at index 1).
  for (TMenuItem* item : {f.Menu->Items()->Items(0), f.View, f.View->Items(1)}) EXPECT_TRUE(Styled(item));

  // Added later, also to a submenu; items of their own drawing keep it.
  TMenuItem* late = f.Add(f.View, "&Tiny");
  EXPECT_TRUE(Styled(late));
  auto* own = new TMenuItem(f.Form);
  own->SetCaption("Own");
  own->OnDrawItem = [](TObject*, TCanvas*, TRect, bool) {};
  f.Menu->Items()->Add(own);
  EXPECT_FALSE(own->OnAdvancedDrawItem) << "its own OnDrawItem draws it";
  EXPECT_TRUE(own->OnMeasureItem) << "but the engine measures it";
  auto* measured = new TMenuItem(f.Form);
  int calls = 0;
  // This handler counts its calls and sets height 30. One call with h == 30 shows the engine kept
  // it, while OnAdvancedDrawItem was still installed beside it.
  measured->OnMeasureItem = [&](TObject*, TCanvas*, int&, int& h) {
    ++calls;
    h = 30;
  };
  f.Menu->Items()->Add(measured);
  int w = 0, h = 0;
  measured->MeasureItem(nullptr, w, h);
  EXPECT_EQ(calls, 1) << "its own measure stays";
  EXPECT_EQ(h, 30);
  EXPECT_TRUE(measured->OnAdvancedDrawItem);

  // While loading nothing is installed; Loaded installs on every item.
  auto* loading = new TVorPopupMenu(f.Form);
  loading->BeginLoading();
  TMenuItem* first = f.Add(loading->Items(), "First");
  EXPECT_FALSE(first->OnAdvancedDrawItem);
  loading->Loaded();
  EXPECT_TRUE(Styled(first));
}

TEST(StyledMenu, TheMenuAlwaysHasAStylerAndItsOwnGoesWhenOneIsAssigned) {
  TMenuFixture f;
  TVorPopupMenu& m = *f.Menu;
  // The menu creates its internal styler, owns it and names it. It serves as the active styler
  // while MenuStyler stays null.
  TCustomVorMenuStyler* own = m.InternalMenuStyler();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Name(), "InternalMenuStyler");
  EXPECT_EQ(own->Owner(), &m);
  EXPECT_EQ(m.ActiveMenuStyler(), own);
  EXPECT_EQ(m.MenuStyler(), nullptr);
  EXPECT_EQ(own->MenuBorderColor(), TColor(0x7C7C94)) << "the parts' defaults";

  auto* styler = new TVorMenuProlooksStyler(f.Form);
  // Assigning an outside styler removes the internal one and links both the styler and its icon
  // bar back to this menu.
  m.SetMenuStyler(styler);
  EXPECT_EQ(m.InternalMenuStyler(), nullptr);
  EXPECT_EQ(m.ActiveMenuStyler(), styler);
  EXPECT_EQ(styler->Menu(), &m);
  EXPECT_EQ(styler->IconBar()->Menu(), &m);

  // Clearing the assignment creates a fresh internal styler under the same name and links it to
  // the menu.
  m.SetMenuStyler(nullptr);
  ASSERT_NE(m.InternalMenuStyler(), nullptr);
  EXPECT_EQ(m.InternalMenuStyler()->Name(), "InternalMenuStyler");
  EXPECT_EQ(m.ActiveMenuStyler(), m.InternalMenuStyler());
  EXPECT_EQ(m.InternalMenuStyler()->Menu(), &m);

  // A styler deleted while assigned, also one assigned to two menus: each falls back to a styler of its own.
  auto* other = new TVorPopupMenu(f.Form);
  // m is assigned first and other second, so the delete must reach both menus and not only the one
  // assigned last.
  m.SetMenuStyler(styler);
  other->SetMenuStyler(styler);
  delete styler;
  for (TVorPopupMenu* menu : {&m, other}) {
    EXPECT_EQ(menu->MenuStyler(), nullptr);
    ASSERT_NE(menu->InternalMenuStyler(), nullptr);
    EXPECT_EQ(menu->ActiveMenuStyler(), menu->InternalMenuStyler());
  }

  // An own styler still loading when a styler is assigned goes at Loaded.
  auto* loading = new TVorPopupMenu(f.Form);
  auto* stored = new TVorMenuProlooksStyler(f.Form);
  loading->BeginLoading();
  loading->InternalMenuStyler()->BeginLoading();
  // The menu and its internal styler are both loading, so the active styler switches at once while
  // the internal one is kept until Loaded.
  loading->SetMenuStyler(stored);
  EXPECT_NE(loading->InternalMenuStyler(), nullptr);
  EXPECT_EQ(loading->ActiveMenuStyler(), stored);
  loading->Loaded();
  EXPECT_EQ(loading->InternalMenuStyler(), nullptr);

  // A deleted menu is forgotten by its styler.
  delete loading;
  EXPECT_EQ(stored->Menu(), nullptr);
  EXPECT_EQ(stored->IconBar()->Menu(), nullptr);
}

TEST(StyledMenu, PopupMovesXForTheCutStripAndStaysOnTheDesktop) {
  struct TCase {
    TPopupAlignment Alignment;
    int X;
    int Shown;  // the point handed to the window system's popup
  };
  // Traced from the cases: paLeft at 795 would move 17 to 812, past the 800-pixel desktop, so 799
  // is handed on; paRight at 10 is not moved.
  const TCase cases[] = {
      {paLeft, 100, 100},  // room on the right: unchanged
      {paLeft, 700, 717},  // near the right edge: 17 to the right
      {paLeft, 795, kDesktop - 1},
      {paCenter, 300, 308},
      {paRight, 500, 517},  // room on the left
      {paRight, 10, 10},
  };
  for (const TCase& c : cases) {
    TMenuFixture f;
    f.Menu->SetAlignment(c.Alignment);
    int shownAt = -1;
    // OnPopup fires inside Popup and reads PopupPoint, which is compared with Shown.
    f.Menu->OnPopup = [&](TObject*) { shownAt = f.Menu->PopupPoint().X; };
    // Popup does not return while the menu is open, so the idle callback closes it with Escape.
    f.B().WhenIdle([&] { f.D().Key(VK_ESCAPE); });
    f.Menu->Popup(c.X, 200);
    EXPECT_EQ(shownAt, c.Shown) << c.X;
  }
  TMenuFixture f;
  // With no items, Popup must not reach OnPopup; nothing here closes a menu, so none may open.
  f.Menu->Items()->Clear();
  bool popped = false;
  f.Menu->OnPopup = [&](TObject*) { popped = true; };
  f.Menu->Popup(100, 100);
  EXPECT_FALSE(popped) << "no items, no popup";
}

TEST(StyledMenu, WindowsAreCutMovedAndGivenBack) {
  TMenuFixture f;
  struct TSeen {
    TRect Bounds;
    std::vector<TRect> Shape;
    bool Subclassed = false;
  };
  // The first-level window, the submenu while open, and the same submenu after it is hidden.
  TSeen first, sub, hidden;
  TRect placed;
  f.B().WhenIdle([&] {
    TMenuWindow* w = f.Open().at(0);
    // Records the bounds, the region rectangles the backend holds, and whether WindowProc
    // currently targets TPopupMenuWndProc.
    first = TSeen{w->BoundsRect(), f.B().Window(w->Handle())->Shape, bool(w->WindowProc.target<TPopupMenuWndProc>())};
    // A nonzero answer to WM_ERASEBKGND tells the window system the background is handled.
    EXPECT_EQ(w->Perform(WM_ERASEBKGND, 0, 0), 1);
    TRect view;
    // Item index 2 is View, because index 1 is the separator. Hovering 5 pixels inside it and
    // advancing the driver by 500 opens the submenu.
    ASSERT_TRUE(GetMenuItemRect(w->Handle(), f.Menu->Items(), 2, view));
    const TPoint at = w->ScreenToClient(Point(view.Left + 5, view.Top + 5));
    f.D().MouseMove(w->Handle(), at.X, at.Y);
    f.D().Advance(500);
    TMenuWindow* s = f.Open().at(1);
    sub = TSeen{s->BoundsRect(), f.B().Window(s->Handle())->Shape, bool(s->WindowProc.target<TPopupMenuWndProc>())};
    // Where the window system put it: right of the first window, less its frame.
    placed = Rect(first.Bounds.Right - 3, view.Top - 3, 0, 0);
    // Hiding must give the window back: the original procedure, no region, and GWL_USERDATA
    // cleared to 0.
    ShowWindow(s->Handle(), SW_HIDE);
    hidden = TSeen{s->BoundsRect(), f.B().Window(s->Handle())->Shape, bool(s->WindowProc.target<TPopupMenuWndProc>())};
    EXPECT_EQ(GetWindowLong(s->Handle(), GWL_USERDATA), 0);
    // The first Escape closes the submenu and the second closes the first level.
    f.D().Key(VK_ESCAPE);
    f.D().Key(VK_ESCAPE);
  });
  f.Menu->Popup(200, 150);
  EXPECT_TRUE(first.Subclassed);
  EXPECT_EQ(first.Bounds.TopLeft(), Point(199, 148)) << "1 left and 2 up";
  // One region rectangle trims 1 pixel left, top and bottom, and 18 on the right; a 150-wide
  // window keeps x 1 to 131.
  EXPECT_EQ(first.Shape, std::vector<TRect>{Rect(1, 1, first.Bounds.Width() - 18, first.Bounds.Height() - 1)});
  EXPECT_TRUE(sub.Subclassed);
  EXPECT_EQ(sub.Bounds.TopLeft(), Point(placed.Left - 14, placed.Top)) << "opened right: 14 left";
  EXPECT_EQ(sub.Shape, std::vector<TRect>{Rect(1, 1, sub.Bounds.Width() - 18, sub.Bounds.Height() - 1)});
  EXPECT_FALSE(hidden.Subclassed) << "hidden, it has its own procedure back";
  EXPECT_TRUE(hidden.Shape.empty()) << "and no region";
  EXPECT_TRUE(f.Open().empty());
  // After the menu closes, no backend window id maps to a TMenuWindow any more.
  for (TWindowId id : f.B().WindowIds()) EXPECT_EQ(TMenuWindow::FindWindow(id), nullptr) << "the windows went";
}

TEST(StyledMenu, AStylerSettingThatChangesSizesRemeasuresTheOpenMenu) {
  TMenuFixture f;
  auto* styler = new TVorMenuProlooksStyler(f.Form);
  f.Menu->SetMenuStyler(styler);
  int before = 0, after = 0, afterColour = 0;
  f.B().WhenIdle([&] {
    before = f.Open().at(0)->Width();
    // Changed while the menu is open: the icon bar's size widens the open window by 16, while the
    // colour change that follows leaves the width alone.
    styler->IconBar()->SetSize(40);
    after = f.Open().at(0)->Width();
    styler->IconBar()->SetColor(clRed);
    afterColour = f.Open().at(0)->Width();
    f.D().Key(VK_ESCAPE);
  });
  f.Menu->Popup(200, 150);
  EXPECT_EQ(after, before + 16);
  EXPECT_EQ(afterColour, after);
}

TEST(StyledMenu, MenuAnimationIsOffWhileTheProgramRunsAndBackOnceAtTheEnd) {
  bool animation = true;
  // The menu module already ran at program start, so animation is off here.
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animation, 0));
  EXPECT_FALSE(animation) << "switched off when the module started";
  // Finish restores the setting saved when the module started.
  StartMenuModule();
  FinishMenuModule();
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animation, 0));
  EXPECT_TRUE(animation) << "the setting from before the start";
  bool off = false;
  // Animation is switched off by hand; a second Finish must not restore the setting again.
  SystemParametersInfo(SPI_SETMENUANIMATION, 0, &off, 0);
  FinishMenuModule();
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &animation, 0));
  EXPECT_FALSE(animation) << "only once";
}

TEST(StyledMenu, TheSideBarRunsDownTheFirstLevelWithItsCaptionAndSplitter) {
  TMenuFixture f;
  TSideBar& bar = *f.Menu->ActiveMenuStyler()->SideBar();
  bar.SetVisible(true);
  bar.SetVisibleIn(viFirstLevel);
  bar.SetSize(20);
  bar.SetCaption("Pixolen");
  bar.Background()->SetColor(clNavy);
  bar.Image()->SetColor(clNone);
  bar.SetBorderColor(clNone);
  bar.SetSplitterColor(clRed);
  // Reads the backend's row-major pixel buffer (stride Width) and unpacks its 0xRRGGBB value into
  // RGB, so it compares with TColor.
  auto pixel = [&](TMenuWindow* w, int x, int y) {
    const THeadlessBackend::TWindow* r = f.B().Window(w->Handle());
    const std::uint32_t p = r->Pixels[std::size_t(y) * r->Width + x];
    return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
  };
  int whiteInBar = 0, navyInBar = 0, rows = 0, rowsWithNavy = 0;
  TColor splitter = clNone, afterSplitter = clNone, subStart = clNone;
  f.B().WhenIdle([&] {
    TMenuWindow* w = f.Open().at(0);
    // The band covers the items' left 21 pixels (20 and the splitter) from top to bottom.
    for (int y = 3; y < w->Height() - 3; ++y) {
      const int navyBefore = navyInBar;
      for (int x = 3; x < 23; ++x) {
        whiteInBar += pixel(w, x, y) == clWhite;
        navyInBar += pixel(w, x, y) == clNavy;
      }
      ++rows;
      // A row counts when it added at least one navy pixel.
      rowsWithNavy += navyInBar > navyBefore;
    }
    // x 23 is the one-pixel splitter, and x 24 the first column of the icon bar.
    splitter = pixel(w, 23, w->Height() / 2);
    afterSplitter = pixel(w, 24, w->Height() / 2);
    // Up selects View, the last item, and Right opens its submenu.
    f.D().Key(VK_UP);
    f.D().Key(VK_RIGHT);
    subStart = pixel(f.Open().at(1), 3, 10);
    f.D().Key(VK_ESCAPE);
    f.D().Key(VK_ESCAPE);
  });
  f.Menu->Popup(200, 150);
  EXPECT_GT(rows, 30);
  EXPECT_EQ(rowsWithNavy, rows) << "the band runs from top to bottom";
  // More than half the band's pixels are navy, i.e. navyInBar * 2 > rows * 20.
  EXPECT_GT(navyInBar * 2, rows * 20) << "navy behind the caption";
  EXPECT_GT(whiteInBar, 20) << "the caption";
  EXPECT_EQ(splitter, clRed);
  EXPECT_EQ(afterSplitter, f.Menu->ActiveMenuStyler()->IconBar()->Color()) << "the icon column follows";
  EXPECT_NE(subStart, clNavy) << "no side bar in a submenu at viFirstLevel";
}
