#include "engine/pixels/QuarterTurnKernels.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define PX_TURN_X86 1
#endif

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

#if PX_TURN_X86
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

__attribute__((target("avx2"), always_inline)) inline __m256i SpreadEight(const Byte* P) {
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i m = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                     0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
  return _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), m);
}

__attribute__((target("avx2"), always_inline)) inline void PackEight(Byte* Out, __m256i V) {
  const __m256i m = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                     0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  V = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(V, m), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_castsi256_si128(V));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + 16), _mm256_extracti128_si256(V, 1));
}

// Rows[0..7] from byte Sx on into the eight target rows Out[0..7] at byte At.
__attribute__((target("avx2"), always_inline)) inline void TurnBlock(const Byte* const* Rows, std::size_t Sx,
                                                                     Byte* const* Out, std::size_t At) {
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

// Targets from this size on outgrow most processors' caches: their lines are better written
// once, whole, past the cache, than read in, filled piecemeal and written back.
constexpr std::size_t StreamFrom = std::size_t(8) << 20;

// The streaming kernel turns strips of StreamRows source rows, each across the picture a
// panel of StreamColumns columns at a time, so that the source rows are read front to back.
// A panel goes to a stage in the L1 cache holding each of its target rows' bytes of the
// strip; the lines the stage completes are stored past the cache, and a target row's
// incomplete last line waits in a carry buffer for the next strip. The first and last line of
// a target row, which it may share with its neighbours, are stored byte by byte.
constexpr Integer StreamRows = 32, StreamColumns = 32;
constexpr std::size_t LineBytes = 64;

// Fills the stage with the pixels of columns C0 .. C1 - 1 of Rows[0 .. Count - 1]: pixel i of
// column k goes to At[k - C0] + i x its size. W is the source's width.
using TStageFill = void (*)(const Byte* const* Rows, Integer Count, Integer C0, Integer C1, Integer W, Byte* const* At);

template <std::size_t N>
void CopyColumns(const Byte* const* Rows, Integer I0, Integer I1, Integer K0, Integer K1, Integer C0, Byte* const* At) {
  for (Integer k = K0; k < K1; ++k)
    for (Integer i = I0; i < I1; ++i) std::memcpy(At[k - C0] + std::size_t(i) * N, Rows[i] + std::size_t(k) * N, N);
}

template <std::size_t N>
void FillPlain(const Byte* const* Rows, Integer Count, Integer C0, Integer C1, Integer, Byte* const* At) {
  CopyColumns<N>(Rows, 0, Count, C0, C1, C0, At);
}

__attribute__((target("avx2"))) inline void FillThreeAvx2(const Byte* const* Rows, Integer Count, Integer C0,
                                                            Integer C1, Integer W, Byte* const* At) {
  // 32-byte loads stay inside a row up to this column.
  const Integer lastWide = W - 11, blocked = Count / 8 * 8;
  Integer c = C0;
  for (; c + 8 <= C1 && c <= lastWide; c += 8)
    for (Integer g = 0; g < blocked; g += 8) TurnBlock(Rows + g, std::size_t(c) * 3, At + (c - C0), std::size_t(g) * 3);
  CopyColumns<3>(Rows, blocked, Count, C0, c, C0, At);
  CopyColumns<3>(Rows, 0, Count, c, C1, C0, At);
}

// Three-byte pixels in blocks of 8 source rows by 16 columns with byte permutes across two
// vectors: rows are paired into pixel pairs, pairs of pairs into runs of four pixels, and
// those into the 24 bytes of each target row, two target rows to a vector (at bytes 0 and 32).
struct TPermutes {
  Byte Pairs[2][64], Quads[2][64], Rows[2][64];
};

constexpr TPermutes MakePermutes() {
  TPermutes p{};
  for (int h = 0; h < 2; ++h)
    for (int o = 0; o < 48; ++o) {
      // Column j of both rows of a pair: three bytes of the first row, three of the second.
      const int j = 8 * h + o / 6, w = o % 6;
      p.Pairs[h][o] = Byte(w < 3 ? 3 * j + w : 64 + 3 * j + w - 3);
      // Columns 4h .. 4h + 3 of two pairs: six bytes of the first pair, six of the second.
      const int q = 4 * h + o / 12, v = o % 12;
      p.Quads[h][o] = Byte(v < 6 ? 6 * q + v : 64 + 6 * q + v - 6);
    }
  for (int h = 0; h < 2; ++h)
    for (int o = 0; o < 64; ++o) {
      // Columns 2h and 2h + 1 of two quads, at bytes 0 and 32: twelve bytes of each quad.
      const int q = 2 * h + o / 32, v = o % 32;
      p.Rows[h][o] = Byte(v >= 24 ? 0 : v < 12 ? 12 * q + v : 64 + 12 * q + v - 12);
    }
  return p;
}

constexpr TPermutes Permutes = MakePermutes();

#define PX_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// Target rows j and j + 1 from bytes 0 and 32 of T.
PX_AVX512_VBMI inline void StoreTwoRows(Byte* const* Out, int J, std::size_t At, __m512i T) {
  _mm512_mask_storeu_epi8(Out[J] + At, 0xFFFFFF, T);
  _mm256_mask_storeu_epi8(Out[J + 1] + At, 0xFFFFFF, _mm512_maskz_extracti64x4_epi64(0xF, T, 1));
}

PX_AVX512_VBMI void FillThreeAvx512(const Byte* const* Rows, Integer Count, Integer C0, Integer C1, Integer,
                                    Byte* const* At) {
  const __m512i pairLow = _mm512_loadu_si512(Permutes.Pairs[0]), pairHigh = _mm512_loadu_si512(Permutes.Pairs[1]);
  const __m512i quadLow = _mm512_loadu_si512(Permutes.Quads[0]), quadHigh = _mm512_loadu_si512(Permutes.Quads[1]);
  const __m512i rowsLow = _mm512_loadu_si512(Permutes.Rows[0]), rowsHigh = _mm512_loadu_si512(Permutes.Rows[1]);
  constexpr __mmask64 run = 0xFFFFFFFFFFFF;  // 16 pixels
  const Integer blocked = Count / 8 * 8;
  Integer c = C0;
  for (; c + 16 <= C1; c += 16) {
    const std::size_t sx = std::size_t(c) * 3;
    Byte* const* out = At + (c - C0);
    for (Integer g = 0; g < blocked; g += 8) {
      const Byte* const* r = Rows + g;
      const __m512i r0 = _mm512_maskz_loadu_epi8(run, r[0] + sx), r1 = _mm512_maskz_loadu_epi8(run, r[1] + sx);
      const __m512i r2 = _mm512_maskz_loadu_epi8(run, r[2] + sx), r3 = _mm512_maskz_loadu_epi8(run, r[3] + sx);
      const __m512i r4 = _mm512_maskz_loadu_epi8(run, r[4] + sx), r5 = _mm512_maskz_loadu_epi8(run, r[5] + sx);
      const __m512i r6 = _mm512_maskz_loadu_epi8(run, r[6] + sx), r7 = _mm512_maskz_loadu_epi8(run, r[7] + sx);
      // Rows 2i and 2i + 1, columns 0 .. 7 (a) and 8 .. 15 (b).
      const __m512i p0a = _mm512_permutex2var_epi8(r0, pairLow, r1), p0b = _mm512_permutex2var_epi8(r0, pairHigh, r1);
      const __m512i p1a = _mm512_permutex2var_epi8(r2, pairLow, r3), p1b = _mm512_permutex2var_epi8(r2, pairHigh, r3);
      const __m512i p2a = _mm512_permutex2var_epi8(r4, pairLow, r5), p2b = _mm512_permutex2var_epi8(r4, pairHigh, r5);
      const __m512i p3a = _mm512_permutex2var_epi8(r6, pairLow, r7), p3b = _mm512_permutex2var_epi8(r6, pairHigh, r7);
      // Rows 0 .. 3 (q0 .. q3) and 4 .. 7 (q4 .. q7), four columns each from column 0, 4, 8, 12.
      const __m512i q0 = _mm512_permutex2var_epi8(p0a, quadLow, p1a), q1 = _mm512_permutex2var_epi8(p0a, quadHigh, p1a);
      const __m512i q2 = _mm512_permutex2var_epi8(p0b, quadLow, p1b), q3 = _mm512_permutex2var_epi8(p0b, quadHigh, p1b);
      const __m512i q4 = _mm512_permutex2var_epi8(p2a, quadLow, p3a), q5 = _mm512_permutex2var_epi8(p2a, quadHigh, p3a);
      const __m512i q6 = _mm512_permutex2var_epi8(p2b, quadLow, p3b), q7 = _mm512_permutex2var_epi8(p2b, quadHigh, p3b);
      const std::size_t at = std::size_t(g) * 3;
      StoreTwoRows(out, 0, at, _mm512_permutex2var_epi8(q0, rowsLow, q4));
      StoreTwoRows(out, 2, at, _mm512_permutex2var_epi8(q0, rowsHigh, q4));
      StoreTwoRows(out, 4, at, _mm512_permutex2var_epi8(q1, rowsLow, q5));
      StoreTwoRows(out, 6, at, _mm512_permutex2var_epi8(q1, rowsHigh, q5));
      StoreTwoRows(out, 8, at, _mm512_permutex2var_epi8(q2, rowsLow, q6));
      StoreTwoRows(out, 10, at, _mm512_permutex2var_epi8(q2, rowsHigh, q6));
      StoreTwoRows(out, 12, at, _mm512_permutex2var_epi8(q3, rowsLow, q7));
      StoreTwoRows(out, 14, at, _mm512_permutex2var_epi8(q3, rowsHigh, q7));
    }
  }
  CopyColumns<3>(Rows, blocked, Count, C0, c, C0, At);
  CopyColumns<3>(Rows, 0, Count, c, C1, C0, At);
}

__attribute__((target("avx2"))) inline void StreamLine(Byte* To, const Byte* From) {
  auto* to = reinterpret_cast<__m256i*>(To);
  const auto* from = reinterpret_cast<const __m256i*>(From);
  _mm256_stream_si256(to, _mm256_load_si256(from));
  _mm256_stream_si256(to + 1, _mm256_load_si256(from + 1));
}

template <std::size_t N, TStageFill Fill>
__attribute__((target("avx2"))) void TurnStreamed(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H,
                                                   bool Clockwise) {
  // A stage row holds the carried part of a line and the strip's bytes, in whole lines, and room
  // for one more line: carries move whole lines, which costs a few instructions.
  constexpr std::size_t stageRow = (N * StreamRows + LineBytes - 1) / LineBytes * LineBytes + LineBytes;
  alignas(LineBytes) Byte stage[StreamColumns][stageRow];
  std::vector<Byte> carry(std::size_t(W) * LineBytes);
  auto target = [&](Integer Column) { return Dst[Clockwise ? Column : W - 1 - Column]; };
  auto source = [&](Integer Tx) { return Src[Clockwise ? H - 1 - Tx : Tx]; };
  for (Integer t0 = 0; t0 < H; t0 += StreamRows) {
    const Integer t1 = t0 + StreamRows < H ? t0 + StreamRows : H, m = t1 - t0;
    const Byte* rows[StreamRows];
    for (Integer i = 0; i < m; ++i) rows[i] = source(t0 + i);
    for (Integer c0 = 0; c0 < W; c0 += StreamColumns) {
      const Integer c1 = c0 + StreamColumns < W ? c0 + StreamColumns : W, n = c1 - c0;
      // The next panel's source lines are fetched while this one is turned.
      if (c1 < W)
        for (Integer i = 0; i < m; ++i) {
          const char* p = reinterpret_cast<const char*>(rows[i] + std::size_t(c1) * N);
          for (std::size_t o = 0; o < N * StreamColumns; o += LineBytes) _mm_prefetch(p + o, _MM_HINT_T0);
        }
      Byte* out[StreamColumns];
      Byte* at[StreamColumns];
      for (Integer k = 0; k < n; ++k) {
        out[k] = target(c0 + k);
        const std::size_t kept = (reinterpret_cast<std::uintptr_t>(out[k]) + std::size_t(t0) * N) & (LineBytes - 1);
        std::memcpy(stage[k], &carry[std::size_t(c0 + k) * LineBytes], LineBytes);
        at[k] = stage[k] + kept;
      }
      Fill(rows, m, c0, c1, W, at);
      for (Integer k = 0; k < n; ++k) {
        const auto first = reinterpret_cast<std::uintptr_t>(out[k]);
        const std::uintptr_t end = first + std::size_t(t1) * N;
        std::uintptr_t line = (first + std::size_t(t0) * N) & ~(LineBytes - 1);
        const Byte* s = stage[k];
        for (; line + LineBytes <= end; line += LineBytes, s += LineBytes) {
          if (line < first)
            std::memcpy(out[k], s + (first - line), line + LineBytes - first);
          else
            StreamLine(reinterpret_cast<Byte*>(line), s);
        }
        if (t1 < H) {
          std::memcpy(&carry[std::size_t(c0 + k) * LineBytes], s, LineBytes);
        } else {
          const std::uintptr_t from = line > first ? line : first;
          std::memcpy(reinterpret_cast<Byte*>(from), s + (from - line), end - from);
        }
      }
    }
  }
  // The streamed lines are ordered before whatever reads the target next.
  _mm_sfence();
}

template <std::size_t N>
void StreamPlain(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, bool Clockwise) {
  TurnStreamed<N, FillPlain<N>>(Src, Dst, W, H, Clockwise);
}

void StreamThreeAvx2(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, bool Clockwise) {
  TurnStreamed<3, FillThreeAvx2>(Src, Dst, W, H, Clockwise);
}

void StreamThreeAvx512(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, bool Clockwise) {
  TurnStreamed<3, FillThreeAvx512>(Src, Dst, W, H, Clockwise);
}

// The streaming kernel for pixels of PixelBytes; null where the processor lacks AVX2.
TQuarterTurnKernel StreamingKernel(Integer PixelBytes) {
  if (!CpuHasAvx2()) return nullptr;
  switch (PixelBytes) {
    case 1: return StreamPlain<1>;
    case 2: return StreamPlain<2>;
    case 3: return CpuHasAvx512Vbmi() ? StreamThreeAvx512 : StreamThreeAvx2;
    case 4: return StreamPlain<4>;
    default: return StreamPlain<6>;
  }
}
#endif

TQuarterTurnKernel PlainKernel(Integer PixelBytes) {
  switch (PixelBytes) {
    case 1: return TurnTiles<1>;
    case 2: return TurnTiles<2>;
    case 3: return TurnTiles<3>;
    case 4: return TurnTiles<4>;
    default: return TurnTiles<6>;
  }
}

}  // namespace

