// The pixels of a device-independent bitmap into a platform bitmap: the shared decoder of BMP
// files and of the bitmaps that metafiles carry, after their headers were checked (DibFormat.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/graphics/DibFormat.h"

class TBitmap;

// Reads Count bytes into Buffer; false when fewer are there.
using TDibRead = std::function<bool(Byte* Buffer, std::int64_t Count)>;

// Decodes the pixels Info describes from DataSize bytes of data that Read hands out in order:
// all of them at once for run-length pictures, one stored row at a time otherwise. The bitmap
// takes a format that keeps the picture (the palette depths, 15 or 16 bits for their standard
// masks, 32 bits for 8-8-8 masks with the alpha mask's values in the fourth byte, else 24
// bits). False, with the bitmap as it was, when the rows need more than DataSize or Read comes
// up short; run-length data that end early keep the rows decoded.
bool DecodeDibPixels(const TDibInfo& Info, std::int64_t DataSize, const TDibRead& Read, TBitmap& Bitmap);

// A packed DIB as metafiles and clipboards hold it: the header with its masks and colour table
// in Header, the pixels in Bits. False, with the bitmap as it was, when the header is refused,
// the picture is larger than the readers take or the pixels do not fill it.
bool DecodePackedDib(const Byte* Header, std::size_t HeaderSize, const Byte* Bits, std::size_t BitsSize,
                     TBitmap& Bitmap);
