// The alpha channel of the engine bitmap.
#include "engine/bitmap/Bitmap.h"

#include <algorithm>

void TMXORVBitmap::MakeEmptyAlpha() {
  alphaChannel_ = std::make_unique<TMXORVBitmap>();
  alphaChannel_->isAlphaChannel_ = true;
  alphaChannel_->location_ = location_ == ieTBitmap ? ieMemory : location_;
}

// The channel comes from CreateAlpha at this bitmap's size and location, full of 255, so it costs
// a whole plane the first time. On a bitmap that is itself an alpha channel nothing is created,
// and whatever alphaChannel_ holds is returned.
TMXORVBitmap* TMXORVBitmap::GetAlphaChannel() {
  if (!isAlphaChannel_ && !alphaChannel_) alphaChannel_ = CreateAlpha(width_, location_, height_);
  return alphaChannel_.get();
}

void TMXORVBitmap::ReplaceAlphaChannel(std::unique_ptr<TMXORVBitmap> Bitmap) {
  // An alpha channel never gets one of its own; the bitmap handed in is then freed.
  if (isAlphaChannel_ || Bitmap.get() == alphaChannel_.get()) return;
  if (Bitmap) Bitmap->isAlphaChannel_ = true;
  alphaChannel_ = std::move(Bitmap);
}

void TMXORVBitmap::RemoveAlphaChannel(bool Merge, TColor BackgroundColor) {
  if (isAlphaChannel_ || !alphaChannel_) return;
  // Only ie24RGB pixels are blended. The loops cover just the overlap of the picture and the
  // channel, so pixels outside it keep their colour, and the channel is dropped either way.
  if (Merge && pixelFormat_ == ie24RGB) {
    const TRGB bg = ColorToTRGB(BackgroundColor);
    TMXORVBitmap& alpha = *alphaChannel_;
    TAccessModeScope reading(alpha, AccessRead);
    const Integer rows = IMin(height_, alpha.height_), columns = IMin(width_, alpha.width_);
    for (Integer y = 0; y < rows; ++y) {
      Byte* p = Scanline(y);
      const Byte* a = alpha.Scanline(y);
      for (Integer x = 0; x < columns; ++x, p += 3) {
        // The bytes are paired blue, green, red, as TRGB is laid out. Example: c=200, bg=0, v=128
        // gives 0+(200*128>>8)=100; c=0, bg=255, v=128 gives 255+(-32640>>8)=255-128=127.
        const Integer v = a[x];
        // (c - bg) x v / 256 rounded down, also for negative differences.
        p[0] = Byte(bg.b + (((p[0] - bg.b) * v) >> 8));
        p[1] = Byte(bg.g + (((p[1] - bg.g) * v) >> 8));
        p[2] = Byte(bg.r + (((p[2] - bg.r) * v) >> 8));
      }
    }
  }
  alphaChannel_.reset();
}

// Reading an owner that has no channel yet creates one through GetAlphaChannel, so the first read
// allocates a full plane and answers 255.
Byte TMXORVBitmap::GetAlpha(Integer X, Integer Y) {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return 0;
  if (isAlphaChannel_) return GetPixelByte(X, Y);
  return GetAlphaChannel()->GetPixelByte(X, Y);
}

void TMXORVBitmap::SetAlpha(Integer X, Integer Y, Byte Value) {
  if (X < 0 || Y < 0 || X >= width_ || Y >= height_) return;
  TMXORVBitmap* alpha = isAlphaChannel_ ? this : GetAlphaChannel();
  alpha->SetPixelByte(X, Y, Value);
  // Only a value below 255 clears AlphaFull, on both the channel and its owner. Writing 255 leaves
  // the flags as they were, even when the channel has become all 255.
  if (Value != 255) {
    alpha->alphaFull_ = false;
    alphaFull_ = false;
  }
}

// Only the picture's Width x Height corner of a larger channel is read, and row padding is
// skipped, unlike CheckAlphaFull.
bool HasTransparentPixels(TMXORVBitmap& Bitmap) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  if (!alpha || alpha->Width() < Bitmap.Width() || alpha->Height() < Bitmap.Height()) return false;
  TAccessModeScope reading(*alpha, AccessRead);
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* row = alpha->Scanline(y);
    if (std::any_of(row, row + Bitmap.Width(), [](Byte a) { return a < 255; })) return true;
  }
  return false;
}
