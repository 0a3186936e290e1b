// The HALFTONE row kernels with AVX-512 (F, BW, VL): along a row five outputs at a time, their
// taps picked as words from one window of the row by a permute; down columns 64 bytes or 32
// words at a time.
#include <algorithm>

#include "platform/graphics/HalftoneRows.h"
#include "platform/rtl/CpuFeatures.h"
#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics pass _mm512_undefined_epi32 () as the unused merge source, which
// it then reports as maybe uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

namespace {

#define PX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

// The sums of group g's outputs: dword 3k + c is output k's channel c, dword 15 is 0.
template <int Window>
PX_AVX512 inline __m512i GroupSums(const std::uint8_t* Source, const THalftoneTaps& t, int g) {
  const std::uint8_t* w = Source + t.GroupStart[std::size_t(g)];
  const std::size_t at = std::size_t(g) * std::size_t(t.Pairs) * 32;
  const std::int16_t* index = t.GroupIndex.data() + at;
  const std::int16_t* weights = t.GroupWeights.data() + at;
  const __m512i low = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)));
  __m512i high = low;
  if constexpr (Window == 64) high = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32)));
  __m512i sum = _mm512_setzero_si512();
  for (int p = 0; p < t.Pairs; ++p, index += 32, weights += 32) {
    const __m512i i = _mm512_loadu_si512(index);
    const __m512i taps = Window == 64 ? _mm512_permutex2var_epi16(low, i, high) : _mm512_permutexvar_epi16(i, low);
    sum = _mm512_add_epi32(sum, _mm512_madd_epi16(taps, _mm512_loadu_si512(weights)));
  }
  return sum;
}

// Groups g0 .. g1 - 1 into Out (at group g0's first output): words with 8 fraction bits, or bytes.
template <bool Words, int Window, class T>
PX_AVX512 void Groups(const std::uint8_t* Source, const THalftoneTaps& t, int g0, int g1, T* Out) {
  const __m512i round = _mm512_set1_epi32(Words ? 8 : 2056);
  for (int g = g0; g < g1; ++g, Out += 3 * HalftoneGroup) {
    const __m512i s = _mm512_srli_epi32(_mm512_add_epi32(GroupSums<Window>(Source, t, g), round), Words ? 4 : 12);
    if constexpr (Words)
      _mm256_mask_storeu_epi16(Out, 0x7FFF, _mm512_cvtepi32_epi16(s));
    else
      _mm_mask_storeu_epi8(Out, 0x7FFF, _mm512_cvtepi32_epi8(s));
  }
}

#define PX_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni")))

// Groups g0 .. g1 - 1 as Groups makes them, with the taps picked as bytes straight into the
// low bytes of word lanes by one byte permute (the high bytes zeroed by its mask), and the
// taps of Pairs pairs (0: t.Pairs) summed by dot products.
template <bool Words, int Window, int Pairs, class T>
PX_VBMI void GroupsVbmi(const std::uint8_t* Source, const THalftoneTaps& t, int g0, int g1, T* Out) {
  const __m512i round = _mm512_set1_epi32(Words ? 8 : 2056);
  const __mmask64 low = 0x5555555555555555ull;
  const int pairs = Pairs > 0 ? Pairs : t.Pairs;
  const std::size_t step = std::size_t(pairs) * 32;
  // The group's index words hold the byte's place in the window in their low byte.
  const std::int16_t* index = t.GroupIndex.data() + std::size_t(g0) * step;
  const std::int16_t* weights = t.GroupWeights.data() + std::size_t(g0) * step;
  const int* start = t.GroupStart.data();
  for (int g = g0; g < g1; ++g, Out += 3 * HalftoneGroup, index += step, weights += step) {
    const std::uint8_t* w = Source + start[g];
    const __m512i window = Window == 64 ? _mm512_loadu_si512(w)
                                        : _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)));
    __m512i sum = round;
    for (int p = 0; p < pairs; ++p) {
      const __m512i taps = _mm512_maskz_permutexvar_epi8(low, _mm512_loadu_si512(index + 32 * p), window);
      sum = _mm512_dpwssd_epi32(sum, taps, _mm512_loadu_si512(weights + 32 * p));
    }
    const __m512i s = _mm512_srli_epi32(sum, Words ? 4 : 12);
    if constexpr (Words)
      _mm256_mask_storeu_epi16(Out, 0x7FFF, _mm512_cvtepi32_epi16(s));
    else
      _mm_mask_storeu_epi8(Out, 0x7FFF, _mm512_cvtepi32_epi8(s));
  }
}

