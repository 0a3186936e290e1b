// The platform's push-button face, for controls that draw their own buttons.
#pragma once

#include "platform/graphics/Canvas.h"

// Draws the face over client: a one-pixel window-frame border (its corner
// pixels left alone when rounded), the button-face colour inside, and a
// bevel of bevelWidth pixels, raised (highlight top-left, shadow
// bottom-right) or, when down, a one-pixel shadow along the top and left.
// Returns the rectangle inside the border and bevel.
TRect DrawButtonFace(TCanvas* canvas, const TRect& client, int bevelWidth, bool isRounded, bool isDown);
