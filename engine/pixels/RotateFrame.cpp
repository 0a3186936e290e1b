#include "engine/pixels/RotateFrame.h"

#include <cmath>

#include "engine/pixels/RotateCommon.h"
#include "platform/rtl/Arith.h"

TRotateFrame::TRotateFrame(TMXORVBitmap& Bitmap, double Fill, double Angle, TMXORVPixelFormat ResultFormat,
                           bool FillResult) {
  // The image is padded by 3 pixels on each side, so pixels mapped just outside it read the
  // background rather than nothing.
  W = Bitmap.Width() + 6;
  H = Bitmap.Height() + 6;
  Bordered = std::make_unique<TMXORVBitmap>(W, H, Bitmap.PixelFormat());
  for (Integer i = 0; i < Bitmap.PaletteLength() && i < Bordered->PaletteLength(); ++i)
    Bordered->SetPaletteEntry(i, Bitmap.Palette()[i]);
  Bordered->Fill(Fill);
  Bitmap.CopyRectTo(*Bordered, 0, 0, 3, 3, Bitmap.Width(), Bitmap.Height());
  const double theta = Angle * M_PI / 180;
  Cos = std::cos(theta);
  Sin = std::sin(theta);
  // This is the bounding box of the bordered corner-pixel centres turned by theta. For example, a
  // 100 x 50 image is bordered to W 106 and H 56; at 90 degrees that gives RW 55 and RH 105.
  RW = Integer(Round(std::fabs(Cos * (W - 1)) + std::fabs(Sin * (H - 1))));
  RH = Integer(Round(std::fabs(Sin * (W - 1)) + std::fabs(Cos * (H - 1))));
  // A mapping of 6 pixels or less across (a tiny image turned by a tiny angle) keeps one pixel.
  KeptW = RW > 7 ? RW - 6 : 1;
  KeptH = RH > 7 ? RH - 6 : 1;
  // When the mapping is 3 or fewer pixels across, the one kept pixel is the mapping's last one, so
  // it stays inside the mapping.
  KeptX = RW > 3 ? 3 : RW - 1;
  KeptY = RH > 3 ? 3 : RH - 1;
  Result = std::make_unique<TMXORVBitmap>(KeptW, KeptH, ResultFormat);
  for (Integer i = 0; i < Bitmap.PaletteLength() && i < Result->PaletteLength(); ++i)
    Result->SetPaletteEntry(i, Bitmap.Palette()[i]);
  if (FillResult) Result->Fill(Fill);
  Cx = (W - 1) / 2.0;
  Cy = (H - 1) / 2.0;
  Ox = (RW - 1) / 2.0;
  Oy = (RH - 1) / 2.0;
}

// The bordered copy is freed first. Once Result has been handed over, the frame holds no bitmaps.
void TRotateFrame::Finish(TMXORVBitmap& Bitmap) {
  Bordered.reset();
  TakeRotated(Bitmap, *Result);
  Result.reset();
}
