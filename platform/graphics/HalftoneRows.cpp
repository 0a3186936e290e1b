/*
 * Builds the padded tap tables that the row kernels read, and holds the plain kernels that define
 * the arithmetic. PadHalftoneTaps widens every output to the largest tap count, lays out the
 * per-pair weight lanes and finds the outputs whose 16-byte loads stay in the row. MakeGroups then
 * repacks the same weights into five-output groups, each lane holding a byte index into one
 * window. HalftoneKernels takes the first available set in the order VBMI, AVX-512, AVX2, then
 * plain.
 */
#include "platform/graphics/HalftoneRows.h"

#include <algorithm>

namespace {

// First .. End - 1: the first run of indexes below Count that Safe accepts (the only one when
// the starts grow or shrink steadily, as a stretch's do).
template <class F>
void SafeRun(int Count, F&& Safe, int& First, int& End) {
  // When no index is accepted, First and End both stop at Count, giving an empty run.
  First = 0;
  while (First < Count && !Safe(First)) ++First;
  End = First;
  while (End < Count && Safe(End)) ++End;
}

// The outputs in groups of HalftoneGroup, each group's taps as word lanes of one window.
void MakeGroups(THalftoneTaps& t, int ReadableBytes) {
  // Outputs after the last whole group of five get no group and are left to the other kernels.
  const int groups = t.Outputs / HalftoneGroup;
  const std::size_t lanes = std::size_t(t.Pairs) * 32;
  t.GroupStart.resize(std::size_t(groups));
  t.GroupIndex.assign(std::size_t(groups) * lanes, 0);
  t.GroupWeights.assign(std::size_t(groups) * lanes, 0);
  int span = 0;
  for (int g = 0; g < groups; ++g) {
    const int* start = t.Start.data() + g * HalftoneGroup;
    // The window opens at the group's smallest start, so no lane index is negative.
    const int lo = *std::min_element(start, start + HalftoneGroup);
    t.GroupStart[std::size_t(g)] = lo;
    for (int k = 0; k < HalftoneGroup; ++k) {
      const int j = g * HalftoneGroup + k;
      for (int p = 0; p < t.Pairs; ++p)
        for (int e = 0; e < 2; ++e) {
          const std::int16_t w = t.Weights[(std::size_t(p) * std::size_t(t.Outputs) + std::size_t(j)) * 8 + e];
          // A zero weight leaves its lanes at index 0 and weight 0, so they read the window's
          // first byte and add nothing.
          if (w == 0) continue;
          for (int c = 0; c < 3; ++c) {
            const int at = start[k] - lo + 3 * (2 * p + e) + c;
            const std::size_t lane = std::size_t(g) * lanes + std::size_t(p) * 32 + std::size_t(6 * k + 2 * c + e);
            t.GroupIndex[lane] = std::int16_t(at);
            t.GroupWeights[lane] = w;
            span = std::max(span, at + 1);
          }
        }
    }
  }
  // Example: starts 3 bytes apart with two pairs give a largest index of 12 + 11, a span of 24 and
  // a 32-byte window; a span past 64 turns the group kernels off.
  t.Window = span <= 32 ? 32 : span <= 64 ? 64 : 0;
  SafeRun(groups, [&](int g) { return t.Window > 0 && t.GroupStart[std::size_t(g)] + t.Window <= ReadableBytes; },
          t.GroupFirst, t.GroupEnd);
}

}  // namespace

