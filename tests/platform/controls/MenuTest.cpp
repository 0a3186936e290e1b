/*
 * Exercises popup menus and menu items through a fixture that pops a five-item menu with a View
 * submenu up on a shown form. Keys and pointer actions are queued as backend idle actions, so they
 * run inside the menu's own loop while Popup is active. Afterwards the tests read the last choice,
 * the captions logged by OnClick, and which menu windows are still visible. Further tests cover
 * shortcut text, hotkey letters, radio groups, keyboard hooks, owner-drawn item canvases and how
 * items find their image lists.
 */
#include <gtest/gtest.h>

#include "platform/controls/Form.h"
#include "platform/controls/Hooks.h"
#include "platform/controls/ImageList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Threads.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/Menus.h"
#include "platform/controls/WinApi.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Integer midpoint of a rectangle, used to aim the pointer at the middle of a menu item.
TPoint Centre(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// A popup menu on a shown form, logging the captions of the items clicked:
//   &Open | - | (disabled) &Close | &View > [&Small, &Large] | E&xit
struct TMenuFixture {
  THeadlessSession Session;
  TForm* Form;
  TPopupMenu* Menu;
  TMenuItem* View;
  // Captions of clicked items in click order, appended by the OnClick handler that Add installs on
  // every item.
  std::vector<std::string> Clicked;

  TMenuFixture() {
    Form = NewForm<TForm>(Application);
    Form->SetBounds(100, 100, 400, 300);
    Form->Show();
    Menu = new TPopupMenu(Form);
    // Top-level indices used by the Selected() checks below: 0 &Open, 1 separator, 2 &Close, 3
    // &View, 4 E&xit.
    Add(Menu->Items(), "&Open");
    Add(Menu->Items(), "-");
    Add(Menu->Items(), "&Close")->SetEnabled(false);
    View = Add(Menu->Items(), "&View");
    Add(View, "&Small");
    Add(View, "&Large");
    Add(Menu->Items(), "E&xit");
  }
  TMenuItem* Add(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    // The handler reads the caption at click time through the captured item. It also captures the
    // fixture, which must outlive the menu's use.
    item->OnClick = [this, item](TObject*) { Clicked.push_back(item->Caption()); };
    parent->Add(item);
    return item;
  }
  // Pops the menu up with keys to press one per idle turn of its loop.
  void PopupWithKeys(const std::vector<std::uint16_t>& keys) {
    // Each key becomes its own idle action, so one key is delivered per idle turn of the loop that
    // Popup runs. Pump then runs whatever the menu loop left queued, such as a chosen item's
    // click.
    for (std::uint16_t k : keys) Session.Backend().WhenIdle([this, k] { Session.Driver().Key(k); });
    Menu->Popup(150, 150);
    Session.Driver().Pump();
  }
  // Gives an empty string when the menu closed without a choice.
  std::string Chosen() const { return Menu->LastChoice() ? Menu->LastChoice()->Caption() : ""; }
  // The menu windows open now, outermost first.
  std::vector<TMenuWindow*> Open() {
    std::vector<TMenuWindow*> out;
    for (TWindowId id : Session.Backend().WindowIds()) {
      // FindWindow gives null for windows that are not menu windows. Hidden menu windows are
      // skipped, so a closed submenu does not count as a level.
      TMenuWindow* w = TMenuWindow::FindWindow(id);
      if (w && Session.Backend().Window(id)->Visible) out.push_back(w);
    }
    return out;
  }
  THeadlessSession& S() { return Session; }
};
}  // namespace

