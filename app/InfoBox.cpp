/*
 * Builds the info box in code: each control is placed while loading, on the header panel or on the
 * form, and FinishLoading ends the loading of the members and then the form. The picture and the
 * two hotkey lists' rich text come from built-in resources. Showing the box switches the main
 * window's keyboard hook off, and closing it switches the hook on again.
 */
#include "app/InfoBox.h"

#include "app/AppResources.h"
#include "app/FormBuilding.h"
#include "app/HomePage.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/reflection/ReflImage.h"
#include "kits/office/reflection/ReflLabel.h"
#include "kits/office/rtflabel/RTFLabel.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Lists.h"

Tfinfo* finfo = nullptr;

// List 0 reads HOTKEYS1; any other value reads HOTKEYS2.
std::string HotkeyListRtf(int list) { return AppText(list == 0 ? "HOTKEYS1" : "HOTKEYS2"); }

namespace {

// Every credit goes on the header panel at a fixed size, centred and transparent.
TMxLabel* Credit(Tfinfo* form, TRect bounds, const char* text) {
  auto* l = Place<TMxLabel>(form, form->MxPanel2, bounds);
  l->SetAutoSize(false);
  l->SetAlignment(taCenter);
  l->SetTransparent(true);
  l->SetCaption(text);
  return l;
}

// SetHTMLText takes the HTML as the single line of a local string list, passed by pointer.
TMxVorReflLabel* ReflLabel(Tfinfo* form, TWinControl* parent, TRect bounds, const std::string& html) {
  auto* l = Place<TMxVorReflLabel>(form, parent, bounds);
  l->SetReflectionAxis(-5);
  TStringList text;
  text.Add(html);
  l->SetHTMLText(&text);
  return l;
}

// The name and the hotkeys' heading: Tahoma -13 over the label's own bold, Reflection 150.
void Heading(TMxVorReflLabel* l, TColor color) {
  l->Font()->SetName("Tahoma");
  l->Font()->SetHeight(-13);
  l->Font()->SetColor(color);
  l->SetReflection(150);
}

}  // namespace

// BeginLoading comes first so every setter below runs while loading, and FinishLoading comes last
// so that Loaded runs once the whole form is built.
Tfinfo::Tfinfo(TComponent* owner) : TForm(owner) {
  BeginLoading();
  SetCaption("Program Info");
  SetBorderStyle(fbsSingle);
  SetBorderIcons({});
  SetPosition(poOwnerFormCenter);
  SetClientSize(390, 292);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);

  MxPanel2 = Place<TMxPanel>(this, this, Bounds(0, 0, 390, 121));
  MxPanel2->SetAlign(alTop);
  MxPanel2->SetBorderOuter(fsLowered);
  MxPanel2->SetBorderSides({sdBottom});
  MxVorReflImage1 = Place<TMxVorReflImage>(this, MxPanel2, Bounds(18, 21, 32, 52));
  MxVorReflImage1->SetReflectionAxis(-2);
  LoadAppPicture(*MxVorReflImage1->Picture(), "INFOPICTURE");
  MxVorReflLabel1 = ReflLabel(this, MxPanel2, Bounds(58, 20, 185, 25), "Marlox Pixolen v1.0");
  Heading(MxVorReflLabel1, clWindowText);
  MxLabel1 = Credit(this, Bounds(58, 39, 103, 13), "PNG and PSD Viewer");
  MxLabel2 = Credit(this, Bounds(58, 54, 46, 13), "Freeware");
  MxLabel3 = Credit(this, Bounds(308, 22, 59, 13), "\xC2\xA9 Marlox");
  // With its own font the grey applies to this credit only, not through the form's font that the
  // others follow.
  MxLabel3->SetParentFont(false);
  MxLabel3->Font()->SetColor(clGray);
  // The anchor opens its address itself; the label keeps the dialog's font, since the
  // headings' bold -13 does not fit "Homepage" into its 57 pixels.
  MxVorReflLabel2 = ReflLabel(this, MxPanel2, Bounds(57, 73, 57, 25),
                              "<a href=\"" + HomePageAddress() + "\" title=\"Marlox Freeware\">Homepage</a>");
  MxVorReflLabel2->Font()->SetName("Tahoma");
  MxVorReflLabel2->Font()->SetHeight(-11);
  MxVorReflLabel2->Font()->SetStyle({});
  // A stronger reflection than the headings' 150.
  MxVorReflLabel2->SetReflection(500);
  MxVorReflLabel2->SetURLColor(0xA00000);
  MxVorReflLabel2->SetHint("Marlox Freeware");
  MxVorReflLabel2->SetShowHint(true);
  btn1 = Place<TButton>(this, MxPanel2, Bounds(292, 66, 75, 25));
  btn1->SetCaption("&Ok");
  btn1->OnClick = [this](TObject* s) { btn1Click(s); };

  MxVorReflLabel3 = ReflLabel(this, this, Bounds(18, 134, 185, 25), "Program's Hotkeys Info :");
  Heading(MxVorReflLabel3, 0xBD4B06);
  // Pointers to both members let one loop fill them: list 0 at left 18, list 1 at left 209.
  TMxVorRTFLabel** lists[] = {&MxVorRTFLabel1, &MxVorRTFLabel2};
  for (int i = 0; i < 2; ++i) {
    TMxVorRTFLabel* l = Place<TMxVorRTFLabel>(this, this, Bounds(i == 0 ? 18 : 209, 165, 185, 119));
    l->SetWordWrap(false);
    l->SetRichText(HotkeyListRtf(i));
    *lists[i] = l;
  }

  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  FinishLoading(this);
}

// Needs mainvwer and its FHook to exist; the hook stays off for as long as the box is up.
void Tfinfo::FormShow(TObject*) { mainvwer->FHook->SetActive(false); }

// Switching the hook on again raises when it cannot be installed.
void Tfinfo::FormClose(TObject*, TCloseAction&) { mainvwer->FHook->SetActive(true); }

void Tfinfo::btn1Click(TObject*) { Close(); }
