/*
 * Wraps a platform bitmap section of 1 or 24 bits and keeps a BITMAPINFO header in step with it.
 * Drawing code can use the section's canvas, and the raw bottom-up rows can be handed on with that
 * header. AllocateDIB makes the new section before releasing the old one. FreeDIB zeroes every
 * size field, and the destructor calls it.
 */
#include "engine/bitmap/DibBitmap.h"

#include <cstring>

TMXORVDibbitmap::TMXORVDibbitmap() {
  header_.bmiHeader.biSize = 40;
  header_.bmiHeader.biPlanes = 1;
  header_.bmiHeader.biCompression = BI_RGB;
  // Palette entry 1 is white for 1-bit rows.
  header_.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
}

TMXORVDibbitmap::~TMXORVDibbitmap() { FreeDIB(); }

TMXORVPixelFormat TMXORVDibbitmap::GetPixelFormat() {
  return bitCount_ == 1 ? ie1g : bitCount_ == 24 ? ie24RGB : ieNoFormat;
}

void TMXORVDibbitmap::GetPaletteEntry(Integer, TRGB& Color) { Color = TRGB{}; }

void TMXORVDibbitmap::SetPaletteEntry(Integer, TRGB) {}

void TMXORVDibbitmap::Allocate(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) {
  if (PixelFormat == ie1g) AllocateDIB(Width, Height, 1);
  if (PixelFormat == ie24RGB) AllocateDIB(Width, Height, 24);
}

void TMXORVDibbitmap::Assign(TObject* Source) {
  auto* source = dynamic_cast<TMXORVDibbitmap*>(Source);
  // A null or foreign source, self-assignment or an empty source leaves this bitmap unchanged.
  if (!source || source == this || !source->bits_) return;
  AllocateDIB(source->width_, source->height_, source->bitCount_);
  // Both bitmaps now have the same size and depth, so one block of rowLen_ x height_ bytes covers
  // all rows.
  std::memcpy(bits_, source->bits_, std::size_t(rowLen_) * std::size_t(height_));
}

void TMXORVDibbitmap::AllocateDIB(Integer Width, Integer Height, Integer BitCount) {
  if (Width <= 0 || Height <= 0) return;
  // The section is built before FreeDIB, so a failed allocation keeps the old one.
  auto section = std::make_unique<TBitmap>(Width, Height, BitCount == 1 ? pf1bit : pf24bit);
  FreeDIB();
  section_ = std::move(section);
  width_ = Width;
  height_ = Height;
  // Any BitCount other than 1 becomes 24.
  bitCount_ = BitCount == 1 ? 1 : 24;
  rowLen_ = section_->RowBytes();
  bits_ = section_->Bits();
  BITMAPINFOHEADER& h = header_.bmiHeader;
  h.biWidth = Width;
  h.biHeight = Height;
  h.biBitCount = Word(bitCount_);
  // A positive biHeight marks bottom-up rows, which matches GetScanline.
  h.biSizeImage = DWORD(rowLen_) * DWORD(Height);
}

void TMXORVDibbitmap::FreeDIB() {
  section_.reset();
  bits_ = nullptr;
  width_ = height_ = bitCount_ = rowLen_ = 0;
}