TEST(PopupMenu, ArrowsSkipSeparatorsAndWrapAndDisabledItemsCannotBeChosen) {
  struct TCase {
    std::vector<std::uint16_t> Keys;
    std::string Chosen;  // "" when the keys choose nothing and Esc closes the menu
  };
  // Traces: Up with nothing selected wraps to the last item, E&xit. Five Downs go Open, Close
  // (skipping the separator), View, Exit, then wrap to Open. End, Up, Up reach Close, and Home
  // returns to Open. Return on the disabled Close chooses nothing, and Return on View only opens
  // its submenu, so Esc must back out of each open level.
  const TCase cases[] = {
      {{VK_DOWN, VK_RETURN}, "&Open"},
      {{VK_UP, VK_RETURN}, "E&xit"},
      {{VK_DOWN, VK_UP, VK_RETURN}, "E&xit"},
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "&Open"},
      {{VK_END, VK_UP, VK_UP, VK_HOME, VK_RETURN}, "&Open"},
      {{VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, ""},                   // the disabled &Close
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, ""},  // &View opens its submenu
      {{VK_RETURN, VK_ESCAPE}, ""},                                      // nothing selected yet
  };
  for (const TCase& c : cases) {
    TMenuFixture f;
    f.PopupWithKeys(c.Keys);
    EXPECT_EQ(f.Chosen(), c.Chosen);
    // Exactly one click when an item was chosen, and none otherwise.
    EXPECT_EQ(f.Clicked.size(), c.Chosen.empty() ? 0u : 1u);
    EXPECT_TRUE(f.Open().empty());
    // Leftover idle actions would mean the menu's loop ended before all queued keys were
    // delivered.
    EXPECT_FALSE(f.S().Backend().HasIdleActions()) << "the menu closed before its last key";
  }
}

TEST(PopupMenu, RightAndLeftOpenAndCloseSubmenusAndEscBacksOutOneLevel) {
  TMenuFixture f;
  auto& b = f.S().Backend();
  auto& d = f.S().Driver();
  std::vector<std::size_t> levels;
  std::vector<int> selected;
  // Records how many menu windows are open and the innermost one's selection, with -2 when none is
  // open.
  auto note = [&] {
    auto open = f.Open();
    levels.push_back(open.size());
    selected.push_back(open.empty() ? -2 : open.back()->Selected());
  };
  // Up, Up from nothing selects E&xit and then &View (3). Right opens the submenu with &Small (0)
  // selected, giving level 2 and selection 0. The later steps trace to 1/3 after Left, 2/0 after
  // Return on View, 1/3 after Esc, and 2/1 after Right and Down.
  b.WhenIdle([&] { d.Key(VK_UP), d.Key(VK_UP), d.Key(VK_RIGHT), note(); });
  b.WhenIdle([&] { d.Key(VK_LEFT), note(); });
  b.WhenIdle([&] { d.Key(VK_RETURN), note(); });
  b.WhenIdle([&] { d.Key(VK_ESCAPE), note(); });
  b.WhenIdle([&] { d.Key(VK_RIGHT), d.Key(VK_DOWN), note(); });
  b.WhenIdle([&] { d.Key(VK_RETURN); });
  f.Menu->Popup(150, 150);
  d.Pump();
  // Right opens the submenu with its first item selected; Left and Esc close it, leaving &View selected.
  EXPECT_EQ(levels, (std::vector<std::size_t>{2, 1, 2, 1, 2}));
  EXPECT_EQ(selected, (std::vector<int>{0, 3, 0, 3, 1}));
  EXPECT_EQ(f.Clicked, std::vector<std::string>{"&Large"});
  // The choice is &Large, index 1 of the View submenu.
  EXPECT_EQ(f.Menu->LastChoice(), f.View->Items(1));
}

TEST(PopupMenu, AcceleratorLettersChooseOrOpenAndUnknownLettersBeep) {
  TMenuFixture f;
  // 'Q' matches no item and beeps once, 'V' opens the View submenu, and 'L' chooses &Large inside
  // it.
  f.PopupWithKeys({'Q', 'V', 'L'});
  EXPECT_EQ(f.Clicked, std::vector<std::string>{"&Large"});
  EXPECT_EQ(f.S().Backend().Beeps(), 1);
}

TEST(PopupMenu, ADisabledItemsLetterOnlySelectsItAndItemsSharingALetterTakeTurns) {
  TMenuFixture g;
  // Appended at index 5, so &Open (0) and &Options (5) share the letter O.
  g.Add(g.Menu->Items(), "&Options");
  std::vector<int> selected;
  // All keys are sent from one idle action, so the selections can be read between keys while the
  // menu is still open.
  g.S().Backend().WhenIdle([&] {
    g.S().Driver().Key('C');
    g.S().Driver().Key('O');
    selected.push_back(g.Open().back()->Selected());
    g.S().Driver().Key('O');
    selected.push_back(g.Open().back()->Selected());
    g.S().Driver().Key('O');
    selected.push_back(g.Open().back()->Selected());
    g.S().Driver().Key(VK_ESCAPE);
  });
  g.Menu->Popup(150, 150);
  // 'C' only selects the disabled &Close (2). Each 'O' then moves to the next item with that
  // letter after the current one: 5, then wrapping to 0, then 5 again.
  EXPECT_EQ(selected, (std::vector<int>{5, 0, 5}));
  EXPECT_EQ(g.Menu->LastChoice(), nullptr);
  EXPECT_TRUE(g.Clicked.empty());
}

