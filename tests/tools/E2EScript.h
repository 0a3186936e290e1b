// The end-to-end tests' actions, read from a text file so that the headless
// reference run and the test under X do the same things. One action a line,
// words separated by blanks, coordinates in the form's client area; '#'
// starts a comment. Lines indented by two blanks belong to the action above
// them and run while the modal loop it opens (a popup menu) is waiting.
//
//   grab NAME          the form's pixels, to compare as NAME.png (where: NAME.rect)
//   grabpopup NAME     the newest popup window's pixels, as the screen shows it (its own
//                      pixels white in NAME.mask.png)
//   grabwindow NAME    the newest other form's pixels (a dialog)
//   click X Y          left button; rclick X Y: right button
//   dblclick X Y
//   clickwindow X Y    left button in the newest other form's client area (under X:
//                      the window the last grabwindow grabbed)
//   move X Y           the pointer moves there
//   drag X1 Y1 X2 Y2   left button pressed at X1 Y1, moved there in four equal
//                      steps, released
//   wheel X Y up|down  one notch
//   type TEXT          lowercase letters and digits
//   key NAME           Return, Escape, Tab, BackSpace, F5, Num_Lock, Right, Left,
//                      Up, Down, space, a lowercase letter or a digit
//   keypad KEY         the numeric keypad's key: a digit, add, subtract,
//                      multiply or divide
//   hold NAME MS       a key held down for MS milliseconds (auto-repeating)
//   dialog KEY         a key that closes the native dialog that is open: the
//                      headless backend has answered it already with its
//                      default button
//   choose NAME        types NAME into the open file chooser and confirms it:
//                      the file NAME of the folder it shows
//   save NAME          types NAME into the open Save chooser's name and confirms
//                      it; the headless run saves NAME in its output folder
//   replace NAME       the same for a file that is there, and Replace in the
//                      chooser's question; the headless run names NAME in the
//                      folder of the picture shown
//   box NAME           the message box that shows: its text (NAME.txt) must be
//                      the headless run's, its picture is kept as NAME.png under
//                      X, and its default button closes it
//   leave              the pointer leaves for the desktop
//   hover X Y          the pointer rests there until the control's hint shows
//   windowsize W H     the window's size set from outside (xdotool windowsize)
//   settle             waits until the picture's transition has ended
//   wait MS            lets MS milliseconds pass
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
