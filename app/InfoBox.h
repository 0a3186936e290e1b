// The info box `Tfinfo` (module finfo_u): the program's picture and name with their
// reflections, the credits, the link to the maker's web page and the two lists of hotkeys. The
// main window's Program Info button shows it modally; while it shows, the keyboard hook is off so
// its own keys (Enter on Ok) work as in any dialog. It is made once at start-up and shown any
// number of times.
#pragma once

#include <string>

#include "platform/controls/Form.h"

class TButton;
class TMxLabel;
class TMxPanel;
class TMxVorReflImage;
class TMxVorReflLabel;
class TMxVorRTFLabel;

class Tfinfo : public TForm {
 public:
  explicit Tfinfo(TComponent* owner);

  // The header: picture, name, credits, the home-page link and Ok.
  TMxPanel* MxPanel2 = nullptr;
  TMxVorReflImage* MxVorReflImage1 = nullptr;
  TMxVorReflLabel* MxVorReflLabel1 = nullptr;  // the name and version
  TMxLabel* MxLabel1 = nullptr;                // what the program is
  TMxLabel* MxLabel2 = nullptr;                // "Freeware"
  TMxLabel* MxLabel3 = nullptr;                // the maker, in grey at the right
  TMxVorReflLabel* MxVorReflLabel2 = nullptr;  // "Homepage", opening the maker's web page
  TButton* btn1 = nullptr;
  // The hotkeys: the heading and the two lists.
  TMxVorReflLabel* MxVorReflLabel3 = nullptr;
  TMxVorRTFLabel* MxVorRTFLabel1 = nullptr;
  TMxVorRTFLabel* MxVorRTFLabel2 = nullptr;

  // The main window's hook off while the box shows, on again when it closes.
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btn1Click(TObject* Sender);
};

extern Tfinfo* finfo;

// Hotkey list 0 or 1 as rich text (app/res/HOTKEYS1.rtf, HOTKEYS2.rtf): bullets of the Symbol
// face with a hanging indent of 200 twips, Arial 8 points, each key mark bold in dark red (red
// 192, green 53, blue 37) unless it says otherwise.
std::string HotkeyListRtf(int list);
