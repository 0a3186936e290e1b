// The picture a format writer works from: the bitmap itself when the writer takes its pixel
// format, else a copy converted to the one it writes, so that a save never changes its source.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "engine/bitmap/Bitmap.h"

// Bitmap when its format is among Taken; else a copy in Format, which Copy then owns.
inline TMXORVBitmap& PictureToWrite(TMXORVBitmap& Bitmap, std::initializer_list<TMXORVPixelFormat> Taken,
                                    TMXORVPixelFormat Format, std::unique_ptr<TMXORVBitmap>& Copy) {
  if (std::find(Taken.begin(), Taken.end(), Bitmap.PixelFormat()) != Taken.end()) return Bitmap;
  Copy = std::make_unique<TMXORVBitmap>();
  Copy->Assign(&Bitmap);
  Copy->SetPixelFormat(Format);
  return *Copy;
}

// The ie1g picture of a writer that stores one bit a pixel, and the colours its bits 0 and 1
// stand for: an ie1g bitmap itself (black and white); a picture of two colours as those two, the
// darker as 0, and of one colour as that colour beside black or white (TwoColorTo1Bit), so that
// such a picture keeps its colours, and its bits show it by brightness where a format has no
// palette; any other picture by its black-and-white conversion. Copy owns what is not the
// bitmap itself.
TMXORVBitmap& OneBitPictureToWrite(TMXORVBitmap& Bitmap, std::unique_ptr<TMXORVBitmap>& Copy, TRGB (&Colors)[2]);
