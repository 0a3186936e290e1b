#include "engine/pixels/ResampleRows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics pass _mm512_undefined_epi32 () as the unused merge source, which
// it then reports as maybe uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

#include "platform/rtl/CpuFeatures.h"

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

namespace {

// Rows the block kernel takes at each step through its tables.
constexpr Integer RowsAtOnce = 16;

}  // namespace

#if defined(__x86_64__)
namespace {

#define PX_BLOCK_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni"), always_inline))

// How far ahead of its window the block kernel fetches each row: the rows' streams together
// outrun what the processor fetches ahead by itself.
constexpr Integer FetchAhead = 512;

// Byte 0 of each 32-bit lane, to the first 16 bytes.
alignas(64) const std::uint32_t LowBytes[16] = {0x0c080400, 0x1c181410, 0x2c282420, 0x3c383430};

// A block's tables: per quad of taps, the lanes picked from the window and the mask of taps.
template <int Quads>
struct TBlockTables {
  __m512i pick[Quads];
  __mmask64 taps[Quads];
  __m512i reciprocal;
  PX_BLOCK_TARGET void Load(const Byte* Index, const std::uint64_t* Taps, const std::uint32_t* Reciprocal) {
    for (int q = 0; q < Quads; ++q) {
      pick[q] = _mm512_loadu_si512(Index + 64 * q);
      taps[q] = Taps[q];
    }
    reciprocal = _mm512_loadu_si512(Reciprocal);
  }
  // The window of 64 bytes at Window: every target byte takes four byte lanes of it per quad
  // (lanes without a tap zeroed), which one dot product with ones adds into its 32-bit sum;
  // the sums (below 2^16) are divided by the reciprocals in their low words.
  PX_BLOCK_TARGET __m512i Quotients(const Byte* Window) const {
    const __m512i window = _mm512_loadu_si512(Window), ones = _mm512_set1_epi8(1);
    __builtin_prefetch(Window + FetchAhead);
    __m512i sum = _mm512_dpbusd_epi32(_mm512_setzero_si512(), _mm512_maskz_permutexvar_epi8(taps[0], pick[0], window), ones);
    for (int q = 1; q < Quads; ++q)
      sum = _mm512_dpbusd_epi32(sum, _mm512_maskz_permutexvar_epi8(taps[q], pick[q], window), ones);
    return _mm512_mulhi_epu16(sum, reciprocal);
  }
};

// The block's 16 results (one per 32-bit lane) stored as its target bytes.
PX_BLOCK_TARGET inline void StoreBlock(Byte* Target, const TBoxBlock& Block, __m512i Values) {
  _mm_mask_storeu_epi8(Target + Block.target, __mmask16((1u << Block.count) - 1),
                       _mm512_castsi512_si128(_mm512_permutexvar_epi8(_mm512_load_si512(LowBytes), Values)));
}

template <int Quads>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni"))) void AverageBlocksAvx512(
    const TBoxBlock* Block, std::size_t Blocks, const Byte* Index, const std::uint64_t* Taps,
    const std::uint32_t* Reciprocal, const Byte* const* Sources, Byte* const* Targets, Integer Count,
    const Byte* Next) {
  for (std::size_t b = 0; b < Blocks; ++b, ++Block, Index += 64 * Quads, Taps += Quads, Reciprocal += 16) {
    TBlockTables<Quads> tables;
    tables.Load(Index, Taps, Reciprocal);
    if (Next) __builtin_prefetch(Next + Block->start + 64);
    for (Integer r = 0; r < Count; ++r) StoreBlock(Targets[r], *Block, tables.Quotients(Sources[r] + Block->start));
  }
}

