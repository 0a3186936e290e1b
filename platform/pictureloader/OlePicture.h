// The window system's OLE picture loader and the picture it makes: BMP files
// through the platform bitmap reader, JPEG through the JPEG decoder of the
// antialiased drawing layer, the first image of a GIF through giflib, and
// icons. PNG, metafiles (WMF, EMF) and everything else are refused: this
// loader does not read PNG and there is no metafile player.
//
// Sizes are given as the window system gives them, in HIMETRIC units
// (hundredths of a millimetre) at 96 pixels per inch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/pictureloader/PictureBits.h"

class TCanvas;

class TOlePicture {
 public:
  explicit TOlePicture(TPictureBits bits) : bits_(std::move(bits)) {}

  int PixelWidth() const { return bits_.Width; }
  int PixelHeight() const { return bits_.Height; }
  int HimetricWidth() const;
  int HimetricHeight() const;

  // Draws the part of the picture from (xSrc, ySrc) with extents (cxSrc,
  // cySrc), in HIMETRIC units whose y runs up from the picture's bottom, into
  // the rectangle between (x, y) and (x + cx, y + cy) on the canvas. A
  // negative extent runs that way, so the signs of the two heights together
  // decide whether the picture shows upright or mirrored; likewise the widths.
  // Pixels are taken by nearest neighbour; transparent parts show what lies
  // below; the canvas's clip and origin hold.
  void Render(TCanvas* canvas, int x, int y, int cx, int cy, int xSrc, int ySrc, int cxSrc, int cySrc) const;

 private:
  TPictureBits bits_;
};

// The picture of the bytes, or nullptr when the loader does not read them.
std::unique_ptr<TOlePicture> OleLoadPicture(const std::uint8_t* data, std::size_t size);
