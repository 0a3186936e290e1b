// The window system's drawing records and constants, under the names callers
// know them by: device-independent bitmap headers, palette entries, raster
// operations, mix modes, stretch modes and text alignment.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"

struct RGBQUAD {
  Byte rgbBlue = 0;
  Byte rgbGreen = 0;
  Byte rgbRed = 0;
  Byte rgbReserved = 0;
  bool operator==(const RGBQUAD&) const = default;
};

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;  // above 0 rows bottom-up, below 0 top-down
  Word biPlanes = 1;
  Word biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

// A header and its colour table. With BI_BITFIELDS the first three entries
// hold the red, green and blue masks as little-endian 32-bit values.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

constexpr unsigned DIB_RGB_COLORS = 0;

// The three colour masks of a BI_BITFIELDS header.
DWORD BitFieldMask(const BITMAPINFO& info, int index);
void SetBitFieldMasks(BITMAPINFO& info, DWORD red, DWORD green, DWORD blue);

struct TPaletteEntry {
  Byte peRed = 0;
  Byte peGreen = 0;
  Byte peBlue = 0;
  Byte peFlags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

// A logical palette: the colours of a palette-based picture, index by index.
struct TPalette {
  std::vector<TPaletteEntry> Entries;
  bool Empty() const { return Entries.empty(); }
  bool operator==(const TPalette&) const = default;
};

// Ternary raster operations (pattern, source, destination).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Binary mix modes of pens and brushes.
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN,
  R2_MASKNOTPEN,
  R2_NOTCOPYPEN,
  R2_MASKPENNOT,
  R2_NOT,
  R2_XORPEN,
  R2_NOTMASKPEN,
  R2_MASKPEN,
  R2_NOTXORPEN,
  R2_NOP,
  R2_MERGENOTPEN,
  R2_COPYPEN,
  R2_MERGEPENNOT,
  R2_MERGEPEN,
  R2_WHITE
};

// Stretch modes.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment flags.
enum : unsigned {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
  TA_RTLREADING = 256
};

// Polygon fill modes.
enum : int { ALTERNATE = 1, WINDING = 2 };

// Hatch styles of brushes.
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };

// GetPixel's answer for a point outside the clip or the surface.
constexpr DWORD CLR_INVALID = 0xFFFFFFFF;
