// A stand-in for the desktop's opener: an "xdg-open" first on PATH for the object's lifetime
// that notes what each run was asked to open.
#pragma once

#include <set>
#include <string>

#include "tests/support/TestSupport.h"

class TFakeOpener {
 public:
  TFakeOpener();
  // Every run so far, each its arguments one a line, once every program the test started has
  // ended (a failure when one still runs at the suite's deadline). Openers run on their own, so
  // the order in which they end is no behaviour: the runs come as a set.
  std::multiset<std::string> Runs() const;

 private:
  TempDir dir_;
  ScopedEnv path_;
};
