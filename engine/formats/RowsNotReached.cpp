/*
 * Zeroes a range of rows of a bitmap and of its alpha channel, clamping the range to the picture
 * first.
 */
#include "engine/formats/RowsNotReached.h"

#include <algorithm>
#include <cstring>

#include "engine/bitmap/BaseBitmap.h"

namespace {

void ClearRows(TMXORVBitmap& Bitmap, Integer First, Integer Last) {
  TAccessModeScope writing(Bitmap, AccessWrite);
  const std::size_t length = std::size_t(Bitmap.RowLen());
  for (Integer y = First; y < Last; ++y) std::memset(Bitmap.Scanline(y), 0, length);
}

}  // namespace

void ClearRowsNotReached(TMXORVBitmap& Bitmap, Integer First, Integer Last) {
  First = std::max<Integer>(First, 0);
  Last = std::min(Last, Bitmap.Height());
  if (First >= Last) return;
  ClearRows(Bitmap, First, Last);
  if (!Bitmap.HasAlphaChannel()) return;
  TMXORVBitmap& alpha = *Bitmap.GetAlphaChannel();
  ClearRows(alpha, First, Last);
  // The cleared alpha rows hold 0, so the channel's full flag is dropped.
  alpha.SetAlphaFull(false);
}
