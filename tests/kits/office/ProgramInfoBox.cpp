#include "tests/kits/office/ProgramInfoBox.h"

#include "app/InfoBox.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Lists.h"

TProgramInfoBox BuildProgramInfoBox(const std::string& homePage) {
  auto* f = NewForm<Tfinfo>(Application);
  // There is no main window, so no keyboard hook to switch.
  f->OnShow = nullptr;
  f->OnClose = nullptr;
  // Without an owner form to centre on, it stays where the caller puts it.
  f->SetPosition(poDesigned);
  TStringList link;
  link.Add("<a href=\"" + homePage + "\" title=\"Marlox Freeware\">Homepage</a>");
  f->MxVorReflLabel2->SetHTMLText(&link);
  f->Show();
  return {f,
          f->MxPanel2,
          f->MxVorReflImage1,
          f->MxVorReflLabel1,
          f->MxVorReflLabel2,
          f->MxVorReflLabel3,
          {f->MxVorRTFLabel1, f->MxVorRTFLabel2}};
}
