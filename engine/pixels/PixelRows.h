// Whole-row conversions between the engine's pixel layouts, shared by the pixel-format
// conversion and the readers' row conversion. Counts are pixels; 0 or less does nothing.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/PixelFormat.h"

// Toward zero into 64 bits; NaN gives 0 and values beyond the range saturate. The callers keep
// the low bits that fit their target, as the formats store values outside 0..1 unclamped.
Int64 TruncAny(long double v);

// v / 255 rounded down for v in 0..65025, without a division.
inline constexpr Integer Div255(Integer v) { return (v + 1 + (v >> 8)) >> 8; }

// ieCMYK (inverted C, M, Y, K) to blue-green-red: red = C' x K' div 255 and so on.
void CMYKRowToRGB(const Byte* Source, Byte* Dest, Integer Count);
void RGBRowToCMYK(const Byte* Source, Byte* Dest, Integer Count);
void RGBRowToCIELab(const Byte* Source, Byte* Dest, Integer Count);
void CIELabRowToRGB(const Byte* Source, Byte* Dest, Integer Count);
// The engine's 8-bit gray: (R x 21 + G x 71 + B x 8) div 100 with the definitions' weights.
void RGBRowToGray(const Byte* Source, Byte* Dest, Integer Count);
void GrayRowToRGB(const Byte* Source, Byte* Dest, Integer Count);

// Row of Width pixels of Format as colours, the way GetPixelAsRGB reads single pixels: set
// ie1g bits white, palette entries (black past the palette), the high byte of 16-bit samples,
// ie32f clamped to 0..1 and times 255, CMYK and CIELab converted. Other formats give black.
void RowToRGB(TMXORVPixelFormat Format, const Byte* Row, TRGB* Out, Integer Width, const TRGB* Palette,
              Integer PaletteLength);
