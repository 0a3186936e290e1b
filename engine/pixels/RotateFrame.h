// The frame shared by the inverse-mapping rotations: the image gets a 3-pixel background border,
// is mapped into a result sized between the centres of the bordered corner pixels, of which
// the part without the border is kept (only that part is made).
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"

struct TRotateFrame {
  // Fill is the background as the bitmap's Fill takes it; Result is filled with it when
  // FillResult (a mapping that writes only some of its pixels).
  TRotateFrame(TMXORVBitmap& Bitmap, double Fill, double Angle, TMXORVPixelFormat ResultFormat, bool FillResult);
  // Bitmap takes the result, without an alpha channel.
  void Finish(TMXORVBitmap& Bitmap);

  std::unique_ptr<TMXORVBitmap> Bordered;  // W x H, the image at (3, 3)
  // The mapping is RW x RH; the part kept, without the border again (at least 1 x 1), is
  // Result, KeptW x KeptH, whose pixel (0, 0) is the mapping's (KeptX, KeptY).
  std::unique_ptr<TMXORVBitmap> Result;
  Integer W = 0, H = 0, RW = 0, RH = 0;
  Integer KeptX = 0, KeptY = 0, KeptW = 0, KeptH = 0;
  double Cos = 1, Sin = 0;
  double Cx = 0, Cy = 0, Ox = 0, Oy = 0;  // centres of the bordered source and of the mapping
};
