// The options dialog `Tfoptn` (module foptn_u): the settings file's background colour, the two
// transitions and the slides' transition length, and whether ".png" and ".psd" open with the
// program. Each showing fills it afresh from the file and the desktop's bindings; Apply writes
// the file, binds or unbinds what was switched and applies the settings to the main window;
// Cancel (or the window's close) writes nothing.
#pragma once

#include "platform/controls/Form.h"

class TButton;
class TDBMxVorProlookRadioGroup;
class TMxComboBox;
class TMxLabel;
class TMxPanel;

class Tfoptn : public TForm {
 public:
  explicit Tfoptn(TComponent* owner);
  ~Tfoptn() override;

  TMxLabel* MxLabel1 = nullptr;
  TMxLabel* MxLabel2 = nullptr;
  TMxLabel* MxLabel3 = nullptr;
  TMxLabel* MxLabel4 = nullptr;
  TMxLabel* MxLabel5 = nullptr;
  TMxLabel* MxLabel6 = nullptr;
  TMxLabel* MxLabel7 = nullptr;
  TMxPanel* pnClr = nullptr;
  TMxComboBox* cbBgCl = nullptr;
  TMxComboBox* cbDefTrans = nullptr;
  TMxComboBox* cbSsTrans = nullptr;
  TMxComboBox* cbSsDur = nullptr;
  TDBMxVorProlookRadioGroup* asoPng = nullptr;
  TDBMxVorProlookRadioGroup* asoPsd = nullptr;
  TMxPanel* MxPanel2 = nullptr;
  TButton* btncancel = nullptr;
  TButton* btnapply = nullptr;

  void FormShow(TObject* Sender);
  // The swatch shows the background cbBgCl names; an index without a colour leaves it.
  void cbBgClChange(TObject* Sender);
  // A failed write or binding stops Apply there with its error: the dialog stays open.
  void btnapplyClick(TObject* Sender);
  void btncancelClick(TObject* Sender);

  // Marks the file (Val FALSE), then shows its indexes as they are (one outside a list selects
  // nothing) and "Yes" for an extension only when it opens with exactly this program.
  void LoadOptions();
  // Binds or unbinds each extension whose choice changed since LoadOptions, then writes the
  // file; a binding that fails raises before the file is touched.
  void SaveOptions();
};

// asoPng or asoPsd as the dialog's stored data makes it at (104, top), still loading (Loaded
// ends it): no frame, no caption, "Yes" and "No" in two columns.
TDBMxVorProlookRadioGroup* NewAssociationGroup(TForm* form, const char* name, int top);

// The radio indexes LoadOptions showed.
extern int ShownPngChoice;
extern int ShownPsdChoice;
extern Tfoptn* foptn;