// The blocks' results summed, in a register, for each target row (Parts) its rows are in: a
// complete target row takes its bytes at once ((s x (65536 div n + 1)) shr 16 divides sums of
// up to 16 bytes exactly), the row left open at the end of the step leaves its sums in Open.
template <int Quads>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vnni"))) void SumBlocksAvx512(
    const TBoxBlock* Block, std::size_t Blocks, const Byte* Index, const std::uint64_t* Taps,
    const std::uint32_t* Reciprocal, const Byte* const* Sources, const TBoxTargetRow* Parts,
    const std::uint32_t* Multiplier, Integer PartCount, std::uint32_t* Open) {
  for (std::size_t b = 0; b < Blocks; ++b, ++Block, Index += 64 * Quads, Taps += Quads, Reciprocal += 16) {
    TBlockTables<Quads> tables;
    tables.Load(Index, Taps, Reciprocal);
    const Integer start = Block->start;
    __m512i* open = reinterpret_cast<__m512i*>(Open + 16 * b);
    __m512i sum = Parts[0].carried ? _mm512_load_si512(open) : _mm512_setzero_si512(), last = sum;
    for (Integer p = 0; p < PartCount; ++p) {
      // The row a target row ends on begins the next one.
      Integer r = Parts[p].first;
      if (p > 0) sum = last, ++r;
      for (; r <= Parts[p].last; ++r) {
        last = tables.Quotients(Sources[r] + start);
        sum = _mm512_add_epi32(sum, last);
      }
      if (Parts[p].target)
        StoreBlock(Parts[p].target, *Block,
                   _mm512_srli_epi32(_mm512_mullo_epi32(sum, _mm512_set1_epi32(int(Multiplier[p]))), 16));
      else
        _mm512_store_si512(open, sum);
    }
  }
}

#undef PX_BLOCK_TARGET

}  // namespace
#endif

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
  MakeBlocks(SourceBytes);
  if (blocks_.empty()) MakeGroups(SourceBytes);
}

// The blocks take as many target bytes as fit their window, up to 16, from the first on, and
// end before the first target byte that fits none: its pixels spread over more than 64 bytes,
// or its count is 1 or over 16 (where the 16-bit reciprocal is not exact). Windows near the
// row's end start early enough to stay inside it.
void TBoxColumns::MakeBlocks(Integer SourceBytes) {
  if (!CpuHasAvx512Vbmi() || SourceBytes < 64) return;
  const Integer C = channels_, bytes = C * Integer(columns_.size());
  Integer o = 0;
  while (o < bytes) {
    const Integer start = IMin(columns_[std::size_t(o / C)].offset + o % C, SourceBytes - 64);
    Integer n = 0;
    for (; n < 16 && o + n < bytes; ++n) {
      const TColumn& c = columns_[std::size_t((o + n) / C)];
      if (c.count < 2 || c.count > 16 || c.offset + (o + n) % C + C * (c.count - 1) - start >= 64) break;
      blockQuads_ = IMax(blockQuads_, (c.count + 3) / 4);
    }
    if (n == 0) break;
    blocks_.push_back(TBoxBlock{start, o, n});
    o += n;
  }
  firstLoose_ = std::size_t(o / C);
  const std::size_t quads = std::size_t(blockQuads_);
  blockIndex_.assign(blocks_.size() * quads * 64, 0);
  blockTaps_.assign(blocks_.size() * quads, 0);
  blockReciprocal_.assign(blocks_.size() * 16, 0);
  for (std::size_t b = 0; b < blocks_.size(); ++b)
    for (Integer i = 0; i < blocks_[b].count; ++i) {
      const Integer o = blocks_[b].target + i;
      const TColumn& c = columns_[std::size_t(o / C)];
      blockReciprocal_[b * 16 + std::size_t(i)] = 65536 / Cardinal(c.count) + 1;
      for (Integer tap = 0; tap < c.count; ++tap) {
        const std::size_t quad = b * quads + std::size_t(tap / 4), lane = std::size_t(4 * i + tap % 4);
        blockIndex_[quad * 64 + lane] = Byte(c.offset + o % C + C * tap - blocks_[b].start);
        blockTaps_[quad] |= std::uint64_t(1) << lane;
      }
    }
}

