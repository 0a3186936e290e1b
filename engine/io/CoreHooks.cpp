// The IO component's hooks for acquired pictures and for the save-parameters dialog. Nothing in
// this system acquires pictures or shows that dialog: callers and handlers stand in for them.
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"

void TMxOrvkCoreMK::DoAcquireBitmap(TMXORVBitmap* ABitmap, bool& Handled) {
  if (OnAcquireBitmap) OnAcquireBitmap(this, ABitmap, Handled);
}

void TMxOrvkCoreMK::ReceiveAcquiredBitmap(TMXORVBitmap* Bitmap, TIOParamsVals*& Params) {
  // The picture replaces the target on this thread: a worker may be writing it.
  WaitForIOThreads(false);
  if (!BitmapReady()) return;
  bool handled = false;
  DoAcquireBitmap(Bitmap, handled);
  if (handled) return;
  Params = params_.get();
  bitmap_->Assign(Bitmap);
  // AdjustDPI resizes by the record's size, which must be the new picture's, not the last load's.
  params_->Width = bitmap_->Width();
  params_->Height = bitmap_->Height();
  if (autoAdjustDPI_) AdjustDPI();
  Update();
}

bool TMxOrvkCoreMK::DoPreviews(TMXORVDialogPages) {
  bool handled = false;
  if (OnDoMxOrvkpralihat) OnDoMxOrvkpralihat(this, handled);
  return handled;
}
