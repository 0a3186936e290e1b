// The kit's focus frame: a one-pixel dotted outline in a colour, every other
// pixel drawn, through the rectangle's four corners (its right and bottom
// edges included). The canvas's pen comes back as it was, but in that colour.
#pragma once

#include "platform/graphics/Canvas.h"

void DrawFocusFrameDotted(TCanvas* canvas, const TRect& rect, TColor color);
