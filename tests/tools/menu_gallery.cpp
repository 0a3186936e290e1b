// Pictures of the styled menus to look at, beside what the program's own menu
// uses: a side bar with its rotated caption, note lines, check and radio
// marks selected and not, images from an image list, a bitmap, shortcuts, a
// disabled item, smoothed text, a background picture, and every preset.
//
//   menu_gallery FOLDER   writes menu_features.png, menu_smooth.png,
//                         menu_background.png and menu_presets.png into FOLDER
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "kits/office/menus/PopupMenu.h"
#include "kits/office/menus/ProlooksStyler.h"
#include "platform/controls/Form.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/MenuWindow.h"
#include "platform/controls/WindowSystem.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr int kWidth = 900;
constexpr int kHeight = 360;

// Holds a borderless grey main form that fills the bare screen, a popup menu it owns, and the
// styler attached to that menu. Each gallery function builds a fresh one.
struct TGallery {
  THeadlessSession& Session;
  TForm* Form;
  TVorPopupMenu* Menu;
  TVorMenuProlooksStyler* Styler;
  explicit TGallery(THeadlessSession& s) : Session(s) {
    Form = NewForm<TForm>(Application);
    Application->SetMainForm(Form);
    Form->SetBorderStyle(fbsNone);
    Form->SetBounds(0, 0, kWidth, kHeight);
    Form->SetColor(clGray);
    Form->Show();
    Styler = new TVorMenuProlooksStyler(Form);
    Menu = new TVorPopupMenu(Form);
    Menu->SetMenuStyler(Styler);
  }
  TMenuItem* Add(TMenuItem* parent, const std::string& caption) {
    // Items are owned by the form. Adding one to parent places it in the menu tree, either as a
    // top item or inside a submenu.
    auto* item = new TMenuItem(Form);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  // Pops the menu up at (x, y), selects item `selected` of the first window
  // (opening its submenu when it has one), and hands over the screen.
  void Shoot(int x, int y, int selected, const std::function<void(TBitmap&)>& use) {
    // The callback is queued before Popup, so it runs once the menu window is up while Pump drives
    // the loop.
    Session.Backend().WhenIdle([&] {
      TMenuWindow* first = nullptr;
      for (TWinControl* top : WindowSystem().TopLevels())
        if (auto* w = dynamic_cast<TMenuWindow*>(top); w && !first) first = w;
      const TRect r = first->ItemRect(selected);
      // Hovering the centre of the item selects it. Advance then lets 500 ms pass, so a submenu
      // under the item has time to open.
      Session.Driver().MouseMove(first->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Session.Driver().Advance(500);
      // Fuchsia fills whatever no window covers in the composed screen.
      use(*ComposeScreen(Session.Backend(), kWidth, kHeight, clFuchsia));
      // One Escape closes the submenu and the second closes the popup itself, so the next Shoot
      // starts with no menu open.
      Session.Driver().Key(VK_ESCAPE);
      Session.Driver().Key(VK_ESCAPE);
    });
    Menu->Popup(x, y);
    Session.Driver().Pump();
  }
};

// Three 16x16 circles, red, green and blue, at image indices 0, 1 and 2. The fuchsia around each
// is given as the mask colour.
TCustomImageList* Images(TComponent* owner) {
  auto* list = new TImageList(owner);
  const TColor colours[] = {clRed, clGreen, clBlue};
  for (TColor c : colours) {
    TBitmap b(16, 16, pf24bit);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->Ellipse(2, 2, 14, 14);
    list->AddMasked(&b, clFuchsia);
  }
  return list;
}

void Features(THeadlessSession& s, const std::string& folder, TAntiAlias antiAlias, const std::string& name) {
  TGallery g(s);
  g.Styler->SetStyle(osProlooks07Biru);
  g.Styler->SetAntiAlias(antiAlias);
  TSideBar* bar = g.Styler->SideBar();
  bar->SetVisible(true);
  // The side bar is shown at every level, so the submenu opened by Shoot carries one too.
  bar->SetVisibleIn(viAnyLevel);
  bar->SetCaption("Pixolen");
  bar->Background()->SetColor(TColor(0x7A4A20));
  bar->Background()->SetColorTo(TColor(0xC09060));
  bar->Image()->SetColor(clNone);
  bar->SetShadowColor(clBlack);
  g.Menu->SetImages(Images(g.Form));
  TMenuItem* root = g.Menu->Items();
  // The caption holds a literal backslash and n, which splits the item's text from its note line.
  g.Add(root, "&Open\\nA picture from a folder")->SetImageIndex(0);
  g.Add(root, "&Save")->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  g.Add(root, "Save &As...")->SetImageIndex(2);
  g.Add(root, "-");
  TMenuItem* fit = g.Add(root, "Best &Fit");
  fit->SetChecked(true);
  TMenuItem* small = g.Add(root, "&Small");
  // Small and Large are radio items in group 1. Only Small is checked, so both the selected and
  // unselected radio marks appear.
  small->SetRadioItem(true);
  small->SetGroupIndex(1);
  small->SetChecked(true);
  TMenuItem* large = g.Add(root, "&Large");
  large->SetRadioItem(true);
  large->SetGroupIndex(1);
  g.Add(root, "&Disabled")->SetEnabled(false);
  TMenuItem* more = g.Add(root, "&More");
  TMenuItem* checked = g.Add(more, "&Checked and selected");
  checked->SetChecked(true);
  g.Add(more, "&Radio")->SetRadioItem(true);
  g.Add(more, "&Windows key")->SetShortCut(TShortCut(ShortCut('E', TShiftState{}) | 0x0200));
  g.Add(root, "-");
  g.Add(root, "E&xit")->SetDefault(true);
  // Item 8 counts the separator: Open, Save, Save As, -, Best Fit, Small, Large, Disabled, More.
  // Selecting it opens the More submenu.
  g.Shoot(40, 20, 8, [&](TBitmap& screen) { WritePng(screen, folder + "/" + name); });
}

void Background(THeadlessSession& s, const std::string& folder) {
  TGallery g(s);
  g.Styler->SetStyle(osVista);
  TBitmap picture(40, 40, pf24bit);
  picture.Canvas()->Brush()->SetColor(clWhite);
  picture.Canvas()->FillRect(Rect(0, 0, 40, 40));
  picture.Canvas()->Brush()->SetColor(TColor(0xE0C8A0));
  picture.Canvas()->Ellipse(4, 4, 36, 36);
  g.Styler->Background()->Image()->SetGraphic(&picture);
  // The 40x40 picture is placed in the menu's bottom-right corner.
  g.Styler->Background()->SetPosition(bpBottomRight);
  g.Styler->Separator()->SetGradientWidth(40);
  for (const char* caption : {"&First", "&Second", "-", "&Third", "F&ourth", "-", "F&ifth"}) g.Add(g.Menu->Items(), caption);
  g.Shoot(40, 20, 1, [&](TBitmap& screen) { WritePng(screen, folder + "/menu_background.png"); });
}

void Presets(THeadlessSession& s, const std::string& folder) {
  TGallery g(s);
  for (const char* caption : {"&Open", "&Save", "-", "&Close"}) g.Add(g.Menu->Items(), caption);
  // The first item is checked so every preset shows its check mark.
  g.Menu->Items()->Items(0)->SetChecked(true);
  // Nine menus side by side, each cut from a screen of its own.
  auto sheet = std::make_unique<TBitmap>(kWidth, kHeight, pf32bit);
  const TProlooksStyle styles[] = {osProlooks03Biru,  osProlooks03Perak, osProlooks03Ijoan, osProlooksXP, osProlooks07Biru,
                                   osProlooks07Hitam, osProlooks07Perak, osVista,           osWhidbey};
  int x = 2;
  for (TProlooksStyle style : styles) {
    g.Styler->SetStyle(style);
    // Each preset pops up at its own x, and the 95-pixel column starting there is copied from that
    // screen to the same place on the sheet. Nine columns end at 2 + 9 * 95 = 857, inside the
    // 900-pixel width.
    g.Shoot(x, 20, 1, [&](TBitmap& screen) {
      sheet->Canvas()->CopyRect(Rect(x, 0, x + 95, kHeight), screen.Canvas(),
                                Rect(x, 0, x + 95, kHeight));
    });
    x += 95;
  }
  WritePng(*sheet, folder + "/menu_presets.png");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: menu_gallery FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  THeadlessSession s;
  // The screen has the same size that Shoot composes.
  s.UseBareScreen(kWidth, kHeight);
  Features(s, folder, aaNone, "menu_features.png");
  // The same features menu again, this time with anti-aliasing, for side-by-side comparison.
  Features(s, folder, aaAntiAlias, "menu_smooth.png");
  Background(s, folder);
  Presets(s, folder);
  return 0;
}
