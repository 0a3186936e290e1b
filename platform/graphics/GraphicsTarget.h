// What a drawing layer that renders on its own (antialiased paths, text) needs
// of the surface it lands on: its size and a blend of a finished picture
// through the surface's current clip and origin.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

class IGraphicsTarget {
 public:
  virtual ~IGraphicsTarget() = default;
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;
  // The logical rectangle that drawing can reach (its clip box, with the origin
  // applied); nothing is blended outside it.
  virtual TRect TargetBounds() const { return {0, 0, TargetWidth(), TargetHeight()}; }
  // Blends a premultiplied 32-bit picture (bytes blue, green, red, alpha; rows top-down,
  // `stride` bytes apart) whose top-left lands at (x, y) in the target's logical
  // coordinates, honouring the target's clip region; colours are reduced to the
  // target's pixel depth as the target's own drawing does.
  virtual void BlendPremultiplied(int x, int y, int width, int height, const std::uint8_t* bgra, int stride) = 0;
};
