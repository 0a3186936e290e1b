/*
 * Builds a borderless main form covered by a panel whose right-click menu is a styled popup, and
 * records the caption of each clicked item that is not a separator. BuildProgramMenu creates the
 * form, the panel, the styler from BuildMenstay and then the popup, so the popup can take the
 * styler before any item is added. The styler and the popup are each configured between
 * BeginLoading and Loaded. The popup is attached to the panel only after its own Loaded. Every
 * object is created with the form as owner, and the click handlers write into the TProgramMenu
 * passed in.
 */
#include "tests/officecontrols/ProgramMenu.h"

#include "platform/controls/Application.h"

using VorMenus::gdHorizontal;
using VorMenus::gdVertical;

namespace {
void SetFont(TFont* font, const char* name, int height, TColor color) {
  font->SetName(name);
  font->SetHeight(height);
  font->SetColor(color);
}
}  // namespace

TVorMenuProlooksStyler* BuildMenstay(TComponent* owner) {
  auto* s = new TVorMenuProlooksStyler(owner);
  s->SetName("menstay");
  // Every setting below lies between BeginLoading and Loaded, the same bracket the popup and the
  // form use.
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
  SetFont(r->Font(), "Segoe UI", -12, clMenuText);
  // Four colours per state, set by index 0 to 3; both arrays must keep the length that the loop
  // bound of 4 assumes.
  const TColor selected[] = {TColor(0x76AFF1), TColor(0x4190F3), TColor(0x0E72F1), TColor(0x4C9FFD)};
  const TColor hover[] = {TColor(0xEBFDFF), TColor(0xABEBFF), TColor(0x69D6FF), TColor(0x96E4FF)};
  for (int k = 0; k < 4; ++k) {
    r->SetSelectedColor(k, selected[k]);
    r->SetHoverColor(k, hover[k]);
  }
  r->SetSelectedBorderColor(TColor(0x45667B));
  r->SetHoverBorderColor(TColor(0x99CEDB));
  TSideBar* bar = s->SideBar();
  SetFont(bar->Font(), "Tahoma", -19, clWhite);
  bar->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  bar->Image()->SetPosition(bpCenter);
  bar->Background()->SetPosition(bpCenter);
  bar->SetSplitterColorTo(clBlack);
  bar->SetBorderColor(TColor(0xD1D1D1));
  s->Separator()->SetColor(TColor(0xC5C5C5));
  s->Separator()->SetGradientType(gtBoth);
  SetFont(s->Font(), "Tahoma", -12, clMenuText);
  SetFont(s->NotesFont(), "Segoe UI", -9, clGray);
  s->SetMenuBorderColor(clSilver);
  s->Loaded();
  return s;
}

void BuildProgramMenu(TProgramMenu& m, int left, int top, int width, int height) {
  m.Form = NewForm<TForm>(Application);
  Application->SetMainForm(m.Form);
  m.Form->SetCaption("Pixolen menu");
  m.Form->SetBorderStyle(fbsNone);
  m.Form->SetBounds(left, top, width, height);
  m.View = new TPanel(m.Form);
  m.View->SetParent(m.Form);
  m.View->SetAlign(alClient);
  m.View->SetBevelOuter(bvNone);
  m.View->SetColor(clGray);
  m.Menstay = BuildMenstay(m.Form);
  m.Popu = new TVorPopupMenu(m.Form);
  m.Popu->SetName("popu");
  m.Popu->BeginLoading();
  m.Popu->SetMenuAnimation(TMenuAnimation{maNone});
  m.Popu->SetMenuStyler(m.Menstay);
  // Creates one item, owned by the form, under `parent` and returns it so that submenus can be
  // built on the result. Only the zoom percentages pass manual = true. Every item except a "-"
  // separator gets a handler that appends its caption to m.Clicked. The handler captures m by
  // reference, so the TProgramMenu must outlive any click.
  auto add = [&m](TMenuItem* parent, const char* caption, bool manual = false) {
    auto* item = new TMenuItem(m.Form);
    item->SetCaption(caption);
    if (manual) item->SetAutoHotkeys(maManual);
    if (item->Caption() != "-") item->OnClick = [&m, item](TObject*) { m.Clicked.push_back(item->Caption()); };
    parent->Add(item);
    return item;
  };
  TMenuItem* root = m.Popu->Items();
  add(root, "Jump to &First");
  add(root, "Jump to &Last");
  add(root, "-");
  // Zoom is root item 3, after First, Last and a separator, which is the index the menu test
  // hovers to open the submenu. Keeping the pointer lets callers reach that submenu.
  m.Zoom = add(root, "&Zoom");
  add(m.Zoom, "Best &Fit");
  // Best Fit is submenu index 0, so these seven take indices 1 to 7 and Zoom 50% is item 2.
  for (const char* zoom : {"Zoom 25%", "Zoom 50%", "Zoom 75%", "Actual Size", "Zoom 150%", "Zoom 200%", "Zoom 300%"})
    add(m.Zoom, zoom, true);
  add(root, "-");
  add(root, "Rotate View &Clockwise");
  add(root, "Rotate View Counterclock&wise");
  add(root, "-");
  add(root, "Save As &JPG");
  add(root, "-");
  add(root, "E&xit");
  m.Popu->Loaded();
  // Attached only after the popup's Loaded, once every item is in place.
  m.View->SetPopupMenu(m.Popu);
  m.Form->Show();
}
