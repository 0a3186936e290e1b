// The pixels of a device-independent bitmap (as BMP files and icons store them) into the
// engine bitmap, in the format that keeps the picture: ie1g for a black-and-white 1-bit
// picture, ie8p for the other palettes, ie24RGB for 16 to 32 bits, whose alpha can go to a
// mask. Rows are converted whole, through tables for the bit fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/metadata/IOParams.h"
#include "platform/graphics/DibFormat.h"
#include "platform/rtl/Streams.h"

TMXORVPixelFormat DibPixelFormat(const TDibInfo& Info);

// The alpha of 16- and 32-bit pixels: the alpha mask of their bit fields, else for 32-bit
// BI_RGB pixels their fourth byte; 0 for pictures without.
std::uint32_t DibAlphaMask(const TDibInfo& Info);

// Allocates Bitmap at the DIB's size in DibPixelFormat, with the colour table as its palette.
void AllocateForDib(const TDibInfo& Info, TMXORVBitmap& Bitmap);

// Reads the uncompressed rows of an allocated Bitmap from Stream, the first stored row first.
// Alpha, when given, gets an 8-bit mask of the DIB's size holding DibAlphaMask's values.
// Returns the rows read whole: when the stream ends earlier, the rows not read are black
// (and transparent). Progress is told of every row, and a set aborting byte stops the read.
Integer ReadDibRows(TStream& Stream, const TDibInfo& Info, TMXORVBitmap& Bitmap, TMXORVMask* Alpha,
                    TMXORVProgressRec& Progress);

// Decodes the BI_RLE8 or BI_RLE4 data of an allocated Bitmap; pixels the data skip take index 0.
// False when the data end before the picture does.
bool DecodeDibRleRows(const Byte* Data, std::size_t Size, const TDibInfo& Info, TMXORVBitmap& Bitmap);
