// The 128-byte header of PCX (PC Paintbrush) files and the kinds of picture it describes,
// shared by the PCX reader and writer.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "platform/rtl/Types.h"

constexpr Integer PcxHeaderSize = 128;
// An 8-bit picture's 256 colours follow its pixels, after this byte: 769 bytes in all.
constexpr Byte PcxPaletteMarker = 0x0C;
constexpr Integer PcxPaletteSize = 769;

// The layouts read and written: planes of bits combine into one index, 8-bit planes are red,
// green and blue.
enum class TPcxKind : Byte {
  Mono,      // 1 bit, 1 plane: black and white
  Planar,    // 1 bit, 2 to 4 planes: up to 16 colours of the header
  Packed,    // 2 or 4 bits, 1 plane: 4 or 16 colours of the header
  Indexed8,  // 8 bits, 1 plane: the 256 colours after the pixels, grey without them
  Rgb24      // 8 bits, 3 planes
};

struct TPcxHeader {
  Byte Version = 5;
  Byte Encoding = 1;  // 1 run-length, 0 none
  Byte BitsPerPixel = 8;
  Byte Planes = 1;
  Integer Width = 0, Height = 0;
  Integer BytesPerLine = 0;  // of one plane
  Integer DpiX = 0, DpiY = 0;
  Word PaletteInfo = 1;  // 1 colour or black and white, 2 grey
  TRGB Colors[16] = {};
  TPcxKind Kind = TPcxKind::Mono;
};

// False for bytes that are not a PCX header or one of a layout above: a manufacturer byte other
// than 10, a version above 5, an encoding above 1, no pixels, or lines too short for the width.
bool ParsePcxHeader(const Byte* Bytes, TPcxHeader& Header);
// The header with its picture at (0, 0).
void PutPcxHeader(const TPcxHeader& Header, Byte* Bytes);
