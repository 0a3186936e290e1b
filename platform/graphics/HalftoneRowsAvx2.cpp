// The HALFTONE row kernels with AVX2: two outputs of a row at a time, one in each 128-bit
// lane; down columns 32 bytes or 16 words at a time.
#include <algorithm>

#include "platform/graphics/HalftoneRows.h"
#include "platform/rtl/CpuFeatures.h"
#if defined(__x86_64__)
#include <immintrin.h>

namespace {

#define PX_AVX2 __attribute__((target("avx2")))

// Sums of outputs j (low lane) and j + 1 (high lane) as dwords blue, green, red, 0: each pair
// of taps is spread to 16-bit lanes b0 b1 g0 g1 r0 r1 0 0 and multiplied-added with its weights.
// Pairs is the taps' pair count, or 0 for any.
template <int Pairs>
PX_AVX2 inline __m256i PairSums(const std::uint8_t* Source, const THalftoneTaps& t, int j) {
  const __m256i spread = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                          0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
  const std::uint8_t* a = Source + t.Start[std::size_t(j)];
  const std::uint8_t* b = Source + t.Start[std::size_t(j) + 1];
  const std::int16_t* w = t.Weights.data() + std::size_t(j) * 8;
  const std::size_t pairStep = std::size_t(t.Outputs) * 8;
  const int pairs = Pairs > 0 ? Pairs : t.Pairs;
  __m256i sum = _mm256_setzero_si256();
  for (int p = 0; p < pairs; ++p, a += 6, b += 6, w += pairStep) {
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
    sum = _mm256_add_epi32(
        sum, _mm256_madd_epi16(_mm256_shuffle_epi8(v, spread), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))));
  }
  return sum;
}

// Four pixels as dwords b g r x, two in each lane: the first three of each stored as 12 bytes
// per lane, Out and Out + 12; 16-byte stores, so the four bytes after them are written too.
PX_AVX2 inline void StoreThreeOfFour(__m256i v, std::uint8_t* Out, __m256i drop) {
  v = _mm256_shuffle_epi8(v, drop);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_castsi256_si128(v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 12), _mm256_extracti128_si256(v, 1));
}

template <int Pairs>
PX_AVX2 int RowToBytesRun(const std::uint8_t* Source, const THalftoneTaps& t, int j, int end, int j1,
                          std::uint8_t* Out) {
  const __m256i round = _mm256_set1_epi32(2056), order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i drop = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  // The store of eight pixels writes into the ninth and tenth: both come later.
  for (; j + 8 <= end && j + 10 <= j1; j += 8, Out += 24) {
    const __m256i s0 = _mm256_srli_epi32(_mm256_add_epi32(PairSums<Pairs>(Source, t, j), round), 12);
    const __m256i s1 = _mm256_srli_epi32(_mm256_add_epi32(PairSums<Pairs>(Source, t, j + 2), round), 12);
    const __m256i s2 = _mm256_srli_epi32(_mm256_add_epi32(PairSums<Pairs>(Source, t, j + 4), round), 12);
    const __m256i s3 = _mm256_srli_epi32(_mm256_add_epi32(PairSums<Pairs>(Source, t, j + 6), round), 12);
    // Pixels 0 2 4 6 | 1 3 5 7 after the packs.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(s0, s1), _mm256_packus_epi32(s2, s3));
    StoreThreeOfFour(_mm256_permutevar8x32_epi32(bytes, order), Out, drop);
  }
  return j;
}

template <int Pairs>
PX_AVX2 int RowToWordsRun(const std::uint8_t* Source, const THalftoneTaps& t, int j, int end, std::uint16_t* Out) {
  const __m256i round = _mm256_set1_epi32(8);
  const __m256i drop = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1,  //
                                        0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
  for (; j + 4 <= end; j += 4, Out += 12) {
    const __m256i a = _mm256_srli_epi32(_mm256_add_epi32(PairSums<Pairs>(Source, t, j), round), 4);
    const __m256i b = _mm256_srli_epi32(_mm256_add_epi32(PairSums<Pairs>(Source, t, j + 2), round), 4);
    // Pixels 0 2 | 1 3 after the pack.
    StoreThreeOfFour(_mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8), reinterpret_cast<std::uint8_t*>(Out),
                     drop);
  }
  return j;
}

