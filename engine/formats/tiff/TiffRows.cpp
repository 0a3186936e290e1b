/*
 * Turns one decoded TIFF row into an engine scanline according to the layout's kind, and writes
 * the 8-bit alpha row when a mask row is given. TTiffRowConverter holds the layout and a lightness
 * table built once, and the strip and tile readers call Convert for each row of a band.
 * ConvertTiffRgbaRow does the same for libtiff's packed RGBA pixels. Premultiplied colours are
 * divided back by their alpha.
 */
#include "engine/formats/tiff/TiffRows.h"

#include <algorithm>
#include <cstring>

#include "engine/base/BitUtils.h"

namespace {

// A premultiplied level divided by its alpha, rounded and kept in range.
template <std::uint32_t Max>
std::uint32_t Unpremultiply(std::uint32_t Level, std::uint32_t Alpha) {
  // With Max 255, level 64 at alpha 128 gives (16320 + 64) / 128 = 128; a zero alpha gives 0.
  return Alpha == 0 ? 0 : std::min(Max, (Level * Max + Alpha / 2) / Alpha);
}

// A 16-bit sample in the machine's byte order, read without an aligned load.
std::uint16_t Word16(const Byte* P) {
  std::uint16_t v;
  std::memcpy(&v, P, 2);
  return v;
}

void UnpackIndices(const Byte* In, Byte* Out, Integer Width, Integer Bits) {
  if (Bits == 8) {
    std::memcpy(Out, In, std::size_t(Width));
    return;
  }
  // Pixels are packed from the high bit: with 2 bits, pixel 5 sits in byte 1 at shift 4.
  const Integer perByte = 8 / Bits, mask = (1 << Bits) - 1;
  for (Integer x = 0; x < Width; ++x) {
    const Integer shift = 8 - Bits * (x % perByte + 1);
    Out[x] = Byte((In[x / perByte] >> shift) & mask);
  }
}

}  // namespace

TTiffRowConverter::TTiffRowConverter(const TTiffLayout& Layout) : layout_(Layout) {
  // Maps lightness 0..255 onto 0..250 with rounding: 255 gives 250 and 128 gives 125.
  for (Integer i = 0; i < 256; ++i) lightness_[std::size_t(i)] = Byte((i * 250 + 127) / 255);
}

