// The main window `Tmainvwer` (module main_u): its members by name, what it
// does when it is created and resized, the settings it applies, and the
// routines every viewer command uses to refresh the zoom read-out and the
// file-name panel. The members are placed by MainWindowLayout.cpp.
#pragma once

#include <string>

#include "engine/transitions/EffectTable.h"
#include "platform/controls/Form.h"

class TFileListBox;
class TMxCCompRegWdwState;
class TMxLabel;
class TMxOrvkCore;
class TMxOrvkCoreMK;
class TMxOrvkCoreprosedur;
class TMxPNGBttn;
class TMxPanel;
class TOpenDialog;
class TSaveDialog;
class TTimer;

class Tmainvwer : public TForm {
 public:
  // Builds the members as the form's data would; OnCreate (FormCreate) runs when
  // Application->CreateForm finishes the construction.
  explicit Tmainvwer(TComponent* owner);
  ~Tmainvwer() override;

  // The title strip: file-name panel, zoom read-out and home-page button.
  TMxPanel* MxPanel1 = nullptr;
  TMxPanel* MxPanel2 = nullptr;
  TMxPanel* MxPanel5 = nullptr;
  TMxPanel* pnloaded = nullptr;
  TMxPanel* MxPanel4 = nullptr;
  TMxLabel* zstat = nullptr;
  TMxPanel* MxPanel3 = nullptr;
  TMxPNGBttn* goBttn = nullptr;
  // The view and the hidden folder list inside it.
  TMxPanel* MxPanel7 = nullptr;
  TMxOrvkCore* tampil = nullptr;
  TFileListBox* PailLis = nullptr;
  // The bottom bar with the navigation bar and its buttons.
  TMxPanel* pnbbar = nullptr;
  TMxPanel* pnnav = nullptr;
  TMxPNGBttn* btNew = nullptr;
  TMxPNGBttn* btjpg = nullptr;
  TMxPNGBttn* btopt = nullptr;
  TMxPNGBttn* btinfo = nullptr;
  TMxPNGBttn* btaczs = nullptr;
  TMxPNGBttn* btfitzs = nullptr;
  TMxPNGBttn* btzoom = nullptr;
  TMxPNGBttn* btrotleft = nullptr;
  TMxPNGBttn* btrotright = nullptr;
  TMxPanel* pnjuum = nullptr;
  // Components without a place on the window.
  TMxCCompRegWdwState* MxRegWdwState = nullptr;
  TOpenDialog* dlgodi = nullptr;
  TSaveDialog* dlgsadi = nullptr;
  TTimer* tmre = nullptr;
  TMxOrvkCoreMK* MxOrvkCoreMK1 = nullptr;
  TMxOrvkCoreprosedur* MxOrvkCoreprosedur1 = nullptr;

  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void pnbbarClick(TObject* Sender);
  void pnbbarMouseLeave(TObject* Sender);
  void pnnavClick(TObject* Sender);
  void pnjuumExit(TObject* Sender);
  void pnjuumMouseLeave(TObject* Sender);

  // The settings file's background colour and transition values; clears the
  // view when no image is shown. Values are applied also when marking the
  // file fails; that error is raised afterwards.
  void ApplySettings();
  // Shows the Fit button at exactly 100 %, the Actual Size button otherwise;
  // the file-name panel shows the folder and the list's current entry.
  void UpdateViewInfo();

 private:
  void CreateMembers();
  // FormCreate's steps.
  void MakeSettingsFolder();
  void OpenCommandLineImage(const std::string& argument);
};

// The main window's module state, one of each for the process; the window
// sets it to its starting values when it is made.
extern bool ImageShown;
extern std::string CurrentFolder;    // the shown image's folder, ending in '/'
extern std::string CurrentFileName;  // the name (without folder) opened last
extern std::string SettingsFolder;   // the settings file's folder, ending in '/'; "" when there is none
extern TransitionEffectCode DefaultTransitionEffect;
extern TransitionEffectCode SlideshowTransitionEffect;
extern int SlideshowTransitionMs;

extern Tmainvwer* mainvwer;

// zstat shows the whole-number part of the view's zoom and "%", cut, not rounded.
void UpdateZoomLabel();
// The zoom read-out's text: the digits before the decimal point of the zoom
// written with up to 15 significant digits (66.67 reads "66%", 99.99999999999999 "100%").
std::string ZoomLabelText(double zoom);
