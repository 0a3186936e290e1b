/*
 * Converts rows of pixels between byte layouts: each routine walks Count pixels, moving its source
 * and target pointers by the pixel sizes of the two layouts. RowToRGB dispatches on the pixel
 * format to one of these routines or to an inline loop, and in every case writes one TRGB per
 * pixel. The colour-space routines copy three or four bytes into the single-pixel types, convert
 * them and copy the result out.
 */
#include "engine/MxOrvkutilz/PixelRows.h"

#include <cstring>

#include "engine/MxOrvkutilz/ColorSpaces.h"
#include "engine/MxOrvkutilz/PixelFormat.h"

void CMYKRowToRGB(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 4, d += 3) {
    const Integer k = s[3];
    // Each output byte is one of the first three source bytes, taken in reverse order, times the
    // fourth byte and passed through Div255.
    d[0] = Byte(Div255(s[2] * k));
    d[1] = Byte(Div255(s[1] * k));
    d[2] = Byte(Div255(s[0] * k));
  }
}

void RGBRowToCMYK(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 3, d += 4) {
    TRGB c;
    std::memcpy(&c, s, 3);
    const TCMYK k = RGBToCMYK(c);
    std::memcpy(d, &k, 4);
  }
}

void RGBRowToCIELab(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 3, d += 3) {
    TRGB c;
    std::memcpy(&c, s, 3);
    const TCIELab lab = RGBToCIELab(c);
    std::memcpy(d, &lab, 3);
  }
}

void CIELabRowToRGB(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 3, d += 3) {
    TCIELab lab;
    std::memcpy(&lab, s, 3);
    const TRGB c = CIELabToRGB(lab);
    std::memcpy(d, &c, 3);
  }
}

void RGBRowToGray(const Byte* s, Byte* d, Integer Count) {
  const unsigned wr = unsigned(GrayWeightRed), wg = unsigned(GrayWeightGreen), wb = unsigned(GrayWeightBlue);
  // The third byte takes the red weight and the first byte takes the blue. With the start-up
  // weights 21, 71 and 8, bytes 50, 100, 200 give (200*21 + 100*71 + 50*8) / 100 = 117.
  for (Integer i = 0; i < Count; ++i, s += 3) d[i] = Byte((s[2] * wr + s[1] * wg + s[0] * wb) / 100u);
}

void GrayRowToRGB(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
}

void RowToRGB(TMXORVPixelFormat Format, const Byte* s, TRGB* out, Integer Width, const TRGB* Palette,
              Integer PaletteLength) {
  switch (Format) {
    case ie1g:
      for (Integer x = 0; x < Width; ++x) out[x] = GetBit(s, Cardinal(x)) ? MakeRGB(255, 255, 255) : TRGB{};
      break;
    case ie8p:
      // An index at or past PaletteLength gives a zero pixel instead of reading past the palette.
      for (Integer x = 0; x < Width; ++x) out[x] = s[x] < PaletteLength ? Palette[s[x]] : TRGB{};
      break;
    case ie8g:
      for (Integer x = 0; x < Width; ++x) out[x] = MakeRGB(s[x], s[x], s[x]);
      break;
    case ie16g:
      // Byte 2x+1 is the high byte of each little-endian 16-bit sample.
      for (Integer x = 0; x < Width; ++x) out[x] = MakeRGB(s[2 * x + 1], s[2 * x + 1], s[2 * x + 1]);
      break;
    case ie24RGB: std::memcpy(out, s, std::size_t(Width) * 3); break;
    case ie32f:
      for (Integer x = 0; x < Width; ++x) {
        float f;
        std::memcpy(&f, s + 4 * x, 4);
        // NaN and values up to 0 give 0, and values from 1 give 255. Values in between are
        // truncated, so 0.5 gives 127.
        const Byte v = !(f > 0.0f) ? 0 : f >= 1.0f ? 255 : Byte(f * 255);
        out[x] = MakeRGB(v, v, v);
      }
      break;
    case ieCMYK: CMYKRowToRGB(s, reinterpret_cast<Byte*>(out), Width); break;
    case ieRGB48:
      for (Integer x = 0; x < Width; ++x, s += 6) out[x] = MakeRGB(s[1], s[3], s[5]);
      break;
    case ieCIELab: CIELabRowToRGB(s, reinterpret_cast<Byte*>(out), Width); break;
    default:
      for (Integer x = 0; x < Width; ++x) out[x] = TRGB{};
      break;
  }
}
