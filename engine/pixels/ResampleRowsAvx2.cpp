// The AVX2 kernel of TBoxColumns: whole rows of box averages by groups of target bytes. Each
// 128-bit lane of a vector loads a 16-byte window of the source row, a byte shuffle moves the
// taps of each of its two sums into one 8-byte half (the other bytes zeroed), and psadbw adds
// each half; the sums (at most 16 x 255) are divided by their 16-bit reciprocals, exactly as
// the plain loop divides them.
//
// Three channels: a group is 8 target pixels, 4 vectors whose low lanes take pixels 0 .. 3 and
// high lanes pixels 4 .. 7; a lane's window starts at its pixel's first tap and holds 5 pixels,
// one shuffle gathering blue and green, another red. One channel: a group is 16 target bytes,
// each lane two neighbours whose taps fit its window. Pixels of more taps take further passes
// over windows further on. A single tap is taken twice and halved, which gives it back. Each
// group's tables serve 16 rows at a time; reducing both ways, the rows' averages are summed into
// their target rows in registers (SumGroups), as the AVX-512 blocks' are.

#include "engine/pixels/ResampleRows.h"
#include "platform/rtl/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr Byte Zeroed = 0x80;  // a shuffle index that yields 0
constexpr Integer Window = 16;
// How far ahead of a group its row is fetched: the processor's own fetching trails the loads.
constexpr Integer FetchAhead = 1024;
// The most passes a group takes: 3 channels 5 taps a pass, 1 channel 8 taps a pass.
constexpr int MaxPasses3 = 4, MaxPasses1 = 2;

Word Reciprocal(Integer Count) { return Word(65536 / (Count == 1 ? 2 : Count) + 1); }

}  // namespace

void TBoxColumns::MakeGroups(Integer SourceBytes) {
#if defined(__x86_64__)
  if (!CpuHasAvx2()) return;
  const bool three = channels_ == 3;
  const std::size_t targets = three ? 8 : 16, shuffles = three ? 2 : 1;
  const Integer tapsPerPass = three ? 5 : 8, stride = three ? 15 : 8;
  const int maxPasses = three ? MaxPasses3 : MaxPasses1;
  // The groups from the first target on, as long as each fits: its counts 1 to 16 and its
  // windows inside the row.
  std::size_t groups = 0;
  int passes = 1;
  auto fits = [&](std::size_t First) {
    if (First + targets > columns_.size()) return false;
    for (std::size_t i = First; i < First + targets; ++i) {
      const TColumn& c = columns_[i];
      const Integer need = (c.count + tapsPerPass - 1) / tapsPerPass;
      if (c.count > 16 || need > maxPasses || c.offset + stride * (need - 1) + Window > SourceBytes) return false;
      // One channel: the second target of a lane ends inside its first target's windows.
      if (!three && (i - First) % 2 == 1 &&
          c.offset - columns_[i - 1].offset + IMin(c.count, tapsPerPass) > Window)
        return false;
    }
    return true;
  };
  for (; fits(groups * targets); ++groups)
    for (std::size_t i = groups * targets; i < (groups + 1) * targets; ++i)
      passes = IMax(passes, int((columns_[i].count + tapsPerPass - 1) / tapsPerPass));
  if (groups == 0) return;
  groups_ = groups;
  groupPasses_ = passes;
  firstLoose_ = groups * targets;
  laneWindows_.assign(groups * std::size_t(passes) * 4, TBoxLanes{});
  laneShuffles_.assign(laneWindows_.size() * shuffles * 32, Zeroed);
  laneReciprocals_.assign(groups * 16, 0);
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t w = 0; w < 16; ++w)
      laneReciprocals_[g * 16 + w] = Reciprocal(columns_[g * targets + (three ? w / 2 : w)].count);
    for (int p = 0; p < passes; ++p)
      for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t at = (g * std::size_t(passes) + std::size_t(p)) * 4 + k;
        Byte* shuffle = &laneShuffles_[at * shuffles * 32];
        for (std::size_t lane = 0; lane < 2; ++lane) {
          // The lane's first target; each half of its shuffle gathers one sum.
          const std::size_t first = g * targets + (three ? 4 * lane + k : 8 * lane + 2 * k);
          const TColumn& a = columns_[first];
          const Integer tapsA = ClampInt(a.count - tapsPerPass * p, 0, tapsPerPass);
          Integer start = a.offset + stride * p;
          auto gather = [&](Byte* Half, const TColumn& c, Integer From, Integer Channel) {
            const Integer taps = ClampInt(c.count - tapsPerPass * p, 0, tapsPerPass);
            const Integer at = c.offset + stride * p + Channel - start;
            if (c.count == 1 && p == 0)
              Half[0] = Half[1] = Byte(at);
            else
              for (Integer j = 0; j < taps; ++j) Half[From + j] = Byte(at + channels_ * j);
          };
          const bool used = three ? tapsA > 0 : tapsA > 0 || columns_[first + 1].count > tapsPerPass * p;
          if (!used) start = a.offset;  // a window nothing is taken from stays where pass 0's was
          Byte* s = shuffle + 16 * lane;
          if (three) {
            gather(s, a, 0, 0);
            gather(s + 8, a, 0, 1);
            gather(s + 32, a, 0, 2);
          } else if (used) {
            gather(s, a, 0, 0);
            gather(s + 8, columns_[first + 1], 0, 0);
          }
          (lane == 0 ? laneWindows_[at].low : laneWindows_[at].high) = std::int32_t(start);
        }
      }
  }
