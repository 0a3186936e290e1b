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
// over windows further on. A single tap is taken twice and halved, which gives it back.
#include <cstring>

#include "engine/pixels/ResampleRows.h"
#include "platform/rtl/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr Byte Zeroed = 0x80;  // a shuffle index that yields 0
constexpr Integer Window = 16;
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

template <int Passes>
PX_AVX2 void GroupRows3(const Byte* Source, Byte* Target, std::size_t Groups, const TBoxLanes* Lanes,
                        const Byte* Shuffles, const Word* Reciprocals) {
  // Per lane: blue and green of four pixels (words), then their reds (every other word).
  const __m256i order = _mm256_setr_epi8(0, 1, 8, 2, 3, 10, 4, 5, 12, 6, 7, 14, -1, -1, -1, -1,  //
                                         0, 1, 8, 2, 3, 10, 4, 5, 12, 6, 7, 14, -1, -1, -1, -1);
  const __m256i compact = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  for (std::size_t g = 0; g < Groups; ++g, Target += 24, Reciprocals += 16) {
    __m256i blueGreen[4], red[4];
    for (int k = 0; k < 4; ++k) blueGreen[k] = red[k] = _mm256_setzero_si256();
    for (int p = 0; p < Passes; ++p, Lanes += 4, Shuffles += 4 * 64)
      for (int k = 0; k < 4; ++k) {
        const __m256i w = Windows(Source, Lanes[k]);
        blueGreen[k] = AddSums(blueGreen[k], w, Shuffles + 64 * k);
        red[k] = AddSums(red[k], w, Shuffles + 64 * k + 32);
      }
    const __m256i m = Load(Reciprocals);
    const __m256i bytes = _mm256_packus_epi16(_mm256_mulhi_epu16(Words(blueGreen), m), _mm256_mulhi_epu16(Words(red), m));
    const __m256i pixels = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, order), compact);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Target), _mm256_castsi256_si128(pixels));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Target + 16), _mm256_extracti128_si256(pixels, 1));
  }
}

template <int Passes>
PX_AVX2 void GroupRows1(const Byte* Source, Byte* Target, std::size_t Groups, const TBoxLanes* Lanes,
                        const Byte* Shuffles, const Word* Reciprocals) {
  for (std::size_t g = 0; g < Groups; ++g, Target += 16, Reciprocals += 16) {
    __m256i sums[4];
    for (int k = 0; k < 4; ++k) sums[k] = _mm256_setzero_si256();
    for (int p = 0; p < Passes; ++p, Lanes += 4, Shuffles += 4 * 32)
      for (int k = 0; k < 4; ++k) sums[k] = AddSums(sums[k], Windows(Source, Lanes[k]), Shuffles + 32 * k);
    const __m256i q = _mm256_mulhi_epu16(Words(sums), Load(Reciprocals));
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(q, q), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Target), _mm256_castsi256_si128(bytes));
  }
}

#undef PX_AVX2

using TGroupKernel = void (*)(const Byte*, Byte*, std::size_t, const TBoxLanes*, const Byte*, const Word*);
constexpr TGroupKernel Kernels3[] = {GroupRows3<1>, GroupRows3<2>, GroupRows3<3>, GroupRows3<4>};
constexpr TGroupKernel Kernels1[] = {GroupRows1<1>, GroupRows1<2>};

}  // namespace
#endif

void TBoxColumns::AverageGroups(const Byte* Source, Byte* Target) const {
#if defined(__x86_64__)
  (channels_ == 3 ? Kernels3 : Kernels1)[groupPasses_ - 1](Source, Target, groups_, laneWindows_.data(),
                                                            laneShuffles_.data(), laneReciprocals_.data());
#else
  (void)Source, (void)Target;
#endif
}