TEST(PopupMenu, ThePointerChoosesOnReleaseAndAPressOutsideCloses) {
  TMenuFixture f;
  auto& b = f.S().Backend();
  auto& d = f.S().Driver();
  TRect open, close, view;
  TPoint origin;
  b.WhenIdle([&] {
    // front() is the outermost window, the top-level menu.
    TMenuWindow* w = f.Open().front();
    origin = Point(w->Left(), w->Top());
    ASSERT_TRUE(GetMenuItemRect(w->Handle(), f.Menu->Items(), 0, open));
    ASSERT_TRUE(GetMenuItemRect(w->Handle(), f.Menu->Items(), 2, close));
    ASSERT_TRUE(GetMenuItemRect(w->Handle(), f.Menu->Items(), 3, view));
    // Coordinates in the form's client area; the menu holds the capture.
    TPoint c = f.Form->ScreenToClient(Centre(close));
    d.Click(f.Form->Handle(), c.X, c.Y);  // disabled: nothing
    TPoint v = f.Form->ScreenToClient(Centre(view));
    d.MouseMove(f.Form->Handle(), v.X, v.Y);
  });
  std::size_t levelsBeforeDelay = 0;
  // Read on the next idle turn, before the clock advances: hovering alone has not opened the
  // submenu yet.
  b.WhenIdle([&] { levelsBeforeDelay = f.Open().size(); });
  // Hovering a submenu item opens it after a short pause.
  b.WhenIdle([&] { d.Advance(1000); });
  b.WhenIdle([&] {
    EXPECT_EQ(f.Open().size(), 2u);
    TRect large;
    // back() is now the View submenu's window. Its item 1 is &Large.
    ASSERT_TRUE(GetMenuItemRect(f.Open().back()->Handle(), f.View, 1, large));
    TPoint l = f.Form->ScreenToClient(Centre(large));
    d.MouseDown(f.Form->Handle(), l.X, l.Y);
    // The choice is made on the release, and the separate press and release here produce one click
    // on &Large.
    d.MouseUp(f.Form->Handle(), l.X, l.Y);
  });
  f.Menu->Popup(150, 150);
  d.Pump();
  EXPECT_EQ(levelsBeforeDelay, 1u);
  EXPECT_EQ(f.Clicked, std::vector<std::string>{"&Large"});
  // The root menu window opens at the popup point in screen coordinates.
  EXPECT_EQ(origin, Point(150, 150));
  // The first item's top-left lies in the first 100x50 pixels of the menu window.
  EXPECT_TRUE(PtInRect(Rect(150, 150, 250, 200), open.TopLeft()));

  // Form client 350,250 lies well away from the menu at screen 150,150. The press closes the menu
  // with no choice, so Clicked still holds only the earlier &Large.
  b.WhenIdle([&] { d.Click(f.Form->Handle(), 350, 250); });
  f.Menu->Popup(150, 150);
  d.Pump();
  EXPECT_EQ(f.Menu->LastChoice(), nullptr);
  EXPECT_EQ(f.Clicked.size(), 1u);
  EXPECT_TRUE(f.Open().empty());
}