#else
  (void)SourceBytes;
#endif
}

#if defined(__x86_64__)
namespace {

#define PX_AVX2 __attribute__((target("avx2")))

PX_AVX2 inline __m256i Windows(const Byte* Row, const TBoxLanes& Lanes) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + Lanes.low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + Lanes.high)), 1);
}

PX_AVX2 inline __m256i Load(const void* P) { return _mm256_loadu_si256(static_cast<const __m256i*>(P)); }

// The two sums of each lane of the window as shuffled, added to Sums.
PX_AVX2 inline __m256i AddSums(__m256i Sums, __m256i Window, const Byte* Shuffle) {
  return _mm256_add_epi64(Sums, _mm256_sad_epu8(_mm256_shuffle_epi8(Window, Load(Shuffle)), _mm256_setzero_si256()));
}

// The low words of the four vectors' 64-bit sums, lane by lane: vector k's sums become words
// 2k and 2k + 1 of each lane.
PX_AVX2 inline __m256i Words(const __m256i* Sums) {
  return _mm256_packus_epi32(_mm256_packus_epi32(Sums[0], Sums[1]), _mm256_packus_epi32(Sums[2], Sums[3]));
}

// A group's averages of one row, as words: for 3 channels blue and green of each lane's four
// pixels (Low) and their reds in every other word (High); for 1 channel the 16 bytes (Low).
struct TQuotients {
  __m256i Low, High;
};

template <int C, int Passes>
PX_AVX2 inline TQuotients Quotients(const Byte* Source, const TBoxLanes* Lanes, const Byte* Shuffles, __m256i M) {
  constexpr int step = C == 3 ? 64 : 32;
  __builtin_prefetch(Source + Lanes[0].low + FetchAhead);
  if constexpr (C == 3) __builtin_prefetch(Source + Lanes[0].low + FetchAhead + 64);
  __m256i low[4], high[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) low[k] = high[k] = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (int p = 0; p < Passes; ++p)
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      const __m256i w = Windows(Source, Lanes[4 * p + k]);
      low[k] = AddSums(low[k], w, Shuffles + step * (4 * p + k));
      if constexpr (C == 3) high[k] = AddSums(high[k], w, Shuffles + step * (4 * p + k) + 32);
    }
  if constexpr (C == 3)
    return {_mm256_mulhi_epu16(Words(low), M), _mm256_mulhi_epu16(Words(high), M)};
  else
    return {_mm256_mulhi_epu16(Words(low), M), _mm256_setzero_si256()};
}

// The group's target bytes of the quotients: 24 for 3 channels, 16 for 1.
template <int C>
PX_AVX2 inline void StoreGroup(Byte* Target, TQuotients Q) {
  if constexpr (C == 3) {
    const __m256i order = _mm256_setr_epi8(0, 1, 8, 2, 3, 10, 4, 5, 12, 6, 7, 14, -1, -1, -1, -1,  //
                                           0, 1, 8, 2, 3, 10, 4, 5, 12, 6, 7, 14, -1, -1, -1, -1);
    const __m256i pixels = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(_mm256_packus_epi16(Q.Low, Q.High), order),
                                                       _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Target), _mm256_castsi256_si128(pixels));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Target + 16), _mm256_extracti128_si256(pixels, 1));
  } else {
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(Q.Low, Q.Low), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Target), _mm256_castsi256_si128(bytes));
  }
}

// The tables of a group in the kernels' order.
struct TGroupTables {
  const TBoxLanes* Lanes;
  const Byte* Shuffles;
  const Word* Reciprocals;
};

