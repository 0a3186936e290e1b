/*
 * Owns one bottom-up pixel block whose rows are padded to 32 bits; Allocate replaces it and
 * FreePixels releases it and zeroes the sizes.
 */
#include "engine/bitmap/WorkBitmap.h"

#include <algorithm>

#include "engine/base/BitUtils.h"
#include "engine/base/Memory.h"
#include "platform/rtl/Exceptions.h"

TMXORVWorkBitmap::TMXORVWorkBitmap(Integer Width, Integer Height, Integer BitsPerPixel) {
  if (Width > 0 && Height > 0) Allocate(Width, Height, BitsPerPixel);
}

TMXORVWorkBitmap::~TMXORVWorkBitmap() { FreePixels(); }

void TMXORVWorkBitmap::Allocate(Integer Width, Integer Height, Integer BitsPerPixel) {
  if (Width == width_ && Height == height_ && BitsPerPixel == bitsPerPixel_) return;
  const Int64 rowLen = RowLengthBytes64(std::max<Int64>(Width, 0), std::max<Int64>(BitsPerPixel, 0), 32);
  if (rowLen > MaxInt) OutOfMemoryError();
  // The new block is taken before the old one is freed, so a failed allocation leaves the old rows
  // and sizes in place.
  Byte* memory = TaggedAlloc(std::size_t(rowLen) * std::size_t(std::max<Int64>(Height, 0)));
  FreePixels();
  width_ = Width;
  height_ = Height;
  bitsPerPixel_ = BitsPerPixel;
  rowLen_ = Integer(rowLen);
  memory_ = memory;
}

void TMXORVWorkBitmap::FreePixels() {
  TaggedFree(memory_);
  width_ = height_ = bitsPerPixel_ = rowLen_ = 0;
}
