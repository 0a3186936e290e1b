// The frame shared by the inverse-mapping rotations: the image gets a 3-pixel background border,
// is mapped into a result sized between the centres of the bordered corner pixels, and the
// result loses the border again.
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"

struct TRotateFrame {
  // Fill is the background as the bitmap's Fill takes it.
  TRotateFrame(TMXORVBitmap& Bitmap, double Fill, double Angle, TMXORVPixelFormat ResultFormat);
  // Bitmap takes the result without its border (at least 1 x 1), without an alpha channel.
  void Finish(TMXORVBitmap& Bitmap);

  std::unique_ptr<TMXORVBitmap> Bordered;  // W x H, the image at (3, 3)
  std::unique_ptr<TMXORVBitmap> Result;    // RW x RH, filled with the background
  Integer W = 0, H = 0, RW = 0, RH = 0;
  double Cos = 1, Sin = 0;
  double Cx = 0, Cy = 0, Ox = 0, Oy = 0;  // centres of the bordered source and of the result
};
