// Pixel formats and colour tables of platform bitmaps, as the engine uses them.
#pragma once

#include "engine/bitmap/BaseBitmap.h"
#include "platform/graphics/Bitmap.h"

// Bits per pixel of a platform bitmap format; 0 for pfDevice and pfCustom.
Integer VclPixelFormatBits(TPixelFormat PixelFormat);
// RowLengthBytes of Width pixels of that format at 32-bit alignment.
Integer TBitmapRowLength(Integer Width, TPixelFormat PixelFormat);

// The 256-entry gray ramp (i, i, i) as the colour table.
void SetGrayPaletteTBitmap(TBitmap& Bitmap);
// True when every colour-table entry i is (i, i, i); true without a table.
bool HasGrayPaletteTBitmap(const TBitmap& Bitmap);
// The colour table of an 8-bit platform bitmap into the palette of an ie8p engine bitmap.
void CopyTBitmapPalette(const TBitmap& Bitmap, TMXORVBaseBitmap& EngineBitmap);
