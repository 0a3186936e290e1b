// The parameter record's TiffCompression: the compression a page was read with, and the one a
// save uses. The CCITT kinds are written only for black-and-white pictures.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

enum TTiffCompression : Byte {
  tcNone = 0,
  tcCCITT1D = 1,  // modified Huffman run lengths
  tcG3 = 2,       // CCITT group 3 fax
  tcG4 = 3,       // CCITT group 4 fax
  tcLZW = 4,
  tcOldJPEG = 5,  // read only; saves write tcJPEG
  tcJPEG = 6,
  tcPackBits = 7,
  tcDeflate = 8,
  tcOther = 9     // any other compression libtiff reads; saves write no compression
};

// From libtiff's COMPRESSION_ code, and back (for a save).
Byte TiffCompressionOfCode(std::uint16_t Code);
std::uint16_t TiffCodeOfCompression(Byte Compression);
