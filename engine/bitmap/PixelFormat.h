// Pixel formats and storage locations of the engine bitmap.
#pragma once

#include "platform/rtl/Types.h"

enum TMXORVPixelFormat : Byte {
  ieNoFormat = 0,
  ie1g = 1,      // black and white, a set bit is white
  ie8p = 2,      // palette index
  ie8g = 3,      // gray; alpha channels use it
  ie16g = 4,     // 16-bit gray
  ie24RGB = 5,   // TRGB: blue, green, red
  ie32f = 6,     // float gray, 0.0 black to 1.0 white
  ieCMYK = 7,    // TCMYK
  ieRGB48 = 8,   // TRGB48: 16-bit red, green, blue
  ieCIELab = 9   // TCIELab
};

// A set of pixel formats; operations take the empty set as "any format".
using TMXORVPixelFormats = TSet<TMXORVPixelFormat, 16>;

enum TMXORVLocation : Byte {
  ieMemory = 0,  // one block, the last row first
  ieFile = 1,    // a temporary file, rows paged in while in use
  ieTBitmap = 2  // a platform bitmap
};

// Bits and channels per pixel; 0 for values outside the enumeration.
constexpr Integer PixelFormatBitCount(TMXORVPixelFormat f) {
  constexpr Integer bits[10] = {0, 1, 8, 8, 16, 24, 32, 32, 48, 24};
  return f <= ieCIELab ? bits[f] : 0;
}
constexpr Integer PixelFormatChannels(TMXORVPixelFormat f) {
  constexpr Integer channels[10] = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3};
  return f <= ieCIELab ? channels[f] : 0;
}
// Bytes of one pixel for the byte formats; 0 for ie1g and no format.
constexpr Integer PixelFormatBytes(TMXORVPixelFormat f) { return PixelFormatBitCount(f) / 8; }

// "ie24RGB" and so on; "" outside the enumeration.
const char* PixelFormatName(TMXORVPixelFormat f);