template <bool Words, class T>
PX_VBMI void RowGroupsVbmi(const std::uint8_t* Source, const THalftoneTaps& t, int g0, int g1, T* Out) {
  if (t.Window == 64) {
    if (t.Pairs == 1) return GroupsVbmi<Words, 64, 1>(Source, t, g0, g1, Out);
    if (t.Pairs == 2) return GroupsVbmi<Words, 64, 2>(Source, t, g0, g1, Out);
    return GroupsVbmi<Words, 64, 0>(Source, t, g0, g1, Out);
  }
  if (t.Pairs == 1) return GroupsVbmi<Words, 32, 1>(Source, t, g0, g1, Out);
  if (t.Pairs == 2) return GroupsVbmi<Words, 32, 2>(Source, t, g0, g1, Out);
  GroupsVbmi<Words, 32, 0>(Source, t, g0, g1, Out);
}

// Outputs j0 .. j1 - 1 of a row: the whole groups that read inside the row, and the outputs
// before and after them by the AVX2 kernels.
template <bool Words, bool Vbmi, class T>
PX_AVX512 void Row(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, T* Out) {
  const THalftoneKernels& rest = *Avx2HalftoneKernels();
  const auto edge = [&](int From, int To, T* At) {
    if constexpr (Words)
      rest.RowToWords(Source, t, From, To, At);
    else
      rest.RowToBytes(Source, t, From, To, At);
  };
  const int g0 = std::max(t.GroupFirst, (j0 + HalftoneGroup - 1) / HalftoneGroup);
  const int g1 = std::min(t.GroupEnd, j1 / HalftoneGroup);
  if (t.Window == 0 || g0 >= g1) return edge(j0, j1, Out);
  const int a = g0 * HalftoneGroup, b = g1 * HalftoneGroup;
  edge(j0, a, Out);
  if constexpr (Vbmi)
    RowGroupsVbmi<Words>(Source, t, g0, g1, Out + 3 * std::size_t(a - j0));
  else if (t.Window == 64)
    Groups<Words, 64>(Source, t, g0, g1, Out + 3 * std::size_t(a - j0));
  else
    Groups<Words, 32>(Source, t, g0, g1, Out + 3 * std::size_t(a - j0));
  edge(b, j1, Out + 3 * std::size_t(b - j0));
}

PX_AVX512 void RowToBytesAvx512(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1,
                                std::uint8_t* Out) {
  Row<false, false>(Source, t, j0, j1, Out);
}

PX_AVX512 void RowToWordsAvx512(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1,
                                std::uint16_t* Out) {
  Row<true, false>(Source, t, j0, j1, Out);
}

PX_VBMI void RowToBytesVbmi(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, std::uint8_t* Out) {
  Row<false, true>(Source, t, j0, j1, Out);
}

PX_VBMI void RowToWordsVbmi(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, std::uint16_t* Out) {
  Row<true, true>(Source, t, j0, j1, Out);
}

PX_AVX512 inline __m512i WeightPair(const std::int16_t* Weights, int m, int Count) {
  const std::uint16_t w0 = std::uint16_t(Weights[m]), w1 = m + 1 < Count ? std::uint16_t(Weights[m + 1]) : 0;
  return _mm512_set1_epi32(int(std::uint32_t(w0) | std::uint32_t(w1) << 16));
}

