// The info box `Tfinfo` (module finfo_u): the program's name and version, the credits, the
// maker's web page and the two lists of hotkeys. The main window's Program Info button shows it
// modally; while it shows, the keyboard hook is off so its own keys (Enter on Ok) work as in any
// dialog. It is made once at start-up and shown any number of times.
#pragma once

#include "platform/controls/Form.h"

class TButton;
class TMxLabel;
class TMxPanel;

class Tfinfo : public TForm {
 public:
  explicit Tfinfo(TComponent* owner);

  // The header: the credits and the Ok button.
  TMxPanel* MxPanel2 = nullptr;
  TMxLabel* MxLabel1 = nullptr;  // what the program is
  TMxLabel* MxLabel2 = nullptr;  // "Freeware"
  TMxLabel* MxLabel3 = nullptr;  // the maker, in grey at the right
  TButton* btn1 = nullptr;

  // The main window's hook off while the box shows, on again when it closes.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btn1Click(TObject* Sender);
};

extern Tfinfo* finfo;

// The two lists of hotkeys as rich text: bullets of the Symbol face with a hanging indent of
// 200 twips, Arial 8 points, each key mark bold in dark red (red 192, green 53, blue 37) unless
// it says otherwise.
extern const char* const kHotkeyListRtf[2];
