// The PNG writer: the engine bitmap as a PNG stream through libpng, chosen by the parameter
// record's samples per pixel and bits per sample:
//   1 sample, 1 bit       1 bit a pixel: a two-colour picture with its darker colour as 0,
//                         others by the black-and-white conversion; black and white is grey,
//                         other colours a two-entry palette, with tRNS when the mask hides
//                         exactly the pixels of one colour (at 0, the others at 255)
//   1 sample, 8/16 bits   grey at that depth for grey pictures (ie8g, ie16g, grey ie24RGB);
//                         an ie8p picture with its own palette and indices; other pictures an
//                         8-bit palette from the quantizer; with a mask, an 8-bit palette
//                         whose entry 0 is the background, fully transparent, for every pixel
//                         the mask does not show fully, and whose other entries the quantizer
//                         makes from the pixels it shows alone
//   otherwise             8-bit RGB, or RGB with alpha from the mask
// Other bits per sample at 1 sample become 8 (written back to the record). The record's
// interlace flag, row filter, compression level, resolution (pHYs when both DPI values are
// above 0), background (bKGD in the colour type's form) and texts (tEXt, or iTXt for text
// Latin-1 cannot hold; empty keywords are left out, long ones cut to 79 characters) are
// written too.
#pragma once

#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;
class TMXORVMask;

// Mask holds the alpha values (8-bit, or 1-bit as 0 and 255) and counts when given and not
// Full. A stream that takes fewer bytes than it is given sets the aborting byte and ends the
// write without an exception; an error of libpng (for example an empty picture) raises
// EInvalidGraphic "Error on creating PNG".
void SavePng(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVMask* Mask,
             TMXORVProgressRec& Progress);