template <int C, int Passes>
PX_AVX2 void AverageGroupRows(const Byte* const* Sources, Byte* const* Targets, Integer Count, std::size_t Groups,
                              TGroupTables T) {
  constexpr int bytes = C == 3 ? 24 : 16;
  for (std::size_t g = 0; g < Groups; ++g, T.Lanes += 4 * Passes, T.Shuffles += 32 * (C == 3 ? 8 : 4) * Passes) {
    const __m256i m = Load(T.Reciprocals + 16 * g);
    for (Integer r = 0; r < Count; ++r)
      StoreGroup<C>(Targets[r] + bytes * g, Quotients<C, Passes>(Sources[r], T.Lanes, T.Shuffles, m));
  }
}

// The rows' averages summed as words down each target row (Parts) they are in, as the AVX-512
// blocks' sums are: a complete target row divided at once ((s x (65536 div n + 1)) shr 16 divides
// sums of 2 to 16 bytes exactly; a row alone is its sum), the row left open leaving its sums at
// Open, 64 bytes a group.
template <int C, int Passes>
PX_AVX2 void SumGroupRows(const Byte* const* Sources, const TBoxTargetRow* Parts, const std::uint32_t* Multiplier,
                          Integer PartCount, std::uint32_t* Open, std::size_t Groups, TGroupTables T) {
  constexpr int bytes = C == 3 ? 24 : 16;
  for (std::size_t g = 0; g < Groups; ++g, T.Lanes += 4 * Passes, T.Shuffles += 32 * (C == 3 ? 8 : 4) * Passes) {
    const __m256i m = Load(T.Reciprocals + 16 * g);
    __m256i* open = reinterpret_cast<__m256i*>(Open + 16 * g);
    TQuotients sum{_mm256_setzero_si256(), _mm256_setzero_si256()}, last = sum;
    if (Parts[0].carried) sum = last = {_mm256_load_si256(open), _mm256_load_si256(open + 1)};
    for (Integer p = 0; p < PartCount; ++p) {
      // The row a target row ends on begins the next one.
      Integer r = Parts[p].first;
      if (p > 0) sum = last, ++r;
      for (; r <= Parts[p].last; ++r) {
        last = Quotients<C, Passes>(Sources[r], T.Lanes, T.Shuffles, m);
        sum = {_mm256_add_epi16(sum.Low, last.Low), _mm256_add_epi16(sum.High, last.High)};
      }
      if (Parts[p].target && Parts[p].rows == 1) {
        StoreGroup<C>(Parts[p].target + bytes * g, sum);
      } else if (Parts[p].target) {
        // Below 65536 from 2 rows on.
        const __m256i n = _mm256_set1_epi16(short(Multiplier[p]));
        StoreGroup<C>(Parts[p].target + bytes * g, {_mm256_mulhi_epu16(sum.Low, n), _mm256_mulhi_epu16(sum.High, n)});
      } else {
        _mm256_store_si256(open, sum.Low);
        _mm256_store_si256(open + 1, sum.High);
      }
    }
  }
}

#undef PX_AVX2

using TAverageKernel = void (*)(const Byte* const*, Byte* const*, Integer, std::size_t, TGroupTables);
constexpr TAverageKernel Average3[] = {AverageGroupRows<3, 1>, AverageGroupRows<3, 2>, AverageGroupRows<3, 3>,
                                       AverageGroupRows<3, 4>};
constexpr TAverageKernel Average1[] = {AverageGroupRows<1, 1>, AverageGroupRows<1, 2>};
using TSumKernel = void (*)(const Byte* const*, const TBoxTargetRow*, const std::uint32_t*, Integer, std::uint32_t*,
                            std::size_t, TGroupTables);
constexpr TSumKernel Sum3[] = {SumGroupRows<3, 1>, SumGroupRows<3, 2>, SumGroupRows<3, 3>, SumGroupRows<3, 4>};
constexpr TSumKernel Sum1[] = {SumGroupRows<1, 1>, SumGroupRows<1, 2>};

}  // namespace
#endif

void TBoxColumns::AverageGroups(const Byte* const* Sources, Byte* const* Targets, Integer Count) const {
#if defined(__x86_64__)
  (channels_ == 3 ? Average3 : Average1)[groupPasses_ - 1](
      Sources, Targets, Count, groups_, {laneWindows_.data(), laneShuffles_.data(), laneReciprocals_.data()});
#else
  (void)Sources, (void)Targets, (void)Count;
#endif
}

void TBoxColumns::SumGroups(const Byte* const* Sources, const TBoxTargetRow* Parts, const std::uint32_t* Multiplier,
                            Integer PartCount, std::uint32_t* Open) const {
#if defined(__x86_64__)
  (channels_ == 3 ? Sum3 : Sum1)[groupPasses_ - 1](Sources, Parts, Multiplier, PartCount, Open, groups_,
                                                   {laneWindows_.data(), laneShuffles_.data(), laneReciprocals_.data()});
#else
  (void)Sources, (void)Parts, (void)Multiplier, (void)PartCount, (void)Open;
#endif
}
