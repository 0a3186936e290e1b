#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define PX_TURN_SSSE3 1
#endif

#include "engine/pixels/AllRows.h"
#include "engine/pixels/Rotation.h"

namespace {

// Tiles keep the source rows and target rows of one block in the cache.
constexpr Integer Tile = 128;

// One pixel of N bytes. Three-byte pixels move as four bytes when both the byte after the source
// pixel and the one after the target pixel belong to the same row (the latter is rewritten next).
template <std::size_t N>
inline void MovePixel(Byte* Out, const Byte* In, bool Wide) {
  if constexpr (N == 3) {
    if (Wide) {
      std::uint32_t v;
      std::memcpy(&v, In, 4);
      std::memcpy(Out, &v, 4);
      return;
    }
  }
  std::memcpy(Out, In, N);
}

template <std::size_t N>
void TurnTiles(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, bool Clockwise) {
  // Target is H wide and W high. CCW: target (tx, ty) = source (W - 1 - ty, tx);
  // CW: target (tx, ty) = source (ty, H - 1 - tx).
  for (Integer ty0 = 0; ty0 < W; ty0 += Tile) {
    const Integer ty1 = ty0 + Tile < W ? ty0 + Tile : W;
    for (Integer tx0 = 0; tx0 < H; tx0 += Tile) {
      const Integer tx1 = tx0 + Tile < H ? tx0 + Tile : H;
      // The target row's last pixel is stored narrowly.
      const Integer wideEnd = tx1 < H ? tx1 : H - 1;
      for (Integer ty = ty0; ty < ty1; ++ty) {
        Byte* out = Dst[ty] + std::size_t(tx0) * N;
        const Integer column = Clockwise ? ty : W - 1 - ty;
        const std::size_t sx = std::size_t(column) * N;
        const bool wideLoad = column < W - 1;
        Integer tx = tx0;
        if (Clockwise) {
          for (; tx < wideEnd; ++tx, out += N) MovePixel<N>(out, Src[H - 1 - tx] + sx, wideLoad);
          for (; tx < tx1; ++tx, out += N) MovePixel<N>(out, Src[H - 1 - tx] + sx, false);
        } else {
          for (; tx < wideEnd; ++tx, out += N) MovePixel<N>(out, Src[tx] + sx, wideLoad);
          for (; tx < tx1; ++tx, out += N) MovePixel<N>(out, Src[tx] + sx, false);
        }
      }
    }
  }
}

#if PX_TURN_SSSE3
// Three-byte pixels in blocks of 4 x 4: each source row's four pixels are spread to 32-bit
// lanes, the 4 x 4 lanes are transposed, and each lane row is packed back to 12 bytes.
__attribute__((target("ssse3"))) inline __m128i SpreadPixels(const Byte* P) {
  const __m128i m = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), m);
}

__attribute__((target("ssse3"))) inline void PackPixels(Byte* Out, __m128i V) {
  const __m128i m = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  V = _mm_shuffle_epi8(V, m);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), V);
  const std::uint32_t tail = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(V, 8)));
  std::memcpy(Out + 8, &tail, 4);
}

