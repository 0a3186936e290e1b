// The main window's bars as the program configures them: the gradient title
// strip with its transparent file-name, zoom and home panels, the view's
// panel, the gradient bottom bar with the transparent navigation bar and the
// zoom panel with its cut corners.
#pragma once

#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "platform/controls/Form.h"

struct TMainWindowBars {
  TForm* Form;
  TMxPanel* TitleStrip;  // MxPanel1
  TMxPanel* FileName;    // pnloaded
  TMxPanel* ZoomBox;     // MxPanel4
  TMxLabel* ZoomText;    // zstat
  TMxPanel* HomeBox;     // MxPanel3
  TMxPanel* ViewArea;    // MxPanel7
  TMxPanel* BottomBar;   // pnbbar
  TMxPanel* Navigation;  // pnnav
  TMxPanel* ZoomPanel;   // pnjuum
};

// Built between BeginLoading and Loaded as form data would be read; shown.
TMainWindowBars BuildMainWindowBars();
