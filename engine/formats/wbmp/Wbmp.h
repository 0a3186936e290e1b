// Wireless bitmaps (WBMP) of type 0: a type field and a fixed header byte, both 0, the width and
// the height as multi-byte integers (seven bits a byte, the highest bit set on every byte but
// the last), then rows of packed bits, the first pixel in the highest bit, 1 white, each row
// ending on a byte.
//
// LoadWbmp reads into an ie1g bitmap and fills the record's Width, Height, BitsPerSample and
// SamplesPerPixel (1 and 1), DpiX and DpiY 0 (the format has none) and an empty Palette; with
// ParamsOnly it stops there and leaves the bitmap alone. Another type, extension headers, an
// integer of more than 32 bits, a picture beyond the readers' limits or data too short for the
// budget of PixelBudget.h set the aborting byte before anything is allocated; data that end
// early set it and keep the rows read (the rest black).
//
// SaveWbmp writes an ie1g picture as it is and any other through OneBitPictureToWrite (one or
// two colours by their brightness, others by the black-and-white conversion); an empty picture
// writes nothing and sets the aborting byte, as does a short write, which ends the save.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void LoadWbmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
              bool ParamsOnly);
void SaveWbmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
