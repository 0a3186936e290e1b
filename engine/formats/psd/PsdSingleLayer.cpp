/*
 * Applies a layer's opacities to its transparency. When the layer or the merged image was not read
 * whole, it turns that transparency into a canvas-sized alpha channel, taking the missing rows
 * from the merged image.
 */
#include "engine/formats/psd/PsdSingleLayer.h"

#include <algorithm>
#include <cstring>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"

void PsdScaleTransparency(TMXORVBitmap& Shape, Byte Opacity, Byte FillOpacity) {
  const Cardinal scale = Cardinal(Opacity) * FillOpacity;
  if (Shape.IsEmpty() || scale == 255 * 255) return;
  Byte table[256];
  // The table rounds v times the scale over 65025: with both opacities 128, 255 becomes 64.
  for (Cardinal v = 0; v < 256; ++v) table[v] = Byte((v * scale + 255 * 255 / 2) / (255 * 255));
  const Integer width = Shape.Width();
  for (Integer y = 0; y < Shape.Height(); ++y) {
    Byte* row = Shape.Scanline(y);
    for (Integer x = 0; x < width; ++x) row[x] = table[row[x]];
  }
  Shape.SetAlphaFull(false);
}

void PsdPlaceSingleLayer(TMXORVLayer& Layer, Integer LayerRows, TMXORVBitmap& Image, Integer ImageRows) {
  TMXORVBitmap& shape = *Layer.Bitmap();
  const Integer width = Image.Width(), height = Image.Height();
  const Integer shapeWidth = shape.Width(), shapeHeight = shape.Height();
  // When both are whole, the layer is left for the caller to place.
  if (shape.IsEmpty() || Image.IsEmpty() || (LayerRows >= shapeHeight && ImageRows >= height)) return;
  TMXORVBitmap* merged = Image.AlphaChannel();
  // A layer that covers the canvas is changed where it lies.
  const bool covers = Layer.PosX == 0 && Layer.PosY == 0 && shapeWidth == width && shapeHeight == height;
  TMXORVBitmap placed;
  if (!covers) placed.Allocate(width, height, ie8g);
  TMXORVBitmap& alpha = covers ? shape : placed;
  // The layer's columns are clipped to the canvas. PosX -10 and width 50 on a canvas of 30 give 0
  // to 30, copied from layer column 10.
  const Int64 x0 = std::max<Int64>(Layer.PosX, 0), x1 = std::min<Int64>(Int64(Layer.PosX) + shapeWidth, width);
  const std::size_t rowBytes = std::size_t(width);
  for (Integer y = 0; y < height; ++y) {
    Byte* row = alpha.Scanline(y);
    const Int64 layerRow = Int64(y) - Layer.PosY;
    if (y >= ImageRows || layerRow < 0 || layerRow >= shapeHeight) {
      std::memset(row, 0, rowBytes);
    } else if (layerRow >= LayerRows) {
      if (merged)
        std::memcpy(row, merged->Scanline(y), rowBytes);
      else
        std::memset(row, 255, rowBytes);
    } else if (!covers) {
      std::memset(row, 0, rowBytes);
      if (x0 < x1)
        std::memcpy(row + x0, shape.Scanline(Integer(layerRow)) + (x0 - Layer.PosX), std::size_t(x1 - x0));
    }
  }
  alpha.SetAlphaFull(false);
  if (covers) return;
  // The canvas-sized bitmap replaces the layer's storage, so the layer moves to the origin.
  placed.MoveStorageTo(shape);
  Layer.PosX = 0;
  Layer.PosY = 0;
}
