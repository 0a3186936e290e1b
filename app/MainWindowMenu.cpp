// The view's context menu `popu`, drawn by the styler `menstay` with the
// form's stored settings and glyphs; the key map rests while it is open.
#include <utility>

#include "app/AppResources.h"
#include "app/FormBuilding.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "kits/office/menus/PopupMenu.h"
#include "kits/office/menus/ProlooksStyler.h"

using VorMenus::gdHorizontal;
using VorMenus::gdVertical;

namespace {

// Adds a new item to parent with the given click handler, or none; a caption of "-" makes a
// separator line, as for any TMenuItem.
TMenuItem* MenuItem(TComponent* owner, TMenuItem* parent, const char* caption, TNotifyEvent onClick = nullptr) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->OnClick = std::move(onClick);
  parent->Add(item);
  return item;
}

// One bitmap is loaded and handed over three times in turn: the sub-menu arrow, the check mark and
// the radio mark.
void StoreGlyphs(TMenuGlyphs* glyphs) {
  TBitmap picture;
  LoadAppBitmap(picture, "MENUSUBMENU");
  glyphs->SetSubMenu(&picture);
  LoadAppBitmap(picture, "MENUCHECK");
  glyphs->SetCheck(&picture);
  LoadAppBitmap(picture, "MENURADIO");
  glyphs->SetRadio(&picture);
}

// The view's context menu: the key map rests while it is open, as for a dialog, so that its
// keys reach the menu (Esc closes it, the arrows move, Return chooses) and not the viewer.
class TViewMenu final : public TVorPopupMenu {
 public:
  explicit TViewMenu(Tmainvwer* window) : TVorPopupMenu(window), window_(window) {}

  // THookPause holds for as long as Popup runs and resumes the key map when it returns, also when
  // it leaves by an exception.
  void Popup(int x, int y) override {
    THookPause pause(*window_->FHook);
    TVorPopupMenu::Popup(x, y);
  }

 private:
  Tmainvwer* window_;
};

}  // namespace

TVorMenuProlooksStyler* CreateMenstay(TComponent* owner) {
  auto* s = new TVorMenuProlooksStyler(owner);
  s->BeginLoading();
  s->SetAntiAlias(aaNone);
  s->SetAutoThemeAdapt(false);
  s->SetStyle(osProlooks07Hitam);
  s->Background()->SetPosition(bpCenter);
  s->Background()->SetColor(TColor(0xF6F6F6));
  s->Background()->SetColorTo(TColor(0xF6F6F6));
  TButtonAppearance* b = s->ButtonAppearance();
  b->SetDownColor(TColor(0xCCCAC9));
  b->SetDownColorTo(TColor(0xEAE8E7));
  b->SetHoverColor(TColor(0xE0DEDD));
  b->SetHoverColorTo(TColor(0xF4F2F1));
  b->SetDownBorderColor(TColor(0xB5AFA8));
  b->SetHoverBorderColor(TColor(0xB5AFA8));
  b->CaptionFont()->SetName("Tahoma");
  b->CaptionFont()->SetHeight(-11);
  TIconBar* i = s->IconBar();
  i->SetColor(clSilver);
  i->SetColorTo(TColor(0xD2D2D2));
  i->SetCheckBorder(clNavy);
  i->SetRadioBorder(clNavy);
  i->SetSeparatorColor(TColor(0xC5C5C5));
  TSelectedItem* si = s->SelectedItem();
  si->SetColor(TColor(0xEBFDFF));
  si->SetColorTo(TColor(0xD8D8D8));
  si->SetColorMirror(clSilver);
  si->SetColorMirrorTo(TColor(0xCECECE));
  si->SetBorderColor(TColor(0xB6B6B6));
  si->Font()->SetName("Segoe UI");
  si->Font()->SetHeight(-12);
  si->NotesFont()->SetName("Segoe UI");
  si->NotesFont()->SetHeight(-9);
  si->SetCheckBorder(clNavy);
  si->SetRadioBorder(clNavy);
  si->SetRadioGradientDirection(gdHorizontal);
  TRootItem* r = s->RootItem();
  r->SetColor(TColor(0xB8B8B6));
  r->SetColorTo(TColor(0xA0A09E));
  r->SetGradientDirection(gdVertical);
  StoreFont(r->Font(), "Segoe UI", -12, clMenuText);
  // Each of the four root-item states gets its own selected and hover colour, set by index 0 to 3
  // in the loop below.
  const TColor selected[] = {TColor(0x76AFF1), TColor(0x4190F3), TColor(0x0E72F1), TColor(0x4C9FFD)};
  const TColor hover[] = {TColor(0xEBFDFF), TColor(0xABEBFF), TColor(0x69D6FF), TColor(0x96E4FF)};
  for (int k = 0; k < 4; ++k) {
    r->SetSelectedColor(k, selected[k]);
    r->SetHoverColor(k, hover[k]);
  }
  r->SetSelectedBorderColor(TColor(0x45667B));
  r->SetHoverBorderColor(TColor(0x99CEDB));
  TSideBar* bar = s->SideBar();
  StoreFont(bar->Font(), "Tahoma", -19, clWhite);
  bar->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  bar->Image()->SetPosition(bpCenter);
  bar->Background()->SetPosition(bpCenter);
  bar->SetSplitterColorTo(clBlack);
  bar->SetBorderColor(TColor(0xD1D1D1));
  s->Separator()->SetColor(TColor(0xC5C5C5));
  s->Separator()->SetGradientType(gtBoth);
  StoreFont(s->Font(), "Tahoma", -12, clMenuText);
  StoreFont(s->NotesFont(), "Segoe UI", -9, clGray);
  s->SetMenuBorderColor(clSilver);
  StoreGlyphs(s->Glyphs());
  return s;
}

