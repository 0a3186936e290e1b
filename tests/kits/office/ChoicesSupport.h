// What the check box, radio button and radio group tests share: a shown,
// borderless form in the dialogs' font (Tahoma -11 on the button face), and a
// stand-in for the desktop's opener that records what it was asked to open.
#pragma once

#include <string>

#include "platform/controls/Form.h"
#include "tests/support/TestSupport.h"

// Shown at (0, 0) with a client area of width x height.
TForm* ChoicesForm(int width, int height);

// Puts an "xdg-open" first on PATH for its lifetime; each run writes its
// arguments, one a line, to a log.
class TFakeOpener {
 public:
  TFakeOpener();
  // What the opener was started with so far ("" when it never ran), waiting
  // up to waitMs for a run that is under way.
  std::string Opened(int waitMs = 2000) const;

 private:
  TempDir dir_;
  ScopedEnv path_;
};
