// The two passes of the kernel resampler: each source row resized horizontally into a work
// bitmap, then the work rows combined vertically into the target.
#include <algorithm>
#include <vector>

#include "engine/MxOrvkCoreprosedur/ResampleKernels.h"
#include "engine/MxOrvkutilz/WorkBitmap.h"
#include "platform/rtl/Arith.h"

namespace {

// Output column i is the weighted sum, per channel, of Count(i) source pixels starting at column
// First(i), turned into a byte by Columns.Value.
template <int Channels>
void HorizontalRow(const TContributors& Columns, const Byte* Source, Byte* Out, Integer Width) {
  for (Integer i = 0; i < Width; ++i, Out += Channels) {
    const Integer* w = Columns.Weights(i);
    const Byte* p = Source + std::size_t(Columns.First(i)) * Channels;
    const Integer n = Columns.Count(i);
    Integer t[Channels] = {};
    for (Integer k = 0; k < n; ++k, p += Channels)
      for (int c = 0; c < Channels; ++c) t[c] += w[k] * p[c];
    for (int c = 0; c < Channels; ++c) Out[c] = Columns.Value(i, t[c]);
  }
}

}  // namespace

void ResampleKernelRect(const TResampleSource& Source, TMXORVBitmap& Target, TResampleFilter Filter,
                        const TResampleProgress& Progress) {
  const TResampleKernel* kernel = ResampleFilterTable(Filter);
  const TMXORVPixelFormat from = Source.Format();
  const Integer W = Source.Width, H = Source.Height, w = Target.Width(), h = Target.Height();
  // Returns without writing when the filter is unknown, the source is empty, both source sides are
  // below 2, or the target is empty.
  if (!kernel || Source.Empty() || (W < 2 && H < 2) || w <= 0 || h <= 0) return;
  if (from != ie24RGB && from != ie8g && from != ie1g) return;
  // An 8-bit gray source needs an 8-bit gray target; 24-bit and 1-bit sources need a 24-bit
  // target.
  if (Target.PixelFormat() != (from == ie8g ? ie8g : ie24RGB)) return;
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  // Only the 24-bit routine reports, over w + H steps: the source rows, then the target
  // columns (the vertical pass runs by rows, counting the share of columns it has done).
  const bool report = from == ie24RGB;
  // The extra 0.5 keeps the last report below 100. Example, w 100, H 100: step is 100 / 200.5 ≈
  // 0.4988; the last row reports 49 and the last target row 99.
  const double step = 100 / (w + H + 0.5);
  const int channels = from == ie24RGB ? 3 : 1;

  const TContributors columns(W, w, *kernel);
  // Work rows hold w resized pixels for each of the H source rows.
  TMXORVWorkBitmap work(w, H, channels * 8);
  std::vector<Byte> expanded(from == ie1g ? std::size_t(W) : 0);
  for (Integer r = 0; r < H; ++r) {
    const Byte* s = Source.Row(r);
    if (from == ie1g) {
      // 1-bit pixels are read from bit Source.X + x and expanded to 0 or 255 before the horizontal
      // pass.
      for (Integer x = 0; x < W; ++x) expanded[std::size_t(x)] = GetBit(s, Cardinal(Source.X + x)) ? 255 : 0;
      s = expanded.data();
    }
    if (channels == 3)
      HorizontalRow<3>(columns, s, work.GetScanline(r), w);
    else
      HorizontalRow<1>(columns, s, work.GetScanline(r), w);
    if (report) Progress(Integer(Trunc(step * (r + 1))));
  }

  // Vertical pass: target row j sums Count(j) work rows starting at First(j), value by value.
  const TContributors rows(H, h, *kernel);
  const Integer values = w * channels;
  std::vector<Integer> total(static_cast<std::size_t>(values));
  for (Integer j = 0; j < h; ++j) {
    std::fill(total.begin(), total.end(), 0);
    const Integer* weight = rows.Weights(j);
    for (Integer k = 0; k < rows.Count(j); ++k) {
      const Byte* line = work.GetScanline(rows.First(j) + k);
      const Integer wk = weight[k];
      Integer* t = total.data();
      for (Integer x = 0; x < values; ++x) t[x] += wk * line[x];
    }
    Byte* d = Target.Scanline(j);
    if (from == ie1g) {
      // For a 1-bit source there is one channel, so each gray total fills all three bytes of the
      // 24-bit target pixel.
      for (Integer x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = rows.Value(j, total[std::size_t(x)]);
    } else {
      for (Integer x = 0; x < values; ++x) d[x] = rows.Value(j, total[std::size_t(x)]);
    }
    // Int64 keeps (j + 1) * w from overflowing. The share of target rows is reported as a share of
    // w, so the last row adds exactly w to H.
    if (report) Progress(Integer(Trunc(step * (H + Int64(j + 1) * w / h))));
  }
}
