// Whole-bitmap inversion, mirroring and comparison.
#pragma once

#include "engine/bitmap/Bitmap.h"

// Complements every byte of every row, padding included.
void InvertBitmap(TMXORVBitmap& Bitmap);
// Mode 0 mirrors left-right (ie1g, ie8p, ie8g, ie24RGB), mode 1 top-bottom (every format);
// the alpha channel is mirrored with the pixels. Other modes change nothing.
void FlipBitmap(TMXORVBitmap& Bitmap, Integer Mode);
// True when the sizes, the presence of an alpha channel and every row byte (padding included)
// are equal; bitmaps whose rows differ in length are not the same.
bool SameBitmap(TMXORVBitmap& A, TMXORVBitmap& B);
