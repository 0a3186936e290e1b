// The icon writer: the engine bitmap as Count images of one ICO file, image i resized to
// Sizes[i] (averaged when reduced, interpolated when enlarged) at BitCounts[i] bits.
//
// Images of 1, 4 and 8 bits get a palette of that depth from the quantizer (1 bit: the
// bitmap's black-and-white conversion), 24 and 32 bits keep the colours, 32 bits with the
// alpha channel in the fourth byte; each such DIB image carries an AND mask that makes
// transparent what the alpha channel holds below 128. An image 256 pixels wide or high is
// stored as a PNG file with the alpha channel, as Windows keeps such icons.
//
// A Count outside 1..16, a side outside 1..256 or a bit count other than 1, 4, 8, 24 and 32
// writes nothing and sets the aborting byte; so does an empty bitmap. A short write sets it too.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void SaveIco(TStream& Stream, TMXORVBitmap& Bitmap, TMXORVProgressRec& Progress, const TSize* Sizes,
             const Integer* BitCounts, Integer Count);
