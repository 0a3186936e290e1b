// A bare bottom-up pixel buffer for the resamplers' intermediate rows.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TMXORVWorkBitmap : public TObject {
 public:
  // Allocates only when Width and Height are both above 0.
  TMXORVWorkBitmap(Integer Width, Integer Height, Integer BitsPerPixel);
  ~TMXORVWorkBitmap() override;
  TMXORVWorkBitmap(const TMXORVWorkBitmap&) = delete;
  TMXORVWorkBitmap& operator=(const TMXORVWorkBitmap&) = delete;

  // Nothing when all three equal the current ones; otherwise new rows, not cleared.
  // Raises EOutOfMemory when they cannot be had, leaving the buffer as it was.
  void Allocate(Integer Width, Integer Height, Integer BitsPerPixel);
  void FreePixels();
  // Row Row (unchecked; not on an unallocated buffer).
  Byte* GetScanline(Integer Row) { return memory_ + Int64(height_ - Row - 1) * rowLen_; }

  Integer Width() const { return width_; }
  Integer Height() const { return height_; }
  Integer BitsPerPixel() const { return bitsPerPixel_; }
  Integer RowLen() const { return rowLen_; }

 private:
  Integer width_ = 0;
  Integer height_ = 0;
  Integer bitsPerPixel_ = 0;
  Integer rowLen_ = 0;
  Byte* memory_ = nullptr;
};
