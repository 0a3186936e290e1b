// The PBM, PGM and PPM reader ("PXM"): netpbm's P1 to P6, plain (text) and raw (binary), with any
// maxval from 1 to 65535, into the engine bitmap: ie1g for bitmaps (P1, P4), ie8g or ie16g for
// grey maps (P2, P5), ie24RGB or ieRGB48 for pixel maps (P3, P6). Samples of a maxval up to 255
// are scaled to 8 bits, larger ones to 16 bits, rounded; a sample above the maxval counts as it.
// Only the first picture of a file holding several is read; the stream is left after it.
//
// Fills the parameter record's Width, Height, BitsPerSample (1, 8 or 16), SamplesPerPixel (1 or
// 3), DpiX and DpiY 0 (the format has none), an empty Palette, and PxmComments with the header's
// comments (each without its "#" and the blanks after it). With ParamsOnly it stops there and
// leaves the bitmap alone.
//
// A header that does not hold together, a picture beyond the readers' limits or data too short
// for the budget of PixelBudget.h set the aborting byte before anything is allocated; data that
// end early or a plain sample that is not a number set it and keep the rows read (the rest
// black; the row it stopped in as far as it went).
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void LoadPxm(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly);