void Tmainvwer::CreateContextMenu() {
  menstay = CreateMenstay(this);
  // A TViewMenu rather than a plain popup, so that the key map pauses while it is open. menstay
  // has to exist before SetMenuStyler is called.
  popu = new TViewMenu(this);
  popu->BeginLoading();
  popu->SetMenuAnimation(TMenuAnimation{maNone});
  popu->SetMenuStyler(menstay);
  TMenuItem* root = popu->Items();
  // handler turns a member function into a click callback bound to this window, so each item runs
  // the same method as its button or key.
  const auto handler = [this](void (Tmainvwer::*method)(TObject*)) {
    return [this, method](TObject* sender) { (this->*method)(sender); };
  };
  MenuItem(this, root, "Jump to &First", handler(&Tmainvwer::JumptoFirst1Click));
  MenuItem(this, root, "Jump to &Last", handler(&Tmainvwer::JumptoLast1Click));
  MenuItem(this, root, "-");
  TMenuItem* zoom = MenuItem(this, root, "&Zoom");
  MenuItem(this, zoom, "Best &Fit", handler(&Tmainvwer::btfitzsClick));
  // Actual Size sits among the fixed zooms in size order. These captions carry no '&', and
  // maManual keeps the menu from adding hot keys to them.
  const std::pair<const char*, void (Tmainvwer::*)(TObject*)> steps[] = {
      {"Zoom 25%", &Tmainvwer::Zoom201Click},     {"Zoom 50%", &Tmainvwer::Zoom501Click},
      {"Zoom 75%", &Tmainvwer::Zoom751Click},     {"Actual Size", &Tmainvwer::btaczsClick},
      {"Zoom 150%", &Tmainvwer::Zoom1501Click},   {"Zoom 200%", &Tmainvwer::Zoom2001Click},
      {"Zoom 300%", &Tmainvwer::Zoom4001Click}};
  for (const auto& [caption, method] : steps) MenuItem(this, zoom, caption, handler(method))->SetAutoHotkeys(maManual);
  MenuItem(this, root, "-");
  MenuItem(this, root, "Rotate View &Clockwise", handler(&Tmainvwer::btrotrightClick));
  MenuItem(this, root, "Rotate View Counterclock&wise", handler(&Tmainvwer::btrotleftClick));
  MenuItem(this, root, "-");
  // Runs the same command as the btjpg button: the Save dialog first, then the JPEG options.
  MenuItem(this, root, "Save As &JPG", handler(&Tmainvwer::btjpgClick));
  MenuItem(this, root, "-");
  MenuItem(this, root, "E&xit", handler(&Tmainvwer::Exit1Click));
}