void TTiffRowConverter::Convert(const Byte* In, Byte* Out, Byte* Alpha) const {
  const Integer width = layout_.Width, samples = layout_.SamplesPerPixel, a = layout_.Alpha;
  // Colours are divided by alpha only when a mask row is given.
  const bool premultiplied = layout_.Associated && Alpha;
  switch (layout_.Kind) {
    case TTiffKind::Bilevel: {
      // A row is whole bytes of packed bits; min-is-white rows are inverted so that a set bit
      // means white.
      const std::size_t bytes = std::size_t(width + 7) / 8;
      if (!layout_.MinIsWhite) {
        std::memcpy(Out, In, bytes);
      } else {
        for (std::size_t i = 0; i < bytes; ++i) Out[i] = Byte(~In[i]);
      }
      ClearPaddingBits(Out, width);
      return;
    }
    case TTiffKind::Gray8:
      for (Integer x = 0; x < width; ++x) {
        const Byte* p = In + std::size_t(x) * samples;
        // Grey is the pixel's first sample, and alpha is sample a, counted in samples.
        std::uint32_t level = layout_.MinIsWhite ? 255 - p[0] : p[0];
        if (Alpha) {
          Alpha[x] = p[a];
          if (premultiplied) level = Unpremultiply<255>(level, p[a]);
        }
        Out[x] = Byte(level);
      }
      return;
    case TTiffKind::Gray16: {
      auto* out = reinterpret_cast<std::uint16_t*>(Out);
      for (Integer x = 0; x < width; ++x) {
        const Byte* p = In + std::size_t(x) * samples * 2;
        const std::uint32_t v = Word16(p);
        std::uint32_t level = layout_.MinIsWhite ? 65535 - v : v;
        if (Alpha) {
          const std::uint32_t alpha = Word16(p + 2 * a);
          // The mask keeps the high byte of 16-bit alpha.
          Alpha[x] = Byte(alpha >> 8);
          if (premultiplied) level = Unpremultiply<65535>(level, alpha);
        }
        out[x] = std::uint16_t(level);
      }
      return;
    }
    case TTiffKind::Float: {
      auto* out = reinterpret_cast<float*>(Out);
      // Copied as stored, with min-is-white values flipped around 1.
      std::memcpy(out, In, std::size_t(width) * sizeof(float));
      if (layout_.MinIsWhite)
        for (Integer x = 0; x < width; ++x) out[x] = 1.0f - out[x];
      return;
    }
    case TTiffKind::Palette:
      UnpackIndices(In, Out, width, layout_.BitsPerSample);
      return;
    case TTiffKind::RGB8:
      for (Integer x = 0; x < width; ++x) {
        const Byte* p = In + std::size_t(x) * samples;
        Byte* o = Out + std::size_t(x) * 3;
        // The output order is blue, green, red.
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
        if (!Alpha) continue;
        Alpha[x] = p[a];
        if (premultiplied)
          for (int c = 0; c < 3; ++c) o[c] = Byte(Unpremultiply<255>(o[c], p[a]));
      }
      return;
    case TTiffKind::RGB16: {
      auto* out = reinterpret_cast<std::uint16_t*>(Out);
      for (Integer x = 0; x < width; ++x) {
        const Byte* p = In + std::size_t(x) * samples * 2;
        // Without a mask the 16-bit colours pass through unchanged, in their stored order.
        const std::uint32_t alpha = Alpha ? Word16(p + 2 * a) : 65535;
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t v = Word16(p + 2 * c);
          out[std::size_t(x) * 3 + std::size_t(c)] = std::uint16_t(premultiplied ? Unpremultiply<65535>(v, alpha) : v);
        }
        if (Alpha) Alpha[x] = Byte(alpha >> 8);
      }
      return;
    }
    case TTiffKind::CMYK8:
    case TTiffKind::CMYK16: {
      const bool wide = layout_.Kind == TTiffKind::CMYK16;
      const std::size_t step = std::size_t(samples) * (wide ? 2 : 1);
      for (Integer x = 0; x < width; ++x) {
        const Byte* p = In + std::size_t(x) * step;
        Byte* o = Out + std::size_t(x) * 4;
        // Each ink is inverted, 16-bit inks by their high byte: 0x4000 gives 255 − 64 = 191.
        for (int c = 0; c < 4; ++c) o[c] = Byte(255 - (wide ? Word16(p + 2 * c) >> 8 : p[c]));
        if (Alpha) Alpha[x] = wide ? Byte(Word16(p + 2 * a) >> 8) : p[a];
      }
      return;
    }
    case TTiffKind::Lab8:
      for (Integer x = 0; x < width; ++x) {
        const Byte* p = In + std::size_t(x) * samples;
        Byte* o = Out + std::size_t(x) * 3;
        // The a and b bytes are copied unchanged.
        o[0] = lightness_[p[0]];
        o[1] = p[1];
        o[2] = p[2];
        if (Alpha) Alpha[x] = p[a];
      }
      return;
    case TTiffKind::RGBA:
      // RGBA pages go through ConvertTiffRgbaRow, and this case leaves the row untouched.
      return;
  }
}

void ConvertTiffRgbaRow(const std::uint32_t* In, Integer Width, Byte* Out, Byte* Alpha) {
  for (Integer x = 0; x < Width; ++x) {
    const std::uint32_t v = In[x];
    const std::uint32_t alpha = v >> 24;
    Byte* o = Out + std::size_t(x) * 3;
    // libtiff packs red in the low byte, so the output runs blue, green, red.
    o[0] = Byte(v >> 16);
    o[1] = Byte(v >> 8);
    o[2] = Byte(v);
    if (!Alpha) continue;
    Alpha[x] = Byte(alpha);
    // Colours are always divided by alpha here; an opaque pixel (alpha 255) comes out unchanged.
    for (int c = 0; c < 3; ++c) o[c] = Byte(Unpremultiply<255>(o[c], alpha));
  }
}
