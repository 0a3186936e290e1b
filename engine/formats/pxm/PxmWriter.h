// The PBM, PGM and PPM writer: raw (binary) netpbm files, the kind by the picture and the
// record. ie1g pictures are P4 bitmaps; ie8g and ie16g pictures P5 grey maps of 8 and 16 bits;
// ie24RGB and ieRGB48 pictures P6 pixel maps of 8 and 16 bits, or when the record's
// SamplesPerPixel is 1 P5 grey maps of their grey levels (P4 when BitsPerSample is 1 too: a
// picture of one or two colours by their brightness, others by the black-and-white
// conversion). A picture with a colour table that is not all grey (the record's Palette, or an
// ie8p picture's own) has one sample an index, not a level: it stays a P6 pixel map. Any other
// picture goes through an ie24RGB copy. The record's PxmComments become the header's comments,
// one a line.
//
// An empty picture writes nothing and sets the aborting byte; so does a short write, which ends
// the save.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void SavePxm(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
