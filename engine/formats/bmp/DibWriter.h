// Engine bitmaps as the rows of a device-independent bitmap of 1, 4, 8, 24 or 32 bits, for
// the BMP and icon writers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "platform/graphics/GdiTypes.h"

class TDibRows {
 public:
  // Palette depths take ie1g, ie8p and ie8g pictures as they are when their indices fit, and
  // 24 and 32 bits ie24RGB pictures; any other picture goes through a converted copy: at 1 bit
  // its two colours, or else the bitmap's black-and-white conversion (OneBitPictureToWrite), a
  // palette of at most 2^Depth colours from the quantizer at 4 and 8 bits, ie24RGB at 24 and
  // 32 bits. Alpha gives the fourth
  // byte of 32-bit rows (255 without). Both stay the caller's and must outlive the rows.
  TDibRows(TMXORVBitmap& Bitmap, int Depth, TMXORVBitmap* Alpha);
  ~TDibRows();
  TDibRows(const TDibRows&) = delete;
  TDibRows& operator=(const TDibRows&) = delete;

  int Depth() const { return depth_; }
  Integer Width() const { return picture_->Width(); }
  Integer Height() const { return picture_->Height(); }
  // Bytes of a stored row, padded to 32 bits.
  std::int64_t Stride() const;
  // The colour table: 2^Depth entries at the palette depths, none at 24 and 32 bits.
  const std::vector<RGBQUAD>& Colors() const { return colors_; }
  // Row Y (0 is the top) as the DIB stores it, its padding zero; Out holds Stride bytes.
  void Row(Integer Y, Byte* Out);

 private:
  int depth_;
  TMXORVBitmap* picture_;
  TMXORVBitmap* alpha_;
  std::unique_ptr<TMXORVBitmap> copy_;
  std::vector<RGBQUAD> colors_;
  std::vector<Byte> indices_;
};

// A 40-byte BITMAPINFOHEADER at Out.
void PutDibHeader(Byte* Out, Integer Width, Integer Height, int Depth, std::uint32_t Compression,
                  std::uint32_t ImageSize, Int64 XPelsPerMeter, Int64 YPelsPerMeter, std::uint32_t ColorsUsed);
