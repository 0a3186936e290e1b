// The form the end-to-end test shows: a panel, a button with a label that
// counts its presses, buttons that ask a question in a message box and show
// the Open dialog, a combo box with an edit part, and an event pad that takes
// the focus when clicked, reports the mouse, wheel and key messages it gets,
// maximizes and restores the form on F5, shows a pointer of its own and has
// a popup menu. Everything the form hears goes to Log, one line each.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/ComboBox.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"

// Where the test shows the form: its client area (it has no frame) on a
// screen of a fixed size.
constexpr int kE2EScreenWidth = 640;
constexpr int kE2EScreenHeight = 480;
constexpr int kE2EClientLeft = 40;
constexpr int kE2EClientTop = 40;
constexpr int kE2EClientWidth = 360;
constexpr int kE2EClientHeight = 240;

class TEventPad : public TCustomControl {
 public:
  explicit TEventPad(TComponent* owner);
  std::function<void(const std::string&)> Log;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  void Note(const std::string& line);
  std::string last_ = "No events";
};

class TE2EForm : public TForm {
 public:
  explicit TE2EForm(TComponent* owner);
  std::function<void(const std::string&)> Log;

  TButton* Button = nullptr;
  TButton* Ask = nullptr;
  TButton* Open = nullptr;
  TLabel* Presses = nullptr;
  TComboBox* Combo = nullptr;
  TEventPad* Pad = nullptr;
  TPopupMenu* Menu = nullptr;

 private:
  void Note(const std::string& line) {
    if (Log) Log(line);
  }
  int pressed_ = 0;
};
