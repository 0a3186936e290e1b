/*
 * Mirrors bitmaps left-right or top-bottom, complements their bytes and compares them row by row.
 * FlipBitmap checks the mode and runs Flip first on the pixels and then on the alpha channel. Flip
 * builds a new bitmap of the same size and format and copies each row into it. For a left-right
 * flip it then has MirrorRow rewrite that row's pixels, and finally assigns the result back.
 */
#include "engine/pixels/BitmapOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/BitRun.h"
#include "engine/base/BitUtils.h"

namespace {

void MirrorRow(TMXORVPixelFormat Format, const Byte* s, Byte* d, Integer Width, std::vector<Byte>& Work) {
  switch (Format) {
    case ie24RGB:
      for (Integer x = 0; x < Width; ++x) std::memcpy(d + 3 * (Width - 1 - x), s + 3 * x, 3);
      break;
    case ie8p:
    case ie8g:
      for (Integer x = 0; x < Width; ++x) d[Width - 1 - x] = s[x];
      break;
    case ie1g: {
      const Integer bytes = (Width + 7) / 8;
      Work.resize(std::size_t(bytes));
      for (Integer i = 0; i < bytes; ++i) {
        Byte b = s[bytes - 1 - i];
        ReverseByteBits(b);
        Work[std::size_t(i)] = b;
      }
      // The reversed row starts with the padding bits of the last byte.
      CopyBitRun(d, Work.data(), 0, (8 - Width % 8) % 8, Width, bytes);
      break;
    }
    default: break;
  }
}

void Flip(TMXORVBitmap& Bitmap, Integer Mode) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  if (Bitmap.IsEmpty()) return;
  // Left-right mirroring of any other format leaves the bitmap unchanged.
  if (Mode == 0 && format != ie24RGB && format != ie8p && format != ie8g && format != ie1g) return;
  TMXORVBitmap flipped;
  flipped.Allocate(width, height, format);
  std::vector<Byte> work;
  TAccessModeScope reading(Bitmap, AccessRead);
  TAccessModeScope writing(flipped, AccessWrite);
  const std::size_t rowLen = std::min(std::size_t(Bitmap.RowLen()), std::size_t(flipped.RowLen()));
  for (Integer y = 0; y < height; ++y) {
    Byte* d = flipped.Scanline(y);
    const Byte* s = Bitmap.Scanline(Mode == 0 ? y : height - 1 - y);
    // The padding of each row goes along as it is.
    std::memcpy(d, s, rowLen);
    // Mirroring overwrites the pixel bytes just copied, so only the padding keeps what the memcpy
    // put there.
    if (Mode == 0) MirrorRow(format, s, d, width, work);
  }
  Bitmap.AssignImage(flipped);
}

}  // namespace

void InvertBitmap(TMXORVBitmap& Bitmap) {
  for (Integer y = 0; y < Bitmap.Height(); ++y) InvertBytes(Bitmap.Scanline(y), Bitmap.RowLen());
}

void FlipBitmap(TMXORVBitmap& Bitmap, Integer Mode) {
  if (Mode != 0 && Mode != 1) return;
  Flip(Bitmap, Mode);
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) Flip(*alpha, Mode);
}

bool SameBitmap(TMXORVBitmap& A, TMXORVBitmap& B) {
  if (&A == &B) return true;
  if (A.Width() != B.Width() || A.Height() != B.Height() || A.HasAlphaChannel() != B.HasAlphaChannel()) return false;
  if (A.RowLen() != B.RowLen()) return false;
  {
    TAccessModeScope readingA(A, AccessRead), readingB(B, AccessRead);
    for (Integer y = 0; y < A.Height(); ++y)
      if (std::memcmp(A.Scanline(y), B.Scanline(y), std::size_t(A.RowLen())) != 0) return false;
  }
  if (!A.HasAlphaChannel()) return true;
  // Both alpha channels exist here, since their presence was checked equal above.
  return SameBitmap(*A.AlphaChannel(), *B.AlphaChannel());
}
