// The end-to-end tests' actions, read from a text file so that the headless
// reference run and the test under X do the same things. One action a line,
// words separated by blanks, coordinates in the form's client area; '#'
// starts a comment. Lines indented by two blanks belong to the action above
// them and run while the modal loop it opens (a popup menu) is waiting.
//
//   grab NAME          the form's pixels, to compare as NAME.png (where: NAME.rect)
//   grabpopup NAME     the newest popup window's pixels
//   click X Y          left button; rclick X Y: right button
//   dblclick X Y
//   wheel X Y up|down  one notch
//   type TEXT          lowercase letters and digits
//   key NAME           Return, Escape, Tab, BackSpace, F5, Num_Lock
//   keypad DIGIT       the numeric keypad's key of that digit
//   dialog KEY         a key that closes the native dialog that is open: the
//                      headless backend has answered it already with its
//                      default button
//   leave              the pointer leaves for the desktop
//   windowsize W H     the window's size set from outside (xdotool windowsize)
//   settle             waits until the picture's transition has ended
#pragma once

#include <string>
#include <vector>

struct TE2EAction {
  std::string Verb;
  std::vector<std::string> Args;
  std::vector<TE2EAction> Inside;
};

// Throws std::runtime_error for a file it cannot read or a line it does not know.
std::vector<TE2EAction> ReadE2EActions(const std::string& fileName);
