// Storage, pixels, box and full flag of the mask, and moving its pixels.
#include "engine/bitmap/Mask.h"

#include <algorithm>
#include <cstring>

#include "engine/base/BitRun.h"
#include "engine/base/BitUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The trailing () value-initialises the array, so every byte starts at 0.
std::unique_ptr<Byte[]> ZeroedRows(Integer rowLen, Integer height) {
  return std::unique_ptr<Byte[]>(new Byte[std::size_t(rowLen) * std::size_t(height)]());
}

}  // namespace

void TMXORVMask::Allocate(Integer Width, Integer Height, Integer BitsPerPixel) {
  Width = IMax(Width, 0);
  Height = IMax(Height, 0);
  // Rows are padded to 32 bits: a width of 10 needs 4 bytes at 1 bit and 12 bytes at 8 bits. The
  // new rows are made before any member changes, so a failed allocation leaves the mask as it was.
  Int64 rowLen = RowLengthBytes64(Width, BitsPerPixel, 32);
  if (rowLen > MaxInt) OutOfMemoryError();
  auto bits = ZeroedRows(Integer(rowLen), Height);
  width_ = Width;
  height_ = Height;
  bitsPerPixel_ = BitsPerPixel;
  rowLen_ = Integer(rowLen);
  bits_ = std::move(bits);
  SetEmptyBox();
  full_ = false;
}

void TMXORVMask::Resize(Integer Width, Integer Height) {
  Width = IMax(Width, 0);
  Height = IMax(Height, 0);
  Int64 rowLen = RowLengthBytes64(Width, bitsPerPixel_, 32);
  if (rowLen > MaxInt) OutOfMemoryError();
  auto bits = ZeroedRows(Integer(rowLen), Height);
  const std::size_t bytes = std::size_t(IMin(Integer(rowLen), rowLen_));
  // GetScanline still uses the old height here, so old row y (counted from the top) lands in new
  // row y; only the shorter of the two row lengths is copied.
  for (Integer y = 0; y < IMin(Height, height_); ++y)
    std::memcpy(bits.get() + Int64(Height - y - 1) * rowLen, GetScanline(y), bytes);
  const bool grown = Width > width_ || Height > height_;
  width_ = Width;
  height_ = Height;
  rowLen_ = Integer(rowLen);
  bits_ = std::move(bits);
  // Example: a box spanning columns 5..9 becomes 5..6 with a new width of 7, and is emptied with a
  // new width of 4.
  if (!IsEmpty()) {
    // A box that no longer meets the mask holds nothing.
    if (x1_ >= width_ || y1_ >= height_)
      SetEmptyBox();
    else
      ClampBox();
  }
  // The new area is clear; a shrunk full mask stays full.
  if (grown) full_ = false;
}

bool TMXORVMask::Test(const Byte* row, Integer x) const {
  return bitsPerPixel_ == 1 ? GetBit(row, Cardinal(x)) : row[x] != 0;
}

// X1 = MaxInt marks the box empty; with X2 = 0, the first IMin/IMax in SetPixel shrink the box to
// that one pixel.
void TMXORVMask::SetEmptyBox() {
  x1_ = y1_ = MaxInt;
  x2_ = y2_ = 0;
}

void TMXORVMask::SetBoundingBox(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  if (X1 == MaxInt) {
    SetEmptyBox();
    return;
  }
  x1_ = X1;
  y1_ = Y1;
  x2_ = X2;
  y2_ = Y2;
  ClampBox();
}

void TMXORVMask::ClampBox() {
  x1_ = ClampInt(x1_, 0, width_ - 1);
  x2_ = ClampInt(x2_, 0, width_ - 1);
  y1_ = ClampInt(y1_, 0, height_ - 1);
  y2_ = ClampInt(y2_, 0, height_ - 1);
}

// Full stays only while what is written keeps every pixel set.
void TMXORVMask::NoteWritten(Integer Value) {
  // A 1-bit pixel counts as set for any non-zero value, but an 8-bit one counts as full only at
  // 255.
  if (bitsPerPixel_ == 1 ? Value == 0 : Value != 255) full_ = false;
}

void TMXORVMask::SetPixel(Integer X, Integer Y, Integer Value) {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return;
  // Writing 0 never shrinks the box, so the box can be larger than the set pixels.
  if (Value != 0) {
    x1_ = IMin(x1_, X);
    y1_ = IMin(y1_, Y);
    x2_ = IMax(x2_, X);
    y2_ = IMax(y2_, Y);
    ClampBox();
  }
  NoteWritten(Value);
  Byte* row = GetScanline(Y);
  if (bitsPerPixel_ == 1)
    SetBit(row, Cardinal(X), Value != 0);
  else
    row[X] = Byte(Value);
}

Integer TMXORVMask::GetPixel(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return 0;
  const Byte* row = bits_.get() + Int64(height_ - Y - 1) * rowLen_;
  return bitsPerPixel_ == 1 ? (GetBit(row, Cardinal(X)) ? 1 : 0) : row[X];
}