#if defined(__x86_64__)
namespace {
constexpr decltype(&AverageBlocksAvx512<1>) AverageKernels[] = {AverageBlocksAvx512<1>, AverageBlocksAvx512<2>,
                                                                AverageBlocksAvx512<3>, AverageBlocksAvx512<4>};
constexpr decltype(&SumBlocksAvx512<1>) SumKernels[] = {SumBlocksAvx512<1>, SumBlocksAvx512<2>, SumBlocksAvx512<3>,
                                                        SumBlocksAvx512<4>};
}  // namespace
#endif

void TBoxColumns::AverageBlocks(const Byte* const* Sources, Byte* const* Targets, Integer Count,
                                const Byte* Next) const {
#if defined(__x86_64__)
  AverageKernels[blockQuads_ - 1](blocks_.data(), blocks_.size(), blockIndex_.data(), blockTaps_.data(),
                                  blockReciprocal_.data(), Sources, Targets, Count, Next);
#else
  (void)Sources, (void)Targets, (void)Count, (void)Next;
#endif
}

void TBoxColumns::AverageLoose(const Byte* Source, Byte* Target, const Byte* Next) const {
  if (channels_ == 3)
    AverageRow3(Source, Target, Next);
  else
    AverageRow1(Source, Target);
}

void TBoxColumns::AverageRow(const Byte* Source, Byte* Target, const Byte* Next) const {
  if (!blocks_.empty()) AverageBlocks(&Source, &Target, 1, Next);
  if (groups_ > 0) AverageGroups(&Source, &Target, 1);
  AverageLoose(Source, Target, Next);
}

void TBoxColumns::AverageRows(const Byte* const* Sources, Byte* const* Targets, Integer Count) const {
  for (Integer first = 0; first < Count; first += RowsAtOnce) {
    const Integer n = IMin(RowsAtOnce, Count - first);
    if (!blocks_.empty()) AverageBlocks(Sources + first, Targets + first, n, nullptr);
    if (groups_ > 0) AverageGroups(Sources + first, Targets + first, n);
    for (Integer r = first; r < first + n; ++r) AverageLoose(Sources[r], Targets[r], nullptr);
  }
}

Integer TBoxColumns::SumWidth() const {
  return 16 * Integer(blocks_.size() + groups_) + channels_ * Integer(columns_.size() - firstLoose_);
}

void TBoxColumns::SumRows(const Byte* const* Sources, Integer Count, const TBoxTargetRow* Rows, Integer RowCount,
                          std::uint32_t* Open, Byte* Scratch) const {
  std::uint32_t multiplier[RowsAtOnce + 1];
  for (Integer t = 0; t < RowCount; ++t) multiplier[t] = 65536 / Cardinal(Rows[t].rows) + 1;
#if defined(__x86_64__)
  if (!blocks_.empty())
    SumKernels[blockQuads_ - 1](blocks_.data(), blocks_.size(), blockIndex_.data(), blockTaps_.data(),
                                blockReciprocal_.data(), Sources, Rows, multiplier, RowCount, Open);
#endif
  if (groups_ > 0) SumGroups(Sources, Rows, multiplier, RowCount, Open);
  // The targets after the blocks: their rows' averages side by side in Scratch, then summed.
  const std::size_t bytes = std::size_t(RowBytes()), loose = std::size_t(channels_) * firstLoose_;
  for (Integer r = 0; r < Count; ++r) AverageLoose(Sources[r], Scratch + std::size_t(r) * bytes, nullptr);
  std::uint32_t* open = Open + 16 * (blocks_.size() + groups_);
  for (Integer t = 0; t < RowCount; ++t) {
    const TBoxTargetRow& row = Rows[t];
    for (std::size_t x = loose; x < bytes; ++x) {
      std::uint32_t sum = row.carried ? open[x - loose] : 0;
      for (Integer r = row.first; r <= row.last; ++r) sum += Scratch[std::size_t(r) * bytes + x];
      if (row.target)
        row.target[x] = Byte(sum / Cardinal(row.rows));
      else
        open[x - loose] = sum;
    }
  }
}

