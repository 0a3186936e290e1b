/*
 * Turns engine bitmaps by quarter and half turns into a target of the same pixel format, copying
 * as many palette entries as both bitmaps hold. A quarter turn swaps width and height and goes bit
 * by bit for 1-bit formats (PixelFormatBytes 0), or copies whole pixels tile by tile otherwise; a
 * half turn reverses rows and columns. Rows are reached through TAllRows views, with the target
 * view committed once every row is filled. TurnQuarters reduces any quarter count to 0–3, turns
 * the bitmap and its alpha channel alike and assigns the result back in place.
 */
#include <cmath>
#include <cstring>

#include "engine/MxOrvkCoreprosedur/AllRows.h"
#include "engine/MxOrvkCoreprosedur/Rotation.h"

namespace {

// Tiles keep the source rows and target rows of one block in the cache.
constexpr Integer Tile = 64;

// N is bytes per pixel. The target is walked in 64 x 64 blocks. Example, W 3, H 2,
// counterclockwise: target (0, 0) takes source column 2 of row 0.
template <std::size_t N>
void TurnTiles(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, bool Clockwise) {
  // Target is H wide and W high. CCW: target (tx, ty) = source (W - 1 - ty, tx);
  // CW: target (tx, ty) = source (ty, H - 1 - tx).
  for (Integer ty0 = 0; ty0 < W; ty0 += Tile) {
    // The last block is clipped: W 100 gives blocks 0–63 and 64–99.
    const Integer ty1 = ty0 + Tile < W ? ty0 + Tile : W;
    for (Integer tx0 = 0; tx0 < H; tx0 += Tile) {
      const Integer tx1 = tx0 + Tile < H ? tx0 + Tile : H;
      for (Integer ty = ty0; ty < ty1; ++ty) {
        Byte* out = Dst[ty] + std::size_t(tx0) * N;
        if (Clockwise) {
          const std::size_t sx = std::size_t(ty) * N;
          for (Integer tx = tx0; tx < tx1; ++tx, out += N) std::memcpy(out, Src[H - 1 - tx] + sx, N);
        } else {
          const std::size_t sx = std::size_t(W - 1 - ty) * N;
          for (Integer tx = tx0; tx < tx1; ++tx, out += N) std::memcpy(out, Src[tx] + sx, N);
        }
      }
    }
  }
}

// Each target row comes from one fixed source column, sx. The row is zeroed first because only set
// bits are ORed in, and zeroing also clears the padding up to DstRowLen.
void TurnBits(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, Integer DstRowLen, bool Clockwise) {
  for (Integer ty = 0; ty < W; ++ty) {
    Byte* out = Dst[ty];
    std::memset(out, 0, std::size_t(DstRowLen));
    const Cardinal sx = Cardinal(Clockwise ? ty : W - 1 - ty);
    for (Integer tx = 0; tx < H; ++tx)
      if (GetBit(Src[Clockwise ? H - 1 - tx : tx], sx)) out[tx >> 3] |= BitMask[tx & 7];
  }
}

// The target is allocated h wide and w high. Allocation and the palette copy happen even when one
// side is zero; no rows are touched then.
void Turn(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Clockwise, Integer PixelBytes) {
  const Integer w = Source.Width(), h = Source.Height();
  Target.Allocate(h, w, Source.PixelFormat());
  for (Integer i = 0; i < Source.PaletteLength() && i < Target.PaletteLength(); ++i)
    Target.SetPaletteEntry(i, Source.Palette()[i]);
  if (w == 0 || h == 0) return;
  TAllRows src(Source, true);
  TAllRows dst(Target, false);
  switch (PixelBytes) {
    case 0: TurnBits(src, dst, w, h, Target.RowLen(), Clockwise); break;
    case 1: TurnTiles<1>(src, dst, w, h, Clockwise); break;
    case 2: TurnTiles<2>(src, dst, w, h, Clockwise); break;
    case 3: TurnTiles<3>(src, dst, w, h, Clockwise); break;
    case 4: TurnTiles<4>(src, dst, w, h, Clockwise); break;
    // Any byte count other than 0–4 is copied as 6 bytes per pixel.
    default: TurnTiles<6>(src, dst, w, h, Clockwise); break;
  }
  dst.Commit();
}

}  // namespace

// Target (x, y) takes source (w - 1 - x, h - 1 - y); size and format are unchanged.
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
    const Byte* in = src[h - 1 - y];
    Byte* out = dst[y];
    if (n == 0) {
      // Zeroed first because only set bits are ORed in.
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
  // Quarters count counterclockwise: 1 is one turn counterclockwise, and 3 is the same as one turn
  // clockwise.
  auto target = std::make_unique<TMXORVBitmap>();
  if (Quarters == 2)
    RotateHalf(Source, *target);
  else
    Turn(Source, *target, Quarters == 3, PixelFormatBytes(Source.PixelFormat()));
  return target;
}

}  // namespace

void RotateRGB90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, false, 3); }
void RotateRGB90CW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, true, 3); }
void RotateGray90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, false, 1); }
void RotateGray90CW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, true, 1); }

void RotateQuarter(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Clockwise) {
  Turn(Source, Target, Clockwise, PixelFormatBytes(Source.PixelFormat()));
}

void TurnQuarters(TMXORVBitmap& Bitmap, Integer Quarters) {
  // Negative counts wrap: -1 gives ((-1 % 4) + 4) % 4 = 3, and 5 gives 1.
  Quarters = ((Quarters % 4) + 4) % 4;
  if (Quarters == 0 || Bitmap.IsEmpty()) return;
  std::unique_ptr<TMXORVBitmap> turned = Turned(Bitmap, Quarters);
  // The alpha channel gets the same turn and keeps its AlphaFull flag.
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) {
    const bool full = alpha->AlphaFull();
    std::unique_ptr<TMXORVBitmap> turnedAlpha = Turned(*alpha, Quarters);
    turnedAlpha->SetAlphaFull(full);
    turned->ReplaceAlphaChannel(std::move(turnedAlpha));
  }
  Bitmap.Assign(turned.get());
}

bool IsMultipleOf90(double Angle) {
  // Rejects NaN, infinities, fractional angles and magnitudes beyond about 2^53, where doubles no
  // longer hold every integer. Example: 270 and -180 pass (fmod gives ±0); 45.5 and 100 fail.
  if (!std::isfinite(Angle) || Angle != std::trunc(Angle) || std::fabs(Angle) > 9e15) return false;
  return std::fmod(Angle, 90.0) == 0;
}
