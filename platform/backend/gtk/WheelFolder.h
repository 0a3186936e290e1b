// Smooth scrolling reports fractions of a notch; the window system's wheel
// messages come in whole notches of 120 (WHEEL_DELTA). The folder adds up the
// fractions and hands out whole notches, keeping the rest for the next
// movement; turning the other way starts afresh.
#pragma once

class TWheelFolder {
 public:
  // notches: positive away from the user (or to the right). Returns a
  // multiple of 120, 0 while less than a notch has gathered.
  int Add(double notches);
  void Reset() { rest_ = 0; }

 private:
  double rest_ = 0;  // in 120ths of a notch
};