THalftoneTaps PadHalftoneTaps(const int* First, const int* Count, const int* Offset, const std::uint16_t* Weights,
                              int Outputs, int SourceWidth, int ReadableBytes) {
  THalftoneTaps t;
  t.Outputs = Outputs;
  t.Taps = 1;
  for (int j = 0; j < Outputs; ++j) t.Taps = std::max(t.Taps, Count[j]);
  t.Pairs = (t.Taps + 1) / 2;
  t.Start.resize(std::size_t(Outputs));
  t.Weights.assign(std::size_t(t.Pairs) * std::size_t(Outputs) * 8, 0);
  for (int j = 0; j < Outputs; ++j) {
    // Moved left near the row's end, so that all Taps pixels exist; the own taps then sit later.
    const int start = std::max(std::min(First[j], SourceWidth - t.Taps), 0);
    t.Start[std::size_t(j)] = 3 * start;
    for (int k = 0; k < Count[j]; ++k) {
      const int m = First[j] + k - start;
      std::int16_t* lanes = t.Weights.data() + (std::size_t(m / 2) * std::size_t(Outputs) + std::size_t(j)) * 8;
      const auto w = std::int16_t(Weights[Offset[j] + k]);
      lanes[m % 2] = lanes[m % 2 + 2] = lanes[m % 2 + 4] = w;
    }
  }
  // The last pair's first pixel lies 6 x (Pairs - 1) bytes after Start, and 16 bytes are loaded
  // from there.
  SafeRun(Outputs, [&](int j) { return t.Start[std::size_t(j)] + 6 * (t.Pairs - 1) + 16 <= ReadableBytes; },
          t.VectorFirst, t.VectorEnd);
  MakeGroups(t, ReadableBytes);
  return t;
}

namespace {

// Sum of an output's taps for channel c.
std::uint32_t TapSum(const std::uint8_t* Source, const THalftoneTaps& t, int j, int c) {
  const std::uint8_t* s = Source + t.Start[std::size_t(j)] + c;
  std::uint32_t sum = 0;
  for (int m = 0; m < t.Taps; ++m) {
    // Lane m % 2 is the blue copy; the three copies hold the same weight, so it serves every
    // channel.
    const std::int16_t w = t.Weights[(std::size_t(m / 2) * std::size_t(t.Outputs) + std::size_t(j)) * 8 + m % 2];
    sum += std::uint32_t(w) * s[3 * m];
  }
  return sum;
}

void RowToBytesPlain(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, std::uint8_t* Out) {
  for (int j = j0; j < j1; ++j, Out += 3)
    for (int c = 0; c < 3; ++c) Out[c] = std::uint8_t((TapSum(Source, t, j, c) + 2056) >> 12);
}

void RowToWordsPlain(const std::uint8_t* Source, const THalftoneTaps& t, int j0, int j1, std::uint16_t* Out) {
  for (int j = j0; j < j1; ++j, Out += 3)
    for (int c = 0; c < 3; ++c) Out[c] = std::uint16_t((TapSum(Source, t, j, c) + 8) >> 4);
}

void ColumnOfBytesPlain(const std::uint8_t* const* Rows, const std::int16_t* Weights, int Count, int From, int To,
                        std::uint8_t* Out) {
  for (int x = From; x < To; ++x) {
    std::uint32_t sum = 0;
    for (int m = 0; m < Count; ++m) sum += std::uint32_t(Weights[m]) * Rows[m][x];
    // Example: weights 1024 and 3072 on bytes 100 and 200 sum to 716800; adding 2048 and shifting
    // by 12 gives 175.
    Out[x] = std::uint8_t((sum + 2048) >> 12);
  }
}

void ColumnOfWordsPlain(const std::uint16_t* const* Rows, const std::int16_t* Weights, int Count, int From, int To,
                        std::uint8_t* Out) {
  for (int x = From; x < To; ++x) {
    std::uint32_t sum = 0;
    for (int m = 0; m < Count; ++m) sum += std::uint32_t(Weights[m]) * Rows[m][x];
    // The words carry 8 fraction bits and the weights 12, so the sum has 20; adding 2^19 rounds to
    // nearest.
    Out[x] = std::uint8_t((sum + (1u << 19)) >> 20);
  }
}

const THalftoneKernels Plain{RowToBytesPlain, RowToWordsPlain, ColumnOfBytesPlain, ColumnOfWordsPlain};

}  // namespace

const THalftoneKernels& PlainHalftoneKernels() { return Plain; }

const THalftoneKernels& HalftoneKernels() {
  return VbmiHalftoneKernels()     ? *VbmiHalftoneKernels()
         : Avx512HalftoneKernels() ? *Avx512HalftoneKernels()
         : Avx2HalftoneKernels()   ? *Avx2HalftoneKernels()
                                   : Plain;
}
