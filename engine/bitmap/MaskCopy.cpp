// Copying pixels and alpha through the mask.
#include <algorithm>
#include <cstring>

#include "engine/bitmap/Mask.h"

namespace {

// The part of the box [x1, x2] x [y1, y2] whose pixels exist in a bitmap of w x h that is
// addressed from (ox, oy).
bool FitBox(Integer& x1, Integer& y1, Integer& x2, Integer& y2, Integer ox, Integer oy, Integer w, Integer h) {
  // Int64 keeps ox + w - 1 from overflowing; a false return means the box and the bitmap share no
  // pixel.
  x1 = IMax(x1, ox);
  y1 = IMax(y1, oy);
  x2 = Integer(std::min<Int64>(x2, Int64(ox) + w - 1));
  y2 = Integer(std::min<Int64>(y2, Int64(oy) + h - 1));
  return x1 <= x2 && y1 <= y2;
}

}  // namespace

void TMXORVMask::CopyThroughMask(TMXORVBitmap& Dest, TMXORVBitmap& Source, bool SourceCropped, bool DestCropped) {
  if (IsEmpty() || Dest.PixelFormat() != Source.PixelFormat()) return;
  const TMXORVPixelFormat format = Source.PixelFormat();
  const Integer bytes = PixelFormatBytes(format);
  // Every format other than ie1g needs a non-zero byte size per pixel.
  if (format != ie1g && bytes == 0) return;
  if (&Dest == &Source) {
    // Copying a bitmap into itself with the same cropping would move nothing. With different
    // cropping the offsets differ and the copy would read pixels it has already overwritten, so a
    // copy of the image is made first.
    if (SourceCropped == DestCropped) return;
    TMXORVBitmap copy;
    copy.AssignImage(Source);
    CopyThroughMask(Dest, copy, SourceCropped, DestCropped);
    return;
  }
  // With a cropped bitmap, mask column x maps to bitmap column x - X1: with an X1 of 10, mask
  // column 12 reads bitmap column 2.
  const Integer sox = SourceCropped ? x1_ : 0, soy = SourceCropped ? y1_ : 0;
  const Integer dox = DestCropped ? x1_ : 0, doy = DestCropped ? y1_ : 0;
  Integer bx1 = IMax(x1_, 0), by1 = IMax(y1_, 0), bx2 = IMin(x2_, width_ - 1), by2 = IMin(y2_, height_ - 1);
  // The box is clamped to the mask, then cut to what both bitmaps hold.
  if (!FitBox(bx1, by1, bx2, by2, sox, soy, Source.Width(), Source.Height()) ||
      !FitBox(bx1, by1, bx2, by2, dox, doy, Dest.Width(), Dest.Height()))
    return;
  TAccessModeScope reading(Source, AccessRead);
  for (Integer y = by1; y <= by2; ++y) {
    const Byte* m = GetScanline(y);
    const Byte* src = Source.Scanline(y - soy);
    Byte* dst = Dest.Scanline(y - doy);
    for (Integer x = bx1; x <= bx2; ++x) {
      if (!Test(m, x)) continue;
      if (format == ie1g)
        SetBit(dst, Cardinal(x - dox), GetBit(src, Cardinal(x - sox)));
      else
        std::memcpy(dst + std::size_t(x - dox) * std::size_t(bytes), src + std::size_t(x - sox) * std::size_t(bytes),
                    std::size_t(bytes));
    }
  }
}

void TMXORVMask::CopyAlphaThroughMask(TMXORVBitmap& Dest, TMXORVBitmap& Source, bool DestCropped,
                                      bool SourceCropped) {
  if (IsEmpty()) return;
  TMXORVBitmap* target = Dest.IsAlphaChannel() ? &Dest : Dest.GetAlphaChannel();
  TMXORVBitmap* from = Source.IsAlphaChannel() ? &Source : Source.AlphaChannel();
  TMXORVBitmap copy;
  // Source and target alpha can be the same bitmap; reading from a copy keeps freshly written
  // values from being read back.
  if (from == target) {
    copy.AssignImage(*from);
    from = &copy;
  }
  const Integer sox = SourceCropped ? x1_ : 0, soy = SourceCropped ? y1_ : 0;
  const Integer dox = DestCropped ? x1_ : 0, doy = DestCropped ? y1_ : 0;
  Integer bx1 = IMax(x1_, 0), by1 = IMax(y1_, 0), bx2 = IMin(x2_, width_ - 1), by2 = IMin(y2_, height_ - 1);
  // Only the target bounds the box; source pixels outside the source alpha read as 0, one pixel at
  // a time.
  if (!FitBox(bx1, by1, bx2, by2, dox, doy, target->Width(), target->Height())) return;
  target->SetAlphaFull(false);
  Dest.SetAlphaFull(false);
  std::unique_ptr<TAccessModeScope> reading;
  if (from) reading = std::make_unique<TAccessModeScope>(*from, AccessRead);
  for (Integer y = by1; y <= by2; ++y) {
    const Byte* m = GetScanline(y);
    const Integer sy = y - soy;
    const Byte* src = from && sy >= 0 && sy < from->Height() ? from->Scanline(sy) : nullptr;
    Byte* dst = target->Scanline(y - doy);
    for (Integer x = bx1; x <= bx2; ++x) {
      const Integer sx = x - sox;
      // A missing source alpha counts as 255. Example: a source alpha of 200 gives 200 under a set
      // 1-bit pixel and 128 under an 8-bit mask value of 128.
      const Byte a = !from ? 255 : src && sx >= 0 && sx < from->Width() ? src[sx] : 0;
      Byte v;
      if (bitsPerPixel_ == 1)
        v = GetBit(m, Cardinal(x)) ? a : 0;
      else
        v = m[x] != 0 ? std::min(a, m[x]) : 0;
      dst[x - dox] = v;
    }
  }
}