std::vector<TNamedQuarterTurnKernel> QuarterTurnKernels(Integer PixelBytes) {
  std::vector<TNamedQuarterTurnKernel> kernels{{"plain", PlainKernel(PixelBytes)}};
#if PX_TURN_X86
  if (PixelBytes != 3) {
    if (TQuarterTurnKernel streaming = StreamingKernel(PixelBytes)) kernels.push_back({"streaming", streaming});
    return kernels;
  }
  if (CpuHasSsse3()) kernels.push_back({"ssse3", TurnTiles3Ssse3});
  if (CpuHasAvx2()) {
    kernels.push_back({"avx2", TurnTiles3Avx2});
    kernels.push_back({"streaming avx2", StreamThreeAvx2});
  }
  if (CpuHasAvx512Vbmi()) kernels.push_back({"streaming avx512", StreamThreeAvx512});
#endif
  return kernels;
}

TQuarterTurnKernel QuarterTurnKernelFor(Integer PixelBytes, std::size_t TargetBytes) {
#if PX_TURN_X86
  TQuarterTurnKernel streaming = StreamingKernel(PixelBytes);
  if (streaming && TargetBytes >= StreamFrom) return streaming;
  if (PixelBytes == 3 && CpuHasAvx2()) return TurnTiles3Avx2;
  if (PixelBytes == 3 && CpuHasSsse3()) return TurnTiles3Ssse3;
#else
  (void)TargetBytes;
#endif
  return PlainKernel(PixelBytes);
}
