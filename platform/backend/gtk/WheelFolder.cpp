#include "platform/backend/gtk/WheelFolder.h"

#include <cmath>

int TWheelFolder::Add(double notches) {
  if (!std::isfinite(notches)) return 0;
  double units = notches * 120.0;
  if ((units > 0 && rest_ < 0) || (units < 0 && rest_ > 0)) rest_ = 0;
  rest_ += units;
  // Sums of fractions such as 0.1 fall a hair short of the whole notch they make.
  constexpr double kSlack = 1e-6;
  double whole = std::trunc((rest_ + std::copysign(kSlack, rest_)) / 120.0);
  rest_ -= whole * 120.0;
  if (std::fabs(rest_) < kSlack) rest_ = 0;
  // The message carries the delta in 16 bits: a burst beyond that is cut.
  whole = std::fmax(-273.0, std::fmin(273.0, whole));
  return int(whole) * 120;
}
