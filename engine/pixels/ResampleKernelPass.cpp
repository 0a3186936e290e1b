// The two passes of the kernel resampler: each source row resized horizontally into a work
// bitmap, then the work rows combined vertically into the target.
#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/bitmap/WorkBitmap.h"
#include "engine/pixels/ResampleKernels.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/CpuFeatures.h"

namespace {

// Three channels in one 64-bit integer, 21 bits apart: a weighted sum of such pixels holds the
// three channel sums and costs one multiply per pixel. Each sum stays within +-2^20, as the
// absolute weights of a list add up to little more than 256 x 2 (TContributors checks it).
Int64 Packed(const Byte* p) { return Int64(p[0]) | Int64(p[1]) << 21 | Int64(p[2]) << 42; }
Integer Low21(Int64 v) { return Integer(Int64(UInt64(v) << 43) >> 43); }

void HorizontalRow3(const TContributors& Columns, const Byte* Source, Integer SourceWidth, Byte* Out, Integer Width,
                    std::vector<Int64>& Packs) {
  for (Integer x = 0; x < SourceWidth; ++x) Packs[std::size_t(x)] = Packed(Source + 3 * std::size_t(x));
  for (Integer i = 0; i < Width; ++i, Out += 3) {
    const Integer* w = Columns.Weights(i);
    const Int64* p = Packs.data() + Columns.First(i);
    Int64 t = 0;
    for (Integer k = 0, n = Columns.Count(i); k < n; ++k) t += w[k] * p[k];
    const Integer b = Low21(t);
    t = (t - b) >> 21;
    const Integer g = Low21(t);
    Out[0] = Columns.Value(i, b), Out[1] = Columns.Value(i, g), Out[2] = Columns.Value(i, Integer((t - g) >> 21));
  }
}

void HorizontalRow1(const TContributors& Columns, const Byte* Source, Byte* Out, Integer Width) {
  for (Integer i = 0; i < Width; ++i) {
    const Integer* w = Columns.Weights(i);
    const Byte* p = Source + Columns.First(i);
    Integer t = 0;
    for (Integer k = 0, n = Columns.Count(i); k < n; ++k) t += w[k] * p[k];
    Out[i] = Columns.Value(i, t);
  }
}

// Total[x] = the sum of Weight[k] x Rows[k][x] over the Count rows, for x < Bytes.
void WeightedRows(const Byte* const* Rows, const Integer* Weight, Integer Count, Integer* Total, Integer Bytes) {
  Integer x = 0;
#if defined(__SSE2__)
  // Eight bytes of two rows at a time: pmaddwd multiplies and adds the pairs.
  const __m128i zero = _mm_setzero_si128();
  const bool wide = CpuHasSse2();
  for (; wide && x + 8 <= Bytes; x += 8) {
    __m128i lo = zero, hi = zero;
    for (Integer k = 0; k < Count; k += 2) {
      const bool pair = k + 1 < Count;
      const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Rows[k] + x)), zero);
      const __m128i b =
          pair ? _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Rows[k + 1] + x)), zero) : zero;
      const __m128i w = _mm_set1_epi32(Integer((pair ? Weight[k + 1] : 0) * 65536) | (Weight[k] & 0xFFFF));
      lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
      hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Total + x), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Total + x + 4), hi);
  }
#endif
  for (; x < Bytes; ++x) {
    Integer t = 0;
    for (Integer k = 0; k < Count; ++k) t += Weight[k] * Rows[k][x];
    Total[x] = t;
  }
}

}  // namespace

void ResampleKernelRect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter,
                        const TResampleProgress& Progress) {
  const TResampleKernel* kernel = ResampleFilterTable(Filter);
  const TMXORVPixelFormat from = Source.Format();
  const Integer W = Source.Width, H = Source.Height, w = Target.Width(), h = Target.Height();
  if (!kernel || Source.Empty() || (W < 2 && H < 2) || w <= 0 || h <= 0) return;
  if (from != ie24RGB && from != ie8g && from != ie1g) return;
  if (Target.PixelFormat() != (from == ie8g ? ie8g : ie24RGB)) return;
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  // Only the 24-bit routine reports, over w + H steps: the source rows, then the target
  // columns (the vertical pass runs by rows, counting the share of columns it has done).
  const bool report = from == ie24RGB;
  const double step = 100 / (w + H + 0.5);
  const int channels = from == ie24RGB ? 3 : 1;

  const TContributors columns(W, w, *kernel);
  TMXORVWorkBitmap work(w, H, channels * 8);
  std::vector<Byte> expanded(from == ie1g ? std::size_t(W) : 0);
  std::vector<Int64> packs(from == ie24RGB ? std::size_t(W) : 0);
  for (Integer r = 0; r < H; ++r) {
    const Byte* s = Source.Row(r);
    if (from == ie1g) {
      for (Integer x = 0; x < W; ++x) expanded[std::size_t(x)] = GetBit(s, Cardinal(Source.X + x)) ? 255 : 0;
      s = expanded.data();
    }
    if (channels == 3)
      HorizontalRow3(columns, s, W, work.GetScanline(r), w, packs);
    else
      HorizontalRow1(columns, s, work.GetScanline(r), w);
    if (report) Progress(Integer(Trunc(step * (r + 1))));
  }

  const TContributors rows(H, h, *kernel);
  const Integer values = w * channels;
  std::vector<Integer> total(static_cast<std::size_t>(values));
  std::vector<const Byte*> lines;
  for (Integer j = 0; j < h; ++j) {
    lines.clear();
    for (Integer k = 0; k < rows.Count(j); ++k) lines.push_back(work.GetScanline(rows.First(j) + k));
    WeightedRows(lines.data(), rows.Weights(j), rows.Count(j), total.data(), values);
    Byte* d = Target.Scanline(j);
    if (from == ie1g) {
      for (Integer x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = rows.Value(j, total[std::size_t(x)]);
    } else {
      for (Integer x = 0; x < values; ++x) d[x] = rows.Value(j, total[std::size_t(x)]);
    }
    if (report) Progress(Integer(Trunc(step * (H + Int64(j + 1) * w / h))));
  }
}
