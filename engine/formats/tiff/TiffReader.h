// The TIFF reader: one page (directory) of a TIFF file through libtiff into the engine bitmap.
// Black and white, grey (8 and 16 bits, 32-bit float), palette (1 to 8 bits), RGB (8 and 16
// bits), CMYK (8 and 16 bits) and CIELab (8 bits) pages in contiguous samples, stripped or tiled,
// load in the engine format that keeps them (TiffLayout.h); JPEG pages in YCbCr load as RGB;
// every other page libtiff can read goes through its RGBA reader into ie24RGB. An alpha sample
// comes back as an 8-bit Mask. Rows are kept as stored, whatever the orientation tag says.
//
// Fills the record's Width, Height, BitsPerSample, SamplesPerPixel, DpiX and DpiY (0 when the
// page gives no resolution in inches or centimetres), Palette, the page count (SetImageCount),
// TiffCompression (TiffCompression.h), TiffPhotometInterpret, TiffPlanarConfig,
// TiffFillOrder, TiffRowsPerStrip, TiffStripCount, TiffByteOrderIntel, TiffOrientation,
// TiffDocumentName, TiffImageDescription, TiffPageName, TiffPageNumber and TiffPagesTotal (-1
// without them), TiffXPos and TiffYPos (in pixels).
//
// A page index outside the pages, a page beyond the readers' limits or one larger than its data
// could code sets the aborting byte before anything is allocated; a strip or tile that does not
// decode sets it and keeps the rows decoded before it and what libtiff made of it, the rest
// black.
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

struct TTiffReadOptions {
  bool ParamsOnly = false;  // the record only: no pixels, the bitmap untouched
  Int64 Length = -1;        // bytes of the TIFF from the stream's position; -1: up to its end
};

// Reads page TiffPageIndex; answers the file's page count (0 when it is no TIFF).
Integer LoadTiff(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                 std::unique_ptr<TMXORVMask>& Mask, const TTiffReadOptions& Options = {});