// Outputs j0 .. j1 - 1 of a row: those whose reads stay inside the row with the runs for the
// pair count, the others by the plain kernels.
template <bool Words, class T>
PX_AVX2 void Row(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, T* Out) {
  const THalftoneKernels& plain = PlainHalftoneKernels();
  const auto edge = [&](int From, int To, T* At) {
    if constexpr (Words)
      plain.RowToWords(Source, t, From, To, At);
    else
      plain.RowToBytes(Source, t, From, To, At);
  };
  const auto run = [&]<int Pairs>(int From, int End, T* At) {
    if constexpr (Words)
      return RowToWordsRun<Pairs>(Source, t, From, End, At);
    else
      return RowToBytesRun<Pairs>(Source, t, From, End, j1, At);
  };
  const int first = std::clamp(t.VectorFirst, j0, j1), end = std::clamp(t.VectorEnd, first, j1);
  edge(j0, first, Out);
  T* out = Out + 3 * std::size_t(first - j0);
  int j = first;
  if (t.Pairs == 1)
    j = run.template operator()<1>(j, end, out);
  else if (t.Pairs == 2)
    j = run.template operator()<2>(j, end, out);
  else
    j = run.template operator()<0>(j, end, out);
  edge(j, j1, Out + 3 * std::size_t(j - j0));
}

PX_AVX2 void RowToBytesAvx2(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, std::uint8_t* Out) {
  Row<false>(Source, t, j0, j1, Out);
}

PX_AVX2 void RowToWordsAvx2(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, std::uint16_t* Out) {
  Row<true>(Source, t, j0, j1, Out);
}

// Weights m and m + 1 as the 16-bit pair of every dword (the second 0 past the last row).
PX_AVX2 inline __m256i WeightPair(const std::int16_t* Weights, int m, int Count) {
  const std::uint16_t w0 = std::uint16_t(Weights[m]), w1 = m + 1 < Count ? std::uint16_t(Weights[m + 1]) : 0;
  return _mm256_set1_epi32(int(std::uint32_t(w0) | std::uint32_t(w1) << 16));
}

PX_AVX2 void ColumnOfBytesAvx2(const std::uint8_t* const* Rows, const std::int16_t* Weights, int Count, int From,
                               int To, std::uint8_t* Out) {
  const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi32(2048);
  int x = From;
  for (; x + 32 <= To; x += 32) {
    __m256i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (int m = 0; m < Count; m += 2) {
      const __m256i w = WeightPair(Weights, m, Count);
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[m] + x));
      const __m256i b = m + 1 < Count ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[m + 1] + x)) : a;
      // Byte pairs a b of bytes 0-7 | 16-23 and 8-15 | 24-31, then as 16-bit pairs.
      const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
      s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
      s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
      s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
      s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
    }
    s0 = _mm256_srli_epi32(_mm256_add_epi32(s0, round), 12);
    s1 = _mm256_srli_epi32(_mm256_add_epi32(s1, round), 12);
    s2 = _mm256_srli_epi32(_mm256_add_epi32(s2, round), 12);
    s3 = _mm256_srli_epi32(_mm256_add_epi32(s3, round), 12);
    const __m256i low = _mm256_packus_epi32(s0, s1), high = _mm256_packus_epi32(s2, s3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + x), _mm256_packus_epi16(low, high));
  }
  PlainHalftoneKernels().ColumnOfBytes(Rows, Weights, Count, x, To, Out);
}

// 16 words of Rows at x, each sum in 32 bits (words 0-3 | 8-11 in Low, 4-7 | 12-15 in High).
// madd multiplies signed words: the words (up to 65280) go in less 32768, and since the
// weights sum to 4096 the sum comes back by adding 32768 x 4096.
PX_AVX2 inline __m256i WordSums(const std::uint16_t* const* Rows, const std::int16_t* Weights, int Count, int x) {
  const __m256i flip = _mm256_set1_epi16(-32768), round = _mm256_set1_epi32((1 << 27) + (1 << 19));
  __m256i lo = _mm256_setzero_si256(), hi = lo;
  for (int m = 0; m < Count; m += 2) {
    const __m256i w = WeightPair(Weights, m, Count);
    const __m256i a = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[m] + x)), flip);
    const __m256i b =
        m + 1 < Count ? _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[m + 1] + x)), flip) : a;
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
  }
  // The results of the 16 words, in order.
  return _mm256_packus_epi32(_mm256_srli_epi32(_mm256_add_epi32(lo, round), 20),
                             _mm256_srli_epi32(_mm256_add_epi32(hi, round), 20));
}

PX_AVX2 void ColumnOfWordsAvx2(const std::uint16_t* const* Rows, const std::int16_t* Weights, int Count, int From,
                               int To, std::uint8_t* Out) {
  int x = From;
  for (; x + 32 <= To; x += 32) {
    const __m256i a = WordSums(Rows, Weights, Count, x), b = WordSums(Rows, Weights, Count, x + 16);
    // Bytes 0-7 16-23 | 8-15 24-31 after the pack.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + x), _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
  }
  PlainHalftoneKernels().ColumnOfWords(Rows, Weights, Count, x, To, Out);
}

const THalftoneKernels Avx2{RowToBytesAvx2, RowToWordsAvx2, ColumnOfBytesAvx2, ColumnOfWordsAvx2};

}  // namespace

const THalftoneKernels* Avx2HalftoneKernels() { return CpuHasAvx2() ? &Avx2 : nullptr; }
#else
const THalftoneKernels* Avx2HalftoneKernels() { return nullptr; }
#endif
