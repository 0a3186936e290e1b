/*
 * Rotates bitmaps by quarter and half turns. Turn allocates the target with width and height
 * swapped, copies the palette, then either moves packed bits itself or hands the rows to a kernel
 * chosen by pixel size and target byte count. RotateHalf keeps the size and reverses both row
 * order and pixel order. TurnQuarters reduces the turn count to 0..3, turns the bitmap and any
 * alpha channel separately, and then assigns the result back over the original.
 */
#include <cmath>
#include <cstring>

#include "engine/pixels/AllRows.h"
#include "engine/pixels/QuarterTurnKernels.h"
#include "engine/pixels/Rotation.h"

namespace {

void TurnBits(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, Integer DstRowLen, bool Clockwise) {
  for (Integer ty = 0; ty < W; ++ty) {
    Byte* out = Dst[ty];
    // Bits are only ever ORed in, so the row, including its padding bits, must start at zero.
    std::memset(out, 0, std::size_t(DstRowLen));
    // Target row ty reads one source column: column ty when clockwise, column W - 1 - ty
    // otherwise.
    const Cardinal sx = Cardinal(Clockwise ? ty : W - 1 - ty);
    for (Integer tx = 0; tx < H; ++tx)
      if (GetBit(Src[Clockwise ? H - 1 - tx : tx], sx)) out[tx >> 3] |= BitMask[tx & 7];
  }
}

void Turn(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Clockwise, Integer PixelBytes) {
  const Integer w = Source.Width(), h = Source.Height();
  Target.Allocate(h, w, Source.PixelFormat());
  for (Integer i = 0; i < Source.PaletteLength() && i < Target.PaletteLength(); ++i)
    Target.SetPaletteEntry(i, Source.Palette()[i]);
  // Empty bitmaps still get the new dimensions and the palette; only the row work is skipped.
  if (w == 0 || h == 0) return;
  TAllRows src(Source, true);
  TAllRows dst(Target, false);
  // A pixel size of 0 means packed one-bit pixels, read with GetBit.
  if (PixelBytes == 0)
    TurnBits(src, dst, w, h, Target.RowLen(), Clockwise);
  else
    QuarterTurnKernelFor(PixelBytes, std::size_t(Target.RowLen()) * std::size_t(w))(src, dst, w, h, Clockwise);
  dst.Commit();
}

}  // namespace

void RotateHalf(TMXORVBitmap& Source, TMXORVBitmap& Target) {
  const Integer w = Source.Width(), h = Source.Height();
  const Integer n = PixelFormatBytes(Source.PixelFormat());
  Target.Allocate(w, h, Source.PixelFormat());
  for (Integer i = 0; i < Source.PaletteLength() && i < Target.PaletteLength(); ++i)
    Target.SetPaletteEntry(i, Source.Palette()[i]);
  if (w == 0 || h == 0) return;
  TAllRows src(Source, true);
  TAllRows dst(Target, false);
  for (Integer y = 0; y < h; ++y) {
    // Target pixel (x, y) is source pixel (w - 1 - x, h - 1 - y); with w = 4, target x = 0 takes
    // source x = 3.
    const Byte* in = src[h - 1 - y];
    Byte* out = dst[y];
    if (n == 0) {
      std::memset(out, 0, std::size_t(Target.RowLen()));
      for (Integer x = 0; x < w; ++x)
        if (GetBit(in, Cardinal(w - 1 - x))) out[x >> 3] |= BitMask[x & 7];
      continue;
    }
    for (Integer x = 0; x < w; ++x)
      std::memcpy(out + std::size_t(x) * n, in + std::size_t(w - 1 - x) * n, std::size_t(n));
  }
  dst.Commit();
}

namespace {

// The bitmap (or an alpha channel) turned by Quarters (1 to 3) into a new bitmap.
std::unique_ptr<TMXORVBitmap> Turned(TMXORVBitmap& Source, Integer Quarters) {
  auto target = std::make_unique<TMXORVBitmap>();
  if (Quarters == 2)
    RotateHalf(Source, *target);
  else
    Turn(Source, *target, Quarters == 3, PixelFormatBytes(Source.PixelFormat()));
  return target;
}

}  // namespace

// These fixed wrappers pass a pixel size of 3 or 1 whatever the bitmap's format is.
void RotateRGB90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, false, 3); }
void RotateRGB90CW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, true, 3); }
void RotateGray90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, false, 1); }
void RotateGray90CW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, true, 1); }

void RotateQuarter(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Clockwise) {
  Turn(Source, Target, Clockwise, PixelFormatBytes(Source.PixelFormat()));
}

void TurnQuarters(TMXORVBitmap& Bitmap, Integer Quarters) {
  // Negative counts wrap around: -1 gives 3 and 5 gives 1.
  Quarters = ((Quarters % 4) + 4) % 4;
  if (Quarters == 0 || Bitmap.IsEmpty()) return;
  std::unique_ptr<TMXORVBitmap> turned = Turned(Bitmap, Quarters);
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) {
    // The alpha channel's full flag is read before turning and set again on the turned channel.
    const bool full = alpha->AlphaFull();
    std::unique_ptr<TMXORVBitmap> turnedAlpha = Turned(*alpha, Quarters);
    turnedAlpha->SetAlphaFull(full);
    turned->ReplaceAlphaChannel(std::move(turnedAlpha));
  }
  Bitmap.Assign(turned.get());
}

bool IsMultipleOf90(double Angle) {
  // Rejects NaN, infinities and fractions, plus magnitudes above 9e15, near where doubles stop
  // holding every integer; fmod of -90 is -0, which still compares equal to 0.
  if (!std::isfinite(Angle) || Angle != std::trunc(Angle) || std::fabs(Angle) > 9e15) return false;
  return std::fmod(Angle, 90.0) == 0;
}
