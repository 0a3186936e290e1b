/*
 * Picks the one-bit picture a writer saves, presetting black and white and replacing them only
 * when a two-colour conversion succeeds.
 */
#include "engine/formats/WriterPicture.h"

#include "engine/pixels/ColorReduction.h"

TMXORVBitmap& OneBitPictureToWrite(TMXORVBitmap& Bitmap, std::unique_ptr<TMXORVBitmap>& Copy, TRGB (&Colors)[2]) {
  Colors[0] = MakeRGB(0, 0, 0);
  Colors[1] = MakeRGB(255, 255, 255);
  if (Bitmap.PixelFormat() == ie1g) return Bitmap;
  TRGB c0, c1;
  if ((Copy = TwoColorTo1Bit(Bitmap, c0, c1))) {
    Colors[0] = c0;
    Colors[1] = c1;
    return *Copy;
  }
  return PictureToWrite(Bitmap, {ie1g}, ie1g, Copy);
}
