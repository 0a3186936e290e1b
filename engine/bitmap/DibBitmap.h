// A 1- or 24-bit bitmap over a platform bitmap with a canvas, so that drawing
// code can paint into it and its rows can be handed to the drawing code.
#pragma once

#include <memory>

#include "engine/bitmap/BaseBitmap.h"
#include "platform/graphics/Canvas.h"

class TMXORVDibbitmap : public TMXORVBaseBitmap {
 public:
  TMXORVDibbitmap();
  ~TMXORVDibbitmap() override;
  TMXORVDibbitmap(const TMXORVDibbitmap&) = delete;
  TMXORVDibbitmap& operator=(const TMXORVDibbitmap&) = delete;

  // Row Row, bottom-up (unchecked).
  Byte* GetScanline(Integer Row) override { return bits_ + Int64(height_ - Row - 1) * rowLen_; }
  Integer GetBitCount() override { return bitCount_; }
  Integer GetHeight() override { return height_; }
  Integer GetWidth() override { return width_; }
  // ie1g for 1 bit, ie24RGB for 24 bits, none otherwise.
  TMXORVPixelFormat GetPixelFormat() override;
  Integer GetRowLen() override { return rowLen_; }
  // Always black; there is no palette.
  void GetPaletteEntry(Integer Index, TRGB& Color) override;
  void SetPaletteEntry(Integer Index, TRGB Color) override;
  Integer GetPaletteLength() override { return 0; }
  // ie1g and ie24RGB only; other formats leave the bitmap as it is.
  void Allocate(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) override;
  // Copies another TMXORVDibbitmap; other sources are ignored.
  void Assign(TObject* Source) override;

  // A new section of Width x Height at 1 or 24 bits; nothing when a dimension is not positive.
  void AllocateDIB(Integer Width, Integer Height, Integer BitCount);
  void FreeDIB();

  // The header describing the rows (bottom-up, BI_RGB, colour 0 black and 1 white).
  const BITMAPINFO& Header() const { return header_; }
  Byte* Bits() { return bits_; }
  // The canvas that draws into the section; null while nothing is allocated.
  TCanvas* Canvas() { return section_ ? section_->Canvas() : nullptr; }
  TBitmap* Section() { return section_.get(); }

 private:
  Integer width_ = 0;
  Integer height_ = 0;
  Integer bitCount_ = 0;
  Integer rowLen_ = 0;
  std::unique_ptr<TBitmap> section_;
  BITMAPINFO header_;
  Byte* bits_ = nullptr;
};
