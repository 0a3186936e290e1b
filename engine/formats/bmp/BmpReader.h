// The BMP reader: Windows and OS/2 bitmap files of 1, 4, 8, 16, 24 and 32 bits, BI_RGB,
// BI_RLE8, BI_RLE4 and BI_BITFIELDS, stored bottom-up or top-down, into the engine bitmap
// (DibReader.h says in which format).
//
// Fills the parameter record's Width, Height, BitsPerSample and SamplesPerPixel (1, 4 or 8
// bits and 1 sample for palettes, else 8 bits and 3 samples, 4 with alpha), DpiX and DpiY (0
// when the file gives none), Palette, BmpCompressed (1 for RLE) and BmpTopDown.
//
// A header that does not hold together or a picture beyond the readers' limits sets the
// aborting byte before anything is allocated, as do uncompressed data too short for the
// budget of PixelBudget.h; data that end early set it too and keep the rows read (the rest
// black).
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

// With IgnoreAlpha off, the alpha of 32-bit pixels (their alpha bit field, else their fourth
// byte) comes back as an 8-bit Mask; 16-bit pixels with an alpha bit field likewise.
void LoadBmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool IgnoreAlpha, std::unique_ptr<TMXORVMask>& Mask);

// Dots per inch of a DIB's pixels per metre, rounded; 0 for none.
Integer DpiOfPelsPerMeter(Int64 PelsPerMeter);
Int64 PelsPerMeterOfDpi(Integer Dpi);
