// Types the controls of the office-style kit share: how captions are
// smoothed, and the style presets a control may offer.
#pragma once

#include <cstdint>

// How a control draws its caption: without smoothing (the window system's
// text), or smoothed by the antialiased drawing layer.
enum TAntiAlias { aaNone, aaClearType, aaAntiAlias };

// A control or component with numbered colour presets. The index's top bit is
// ignored; an index without a preset changes nothing.
class IStylePreset {
 public:
  virtual ~IStylePreset() = default;
  virtual void ApplyStylePreset(std::uint8_t styleIndex) = 0;
};
