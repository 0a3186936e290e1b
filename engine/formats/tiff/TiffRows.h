// Rows of a TIFF page into the engine bitmap: one decoded row (its samples as libtiff gives them,
// pixel after pixel) becomes a scanline of the format of the layout's kind, and the alpha
// sample, when the layout has one, an 8-bit alpha row. Grey levels that run from white are
// inverted, CMYK is stored inverted as the engine keeps it, premultiplied colours are divided by
// their alpha, 16-bit alpha keeps its high byte.
#pragma once

#include <array>
#include <cstdint>

#include "engine/formats/tiff/TiffLayout.h"

class TTiffRowConverter {
 public:
  explicit TTiffRowConverter(const TTiffLayout& Layout);
  // Out is a scanline of the kind's format; Alpha (null without an alpha sample) Width bytes.
  void Convert(const Byte* In, Byte* Out, Byte* Alpha) const;

 private:
  TTiffLayout layout_;
  std::array<Byte, 256> lightness_{};  // TIFF's L* of 0..255 as the engine's of 0..250
};

// A row of libtiff's RGBA reader (red in the low byte, alpha in the high one, premultiplied)
// into a 24-bit scanline and, when Alpha is given, its alpha row with the colours divided by it.
void ConvertTiffRgbaRow(const std::uint32_t* In, Integer Width, Byte* Out, Byte* Alpha);
