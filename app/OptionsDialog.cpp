/*
 * Builds the options dialog in code and moves values between its controls, the settings file and
 * the desktop's file bindings. The constructor places the labels, four drop-down lists, two Yes/No
 * radio groups and a bottom panel with Cancel and Apply, then wires their events. Each showing
 * runs LoadOptions, which fills the controls and records the radio indexes it showed in
 * ShownPngChoice and ShownPsdChoice. Apply runs SaveOptions, which compares the radio groups
 * against those recorded indexes to decide whether to bind or unbind, then writes the file before
 * the main window applies the settings. Every file step is skipped when SettingsFolder is empty.
 */
#include "app/OptionsDialog.h"

#include <iterator>
#include <string>

#include "app/DialogForms.h"
#include "app/FormBuilding.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "app/Settings.h"
#include "app/ShellAssociations.h"
#include "kits/framed/combobox/ComboBox.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/prolookbuttons/DBRadioGroup.h"
#include "platform/controls/Application.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/IniFiles.h"

// SaveOptions changes a binding only when its group's index differs from this, so a group left
// untouched never rewrites the desktop's bindings.
int ShownPngChoice = 0;
int ShownPsdChoice = 0;
// Cleared by ~Tfoptn only when the form being destroyed is the one it points to.
Tfoptn* foptn = nullptr;

namespace {

// The stored option is the selected position in each array, so these orders must match
// kBackgroundColors, kTransitionEffects and kSlideTransitionMs in Settings.h.
const char* const kBackgroundCaptions[] = {"Black", "Gray", "White", "DarkBlue", "Maroon"};
const char* const kTransitionCaptions[] = {"Default",     "Carpet from Left", "Carpet from Top", "Center In",
                                           "Center Out",  "Crossfade",        "Disolved",        "Fade In",
                                           "Move to Down", "Move to Right",   "Random Boxes"};
const char* const kDurationCaptions[] = {"2 seconds", "3 seconds", "4 seconds", "5 seconds",  "6 seconds",
                                         "7 seconds", "8 seconds", "9 seconds", "10 seconds", "15 seconds"};

TMxLabel* Label(TForm* form, int top, const char* caption) {
  auto* l = Place<TMxLabel>(form, form, Bounds(26, top, 0, 0));
  l->SetAlignment(taCenter);
  l->SetTransparent(true);
  l->SetCaption(caption);
  return l;
}

// csDropDownList allows only the listed captions to be chosen. The given index is just a starting
// selection, because LoadOptions sets it again on each showing.
template <std::size_t N>
TMxComboBox* Combo(TForm* form, TRect bounds, const char* const (&captions)[N], int index) {
  auto* c = Place<TMxComboBox>(form, form, bounds);
  c->SetStyle(csDropDownList);
  c->SetItemHeight(13);
  for (const char* caption : captions) c->Items()->Add(caption);
  c->SetItemIndex(index);
  return c;
}

TButton* Button(TForm* form, TWinControl* parent, int left, const char* caption) {
  auto* b = Place<TButton>(form, parent, Bounds(left, 18, 75, 25));
  b->SetCaption(caption);
  return b;
}

// The settings file, "" without a settings folder: then nothing is read or written.
std::string SettingsFile() { return SettingsFolder.empty() ? std::string() : SettingsFolder + kSettingsFileName; }

// 0 ("Yes") when the extension opens with exactly this program, else 1 ("No").
int BoundChoice(const char* extKey) { return GetAssociatedExecutable(extKey) == Application->ExeName() ? 0 : 1; }

// Binds (choice 0) or gives the earlier binding back (choice 1) when the choice changed.
void ApplyBinding(int choice, int shown, const char* ext, const char* fileType, const char* description,
                  const char* iconIndex, const char* backupKey) {
  // With shown 1 ("No") and choice 0, the extension is bound. With the same index on both sides,
  // or with nothing selected (-1), nothing happens.
  if (choice == shown) return;
  if (choice == 0) {
    RegisterFileAssociation(ext, Application->ExeName(), fileType, description, iconIndex);
  } else if (choice == 1) {
    const std::string file = SettingsFile();
    // The binding saved in the file by CreateSettingsFile is handed back; with no settings file an
    // empty string is passed on.
    const std::string saved = file.empty() ? std::string() : TIniFile(file).ReadString("Option", backupKey, "");
    RestoreFileAssociation(ext, saved, fileType);
  }
}

}  // namespace

// "Yes" is item 0 and "No" item 1, which is the order BoundChoice and ApplyBinding count on.
TDBMxVorProlookRadioGroup* NewAssociationGroup(TForm* form, const char* name, int top) {
  auto* g = Place<TDBMxVorProlookRadioGroup>(form, form, Bounds(104, top, 145, 38));
  g->SetName(name);
  g->SetBorderStyle(MxVorGroupBox::bsNone);
  g->SetCaption("");
  g->SetColumns(2);
  g->SetEllipsis(false);
  g->Items()->Add("Yes");
  g->Items()->Add("No");
  return g;
}

