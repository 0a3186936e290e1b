// The TGA reader: Truevision TGA files of image types 1, 2, 3 and their run-length forms 9, 10
// and 11 (TgaFormat.h lists the depths), into the engine bitmap: ie8p for colour-mapped
// pictures, ie8g for grey, ie24RGB for true colour. The alpha of 32-bit pixels (and of 16-bit
// grey) comes back as an 8-bit Mask; 15 and 16-bit pixels give no alpha. The origin bits of the
// descriptor are honoured: rows from the bottom or the top, pixels from the left or the right.
//
// Fills the parameter record's Width, Height, BitsPerSample and SamplesPerPixel (8 and 1 for
// mapped and grey pictures, 8 and 3 for 24 bits, 4 with alpha, 5 and 3 for 15 and 16 bits), DpiX
// and DpiY 0 (the format has none), Palette (a mapped picture's 256 entries, black outside the
// map), TgaXPos and TgaYPos (the origin field), TgaCompressed, TgaGrayLevel and TgaDescriptor
// (the image identifier), and from a version 2 extension area TgaAuthor, TgaImageName (the job
// name), TgaDate, TgaBackground (the key colour), TgaAspectRatio and TgaGamma. With ParamsOnly
// it stops there and leaves the bitmap alone.
//
// A header of another kind, a map or identifier past the data, a picture beyond the readers'
// limits or data too short for the budget of PixelBudget.h set the aborting byte before
// anything is allocated; data that end early set it and keep the rows read (the rest black).
#pragma once

#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

void LoadTga(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly, std::unique_ptr<TMXORVMask>& Mask);
