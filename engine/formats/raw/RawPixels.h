// Raw pixel data: rows of pixels without any header, each row packed into whole bytes, the top
// row first. The layout is the parameter record's Width, Height, BitsPerSample and
// SamplesPerPixel as the caller set them before the load:
//   1 sample    1 bit    black and white, the first pixel in the highest bit, 1 white   ie1g
//               8 bits   grey                                                           ie8g
//               16 bits  grey, little-endian                                            ie16g
//   3 samples   8 bits   red, green, blue                                               ie24RGB
//               16 bits  red, green, blue, little-endian                                ieRGB48
//   4 samples   8 bits   red, green, blue, alpha (alpha comes back as an 8-bit Mask)    ie24RGB
// Any other layout, a size beyond the readers' limits or data too short for the budget of
// PixelBudget.h set the aborting byte before anything is allocated; data that end early set it
// and keep the rows read (the rest black).
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void LoadRawPixels(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                   std::unique_ptr<TMXORVMask>& Mask);
