// What the check box, radio button and radio group tests share: a shown,
// borderless form in the dialogs' font (Tahoma -11 on the button face).
#pragma once

#include "platform/controls/Form.h"

// Shown at (0, 0) with a client area of width x height.
TForm* ChoicesForm(int width, int height);
