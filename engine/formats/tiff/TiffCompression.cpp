/*
 * Translates libtiff compression codes into the record's TTiffCompression values and back. Both
 * deflate codes read as tcDeflate, and any code without a value of its own reads as tcOther.
 */
#include "engine/formats/tiff/TiffCompression.h"

#include <tiffio.h>

Byte TiffCompressionOfCode(std::uint16_t Code) {
  switch (Code) {
    case COMPRESSION_NONE: return tcNone;
    case COMPRESSION_CCITTRLE: return tcCCITT1D;
    case COMPRESSION_CCITTFAX3: return tcG3;
    case COMPRESSION_CCITTFAX4: return tcG4;
    case COMPRESSION_LZW: return tcLZW;
    case COMPRESSION_OJPEG: return tcOldJPEG;
    case COMPRESSION_JPEG: return tcJPEG;
    case COMPRESSION_PACKBITS: return tcPackBits;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return tcDeflate;
    default: return tcOther;
  }
}

// Saves write deflate with the Adobe code and old JPEG as new JPEG; tcNone, tcOther and any
// unknown value save uncompressed.
std::uint16_t TiffCodeOfCompression(Byte Compression) {
  switch (Compression) {
    case tcCCITT1D: return COMPRESSION_CCITTRLE;
    case tcG3: return COMPRESSION_CCITTFAX3;
    case tcG4: return COMPRESSION_CCITTFAX4;
    case tcLZW: return COMPRESSION_LZW;
    case tcOldJPEG:
    case tcJPEG: return COMPRESSION_JPEG;
    case tcPackBits: return COMPRESSION_PACKBITS;
    case tcDeflate: return COMPRESSION_ADOBE_DEFLATE;
    default: return COMPRESSION_NONE;
  }
}
