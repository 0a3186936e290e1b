// The PNG reader: decodes a PNG stream through libpng into the engine bitmap and its alpha
// channel, and fills the parameter record with the image's size, depth, resolution, palette,
// interlace flag, background colour and text chunks.
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

// True when the stream's first four bytes are those of the PNG signature; the position is put back.
bool ProbePng(TStream& Stream);

// With ParamsOnly the bitmap is not touched. A damaged or truncated file, or a picture larger
// than the readers take, sets the aborting byte and keeps the rows decoded so far; a file of
// which no row decodes leaves the bitmap as it was. libpng's errors never leave the reader.
// Other exceptions (from allocating the bitmap) pass on.
void LoadPng(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly);
