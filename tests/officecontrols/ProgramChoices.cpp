/*
 * Builds option controls for tests: a progressive-JPEG check box added to the form of
 * BuildQualitySlider, and an options form holding two Yes/No association radio groups. Each
 * control is parented, then has its properties set between BeginLoading and Loaded. The
 * association groups are added after the form's own Loaded and before the form is shown.
 */
#include "tests/officecontrols/ProgramChoices.h"

#include "platform/controls/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "tests/officecontrols/ProgramSliders.h"

TProgressiveCheck BuildProgressiveCheck() {
  TForm* form = BuildQualitySlider().Form;
  return {form, AddProgressiveCheck(form)};
}

TMxVorProlookCheckBox* AddProgressiveCheck(TForm* form) {
  auto* c = new TMxVorProlookCheckBox(form);
  c->SetParent(form);
  c->BeginLoading();
  c->SetName("cbProp");
  c->SetBounds(76, 142, 117, 20);
  c->SetAlignment(taLeftJustify);
  c->SetCaption("Progressive JPEG");
  c->Font()->SetColor(clBlack);
  c->SetReturnIsTab(false);
  c->SetChecked(false);
  c->Loaded();
  return c;
}

TAssociationGroups BuildAssociationGroups() {
  TForm* f = NewForm<TForm>(Application);
  f->BeginLoading();
  f->SetName("foptn");
  f->SetCaption("Program Options");
  f->SetBorderStyle(fbsSingle);
  f->SetClientSize(310, 315);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);
  f->Loaded();
  // Both groups share the width 145 and stand 33 pixels apart vertically, at tops 179 and 212.
  TAssociationGroups g{f, AddAssociationGroup(f, "asoPng", 104, 179), AddAssociationGroup(f, "asoPsd", 104, 212)};
  f->Show();
  return g;
}

TDBMxVorProlookRadioGroup* AddAssociationGroup(TForm* form, const char* name, int left, int top) {
  auto* g = new TDBMxVorProlookRadioGroup(form);
  g->SetParent(form);
  g->BeginLoading();
  g->SetName(name);
  g->SetBounds(left, top, 145, 38);
  g->SetBorderStyle(MxVorGroupBox::bsNone);
  g->SetCaption("");
  // Two columns put the Yes and No items side by side.
  g->SetColumns(2);
  g->SetEllipsis(false);
  g->Items()->Add("Yes");
  g->Items()->Add("No");
  g->Loaded();
  return g;
}
