#include "platform/rtl/Random.h"

#include <chrono>
#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics pass _mm512_undefined_epi32 () as the unused merge source, which
// it then reports as maybe uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

#include "platform/rtl/CpuFeatures.h"

namespace {
std::uint32_t seed = 0;
constexpr std::uint32_t Multiplier = 134775813u;

std::uint32_t Step(std::uint32_t s) { return s * Multiplier + 1u; }

std::uint32_t Next() { return seed = Step(seed); }

// A number 0 <= n < range from a seed: its high half times range.
std::int32_t Scale(std::uint32_t s, std::int32_t range) {
  return range <= 0 ? 0 : std::int32_t((std::uint64_t(s) * std::uint32_t(range)) >> 32);
}
}  // namespace

void Randomize() {
  seed = std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

void SetRandSeed(std::uint32_t s) { seed = s; }

std::uint32_t RandSeed() { return seed; }

std::int32_t Random(std::int32_t range) { return Scale(Next(), range); }

namespace {
#if defined(__x86_64__)
// Sixteen seeds at a time: lane k holds the seed k + 1 steps on, and every lane then steps
// sixteen at once (seed x a^16 + c16). Each number is the high half of seed x range.
__attribute__((target("avx512f"))) std::size_t FillWidest(std::uint32_t& s, std::int32_t range, std::int32_t* out,
                                                          std::size_t count) {
  if (count < 16) return 0;
  alignas(64) std::uint32_t times[16], plus[16];
  std::uint32_t m = 1, a = 0;
  for (int k = 0; k < 16; ++k) {
    m *= Multiplier;
    a = Step(a);
    times[k] = m;
    plus[k] = a;
  }
  __m512i seeds = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_load_si512(times), _mm512_set1_epi32(int(s))),
                                   _mm512_load_si512(plus));
  const __m512i stepTimes = _mm512_set1_epi32(int(times[15])), stepPlus = _mm512_set1_epi32(int(plus[15]));
  const __m512i r = _mm512_set1_epi32(range);
  std::size_t i = 0;
  __m512i last = seeds;
  for (; i + 16 <= count; i += 16) {
    const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(seeds, r), 32);
    const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(seeds, 32), r);
    _mm512_storeu_si512(out + i, _mm512_mask_blend_epi32(0xAAAA, even, odd));
    last = seeds;
    seeds = _mm512_add_epi32(_mm512_mullo_epi32(seeds, stepTimes), stepPlus);
  }
  alignas(64) std::uint32_t lanes[16];
  _mm512_store_si512(lanes, last);
  s = lanes[15];
  return i;
}
#endif
}  // namespace

void RandomFill(std::int32_t range, std::int32_t* out, std::size_t count) {
  std::uint32_t s = seed;
  std::size_t i = 0;
#if defined(__x86_64__)
  if (range > 0 && CpuHasAvx512()) i = FillWidest(s, range, out, count);
#endif
  for (; i < count; ++i) out[i] = Scale(s = Step(s), range);
  seed = s;
}

double Random() { return double(Next()) / 4294967296.0; }
