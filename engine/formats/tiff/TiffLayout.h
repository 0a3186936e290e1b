// What the TIFF reader makes of the current directory: the picture's size, samples and
// organisation, and the kind of rows it turns into an engine bitmap itself. Everything it has no
// kind for goes through libtiff's RGBA reader.
#pragma once

#include <tiffio.h>

#include <cstdint>

#include "engine/bitmap/PixelFormat.h"
#include "platform/rtl/Types.h"

enum class TTiffKind {
  Bilevel,  // 1 bit, black or white is zero -> ie1g
  Gray8,    // -> ie8g
  Gray16,   // -> ie16g
  Float,    // 32-bit IEEE grey -> ie32f
  Palette,  // 1, 2, 4 or 8 bits of index -> ie8p
  RGB8,     // -> ie24RGB
  RGB16,    // -> ieRGB48
  CMYK8,    // -> ieCMYK
  CMYK16,   // -> ieCMYK (the high bytes)
  Lab8,     // -> ieCIELab
  RGBA      // anything else, through libtiff's RGBA reader -> ie24RGB
};

struct TTiffLayout {
  Integer Width = 0;
  Integer Height = 0;
  std::uint16_t BitsPerSample = 1;
  std::uint16_t SamplesPerPixel = 1;
  std::uint16_t Photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t Planar = PLANARCONFIG_CONTIG;
  std::uint16_t Compression = COMPRESSION_NONE;
  std::uint16_t SampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t Orientation = ORIENTATION_TOPLEFT;
  bool Tiled = false;
  bool MinIsWhite = false;  // grey levels run from white
  Integer ColorSamples = 1;  // samples of a pixel before its extra ones
  Integer Alpha = -1;        // the sample that holds alpha; -1 for none
  bool Associated = false;   // the colours are premultiplied by the alpha
  TTiffKind Kind = TTiffKind::RGBA;
};

// Reads the current directory's tags. JPEG-compressed YCbCr pages are set to decode as RGB.
void ReadTiffLayout(TIFF* Tiff, TTiffLayout& Layout);
TMXORVPixelFormat PixelFormatOfTiffKind(TTiffKind Kind);
