#include "engine/pixels/ResampleRows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Byte masks of the three channels of the first n pixels (n = 0..5) of 16 bytes of 3-byte pixels.
struct TChannelMasks {
  __m128i mask[6][3];
  TChannelMasks() {
    for (int n = 0; n <= 5; ++n)
      for (int c = 0; c < 3; ++c) {
        alignas(16) Byte m[16] = {};
        for (int k = 0; k < n; ++k) m[3 * k + c] = 0xFF;
        mask[n][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(m));
      }
  }
  const __m128i* Of(Integer n) const { return mask[n]; }
};
const TChannelMasks Masks;
#endif

}  // namespace

TBoxColumns::TBoxColumns(const std::vector<Integer>& Left, const std::vector<Integer>& Right, int Channels,
                         Integer SourceBytes)
    : channels_(Channels) {
  columns_.reserve(Left.size());
  divider_.reserve(Left.size());
  for (std::size_t i = 0; i < Left.size(); ++i) {
    const Integer n = Right[i] - Left[i] + 1, offset = Left[i] * Channels;
    // 16-byte reads from every fifth pixel on must stay inside the row.
    const bool vector = Channels == 3 && n >= 2 && n <= 16 && Int64(offset) + 3 * (n - 1) + 16 <= SourceBytes;
    columns_.push_back(TColumn{offset, n, Word(vector ? 65536 / n + 1 : 0), vector});
    divider_.emplace_back(Cardinal(n), 255 * Cardinal(n));
  }
}

void TBoxColumns::AverageRow(const Byte* Source, Byte* Target, const Byte* Next) const {
  if (channels_ == 3)
    AverageRow3(Source, Target, Next);
  else
    AverageRow1(Source, Target);
}

void TBoxColumns::AverageRow3(const Byte* Source, Byte* Target, const Byte* Next) const {
  const std::size_t w = columns_.size();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
#endif
  for (std::size_t i = 0; i < w; ++i, Target += 3) {
    const TColumn& c = columns_[i];
    const Byte* p = Source + c.offset;
    if (Next && (i & 3) == 0) __builtin_prefetch(Next + c.offset);
#if defined(__SSE2__)
    // Five pixels a read: the bytes of each channel masked out and summed by psadbw, the three
    // sums divided together by the 16-bit reciprocal. Every pixel but the row's last stores
    // four bytes, the fourth being rewritten by the next pixel.
    if (c.vector) {
      __m128i sb = zero, sg = zero, sr = zero;
      for (Integer k = 0; k < c.count; k += 5, p += 15) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i* m = Masks.Of(IMin(c.count - k, 5));
        sb = _mm_add_epi64(sb, _mm_sad_epu8(_mm_and_si128(x, m[0]), zero));
        sg = _mm_add_epi64(sg, _mm_sad_epu8(_mm_and_si128(x, m[1]), zero));
        sr = _mm_add_epi64(sr, _mm_sad_epu8(_mm_and_si128(x, m[2]), zero));
      }
      __m128i t = _mm_or_si128(_mm_or_si128(sb, _mm_slli_epi64(sg, 16)), _mm_slli_epi64(sr, 32));
      t = _mm_add_epi16(t, _mm_unpackhi_epi64(t, t));
      t = _mm_mulhi_epu16(t, _mm_set1_epi16(short(c.reciprocal)));
      const std::uint32_t v = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t)));
      std::memcpy(Target, &v, i + 1 < w ? 4 : 3);
      continue;
    }
#endif
    Cardinal b = 0, g = 0, r = 0;
    for (Integer k = 0; k < c.count; ++k, p += 3) b += p[0], g += p[1], r += p[2];
    const TDivider& div = divider_[i];
    Target[0] = Byte(div(b));
    Target[1] = Byte(div(g));
    Target[2] = Byte(div(r));
  }
}

void TBoxColumns::AverageRow1(const Byte* Source, Byte* Target) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Byte* p = Source + columns_[i].offset;
    Cardinal s = 0;
    for (Integer k = 0; k < columns_[i].count; ++k) s += p[k];
    Target[i] = Byte(divider_[i](s));
  }
}

void TRowAverager::Average(const Byte* const* Rows, Integer Count, Byte* Target, Integer Bytes) {
  if (Count == 1) {
    std::memcpy(Target, Rows[0], std::size_t(Bytes));
    return;
  }
  if (Count <= 16) {
    // Sums of up to 16 bytes fit 16 bits, and (s x (65536 div n + 1)) shr 16 divides them exactly.
    const Word m = Word(65536 / Cardinal(Count) + 1);
    Integer x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), mm = _mm_set1_epi16(short(m));
    for (; x + 16 <= Bytes; x += 16) {
      __m128i lo = zero, hi = zero;
      for (Integer k = 0; k < Count; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Rows[k] + x));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Target + x),
                       _mm_packus_epi16(_mm_mulhi_epu16(lo, mm), _mm_mulhi_epu16(hi, mm)));
    }
#endif
    for (; x < Bytes; ++x) {
      Cardinal sum = 0;
      for (Integer k = 0; k < Count; ++k) sum += Rows[k][x];
      Target[x] = Byte((sum * m) >> 16);
    }
    return;
  }
  large_.assign(std::size_t(Bytes), 0);
  for (Integer k = 0; k < Count; ++k) {
    const Byte* p = Rows[k];
    Cardinal* s = large_.data();
    for (Integer x = 0; x < Bytes; ++x) s[x] += p[x];
  }
  const TDivider div(Cardinal(Count), 255 * Cardinal(Count));
  for (Integer x = 0; x < Bytes; ++x) Target[x] = Byte(div(large_[std::size_t(x)]));
}
