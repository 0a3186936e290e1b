// The JPEG writer: compresses the engine bitmap through libjpeg-turbo as a baseline or
// progressive JPEG with the colour space, quality, resolution and saved markers of the
// parameter record.
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

// An empty bitmap or a stream that refuses bytes set the aborting byte; an error of the library
// sets it too and raises EIEJpegException with the library's message text.
void SaveJpeg(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
