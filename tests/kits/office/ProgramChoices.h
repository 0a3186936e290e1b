// The program's check box and its two Yes/No groups as its form data sets them.
//   cbProp:          "Progressive JPEG", 117 x 20 at (76, 142) on the JPEG
//                    options dialog (with its quality slider, ProgramSliders.h);
//                    box left of the text, black, Enter not Tab, unchecked.
//   asoPng, asoPsd:  data-aware radio groups without a data source, 145 x 38 at
//                    (104, 179) and (104, 212) on a form like the options
//                    dialog (client 310 x 315, button face, Tahoma -11); no
//                    frame, no caption, two columns "Yes" and "No", no ellipsis.
// Both forms are shown; the dialog sets and reads ItemIndex and Checked. The controls are the
// viewer's own (app/JpegDialog.h, app/OptionsDialog.h).
#pragma once

#include "kits/office/prolookbuttons/CheckBox.h"
#include "kits/office/prolookbuttons/DBRadioGroup.h"
#include "platform/controls/Form.h"

struct TProgressiveCheck {
  TForm* Form;  // fexptjpg
  TMxVorProlookCheckBox* Check;  // cbProp
};
TProgressiveCheck BuildProgressiveCheck();
// cbProp on a form already built.
TMxVorProlookCheckBox* AddProgressiveCheck(TForm* form);

struct TAssociationGroups {
  TForm* Form;  // foptn
  TDBMxVorProlookRadioGroup* Png;  // asoPng
  TDBMxVorProlookRadioGroup* Psd;  // asoPsd
};
TAssociationGroups BuildAssociationGroups();
// One of the two groups on a form already built.
TDBMxVorProlookRadioGroup* AddAssociationGroup(TForm* form, const char* name, int top);