Tfoptn::Tfoptn(TComponent* owner) : TForm(owner) {
  StoreDialogForm(this, "foptn", "Program Options", 310, 315);

  MxLabel1 = Label(this, 23, "Viewer Background Color :");
  MxLabel2 = Label(this, 55, "Default  Transition :");
  MxLabel3 = Label(this, 87, "Slideshow  Transition :");
  MxLabel4 = Label(this, 119, "Slides Duration :");
  MxLabel5 = Label(this, 159, "Associate as viewer for :");
  MxLabel6 = Label(this, 191, "PNG Images :");
  MxLabel7 = Label(this, 223, "PSD Images :");
  pnClr = Place<TMxPanel>(this, this, Bounds(158, 21, 20, 20));
  pnClr->SetBorderOuter(fsFlat);
  pnClr->SetVisualStyle(vsClassic);
  pnClr->SetColor(clGray);
  // Starts on 1 (Gray), matching the swatch's clGray and TViewerOptions' default VBgColor.
  cbBgCl = Combo(this, Bounds(184, 20, 97, 21), kBackgroundCaptions, 1);
  cbBgCl->OnChange = [this](TObject* s) { cbBgClChange(s); };
  cbDefTrans = Combo(this, Bounds(144, 52, 137, 21), kTransitionCaptions, 0);
  cbSsTrans = Combo(this, Bounds(144, 84, 138, 21), kTransitionCaptions, 0);
  cbSsDur = Combo(this, Bounds(144, 116, 97, 21), kDurationCaptions, 0);
  asoPng = NewAssociationGroup(this, "asoPng", 179);
  asoPsd = NewAssociationGroup(this, "asoPsd", 212);
  MxPanel2 = Place<TMxPanel>(this, this, Bounds(0, 257, 310, 58));
  MxPanel2->SetAlign(alBottom);
  MxPanel2->SetBorderSides({sdTop});
  btncancel = Button(this, MxPanel2, 41, "&Cancel");
  btncancel->OnClick = [this](TObject* s) { btncancelClick(s); };
  btnapply = Button(this, MxPanel2, 190, "&Apply");
  btnapply->OnClick = [this](TObject* s) { btnapplyClick(s); };

  // Filling the controls on every showing discards edits made before an earlier Cancel.
  OnShow = [this](TObject* s) { FormShow(s); };
  FinishLoading(this);
}

Tfoptn::~Tfoptn() {
  if (foptn == this) foptn = nullptr;
}

void Tfoptn::FormShow(TObject*) { LoadOptions(); }

void Tfoptn::cbBgClChange(TObject*) {
  const int index = cbBgCl->ItemIndex();
  // A stored VBgColor of 7 selects nothing: the index then reads -1 and the swatch keeps its
  // colour.
  if (index >= 0 && index < int(std::size(kBackgroundColors))) pnClr->SetColor(kBackgroundColors[index]);
}

void Tfoptn::btnapplyClick(TObject*) {
  SaveOptions();
  mainvwer->ApplySettings();
  Close();
}

void Tfoptn::btncancelClick(TObject*) { Close(); }

void Tfoptn::LoadOptions() {
  const std::string file = SettingsFile();
  TViewerOptions options;
  if (!file.empty()) {
    // Val goes from the "TRUE" that CreateSettingsFile writes to "FALSE" as soon as the dialog is
    // shown.
    TIniFile(file).WriteString("Init", "Val", "FALSE");
    options = ReadViewerOptions(file);
  }
  // Without a file the defaults 1, 0, 5 and 2 show Gray, Default, Crossfade and "4 seconds".
  cbBgCl->SetItemIndex(options.VBgColor);
  cbBgClChange(this);
  cbDefTrans->SetItemIndex(options.TransDefColor);
  cbSsTrans->SetItemIndex(options.TransSshColor);
  cbSsDur->SetItemIndex(options.TransDurColor);
  // Read from the desktop on each showing, so bindings changed outside the program show here too.
  ShownPngChoice = BoundChoice(".png");
  asoPng->SetItemIndex(ShownPngChoice);
  ShownPsdChoice = BoundChoice(".psd");
  asoPsd->SetItemIndex(ShownPsdChoice);
}

void Tfoptn::SaveOptions() {
  // The extension goes without its dot here, unlike the ".png" that BoundChoice passes to
  // GetAssociatedExecutable.
  ApplyBinding(asoPng->ItemIndex(), ShownPngChoice, "png", "MarloxPixolen1.png", "Portable Network Graphics Image", "1",
               "BakAsoPNG");
  ApplyBinding(asoPsd->ItemIndex(), ShownPsdChoice, "psd", "MarloxPixolen1.psd", "Adobe Photoshop PSD Document", "2",
               "BakAsoPSD");
  // Bindings are applied before this check, so they change even when there is no settings folder.
  const std::string file = SettingsFile();
  if (file.empty()) return;
  TIniFile ini(file);
  ini.WriteString("Init", "Val", "FALSE");
  ini.WriteInteger("Option", "VBgColor", cbBgCl->ItemIndex());
  ini.WriteInteger("Option", "TransDefColor", cbDefTrans->ItemIndex());
  ini.WriteInteger("Option", "TransSshColor", cbSsTrans->ItemIndex());
  ini.WriteInteger("Option", "TransDurColor", cbSsDur->ItemIndex());
  // Stored, but LoadOptions shows the desktop's actual binding rather than these values.
  ini.WriteInteger("Option", "PNGAso", asoPng->ItemIndex());
  ini.WriteInteger("Option", "PSDAso", asoPsd->ItemIndex());
}

void Tmainvwer::btoptClick(TObject*) {
  // The keys come back when the dialog closes, also when filling it fails.
  THookPause pause(*FHook);
  StopSlideshow();
  foptn->ShowModal();
}