PX_AVX512 void ColumnOfBytesAvx512(const std::uint8_t* const* Rows, const std::int16_t* Weights, int Count, int From,
                                   int To, std::uint8_t* Out) {
  const __m512i zero = _mm512_setzero_si512(), round = _mm512_set1_epi32(2048);
  int x = From;
  for (; x + 64 <= To; x += 64) {
    __m512i s0 = zero, s1 = zero, s2 = zero, s3 = zero;
    for (int m = 0; m < Count; m += 2) {
      const __m512i w = WeightPair(Weights, m, Count);
      const __m512i a = _mm512_loadu_si512(Rows[m] + x);
      const __m512i b = m + 1 < Count ? _mm512_loadu_si512(Rows[m + 1] + x) : a;
      // Within each 128-bit lane: byte pairs a b of bytes 0-7 and 8-15, then as 16-bit pairs.
      const __m512i lo = _mm512_unpacklo_epi8(a, b), hi = _mm512_unpackhi_epi8(a, b);
      s0 = _mm512_add_epi32(s0, _mm512_madd_epi16(_mm512_unpacklo_epi8(lo, zero), w));
      s1 = _mm512_add_epi32(s1, _mm512_madd_epi16(_mm512_unpackhi_epi8(lo, zero), w));
      s2 = _mm512_add_epi32(s2, _mm512_madd_epi16(_mm512_unpacklo_epi8(hi, zero), w));
      s3 = _mm512_add_epi32(s3, _mm512_madd_epi16(_mm512_unpackhi_epi8(hi, zero), w));
    }
    s0 = _mm512_srli_epi32(_mm512_add_epi32(s0, round), 12);
    s1 = _mm512_srli_epi32(_mm512_add_epi32(s1, round), 12);
    s2 = _mm512_srli_epi32(_mm512_add_epi32(s2, round), 12);
    s3 = _mm512_srli_epi32(_mm512_add_epi32(s3, round), 12);
    const __m512i low = _mm512_packus_epi32(s0, s1), high = _mm512_packus_epi32(s2, s3);
    _mm512_storeu_si512(Out + x, _mm512_packus_epi16(low, high));
  }
  Avx2HalftoneKernels()->ColumnOfBytes(Rows, Weights, Count, x, To, Out);
}

// 32 words of Rows at x, the results as words in order (see the AVX2 kernel for the bias).
PX_AVX512 inline __m512i WordSums(const std::uint16_t* const* Rows, const std::int16_t* Weights, int Count, int x) {
  const __m512i flip = _mm512_set1_epi16(-32768), round = _mm512_set1_epi32((1 << 27) + (1 << 19));
  __m512i lo = _mm512_setzero_si512(), hi = lo;
  for (int m = 0; m < Count; m += 2) {
    const __m512i w = WeightPair(Weights, m, Count);
    const __m512i a = _mm512_xor_si512(_mm512_loadu_si512(Rows[m] + x), flip);
    const __m512i b = m + 1 < Count ? _mm512_xor_si512(_mm512_loadu_si512(Rows[m + 1] + x), flip) : a;
    lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(a, b), w));
    hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(a, b), w));
  }
  return _mm512_packus_epi32(_mm512_srli_epi32(_mm512_add_epi32(lo, round), 20),
                             _mm512_srli_epi32(_mm512_add_epi32(hi, round), 20));
}

PX_AVX512 void ColumnOfWordsAvx512(const std::uint16_t* const* Rows, const std::int16_t* Weights, int Count, int From,
                                   int To, std::uint8_t* Out) {
  // After the pack each 128-bit lane holds eight results of a and eight of b.
  const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
  int x = From;
  for (; x + 64 <= To; x += 64) {
    const __m512i a = WordSums(Rows, Weights, Count, x), b = WordSums(Rows, Weights, Count, x + 32);
    _mm512_storeu_si512(Out + x, _mm512_permutexvar_epi64(order, _mm512_packus_epi16(a, b)));
  }
  Avx2HalftoneKernels()->ColumnOfWords(Rows, Weights, Count, x, To, Out);
}

const THalftoneKernels Avx512{RowToBytesAvx512, RowToWordsAvx512, ColumnOfBytesAvx512, ColumnOfWordsAvx512};
const THalftoneKernels Vbmi{RowToBytesVbmi, RowToWordsVbmi, ColumnOfBytesAvx512, ColumnOfWordsAvx512};

}  // namespace

const THalftoneKernels* Avx512HalftoneKernels() { return CpuHasAvx512() ? &Avx512 : nullptr; }
const THalftoneKernels* VbmiHalftoneKernels() { return CpuHasAvx512Vbmi() ? &Vbmi : nullptr; }
#else
const THalftoneKernels* Avx512HalftoneKernels() { return nullptr; }
const THalftoneKernels* VbmiHalftoneKernels() { return nullptr; }
#endif
