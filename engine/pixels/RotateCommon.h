// Pieces shared by the rotation routines.
#pragma once

#include "engine/bitmap/Bitmap.h"

// Bitmap takes Result's pixels, size, format and palette and loses its alpha channel (the
// processing component turns that separately). Plain memory storage is handed over, not copied.
void TakeRotated(TMXORVBitmap& Bitmap, TMXORVBitmap& Result);
// A new bitmap with Bitmap's pixels, size, format and palette in memory-or-file storage, no alpha.
std::unique_ptr<TMXORVBitmap> PlainCopy(TMXORVBitmap& Bitmap);
