// A layer's rows on a flattened picture, one target row at a time: where the layer lands at
// 100 % (placed, cut, resampled with its filter and adjusted as RenderToBitmapEx with its alpha
// channel would draw it), its colours there at 16 bits a channel and the alpha it is composed
// through (its own, times the value of the mask layer after it). Colours of ieRGB48 and ie16g
// bitmaps without colour adjustments or a display range keep their 16 bits; others are the
// renderer's bytes. Nothing is blended here; the layer is only read.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/render/RenderKernels.h"

class TMXORVLayer;

class TLayerRows {
 public:
  // Layer on a picture of Size, cut at layer 0's image (ImageWidth x ImageHeight) when it is
  // Cropped; Mask is the mask layer after it, or null. Layer and Mask must outlive the rows.
  TLayerRows(const TMXORVLayer& Layer, const TMXORVLayer* Mask, TPoint Size, Integer ImageWidth,
             Integer ImageHeight);
  TLayerRows(const TLayerRows&) = delete;
  TLayerRows& operator=(const TLayerRows&) = delete;

  // Whether target row Y has pixels of the layer, and its columns Left() .. Right() - 1 there.
  bool Covers(Integer Y) const { return drawn_ && Y >= r_.dy && Y <= y2_; }
  Integer Left() const { return r_.dx; }
  Integer Right() const { return x2_ + 1; }

  // Moves to target row Y, which the layer covers.
  void Read(Integer Y);
  // The row's alpha values from Left() on; null where the layer has no alpha channel.
  const Byte* Alpha() const { return alphaRow_; }
  // Count colours from column X on, three channels a pixel in TRGB's order, into Out.
  void Words(Integer X, Integer Count, Word* Out);
  // The row's pixels from column X on as Format stores them (ie24RGB or ieRGB48) when they are
  // the bitmap's own, drawn 1:1 without adjustments; else null.
  const Byte* Pixels(Integer X, TMXORVPixelFormat Format) const;

 private:
  // How the colours are read: straight from the rows of the bitmap's format, or through the
  // renderer's reader of its format as bytes.
  enum class TSource { Bytes, Words, GreyWords, Reader };

  std::unique_ptr<TMXORVBitmap> maskedAlpha_, resampled_;
  TMXORVBitmap* bitmap_ = nullptr;
  TMXORVBitmap* alpha_ = nullptr;
  TRenderRects r_{};
  Integer x2_ = -1, y2_ = -1;
  std::vector<Integer> xm_, ym_;
  bool drawn_ = false, oneToOne_ = false;
  TSource source_ = TSource::Reader;
  TColourRowReader reader_;
  Integer row_ = -1, readerRow_ = -1;
  std::vector<TRGB> bytes_;  // the reader's row, with one spare for its 4-byte moves
  std::vector<Byte> alphaValues_;
  const Byte* alphaRow_ = nullptr;
  std::optional<TAccessModeScope> reading_, alphaReading_;
};
