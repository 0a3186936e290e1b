// The info box's office kit controls as the program's form data sets them,
// on a form like the info box (client 390 x 292, button face, Tahoma -11)
// with its header panel MxPanel2 (alTop, 121 high, a lowered bottom edge):
//   MxVorReflImage1  18,21  32 x 52 on the header: the program's picture
//                    (data/program.png, a 32 x 32 PNG with alpha, built in as
//                    the resource "PROGRAMPNG"), ReflectionAxis -2.
//   MxVorReflLabel1  58,20  185 x 25 on the header: "Marlox Pixolen v1.0",
//                    Tahoma -13 bold, Reflection 150.
//   MxVorReflLabel2  57,73  57 x 25 on the header: the anchor "Homepage" to
//                    the home page, Reflection 500, links $A00000, hint
//                    "Marlox Freeware". Its font is not stored with the form:
//                    Tahoma -11, the dialog's own, since the bold -13 of the
//                    headings does not fit "Homepage" into 57 pixels.
//   MxVorReflLabel3  18,134 185 x 25: "Program's Hotkeys Info :" in $BD4B06,
//                    Tahoma -13 bold, Reflection 150.
//   MxVorRTFLabel1/2 18,165 and 209,165, 185 x 119, no word wrap: the two
//                    hotkey lists (HotkeyListRtf).
// Every reflection label has ReflectionAxis -5. The form is shown.
#pragma once

#include <string>

#include "MxFormComps/MxPanel/MxPanel.h"
#include "officecontrols/reflection/ReflImage.h"
#include "officecontrols/reflection/ReflLabel.h"
#include "officecontrols/rtflabel/RTFLabel.h"
#include "platform/controls/Form.h"

// Hotkey list 0 or 1 (data/hotkeys_1.rtf and _2.rtf, built in as the
// resources "HOTKEYS1" and "HOTKEYS2"): bullets from the Symbol face, a
// hanging indent of 200 twips, Arial 8 points, the key marks bold in red 192,
// green 53, blue 37.
std::string HotkeyListRtf(int list);

struct TProgramInfoBox {
  TForm* Form;                      // finfo
  TMxPanel* Header;                 // MxPanel2
  TMxVorReflImage* Picture;         // MxVorReflImage1
  TMxVorReflLabel* Title;           // MxVorReflLabel1
  TMxVorReflLabel* Homepage;        // MxVorReflLabel2
  TMxVorReflLabel* HotkeysHeading;  // MxVorReflLabel3
  TMxVorRTFLabel* Keys[2];          // MxVorRTFLabel1, MxVorRTFLabel2
};

TProgramInfoBox BuildProgramInfoBox(const std::string& homePage = "https://example.org/");