Integer TMXORVMask::SetRowSpan(Integer Value, Integer X1, Integer Y, Integer X2) {
  if (Y < 0 || Y >= height_) return 0;
  X1 = IMax(X1, 0);
  X2 = IMin(X2, width_ - 1);
  if (X2 < X1) return 0;
  Byte* row = GetScanline(Y);
  if (bitsPerPixel_ == 1) {
    // Only Value 1 sets 1-bit pixels; a Value of 2 clears them just like 0.
    FillBitRun(row, X1, X2, Value == 1);
    if (Value != 1) full_ = false;
  } else {
    std::memset(row + X1, Value, std::size_t(X2 - X1 + 1));
    NoteWritten(Value);
  }
  return X2 - X1 + 1;
}

void TMXORVMask::Fill(Integer Value) {
  if (bits_) std::memset(bits_.get(), Value, std::size_t(rowLen_) * std::size_t(height_));
  // In a 1-bit mask a byte of 255 sets eight pixels. The box is untouched, so Fill(255) leaves an
  // empty box until SyncBoundingBox runs.
  full_ = Byte(Value) == 255 && width_ > 0 && height_ > 0;
}

void TMXORVMask::Clear() {
  Fill(0);
  SetEmptyBox();
}

void TMXORVMask::SyncBoundingBox() {
  SetEmptyBox();
  // A full scan that visits rows from top to bottom, so the last row holding a set pixel becomes
  // Y2.
  for (Integer y = 0; y < height_; ++y) {
    const Byte* row = GetScanline(y);
    for (Integer x = 0; x < width_; ++x)
      if (Test(row, x)) {
        x1_ = IMin(x1_, x);
        x2_ = IMax(x2_, x);
        y1_ = IMin(y1_, y);
        y2_ = y;
      }
  }
}

void TMXORVMask::UpdateFullFlag() {
  full_ = false;
  if (width_ <= 0 || height_ <= 0) return;
  for (Integer y = 0; y < height_; ++y) {
    const Byte* row = GetScanline(y);
    if (bitsPerPixel_ == 1) {
      // Width 10 at 1 bit: byte 0 is compared whole and pixels 8 and 9 bit by bit; padding bits
      // are never checked.
      const Integer whole = width_ / 8;
      for (Integer i = 0; i < whole; ++i)
        if (row[i] != 255) return;
      for (Integer x = whole * 8; x < width_; ++x)
        if (!GetBit(row, Cardinal(x))) return;
    } else {
      for (Integer x = 0; x < width_; ++x)
        if (row[x] != 255) return;
    }
  }
  full_ = true;
}

void TMXORVMask::Translate(Integer Dx, Integer Dy, bool Cut) {
  if (IsEmpty()) SyncBoundingBox();
  if (IsEmpty()) return;
  // Int64 keeps x1_ + Dx from overflowing. With width 20 and a box of 15..18, Dx 5 is cut to 1
  // without Cut; with Cut the box moves to 20..23, entirely outside, and the mask is cleared.
  Int64 dx = Dx, dy = Dy;
  if (!Cut) {
    dx = std::clamp<Int64>(dx, -Int64(x1_), Int64(width_) - 1 - x2_);
    dy = std::clamp<Int64>(dy, -Int64(y1_), Int64(height_) - 1 - y2_);
  }
  if (dx == 0 && dy == 0) return;
  const Int64 nx1 = std::max<Int64>(x1_ + dx, 0), nx2 = std::min<Int64>(x2_ + dx, width_ - 1);
  const Int64 ny1 = std::max<Int64>(y1_ + dy, 0), ny2 = std::min<Int64>(y2_ + dy, height_ - 1);
  if (nx2 < nx1 || ny2 < ny1) {
    Clear();
    return;
  }
  // The box's rows go aside, the mask is cleared and the part that stays inside comes back.
  const Integer rows = y2_ - y1_ + 1;
  // The rows are saved first because source and target rows overlap. Only the box's rows are kept,
  // so anything outside the box is lost in Clear.
  std::vector<Byte> saved(std::size_t(rows) * std::size_t(rowLen_));
  for (Integer y = 0; y < rows; ++y)
    std::memcpy(saved.data() + std::size_t(y) * std::size_t(rowLen_), GetScanline(y1_ + y), std::size_t(rowLen_));
  const Integer oldY1 = y1_;
  Clear();
  // fromX is the first saved column that lands inside the mask: moving 15..18 left by 17 with Cut
  // keeps columns 17..18 and places them at 0..1.
  const Integer fromX = Integer(nx1 - dx), count = Integer(nx2 - nx1 + 1);
  for (Int64 ty = ny1; ty <= ny2; ++ty) {
    const Byte* src = saved.data() + std::size_t(ty - dy - oldY1) * std::size_t(rowLen_);
    Byte* dst = GetScanline(Integer(ty));
    if (bitsPerPixel_ == 1)
      CopyBitRun(dst, src, Integer(nx1), fromX, count, rowLen_);
    else
      std::memcpy(dst + nx1, src + fromX, std::size_t(count));
  }
  x1_ = Integer(nx1);
  x2_ = Integer(nx2);
  y1_ = Integer(ny1);
  y2_ = Integer(ny2);
}
