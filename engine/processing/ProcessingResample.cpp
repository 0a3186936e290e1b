// The processing component's resampling: the working bitmap resized with one of the filters,
// in place (with an undo entry) or into a caller's bitmap.
#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/Resample.h"
#include "engine/processing/Processing.h"
#include "platform/rtl/SysUtils.h"

void TMxOrvkCoreprosedur::ResampleTo(TMXORVBitmap& Target, Integer NewWidth, Integer NewHeight,
                                     TResampleFilter Filter) {
  Integer w = 0, h = 0;
  if (!PrepareBitmap({}) || !ResampleSize(bitmap_->Width(), bitmap_->Height(), NewWidth, NewHeight, w, h)) return;
  Target.Allocate(w, h, bitmap_->PixelFormat());
  ResampleBitmap(*bitmap_, Target, Filter, this, OnProgress);
  DoFinishWork();
}

void TMxOrvkCoreprosedur::Resample(Integer NewWidth, Integer NewHeight, TResampleFilter Filter) {
  Integer w = 0, h = 0;
  if (!PrepareBitmap({}) || !ResampleSize(bitmap_->Width(), bitmap_->Height(), NewWidth, NewHeight, w, h)) return;
  if (autoUndo_) SaveUndoCaptioned("Resample " + IntToStr(NewWidth) + "," + IntToStr(NewHeight), ieuImage);
  auto resized = std::make_unique<TMXORVBitmap>();
  ResampleTo(*resized, NewWidth, NewHeight, Filter);
  bitmap_->Assign(resized.get());
  resized.reset();
  RefreshTarget();
  DoFinishWork();
}
