/*
 * Builds the JPEG dialog's progressive check box and the options dialog's two association groups,
 * each on a form of its own. The Build functions make and show a form. The Add functions put one
 * control on a form already built and finish that control with Loaded, so tests can reuse them on
 * other forms.
 */
#include "tests/kits/office/ProgramChoices.h"

#include "app/JpegDialog.h"
#include "app/OptionsDialog.h"
#include "platform/controls/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "tests/kits/office/ProgramSliders.h"

TProgressiveCheck BuildProgressiveCheck() {
  TForm* form = BuildQualitySlider().Form;
  // Placed as the dialog's data places it: before the form shows.
  form->Hide();
  TProgressiveCheck p{form, AddProgressiveCheck(form)};
  form->Show();
  return p;
}

TMxVorProlookCheckBox* AddProgressiveCheck(TForm* form) {
  TMxVorProlookCheckBox* c = NewProgressiveCheck(form);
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
  // Both groups go on after the form's own Loaded and before it is shown.
  TAssociationGroups g{f, AddAssociationGroup(f, "asoPng", 179), AddAssociationGroup(f, "asoPsd", 212)};
  f->Show();
  return g;
}

TDBMxVorProlookRadioGroup* AddAssociationGroup(TForm* form, const char* name, int top) {
  TDBMxVorProlookRadioGroup* g = NewAssociationGroup(form, name, top);
  g->Loaded();
  return g;
}