// The targets from firstLoose_ on; a block may have ended inside the first of them, which is
// made again whole.
void TBoxColumns::AverageRow3(const Byte* Source, Byte* Target, const Byte* Next) const {
  const std::size_t w = columns_.size();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const bool wide = CpuHasSse2();
#endif
  Target += 3 * firstLoose_;
  for (std::size_t i = firstLoose_; i < w; ++i, Target += 3) {
    const TColumn& c = columns_[i];
    const Byte* p = Source + c.offset;
    if (Next && (i & 3) == 0) __builtin_prefetch(Next + c.offset);
#if defined(__SSE2__)
    // Five pixels a read: the bytes of each channel masked out and summed by psadbw, the three
    // sums divided together by the 16-bit reciprocal. Every pixel but the row's last stores
    // four bytes, the fourth being rewritten by the next pixel.
    if (wide && c.vector) {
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
  for (std::size_t i = firstLoose_; i < columns_.size(); ++i) {
    const Byte* p = Source + columns_[i].offset;
    Cardinal s = 0;
    for (Integer k = 0; k < columns_[i].count; ++k) s += p[k];
    Target[i] = Byte(divider_[i](s));
  }
}

#if defined(__x86_64__)
namespace {
// TRowAverager's averages of 2 to 16 rows, 32 bytes at a time from byte 0 on: the sums as
// words, multiplied by M, the high halves kept. Returns the first byte left. With AVX2 the
// words of each 16-byte lane stay in place; with AVX-512 they are widened and narrowed.
__attribute__((target("avx2"))) Integer AverageRowsAvx2(const Byte* const* Rows, Integer Count, Byte* Target,
                                                        Integer Bytes, Word M) {
  const __m256i m = _mm256_set1_epi16(short(M)), zero = _mm256_setzero_si256();
  Integer x = 0;
  for (; x + 32 <= Bytes; x += 32) {
    __m256i lo = zero, hi = zero;
    for (Integer k = 0; k < Count; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[k] + x));
      lo = _mm256_add_epi16(lo, _mm256_unpacklo_epi8(v, zero));
      hi = _mm256_add_epi16(hi, _mm256_unpackhi_epi8(v, zero));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Target + x),
                        _mm256_packus_epi16(_mm256_mulhi_epu16(lo, m), _mm256_mulhi_epu16(hi, m)));
  }
  return x;
}

__attribute__((target("avx512f,avx512bw,avx512vl"))) Integer AverageRowsAvx512(const Byte* const* Rows, Integer Count,
                                                                               Byte* Target, Integer Bytes, Word M) {
  const __m512i m = _mm512_set1_epi16(short(M));
  Integer x = 0;
  for (; x + 32 <= Bytes; x += 32) {
    __m512i sum = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[0] + x)));
    for (Integer k = 1; k < Count; ++k)
      sum = _mm512_add_epi16(sum, _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Rows[k] + x))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Target + x), _mm512_cvtepi16_epi8(_mm512_mulhi_epu16(sum, m)));
  }
  return x;
}
}  // namespace
#endif

void TRowAverager::Average(const Byte* const* Rows, Integer Count, Byte* Target, Integer Bytes) {
  if (Count == 1) {
    std::memcpy(Target, Rows[0], std::size_t(Bytes));
    return;
  }
  if (Count <= 16) {
    // Sums of up to 16 bytes fit 16 bits, and (s x (65536 div n + 1)) shr 16 divides them exactly.
    const Word m = Word(65536 / Cardinal(Count) + 1);
    Integer x = 0;
#if defined(__x86_64__)
    if (CpuHasAvx512())
      x = AverageRowsAvx512(Rows, Count, Target, Bytes, m);
    else if (CpuHasAvx2())
      x = AverageRowsAvx2(Rows, Count, Target, Bytes, m);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), mm = _mm_set1_epi16(short(m));
    const bool wide = CpuHasSse2();
    for (; wide && x + 16 <= Bytes; x += 16) {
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
