// The JPEG options dialog `Tfexptjpg` (module fexptjpg_u): quality, colour space and progressive
// mode for "Save as JPG". It is made once at start-up, keeps the user's last choices between
// showings and closes only through Ok, which saves; after a save that failed, Esc and the
// window's close may also close it, without saving.
#pragma once

#include "platform/controls/Form.h"

class TButton;
class TComboBox;
class TMxLabel;
class TMxVorProlookCheckBox;
class TVorTrackBar;

class Tfexptjpg : public TForm {
 public:
  explicit Tfexptjpg(TComponent* owner);
  ~Tfexptjpg() override;

  TMxLabel* MxLabel3 = nullptr;
  TVorTrackBar* trbQj = nullptr;
  TMxLabel* MxLabel2 = nullptr;
  TMxLabel* MxLabel4 = nullptr;
  TMxLabel* MxLabel1 = nullptr;
  TComboBox* cbbCS = nullptr;
  TMxVorProlookCheckBox* cbProp = nullptr;
  TButton* btnOk = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Saves through the main window's ExportJpeg and closes; a failed save's error leaves the
  // dialog open.
  void btnOkClick(TObject* Sender);

 private:
  // Esc asks to close; FormClose decides.
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
};

// cbProp as the dialog's stored data makes it, still loading (Loaded ends it).
TMxVorProlookCheckBox* NewProgressiveCheck(TForm* form);

// Set by Ok (also when its save then fails); cleared when the dialog is made and at each showing.
extern bool ExportConfirmed;
extern Tfexptjpg* fexptjpg;
