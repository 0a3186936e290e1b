/*
 * Gives a pointer to every row, straight into the scanlines of an in-memory bitmap, or into one
 * contiguous copy for other locations, which Commit writes back.
 */
#include "engine/pixels/AllRows.h"

#include <cstring>

TAllRows::TAllRows(TMXORVBitmap& Bitmap, bool Read) : bitmap_(Bitmap) {
  const Integer h = Bitmap.Height();
  rows_.resize(std::size_t(h));
  if (Bitmap.Location() == ieMemory) {
    for (Integer y = 0; y < h; ++y) rows_[std::size_t(y)] = Bitmap.Scanline(y);
    return;
  }
  const std::size_t rowLen = std::size_t(Bitmap.RowLen());
  copy_.resize(rowLen * std::size_t(h));
  for (Integer y = 0; y < h; ++y) rows_[std::size_t(y)] = copy_.data() + rowLen * std::size_t(y);
  if (!Read) return;
  TAccessModeScope reading(Bitmap, AccessRead);
  for (Integer y = 0; y < h; ++y) std::memcpy(rows_[std::size_t(y)], Bitmap.GetScanline(y), rowLen);
}

void TAllRows::Commit() {
  // An empty copy means the rows were the bitmap's own, or there were none, so there is nothing to
  // write back.
  if (copy_.empty()) return;
  const std::size_t rowLen = std::size_t(bitmap_.RowLen());
  TAccessModeScope writing(bitmap_, AccessWrite);
  for (Integer y = 0; y < bitmap_.Height(); ++y)
    std::memcpy(bitmap_.GetScanline(y), rows_[std::size_t(y)], rowLen);
  bitmap_.ReleaseAllRows();
}
