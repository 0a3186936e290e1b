// Conversions between the rows of a PNG file (after unfiltering, before
// filtering) and the image's held representation, for plain rows and for
// the pixels of one Adam7 pass.
#pragma once

#include <cstdint>

#include "kits/png/graphic/PngCodec.h"

struct TPixelRowFormat {
  int ColorType = 0;
  int BitDepth = 0;
  int HeldBits = 0;                   // bits per pixel of the held image: 1, 4, 8 or 24
  const TGammaMap* Gamma = nullptr;   // file to display, for RGB samples
  const TGammaMap* Inverse = nullptr; // display to file
  // 16-bit grey (one) and RGB (three) samples of a tRNS colour whose pixels
  // the alpha plane marks; 0 without one.
  int KeyCount = 0;
  std::uint16_t Key[3] = {};
};

// Unpacks n pixels of a PNG row into one held value per pixel (an index or
// grey level; 2-bit grey as 5 x sample) or three (B, G, R) for 24 bits, and
// the alpha samples of grey+alpha and RGBA rows into alpha (for a keyed
// 16-bit row: 0 where the pixel's samples equal the key, else 255).
void UnpackPngRow(const TPixelRowFormat& f, const Byte* raw, int n, Byte* values, Byte* alpha);
// The opposite: held values and alpha of n pixels into a PNG row (16-bit
// samples get a low byte of 0; in a keyed row transparent pixels get the key,
// and opaque ones that would match it a low byte of 1). Packed depths are 1,
// 4 and 8 bits.
void PackPngRow(const TPixelRowFormat& f, const Byte* values, const Byte* alpha, int n, Byte* raw);

// A whole PNG row of width pixels into an image row (and its alpha row).
void DecodePlainRow(const TPixelRowFormat& f, const Byte* raw, std::int64_t rowBytes, int width, Byte* row,
                    Byte* alphaRow);
// A whole image row into a PNG row.
void EncodePlainRow(const TPixelRowFormat& f, const Byte* row, const Byte* alphaRow, std::int64_t rowBytes,
                    int width, Byte* raw);

// Held values of n pixels placed at columns first, first + step, ... of an
// image row of bits per pixel (packed pixels are ORed into the zeroed row),
// and gathered back.
void ScatterPixels(int bits, const Byte* values, int n, int first, int step, Byte* row);
void GatherPixels(int bits, const Byte* row, int n, int first, int step, Byte* values);
