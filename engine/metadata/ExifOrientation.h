// Turns a bitmap upright by an EXIF orientation value.
#pragma once

#include "platform/rtl/Types.h"

class TMXORVBitmap;

// 2 mirrors left to right, 3 turns by 180 degrees, 4 mirrors top to bottom, 5 transposes
// (rows become columns), 6 turns clockwise by 90 degrees, 7 transposes across the other
// diagonal, 8 turns counter-clockwise by 90 degrees; any other value does nothing. The alpha
// channel turns with the pixels; every pixel format is moved exactly.
void ApplyExifOrientation(TMXORVBitmap& Bitmap, Integer Orientation);
