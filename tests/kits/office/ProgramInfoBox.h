// The viewer's own info box (app/InfoBox.h), for the office kit's tests of its
// reflection image, reflection labels and RTF labels: made without a main
// window (so without the hook it switches), with "Homepage" leading to the
// address given, and shown. The program's picture is the resource
// "INFOPICTURE", the lists "HOTKEYS1" and "HOTKEYS2" (app/res/).
#pragma once

#include <string>

#include "kits/framed/panel/Panel.h"
#include "kits/office/reflection/ReflImage.h"
#include "kits/office/reflection/ReflLabel.h"
#include "kits/office/rtflabel/RTFLabel.h"
#include "platform/controls/Form.h"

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
