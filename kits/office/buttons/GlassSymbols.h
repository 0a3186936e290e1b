// The glass button's background symbols (play, pause, arrows, speaker...),
// drawn over a W x H client area in one colour. Arrows end in an arrowhead.
#pragma once

#include "kits/office/buttons/ButtonTypes.h"
#include "platform/gdiplus/GPGraphics.h"

void DrawGlassSymbol(TGPGraphics& graphics, MxVorGelasButton::TBackGroundSymbol symbol, int width, int height,
                     ARGB color);