TEST(PopupMenu, OnPopupMayChangeTheItemsAndTheChoiceRunsAfterPopupReturns) {
  TMenuFixture f;
  std::vector<std::string> order;
  f.Menu->OnPopup = [&](TObject*) {
    order.push_back("popup");
    // OnPopup runs before the menu shows, so hiding &Open here removes it from this popup.
    f.Menu->Items()->Items(0)->SetVisible(false);
  };
  f.Menu->OnClose = [&](TObject*) { order.push_back("close"); };
  f.Menu->Items()->Items(4)->OnClick = [&](TObject*) { order.push_back("exit"); };
  // With &Open hidden the first item Down selects is the disabled &Close.
  f.PopupWithKeys({VK_DOWN, VK_RETURN, VK_ESCAPE});
  EXPECT_EQ(f.Menu->LastChoice(), nullptr);
  // OnClose fires even when the menu ends without a choice.
  EXPECT_EQ(order, (std::vector<std::string>{"popup", "close"}));
  // End selects E&xit, the last visible item, and Return chooses it.
  f.S().Backend().WhenIdle([&] { f.S().Driver().Key(VK_END), f.S().Driver().Key(VK_RETURN); });
  order.clear();
  f.Menu->Popup(150, 150);
  order.push_back("returned");
  f.S().Driver().Pump();
  // popup and close are logged before Popup returns, but exit only after the later Pump. The
  // chosen item's OnClick therefore runs from the queue after Popup has returned.
  EXPECT_EQ(order, (std::vector<std::string>{"popup", "close", "returned", "exit"}));
}

TEST(PopupMenu, AMenuWithNoVisibleItemsDoesNotOpen) {
  TMenuFixture f;
  // With every item hidden no keys are queued, and Popup must return with no choice.
  for (int i = 0; i < f.Menu->Items()->Count(); ++i) f.Menu->Items()->Items(i)->SetVisible(false);
  f.Menu->Popup(150, 150);
  EXPECT_EQ(f.Menu->LastChoice(), nullptr);
}

TEST(Menus, ShortcutsRoundTripThroughTheirText) {
  struct TCase {
    TShortCut Cut;
    std::string Text;
  };
  const TCase cases[] = {
      {ShortCut('S', TShiftState{ssCtrl}), "Ctrl+S"},
      {ShortCut('S', TShiftState{ssShift, ssCtrl}), "Shift+Ctrl+S"},
      {ShortCut(VK_F5, TShiftState{}), "F5"},
      {ShortCut(VK_DELETE, TShiftState{ssAlt}), "Alt+Del"},
      {ShortCut(VK_RETURN, TShiftState{}), "Enter"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ShortCutToText(c.Cut), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.Cut) << c.Text;
  }
  // An unknown key name after the modifier parses to 0.
  EXPECT_EQ(TextToShortCut("Ctrl+Bogus"), 0);
  // The hotkey is the upper-case letter after a single ampersand.
  EXPECT_EQ(GetHotkey("E&xit"), 'X');
  // A doubled ampersand is a literal '&', so this caption has no hotkey.
  EXPECT_EQ(GetHotkey("Fish && Chips"), 0);
  // Stripping drops the single ampersand and turns "&&" into "&".
  EXPECT_EQ(StripHotkey("&Fish && Chips"), "Fish & Chips");
}

TEST(Menus, RadioItemsOfAGroupTurnEachOtherOffAndShortcutKeysClick) {
  THeadlessSession s;
  auto* form = NewForm<TForm>(Application);
  form->Show();
  auto* menu = new TPopupMenu(form);
  // The shortcut presses below reach item 1 through this form's popup menu.
  form->SetPopupMenu(menu);
  std::vector<TMenuItem*> items;
  for (int i = 0; i < 3; ++i) {
    auto* item = new TMenuItem(form);
    item->SetRadioItem(true);
    // The same GroupIndex makes the three radio items one group, so checking one unchecks the
    // others.
    item->SetGroupIndex(1);
    item->SetAutoCheck(true);
    // The shortcuts are Ctrl+1, Ctrl+2 and Ctrl+3.
    item->SetShortCut(ShortCut(std::uint16_t('1' + i), TShiftState{ssCtrl}));
    menu->Items()->Add(item);
    items.push_back(item);
  }
  items[0]->SetChecked(true);
  items[2]->SetChecked(true);
  // Checking item 2 turned item 0 off.
  EXPECT_FALSE(items[0]->Checked());
  auto& d = s.Driver();
  d.Key('2');  // without Ctrl: not the shortcut
  EXPECT_TRUE(items[2]->Checked());
  d.KeyDown(VK_CONTROL);
  d.Key('2');
  d.KeyUp(VK_CONTROL);
  // AutoCheck checks item 1 when its Ctrl+2 shortcut clicks it, and the group turns item 2 off.
  EXPECT_TRUE(items[1]->Checked());
  EXPECT_FALSE(items[2]->Checked());
}

