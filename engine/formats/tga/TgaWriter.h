// The TGA writer: a version 2 TGA file, rows from the top (readers that ignore the origin bit,
// as some do, then read it right too). ie24RGB pictures are written as 24 bits, or as 32 bits
// with the Mask's values as alpha when a Mask (8 bits, the picture's size) is given, or as 8-bit
// grey when the record's TgaGrayLevel is set; ie1g pictures as 8-bit grey, or as 32 bits when
// such a Mask hides any pixel; any other picture goes through an ie24RGB copy. TgaCompressed
// codes the pixels in run-length packets (image types 10 and 11), which end with each row.
//
// From the record: TgaDescriptor (the image identifier, up to 255 characters), TgaXPos and
// TgaYPos (the origin field), and in the extension area TgaAuthor and TgaImageName (up to 40
// characters each), TgaDate, TgaBackground (the key colour), TgaAspectRatio and TgaGamma.
//
// An empty picture, or one beyond the format's 65535 x 65535, writes nothing and sets the
// aborting byte; so does a short write, which ends the save.
#pragma once

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void SaveTga(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             TMXORVMask* Mask);
