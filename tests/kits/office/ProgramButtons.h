// The main window's bars with the program's three glass buttons and its rich
// hint component, set as the program's form data sets them: btprev and btnext
// (curved, 60 x 30, "Prev"/"Next"), btfull (39 x 38, the slideshow picture,
// group 7 with AllowAllUp, disabled), all black glass with a white glow on the
// transparent navigation bar; hints in Arial -11 on white to $70ECFE. The
// form is the application's main form, shown.
#pragma once

#include "kits/office/buttons/GlassButton.h"
#include "kits/office/hints/ProlookHint.h"
#include "tests/kits/framed/MainWindowBars.h"

struct TProgramButtons {
  TMainWindowBars Bars;
  TMxVorGelasButton* Prev;  // btprev
  TMxVorGelasButton* Full;  // btfull
  TMxVorGelasButton* Next;  // btnext
  TMxVorProlookHint* Hint;  // MxVorProlookHint1
};

TProgramButtons BuildProgramButtons();

// The slideshow button's picture (tests/kits/office/data/slideshow.png,
// built into the test programs as the resource "BTFULL").
void LoadSlideshowPicture(TGDIPPicture& picture);
