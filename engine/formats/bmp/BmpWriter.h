// The BMP writer: the engine bitmap as a Windows bitmap file, bottom row first, uncompressed.
//
// The depth comes from the parameter record: with UseAlpha 32 bits, the alpha channel (255
// without one) in the fourth byte, under a version 5 header whose bit fields name it; else
// BitsPerSample x SamplesPerPixel of 1, up to 4 or up to 8 give a palette of that depth, any
// other 24 bits. DibWriter.h says how pictures of other formats are brought to the depth. The
// resolution goes into the header as pixels per metre.
//
// An empty bitmap writes nothing and sets the aborting byte; so does a short write, which ends it.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void SaveBmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool UseAlpha);
