/*
 * Builds the JPEG options dialog in code and decides when it may close. ExportConfirmed ties the
 * handlers together: it is cleared on create and at each showing, set by Ok before the export
 * runs, and while it is false FormClose refuses every close. Esc reaches the form through
 * KeyPreview and only asks to close, so in practice it closes the dialog only after an Ok whose
 * export failed.
 */
#include "app/JpegDialog.h"

#include "app/DialogForms.h"
#include "app/FormBuilding.h"
#include "app/MainWindow.h"
#include "app/SliderLook.h"
#include "kits/framed/label/Label.h"
#include "kits/office/prolookbuttons/CheckBox.h"
#include "kits/office/trackbar/TrackBar.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/StdCtrls.h"

bool ExportConfirmed = false;
Tfexptjpg* fexptjpg = nullptr;

namespace {

// A black label leaves the form's font for its own black Tahoma -11; the others keep following the
// form's font.
TMxLabel* Label(TForm* form, int left, int top, const char* caption, bool black) {
  auto* l = Place<TMxLabel>(form, form, Bounds(left, top, 0, 0));
  l->SetCaption(caption);
  if (black) {
    l->SetParentFont(false);
    StoreFont(l->Font(), "Tahoma", -11, clBlack);
  }
  return l;
}

}  // namespace

// The check box is returned still loading; the form's FinishLoading ends that.
TMxVorProlookCheckBox* NewProgressiveCheck(TForm* form) {
  auto* c = Place<TMxVorProlookCheckBox>(form, form, Bounds(76, 142, 117, 20));
  c->SetName("cbProp");
  c->SetAlignment(taLeftJustify);
  c->SetCaption("Progressive JPEG");
  c->Font()->SetColor(clBlack);
  c->SetReturnIsTab(false);
  return c;
}

Tfexptjpg::Tfexptjpg(TComponent* owner) : TForm(owner) {
  StoreDialogForm(this, "fexptjpg", "Export to JPG Options", 266, 226);
  SetKeyPreview(true);

  MxLabel3 = Label(this, 18, 21, "JPEG Quality:", true);
  MxLabel3->SetTransparent(true);
  // Quality runs from 10 to 100 and starts at 85; a page step moves it by 5.
  trbQj = Place<TVorTrackBar>(this, this, Bounds(30, 13, 203, 52));
  trbQj->SetMax(100);
  trbQj->SetMin(10);
  trbQj->SetPageSize(5);
  trbQj->SetPosition(85);
  StoreSliderLook(trbQj);
  trbQj->Slider()->SetBorderColor(0xA3A3A3);
  trbQj->TickMark()->SetColor(0xA3A3A3);
  trbQj->TrackLabel()->SetVisible(true);
  trbQj->TrackLabel()->Font()->SetColor(clBlack);
  MxLabel2 = Label(this, 22, 71, "Low", false);
  MxLabel4 = Label(this, 228, 71, "High", false);
  MxLabel1 = Label(this, 18, 107, "Color Space:", true);
  cbbCS = Place<TComboBox>(this, this, Bounds(85, 104, 156, 21));
  cbbCS->SetStyle(csDropDownList);
  for (const char* item : {"RGB Channels", "Gray Levels", "CMYK Channels"}) cbbCS->Items()->Add(item);
  // The item order matches the table ExportJpeg indexes: 0 RGB, 1 gray, 2 CMYK.
  cbbCS->SetItemIndex(0);
  cbProp = NewProgressiveCheck(this);
  btnOk = Place<TButton>(this, this, Bounds(96, 184, 81, 25));
  btnOk->SetCaption("&Ok");
  btnOk->OnClick = [this](TObject* s) { btnOkClick(s); };

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
  FinishLoading(this);
}

// Clearing the flag here as well as at each showing means no close can pass FormClose before the
// first Ok.
void Tfexptjpg::FormCreate(TObject*) { ExportConfirmed = false; }

// The global is cleared only while it still points at this dialog.
Tfexptjpg::~Tfexptjpg() {
  if (fexptjpg == this) fexptjpg = nullptr;
}

void Tfexptjpg::FormShow(TObject*) { ExportConfirmed = false; }

void Tfexptjpg::FormClose(TObject*, TCloseAction& Action) {
  // caNone keeps the form open, so every close before an Ok in the current showing is refused.
  if (!ExportConfirmed) Action = caNone;
}

void Tfexptjpg::btnOkClick(TObject*) {
  // Set first: once a save has failed, the dialog may also be closed without saving.
  ExportConfirmed = true;
  // When ExportJpeg raises, the Close below is skipped and the dialog stays open, with
  // ExportConfirmed already true.
  mainvwer->ExportJpeg(trbQj->Position(), cbbCS->ItemIndex(), cbProp->Checked());
  Close();
}

void Tfexptjpg::FormKeyDown(TObject*, std::uint16_t& Key, TShiftState) {
  // A dropped-down list takes its own Esc.
  if (Key != VK_ESCAPE || cbbCS->DroppedDown()) return;
  // Zeroing the key keeps it from going any further once the form has taken it.
  Key = 0;
  Close();
}
