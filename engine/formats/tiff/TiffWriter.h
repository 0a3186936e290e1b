// The TIFF writer: the bitmap as a one-page TIFF through libtiff, in the layout of its format:
// ie1g black and white (1 bit), ie8p palette (8 bits), ie8g and ie16g grey, ie32f 32-bit float
// grey, ie24RGB and ieRGB48 RGB, ieCMYK CMYK, ieCIELab CIELab (8 bits). An alpha channel that is
// not all 255 is written as an unassociated alpha sample beside grey and RGB pixels (black and
// white and palette pictures then go as grey or RGB); CMYK, CIELab and float pictures are written
// without it.
//
// The record gives the compression (TiffCompression.h; the CCITT kinds only for ie1g, other
// pictures then use LZW; JPEG writes 8-bit grey, RGB in YCbCr unless TiffJpegColorSpace asks for
// RGB, or CMYK, at TiffJpegQuality, without alpha), the byte order (TiffByteOrderIntel), the
// orientation tag, DocumentName, ImageDescription and PageName, the page number (TiffPageNumber
// and TiffPagesTotal when not negative) and the resolution in inches (DpiX, DpiY when above 0).
//
// The TIFF starts at the stream's position, which is left just past it. An empty picture writes
// nothing and sets the aborting byte, as does a stream that takes fewer bytes than written. The
// bitmap is not changed.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void SaveTiff(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress);
