// The resampling that makes a loaded picture's two resolutions equal (AutoAdjustDPI).
#include <algorithm>
#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/pixels/Resample.h"
#include "platform/graphics/ReaderLimits.h"

void TMxOrvkCoreMK::AdjustDPI() {
  if (!BitmapReady()) return;
  TIOParamsVals& p = *params_;
  if (p.DpiX == p.DpiY || p.DpiX <= 0 || p.DpiY <= 0 || bitmap_->IsEmpty()) return;
  Int64 width = p.Width, height = p.Height;
  Integer dpi;
  // In 64 bits and cut to a whole pixel at least: a DPI pair such as 1 x 65535 asks for sides
  // no reader would take, and a side below 1 for none at all.
  if (p.Height < p.Width) {
    height = std::max<Int64>(Int64(double(p.Height) / p.DpiY * p.DpiX), 1);
    dpi = p.DpiX;
  } else {
    width = std::max<Int64>(Int64(double(p.Width) / p.DpiX * p.DpiY), 1);
    dpi = p.DpiY;
  }
  if (!ReaderSizeAllowed(width, height)) return;
  std::unique_ptr<TMXORVBitmap> alpha;
  if (TMXORVBitmap* own = bitmap_->AlphaChannel()) {
    alpha = std::make_unique<TMXORVBitmap>();
    alpha->Assign(own);
  }
  TMXORVBitmap resized;
  if (filteredAdjustDPI_) {
    resized.Allocate(Integer(width), Integer(height), ie24RGB);
    if (bitmap_->PixelFormat() != ie24RGB) bitmap_->SetPixelFormat(ie24RGB);
    Resample24(*bitmap_, resized, rfFastLinear, nullptr, {});
  } else {
    resized.Allocate(Integer(width), Integer(height), bitmap_->PixelFormat());
    ResampleNearest(*bitmap_, resized, nullptr, {});
  }
  bitmap_->Assign(&resized);
  if (alpha) {
    TMXORVBitmap* target = bitmap_->GetAlphaChannel();
    ResampleNearest(*alpha, *target, nullptr, {});
    target->SetAlphaFull(alpha->AlphaFull());
  }
  p.Width = Integer(width);
  p.Height = Integer(height);
  p.DpiX = dpi;
  p.DpiY = dpi;
}
