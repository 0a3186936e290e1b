// The desktop's "draw a device-independent bitmap" service. Screens here have 24 bits or more
// and no palettes to realise, so a draw is a stretch of the bits onto the canvas and realising
// changes nothing.
#pragma once

#include <cstdint>

#include "platform/graphics/GdiTypes.h"

class TCanvas;

using HDRAWDIB = std::uintptr_t;

// A new drawing handle (never 0).
HDRAWDIB DrawDibOpen();
// False for a handle that is not open.
bool DrawDibClose(HDRAWDIB handle);
// The number of palette entries that changed: always 0.
unsigned DrawDibRealize(HDRAWDIB handle, TCanvas* dc, bool background);
// Draws the source rectangle of the bits (rows as header describes) into the destination
// rectangle; a destination extent of -1 takes the source's. False for a handle that is not
// open or a header that cannot be drawn.
bool DrawDibDraw(HDRAWDIB handle, TCanvas* dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* header,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, unsigned flags);
