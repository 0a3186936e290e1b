#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define PX_TURN_SSSE3 1
#endif

#include "engine/pixels/AllRows.h"
#include "engine/pixels/Rotation.h"
#include "platform/rtl/CpuFeatures.h"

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

// Three-byte pixels in blocks of 8 x 8 with AVX2, walked by strips of StripRows source rows
// over StripColumns columns: each block spreads eight 24-byte runs of eight source rows to
// dwords, transposes the 8 x 8 dwords and packs each into 24 bytes of a target row. A strip
// of 32 rows writes 96 bytes to each target row it touches, so target lines are filled while
// they are in the cache, and its 32 source runs are long enough to be fetched ahead.
constexpr Integer StripRows = 32, StripColumns = 1024;

__attribute__((target("avx2"))) inline __m256i SpreadEight(const Byte* P) {
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i m = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                     0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
  return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), m);
}

__attribute__((target("avx2"))) inline void PackEight(Byte* Out, __m256i V) {
  const __m256i m = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                     0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  V = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(V, m), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_castsi256_si128(V));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + 16), _mm256_extracti128_si256(V, 1));
}

// Rows[0..7] from byte Sx on into the eight target rows Out[0..7] at byte At.
__attribute__((target("avx2"))) inline void TurnBlock(const Byte* const* Rows, std::size_t Sx, Byte* const* Out,
                                                     std::size_t At) {
  const __m256i x0 = SpreadEight(Rows[0] + Sx), x1 = SpreadEight(Rows[1] + Sx);
  const __m256i x2 = SpreadEight(Rows[2] + Sx), x3 = SpreadEight(Rows[3] + Sx);
  const __m256i x4 = SpreadEight(Rows[4] + Sx), x5 = SpreadEight(Rows[5] + Sx);
  const __m256i x6 = SpreadEight(Rows[6] + Sx), x7 = SpreadEight(Rows[7] + Sx);
  const __m256i t0 = _mm256_unpacklo_epi32(x0, x1), t1 = _mm256_unpackhi_epi32(x0, x1);
  const __m256i t2 = _mm256_unpacklo_epi32(x2, x3), t3 = _mm256_unpackhi_epi32(x2, x3);
  const __m256i t4 = _mm256_unpacklo_epi32(x4, x5), t5 = _mm256_unpackhi_epi32(x4, x5);
  const __m256i t6 = _mm256_unpacklo_epi32(x6, x7), t7 = _mm256_unpackhi_epi32(x6, x7);
  // Column k of the low four rows: lanes of u(k mod 4), low half for k < 4, high half above.
  const __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
  const __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
  const __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
  const __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
  PackEight(Out[0] + At, _mm256_permute2x128_si256(u0, u4, 0x20));
  PackEight(Out[1] + At, _mm256_permute2x128_si256(u1, u5, 0x20));
  PackEight(Out[2] + At, _mm256_permute2x128_si256(u2, u6, 0x20));
  PackEight(Out[3] + At, _mm256_permute2x128_si256(u3, u7, 0x20));
  PackEight(Out[4] + At, _mm256_permute2x128_si256(u0, u4, 0x31));
  PackEight(Out[5] + At, _mm256_permute2x128_si256(u1, u5, 0x31));
  PackEight(Out[6] + At, _mm256_permute2x128_si256(u2, u6, 0x31));
  PackEight(Out[7] + At, _mm256_permute2x128_si256(u3, u7, 0x31));
}

__attribute__((target("avx2"))) void TurnTiles3Avx2(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H,
                                                      bool Clockwise) {
  // 32-byte loads stay inside a row up to this column.
  const Integer lastWide = W - 11;
  auto target = [&](Integer Column) { return Dst[Clockwise ? Column : W - 1 - Column]; };
  auto source = [&](Integer Tx) { return Src[Clockwise ? H - 1 - Tx : Tx]; };
  auto copyPixel = [&](Integer Column, Integer Tx) {
    std::memcpy(target(Column) + std::size_t(Tx) * 3, source(Tx) + std::size_t(Column) * 3, 3);
  };
  for (Integer c0 = 0; c0 < W; c0 += StripColumns) {
    const Integer c1 = c0 + StripColumns < W ? c0 + StripColumns : W;
    for (Integer r0 = 0; r0 < H; r0 += StripRows) {
      const Integer r1 = r0 + StripRows < H ? r0 + StripRows : H, blocked = r0 + (r1 - r0) / 8 * 8;
      const Byte* rows[StripRows];
      for (Integer i = r0; i < r1; ++i) rows[i - r0] = source(i);
      Integer c = c0;
      for (; c + 8 <= c1 && c <= lastWide; c += 8) {
        Byte* out[8];
        for (Integer k = 0; k < 8; ++k) out[k] = target(c + k);
        for (Integer g = r0; g < blocked; g += 8) TurnBlock(rows + (g - r0), std::size_t(c) * 3, out, std::size_t(g) * 3);
      }
      // The strip's rows below its last block, and its columns after the last block.
      for (Integer k = c0; k < c; ++k)
        for (Integer i = blocked; i < r1; ++i) copyPixel(k, i);
      for (Integer k = c; k < c1; ++k)
        for (Integer i = r0; i < r1; ++i) copyPixel(k, i);
    }
  }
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
      if (CpuHasAvx2()) {
        TurnTiles3Avx2(src, dst, w, h, Clockwise);
        break;
      }
      if (CpuHasSsse3()) {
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
