// The GIF writer: the bitmap as a one-frame GIF through giflib, the frame at the top left of a
// logical screen of its size.
//
// The colour table is the picture's own for ie1g and for an ie8p picture (its used entries),
// otherwise our quantizer's (the exact colours when the shown pixels have no more than the table
// holds). Pixels whose alpha is below 128 are hidden: their colours take no entry of the table,
// and they become one transparent index, an unused entry of the table (given the record's
// GifTransparentColor) or, when the picture uses all 256, the last entry of a table quantized
// to 255 colours. Interlace comes from GifInterlaced. The file is GIF89a, with
// the record's comments and a graphic control extension (transparency, GifDelayTime and
// GifDisposal), unless GifVersion is "GIF87a" and the picture needs none of them.
//
// An empty picture or one with a side beyond 65535 writes nothing and sets the aborting byte; so
// does a stream that takes fewer bytes than written. The bitmap is not changed.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void SaveGif(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
