// Motion JPEG frames of AVI files through libjpeg-turbo.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/rtl/Types.h"

// Decodes one frame (a JPEG picture, grey or colour) into Dib as a packed 24-bit DIB, bottom
// row first. A frame without Huffman tables is decoded with the standard tables of the JPEG
// standard, as Motion JPEG leaves them out. False (Dib untouched) for data that do not decode
// or a picture beyond the readers' limits.
bool MjpegFrameToDib(const Byte* Data, std::size_t Size, std::vector<Byte>& Dib);
