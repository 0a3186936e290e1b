// The gradient fillers' colour: each channel held as channel x 65536 and
// moved by a fixed increment toward a target.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

class TBandColor {
 public:
  // Starts at from; count steps would reach to (increments 0 when count <= 0).
  TBandColor(TColor from, TColor to, int count) {
    const std::uint32_t f = std::uint32_t(from), t = std::uint32_t(to);
    const int fc[3] = {GetRValue(f), GetGValue(f), GetBValue(f)};
    const int tc[3] = {GetRValue(t), GetGValue(t), GetBValue(t)};
    for (int i = 0; i < 3; ++i) {
      value_[i] = fc[i] * 65536;
      step_[i] = count > 0 ? (tc[i] * 65536 - value_[i]) / count : 0;
    }
  }
  void Step() {
    for (int i = 0; i < 3; ++i) value_[i] += step_[i];
  }
  // The colour of the integer parts; a step past the target stays in range.
  TColor Packed() const { return RGB(Part(0), Part(1), Part(2)); }

 private:
  int Part(int i) const { return std::clamp(value_[i] / 65536, 0, 255); }

  std::int32_t value_[3];
  std::int32_t step_[3];
};

// The shortest band, in pixels or steps, for a Steps value.
inline int MinimumBand(Byte steps, bool box) {
  if (steps <= 8) return std::max(int(steps), 1);
  return (box ? 256 : 255) / steps + 1;
}
