// Plays the end-to-end actions (tests/tools/E2EScript.h) on the headless backend: the reference
// that the run under X must equal. It plays the verbs every program shares and hands the others
// to Other; a grab writes NAME.png and NAME.rect (the window's client rectangle on the screen)
// and then calls Grabbed. A popup is grabbed as the screen shows it: cut to its shape, with the
// windows under it around.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/HeadlessSession.h"
#include "tests/tools/E2EScript.h"

class TReferencePlayer {
 public:
  // The moves of a drag, as e2e_x.sh makes them under X.
  static constexpr int kDragSteps = 4;

  // window gives the form the actions address (asked for each action).
  TReferencePlayer(THeadlessSession& session, std::function<TWindowId()> window, std::string outDir);
  virtual ~TReferencePlayer() = default;

  void Play(const std::vector<TE2EAction>& actions);

  // Key names as xdotool takes them: Return, Escape, Tab, BackSpace, F5, Num_Lock, Right, Left,
  // Up, Down, space, and single lowercase letters and digits.
  static std::uint16_t VirtualKeyOf(const std::string& name);
  // A keypad key by its xdotool name's end: a digit, or add, subtract, multiply, divide.
  static std::uint16_t KeypadKeyOf(const std::string& name);

 protected:
  // A verb the shared ones do not cover; next is the action after it (null at the end).
  virtual void Other(const TE2EAction& action, const TE2EAction* next);
  // After a grab has written its picture.
  virtual void Grabbed(const std::string&) {}

  THeadlessSession& session_;
  std::string outDir_;

 private:
  void Do(const TE2EAction& action, const TE2EAction* next);
  void Save(TWindowId window, const std::string& name);
  void SaveAsShown(TWindowId window, const std::string& name);
  // The window's place (NAME.rect), then Grabbed.
  void Saved(TWindowId window, const std::string& name);
  int Arg(const TE2EAction& action, std::size_t i) const;

  std::function<TWindowId()> window_;
};
