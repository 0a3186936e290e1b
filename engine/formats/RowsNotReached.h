// What every reader leaves where it stopped early (data cut or damaged, or a stop asked for
// through the progress record): the rows it decoded stay, and the rows it never reached are 0,
// their alpha 0 too, never what the bitmap's storage held before.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "platform/rtl/Types.h"

// Rows First to Last - 1 (row 0 at the top) of Bitmap and of its alpha channel, when it has
// one, become 0. An empty range does nothing, so a reader calls it also after a whole picture.
void ClearRowsNotReached(TMXORVBitmap& Bitmap, Integer First, Integer Last);
