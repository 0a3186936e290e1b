// Marks text and selection changes the combo box makes itself, which the
// completion of typed text leaves alone.
#pragma once

#include "kits/framed/combobox/ComboBox.h"

class TMxCustomComboBox::TQuiet {
 public:
  explicit TQuiet(TMxCustomComboBox& combo) : combo_(combo) { ++combo_.quiet_; }
  ~TQuiet() { --combo_.quiet_; }
  TQuiet(const TQuiet&) = delete;
  TQuiet& operator=(const TQuiet&) = delete;

 private:
  TMxCustomComboBox& combo_;
};
