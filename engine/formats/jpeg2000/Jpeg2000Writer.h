// The JPEG 2000 writer: the picture coded losslessly (the reversible 5/3 wavelet, one quality
// layer, the reversible colour transform for RGB) through libopenjp2, in tiles of 1024 x 1024
// so that only one tile is held at a time. The parameter record has no JPEG 2000 options.
//
// Format 0 writes the JP2 file format, 1 a bare codestream. An ie24RGB picture is written as
// three 8-bit components, an ie1g one as one 1-bit component; an alpha channel that is not all
// 255 adds an 8-bit alpha component (the grey of an ie1g picture then takes 8 bits too). Other
// pixel formats, an empty picture or an error of the library (a stream that refuses bytes
// among them) write nothing usable and set the aborting byte.
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;

void SaveJpeg2000(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                  Integer Format);
