/*
 * Hands a rotation's result to Bitmap. The storage moves only when both bitmaps are in memory and
 * Bitmap has no alpha channel and no external bitmap; otherwise the image is copied.
 */
#include "engine/pixels/RotateCommon.h"

void TakeRotated(TMXORVBitmap& Bitmap, TMXORVBitmap& Result) {
  if (Bitmap.Location() == ieMemory && Result.Location() == ieMemory && !Bitmap.IsAlphaChannel() &&
      !Bitmap.ExternalTBitmap()) {
    Result.MoveStorageTo(Bitmap);
    return;
  }
  Bitmap.RemoveAlphaChannel(false, 0);
  Bitmap.AssignImage(Result);
}

std::unique_ptr<TMXORVBitmap> PlainCopy(TMXORVBitmap& Bitmap) {
  auto copy = std::make_unique<TMXORVBitmap>();
  copy->AssignImage(Bitmap);
  return copy;
}
