// The rich hint's background: Bands bands (at least 2) from fromColor to
// toColor, across (horizontal) or down. Band i takes From + round(i x (To -
// From) / (Bands - 1)) per channel, so the last band has exactly toColor; it
// starts at round(i x size) taken modulo 65536 and reaches one pixel past the
// band's whole size, never past the rectangle.
#pragma once

#include "platform/graphics/Canvas.h"

void HintGradientFill(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& rect,
                      int bands);
