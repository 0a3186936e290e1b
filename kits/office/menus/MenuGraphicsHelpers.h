// Small drawing helpers of the styled menus: the rotated font, placing a size
// in a rectangle, colours split into and packed from their bytes, and the
// exception of the styler parts' indexed colour accessors.
#pragma once

#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

// "Invalid property index %d." for an index outside an accessor's range.
PX_DECLARE_EXCEPTION(EInvalidPropertyIndex, Exception);
[[noreturn]] void RaiseInvalidPropertyIndex(int index);

// A new font like `font`, turned by `angle` degrees counter-clockwise.
HFONT CreateAngledFont(const TFont& font, int angle);

// Moves `rect` so that a w x h box sits in its middle (halves rounded down).
void CenterRect(TRect& rect, int w, int h);

struct TRGBBytes {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
};
// The colour's bytes after system colours are turned into plain ones.
TRGBBytes SplitColor(TColor color);
// red + green x 256 + blue x 65536 + alpha x 16777216, each taken as a byte.
TColor PackColor(int red, int green, int blue, int alpha = 0);
