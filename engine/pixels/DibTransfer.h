// Packed device-independent bitmaps (a BITMAPINFOHEADER, a colour table and the rows) to and
// from engine bitmaps and DIB bitmaps. Every size, count and offset of a DIB is checked
// against the bytes given before anything is allocated or written.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/DibBitmap.h"

// The rectangle X1..X2 - 1, Y1..Y2 - 1 (X2 or Y2 of 0: the width or height) as a packed DIB
// of 1, 8 or 24 bits, the bottom row first, in a block 4 bytes longer than the DIB; other
// formats go through an ie24RGB copy. The rectangle is clipped to the bitmap; an empty one
// gives an empty block.
std::vector<Byte> _CopyBitmaptoDIBEx(TMXORVBitmap& Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2,
                                     Integer DpiX, Integer DpiY);

// Draws a DIB of DibSize bytes into Target (1-bit for a 1-bit DIB, else 24-bit) at full size.
// Pixels, when given (PixelsSize bytes), replace the pixels that follow the colour table.
// Returns the DIB's bit count; 0 when the header cannot be read.
Integer DIBToDibBitmap(const void* Dib, std::size_t DibSize, TMXORVDibbitmap& Target, const void* Pixels,
                       std::size_t PixelsSize);

// Fills Bitmap (ie1g for a 1-bit DIB, else ie24RGB) from an uncompressed, bit-field or YUV
// DIB; YUV layouts need Pixels. Returns the bit count; a DIB whose pixels do not fit the bytes
// given leaves Bitmap as it was.
Integer CopyDIBToBitmap(const void* Dib, std::size_t DibSize, TMXORVBitmap& Bitmap, const void* Pixels,
                        std::size_t PixelsSize);