TEST(PopupMenu, TheKeyboardHookSeesTheKeysOfAnOpenMenu) {
  TMenuFixture f;
  std::vector<WPARAM> keys;
  HHOOK hook = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WPARAM vk, LPARAM data) -> LRESULT {
        // Bit 31 of lParam is the key's transition state and is set on release, so only key
        // presses are recorded.
        if (code == HC_ACTION && !(data & (LPARAM(1) << 31))) keys.push_back(vk);
        // Passes the message on so other hooks in the chain still see it.
        return CallNextHookEx(0, code, vk, data);
      },
      0, GetCurrentThreadId());
  f.PopupWithKeys({VK_DOWN, VK_RETURN});
  // Unhooked before keys, which the hook captures by reference, goes out of scope.
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_DOWN, VK_RETURN}));
  EXPECT_EQ(f.Chosen(), "&Open");
}

TEST(PopupMenu, MenuWindowsAnswerForTheirCanvasAndTheirItemsWithoutNamingTheWindow) {
  TMenuFixture f;
  auto& b = f.S().Backend();
  auto& d = f.S().Driver();
  HWND drawnOn = 0;
  int drawn = 0;
  f.Menu->SetOwnerDraw(true);
  f.Menu->Items()->Items(0)->OnAdvancedDrawItem = [&](TObject*, TCanvas* canvas, TRect, TOwnerDrawState) {
    // WindowFromDC maps the item's drawing canvas back to the window that owns it.
    drawnOn = WindowFromDC(canvas);
    ++drawn;
  };
  TRect named, found, sub;
  bool subFound = true;
  b.WhenIdle([&] {
    TMenuWindow* w = f.Open().front();
    EXPECT_EQ(drawnOn, w->Handle()) << "an item's canvas is its menu window's";
    ASSERT_TRUE(GetMenuItemRect(w->Handle(), f.Menu->Items(), 3, named));
    // A null window makes GetMenuItemRect look up the window that shows this menu, and it must
    // find the same rectangle as the named window.
    ASSERT_TRUE(GetMenuItemRect(0, f.Menu->Items(), 3, found));
    // The submenu was never opened, so no window shows it and the lookup fails.
    subFound = GetMenuItemRect(0, f.View, 0, sub);
    d.Key(VK_ESCAPE);
  });
  f.Menu->Popup(150, 150);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(found, named);
  EXPECT_FALSE(subFound) << "no window shows the submenu";
  TBitmap bitmap(4, 4, pf32bit);
  // A bitmap's canvas belongs to no window.
  EXPECT_EQ(WindowFromDC(bitmap.Canvas()), HWND(0));
  EXPECT_EQ(WindowFromDC(f.Form->Canvas()), f.Form->Handle());
}

TEST(Menus, ItemsFindTheImagesOfTheNearestLevelAndForgetDeletedLists) {
  TMenuFixture f;
  auto* menuImages = new TImageList(f.Form);
  auto* viewImages = new TImageList(f.Form);
  f.Menu->SetImages(menuImages);
  TMenuItem* open = f.Menu->Items()->Items(0);
  TMenuItem* small = f.View->Items(0);
  EXPECT_EQ(open->GetImageList(), menuImages);
  // &Small's own View level has no list yet, so it takes the menu's.
  EXPECT_EQ(small->GetImageList(), menuImages);
  f.View->SetSubMenuImages(viewImages);
  EXPECT_EQ(small->GetImageList(), viewImages);
  EXPECT_EQ(f.View->GetImageList(), menuImages) << "a level's list is for its items, not for itself";
  // Deleting a list clears the references to it, and &Small falls back to the menu's list again.
  delete viewImages;
  EXPECT_EQ(f.View->SubMenuImages(), nullptr);
  EXPECT_EQ(small->GetImageList(), menuImages);
  delete menuImages;
  EXPECT_EQ(f.Menu->Images(), nullptr);
  // With no list left at any level, the item finds none.
  EXPECT_EQ(open->GetImageList(), nullptr);
}