// The same mapping as TurnTiles<3>, walked by source tiles: four source rows at a time give
// twelve bytes to each of four target rows.
__attribute__((target("ssse3"))) void TurnTiles3Ssse3(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H,
                                                       bool Clockwise) {
  // 16-byte loads stay inside a row up to this column.
  const Integer lastWide = W - 6;
  auto target = [&](Integer Column) { return Dst[Clockwise ? Column : W - 1 - Column]; };
  auto source = [&](Integer Tx) { return Src[Clockwise ? H - 1 - Tx : Tx]; };
  for (Integer c0 = 0; c0 < W; c0 += Tile) {
    const Integer c1 = c0 + Tile < W ? c0 + Tile : W;
    for (Integer r0 = 0; r0 < H; r0 += Tile) {
      const Integer r1 = r0 + Tile < H ? r0 + Tile : H;
      Integer tx = r0;
      for (; tx + 4 <= r1; tx += 4) {
        const Byte* r[4] = {source(tx), source(tx + 1), source(tx + 2), source(tx + 3)};
        const std::size_t o = std::size_t(tx) * 3;
        Integer c = c0;
        for (; c + 4 <= c1 && c <= lastWide; c += 4) {
          const std::size_t sx = std::size_t(c) * 3;
          const __m128i a = SpreadPixels(r[0] + sx), b = SpreadPixels(r[1] + sx);
          const __m128i d = SpreadPixels(r[2] + sx), e = SpreadPixels(r[3] + sx);
          const __m128i ab0 = _mm_unpacklo_epi32(a, b), ab1 = _mm_unpackhi_epi32(a, b);
          const __m128i de0 = _mm_unpacklo_epi32(d, e), de1 = _mm_unpackhi_epi32(d, e);
          PackPixels(target(c) + o, _mm_unpacklo_epi64(ab0, de0));
          PackPixels(target(c + 1) + o, _mm_unpackhi_epi64(ab0, de0));
          PackPixels(target(c + 2) + o, _mm_unpacklo_epi64(ab1, de1));
          PackPixels(target(c + 3) + o, _mm_unpackhi_epi64(ab1, de1));
        }
        for (; c < c1; ++c)
          for (Integer i = 0; i < 4; ++i) std::memcpy(target(c) + o + std::size_t(i) * 3, r[i] + std::size_t(c) * 3, 3);
      }
      for (; tx < r1; ++tx)
        for (Integer c = c0; c < c1; ++c) std::memcpy(target(c) + std::size_t(tx) * 3, source(tx) + std::size_t(c) * 3, 3);
    }
  }
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

void TurnBits(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, Integer DstRowLen, bool Clockwise) {
  for (Integer ty = 0; ty < W; ++ty) {
    Byte* out = Dst[ty];
    std::memset(out, 0, std::size_t(DstRowLen));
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
  if (w == 0 || h == 0) return;
  TAllRows src(Source, true);
  TAllRows dst(Target, false);
  switch (PixelBytes) {
    case 0: TurnBits(src, dst, w, h, Target.RowLen(), Clockwise); break;
    case 1: TurnTiles<1>(src, dst, w, h, Clockwise); break;
    case 2: TurnTiles<2>(src, dst, w, h, Clockwise); break;
    case 3:
#if PX_TURN_SSSE3
      if (HasSsse3()) {
        TurnTiles3Ssse3(src, dst, w, h, Clockwise);
        break;
      }
#endif
      TurnTiles<3>(src, dst, w, h, Clockwise);
      break;
    case 4: TurnTiles<4>(src, dst, w, h, Clockwise); break;
    default: TurnTiles<6>(src, dst, w, h, Clockwise); break;
  }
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

void RotateRGB90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, false, 3); }
void RotateRGB90CW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, true, 3); }
void RotateGray90CCW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, false, 1); }
void RotateGray90CW(TMXORVBitmap& Source, TMXORVBitmap& Target) { Turn(Source, Target, true, 1); }

void RotateQuarter(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Clockwise) {
  Turn(Source, Target, Clockwise, PixelFormatBytes(Source.PixelFormat()));
}

void TurnQuarters(TMXORVBitmap& Bitmap, Integer Quarters) {
  Quarters = ((Quarters % 4) + 4) % 4;
  if (Quarters == 0 || Bitmap.IsEmpty()) return;
  std::unique_ptr<TMXORVBitmap> turned = Turned(Bitmap, Quarters);
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) {
    const bool full = alpha->AlphaFull();
    std::unique_ptr<TMXORVBitmap> turnedAlpha = Turned(*alpha, Quarters);
    turnedAlpha->SetAlphaFull(full);
    turned->ReplaceAlphaChannel(std::move(turnedAlpha));
  }
  Bitmap.Assign(turned.get());
}

bool IsMultipleOf90(double Angle) {
  if (!std::isfinite(Angle) || Angle != std::trunc(Angle) || std::fabs(Angle) > 9e15) return false;
  return std::fmod(Angle, 90.0) == 0;
}
