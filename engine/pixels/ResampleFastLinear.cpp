// rfFastLinear: fixed-point interpolation (17 fractional bits) when enlarging, averaging when
// reducing, first along the rows, then down the columns (each average rounding down). The
// horizontally resized rows are made as the vertical pass first needs them and only the few it
// still needs are kept, so the intermediate picture never exists whole; reducing both ways,
// each row's averages are summed into its target rows as they are made, and are never stored.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/pixels/ResampleRows.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Integer One = 131072;  // 1.0 in 17-bit fixed point

// Per target column: the source column it starts in, the fraction beyond it, and the last source
// column its average takes in (where the next target column begins).
struct TColumnTables {
  std::vector<Integer> left, frac, right;
  TColumnTables(Integer W, Integer w) : left(std::size_t(w)), frac(std::size_t(w)), right(std::size_t(w)) {
    const double dx = double(w) / W;
    for (Integer i = 0; i < w; ++i) {
      const double q = i / dx;
      const Integer l = ClampInt(Integer(Trunc(q)), 0, W - 1);
      left[std::size_t(i)] = l;
      frac[std::size_t(i)] = Integer(Trunc((q - l) * One));
      right[std::size_t(i)] = ClampInt(Integer(Trunc(IMin(i + 1, w - 1) / dx + 0.0000000001)), l, W - 1);
    }
  }
};

// Rows 0 .. Count - 1, made in order through Make (first row, rows, their places), Batch rows
// at a time (at most MaxBatch), and kept while at most Keep rows behind the last one asked for.
class TRowWindow {
 public:
  static constexpr Integer MaxBatch = 16;
  TRowWindow(Integer RowBytes, Integer Keep, Integer Batch, Integer Count)
      : rowBytes_(RowBytes),
        capacity_(IMin(Keep + Batch - 1, Count)),
        batch_(Batch),
        count_(Count),
        rows_(std::size_t(RowBytes) * std::size_t(capacity_)) {}
  template <class Make>
  const Byte* Get(Integer Row, Make&& make) {
    // A batch reaches at most Batch - 1 rows past the one asked for, which the capacity allows.
    while (made_ <= Row) {
      const Integer n = IMin(batch_, count_ - made_);
      Byte* places[MaxBatch];
      for (Integer k = 0; k < n; ++k) places[k] = Slot(made_ + k);
      make(made_, n, places);
      made_ += n;
    }
    asked_ = IMax(asked_, Row + 1);
    return Slot(Row);
  }
  // Rows up to the last one asked for.
  Integer Asked() const { return asked_; }

 private:
  Byte* Slot(Integer Row) { return rows_.data() + std::size_t(Row % capacity_) * std::size_t(rowBytes_); }
  Integer rowBytes_, capacity_, batch_, count_;
  std::vector<Byte> rows_;
  Integer made_ = 0, asked_ = 0;
};

// The source rows First .. Last that target row j of h averages when H rows are reduced.
struct TAveragedRows {
  Integer First, Last;
};
TAveragedRows AveragedRows(Integer j, Integer h, Integer H) {
  const double dy = double(h) / H;
  const Integer t = ClampInt(Integer(Trunc(j / dy)), 0, H - 1);
  return {t, ClampInt(Integer(Trunc(IMin(j + 1, h - 1) / dy)), t, H - 1)};
}

// Horizontal pass of one row of C channels.
template <int C>
void EnlargeRow(const Byte* s, Byte* d, const TColumnTables& t, Integer W, Integer w) {
  for (Integer i = 0; i < w; ++i, d += C) {
    const Byte* a = s + std::size_t(t.left[std::size_t(i)]) * C;
    const Byte* b = s + std::size_t(IMin(t.left[std::size_t(i)] + 1, W - 1)) * C;
    const Int64 f = t.frac[std::size_t(i)];
    for (int c = 0; c < C; ++c) d[c] = Byte(a[c] + (b[c] - a[c]) * f / One);
  }
}

// FastLinear of a bitmap in memory reduced along both axes, when its target rows each average
// at most 16 rows, each target row's last row being the next one's first: every source row's
// averages along the row go straight into the sums of the one or two target rows it is in, and
// a target row is divided out once its last row is in (while the rows are read, when the
// target rows stay where they are). False, doing nothing, otherwise.
template <class RowOf>
bool FastLinearSummed(const TResampleSource& Source, const TBoxColumns& Box, Integer h, RowOf& TargetRow,
                      bool RowsStay, const TResampleProgress& Progress, double Step) {
  std::vector<Integer> first(static_cast<std::size_t>(h)), last(first.size());
  for (Integer j = 0; j < h; ++j) {
    const auto [t, l] = AveragedRows(j, h, Source.Height);
    first[std::size_t(j)] = t;
    last[std::size_t(j)] = l;
    if (l - t >= 16 || t != (j > 0 ? last[std::size_t(j) - 1] : 0) ||
        (j > 0 && t == first[std::size_t(j) - 1]))
      return false;
  }
  constexpr Integer batch = TRowWindow::MaxBatch;
  const std::size_t bytes = std::size_t(Box.RowBytes());
  std::vector<std::uint32_t> storage(std::size_t(Box.SumWidth()) + 16);
  std::uint32_t* const open =
      reinterpret_cast<std::uint32_t*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 63) & ~std::uintptr_t(63));
  std::vector<Byte> scratch(bytes * batch), held(RowsStay ? 0 : bytes * (batch + 1));
  const Integer rows = last[std::size_t(h) - 1] + 1;
  Integer done = 0;
  for (Integer r0 = 0; r0 < rows; r0 += batch) {
    const Integer n = IMin(batch, rows - r0);
    const Byte* sources[batch];
    for (Integer k = 0; k < n; ++k) sources[k] = Source.Row(r0 + k);
    // The target rows these rows are in, from the one left open by the rows before.
    TBoxTargetRow parts[batch + 1];
    Integer count = 0, complete = 0;
    for (Integer j = done; j < h && first[std::size_t(j)] < r0 + n; ++j, ++count) {
      const bool ends = last[std::size_t(j)] < r0 + n;
      Byte* target = nullptr;
      if (ends) target = RowsStay ? TargetRow(j) : held.data() + bytes * std::size_t(complete);
      complete += ends;
      parts[count] = TBoxTargetRow{IMax(first[std::size_t(j)] - r0, 0), IMin(last[std::size_t(j)] - r0, n - 1),
                                   last[std::size_t(j)] - first[std::size_t(j)] + 1, first[std::size_t(j)] < r0,
                                   target};
    }
    Box.SumRows(sources, n, parts, count, open, scratch.data());
    for (Integer d = 0; d < complete; ++d, ++done) {
      if (!RowsStay) std::memcpy(TargetRow(done), held.data() + bytes * std::size_t(d), bytes);
      Progress(Integer(Trunc(Step * (last[std::size_t(done)] + 1 + done))));
    }
  }
  return true;
}

// Target rows w x h pixels of C bytes, row j at TargetRow(j), each written right after it is
// asked for unless RowsStay (the rows asked for all stay valid).
template <int C, class RowOf>
void FastLinear(const TResampleSource& Source, Integer w, Integer h, RowOf&& TargetRow, bool RowsStay,
                const TResampleProgress& Progress) {
  const Integer W = Source.Width, H = Source.Height;
  const Integer bytes = w * C, sourceBytes = Source.RowBytes();
  const double step = 100 / (H + h + 0.5);
  const TColumnTables columns(W, w);
  const bool enlargeX = double(w) / W > 1, enlargeY = double(h) / H > 1;
  const TBoxColumns box(enlargeX ? std::vector<Integer>() : columns.left, columns.right, C, sourceBytes);
  // Reduced rows of a bitmap in memory are made several at a time (a file-backed one holds one
  // row at a time).
  const bool inMemory = Source.Bitmap->Location() == ieMemory;
  if (inMemory && !enlargeX && !enlargeY && box.Vectorised() &&
      FastLinearSummed(Source, box, h, TargetRow, RowsStay, Progress, step))
    return;
  const Integer batch = !enlargeX && inMemory ? TRowWindow::MaxBatch : 1;
  auto make = [&](Integer first, Integer n, Byte* const* out) {
    if (n > 1) {
      const Byte* rows[TRowWindow::MaxBatch];
      for (Integer k = 0; k < n; ++k) rows[k] = Source.Row(first + k);
      box.AverageRows(rows, out, n);
      return;
    }
    const Byte* s = Source.Row(first);
    if (enlargeX)
      EnlargeRow<C>(s, out[0], columns, W, w);
    else
      box.AverageRow(s, out[0], Source.NextRow(s, first));
  };
  const double dy = double(h) / H;
  // Rows a target row reads: two when enlarging, else the span of its average.
  Integer span = 2;
  if (!enlargeY)
    for (Integer j = 0; j < h; ++j) {
      const TAveragedRows r = AveragedRows(j, h, H);
      span = IMax(span, r.Last - r.First + 1);
    }
  TRowWindow window(bytes, span, batch, H);
  TRowAverager averager;
  std::vector<const Byte*> rows;
  for (Integer j = 0; j < h; ++j) {
    Byte* d = TargetRow(j);
    const double q = j / dy;
    const Integer t = ClampInt(Integer(Trunc(q)), 0, H - 1);
    if (enlargeY) {
      const Integer f = Integer(Trunc((q - t) * One));
      const Byte* b = window.Get(IMin(t + 1, H - 1), make);
      const Byte* a = window.Get(t, make);
      for (Integer x = 0; x < bytes; ++x) d[x] = Byte(a[x] + Int64(b[x] - a[x]) * f / One);
    } else {
      const Integer last = AveragedRows(j, h, H).Last;
      rows.clear();
      for (Integer r = t; r <= last; ++r) rows.push_back(window.Get(r, make));
      averager.Average(rows.data(), last - t + 1, d, bytes);
    }
    Progress(Integer(Trunc(step * (window.Asked() + j))));
  }
}

// 1-bit: interpolation between the two nearest pixels on both axes, rounding down.
void FastLinear1Bit(const TResampleSource& Source, TMXORVBitmap& Target, const TResampleProgress& Progress) {
  const Integer W = Source.Width, H = Source.Height, w = Target.Width(), h = Target.Height();
  const double step = 100 / (H + h + 0.5), dy = double(h) / H;
  const TColumnTables columns(W, w);
  auto make = [&](Integer r, Integer, Byte* const* rows) {
    const Byte* s = Source.Row(r);
    Byte* out = rows[0];
    for (Integer i = 0; i < w; ++i) {
      const Integer l = columns.left[std::size_t(i)];
      const Integer v = GetBit(s, Cardinal(Source.X + l)) ? 255 : 0;
      const Integer n = GetBit(s, Cardinal(Source.X + IMin(l + 1, W - 1))) ? 255 : 0;
      out[i] = Byte(v + (((n - v) * columns.frac[std::size_t(i)]) >> 17));
    }
  };
  TRowWindow window(w, 2, 1, H);
  for (Integer j = 0; j < h; ++j) {
    const double q = j / dy;
    const Integer t = ClampInt(Integer(Trunc(q)), 0, H - 1), f = Integer(Trunc((q - t) * One));
    const Byte* b = window.Get(IMin(t + 1, H - 1), make);
    const Byte* a = window.Get(t, make);
    Byte* d = Target.Scanline(j);
    for (Integer x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = Byte(a[x] + (((b[x] - a[x]) * f) >> 17));
    Progress(Integer(Trunc(step * (window.Asked() + j))));
  }
}

// The same size both ways: Target becomes a copy.
void CopyWhole(const TResampleSource& Source, TMXORVBitmap& Target) {
  if (Source.X == 0 && Source.Y == 0 && Source.Width == Source.Bitmap->Width() &&
      Source.Height == Source.Bitmap->Height()) {
    Target.Assign(Source.Bitmap);
    return;
  }
  EnsureFormat(Target, Source.Format());
  Source.Bitmap->CopyRectTo(Target, Source.X, Source.Y, 0, 0, Source.Width, Source.Height);
}

}  // namespace

void ResampleFastLinearRect(const TResampleSource& Source, TMXORVBitmap& Target, const TResampleProgress& Progress) {
  const TMXORVPixelFormat f = Source.Format();
  if (Source.Empty() || Target.Width() <= 0 || Target.Height() <= 0 || (f != ie24RGB && f != ie8g)) return;
  if (Target.Width() == Source.Width && Target.Height() == Source.Height) return CopyWhole(Source, Target);
  if (Target.PixelFormat() != f) return;
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  auto row = [&Target](Integer j) { return Target.Scanline(j); };
  const bool stay = Target.Location() == ieMemory;
  if (f == ie24RGB)
    FastLinear<3>(Source, Target.Width(), Target.Height(), row, stay, Progress);
  else
    FastLinear<1>(Source, Target.Width(), Target.Height(), row, stay, Progress);
}

void ResampleFastLinearIntoRows(const TResampleSource& Source, Byte* const* Rows, Integer Width, Integer Height) {
  if (Source.Empty() || Width <= 0 || Height <= 0 || Source.Format() != ie24RGB) return;
  TAccessModeScope reading(*Source.Bitmap, AccessRead);
  if (Width == Source.Width && Height == Source.Height) {
    for (Integer y = 0; y < Height; ++y) std::memcpy(Rows[y], Source.Row(y), std::size_t(Width) * 3);
    return;
  }
  FastLinear<3>(Source, Width, Height, [Rows](Integer j) { return Rows[j]; }, true, TResampleProgress{});
}

void ResampleFastLinear1BitRect(const TResampleSource& Source, TMXORVBitmap& Target,
                                const TResampleProgress& Progress) {
  const Integer W = Source.Width, H = Source.Height, w = Target.Width(), h = Target.Height();
  if (Source.Empty() || w <= 0 || h <= 0 || Source.Format() != ie1g) return;
  if (w == W && h == H) return CopyWhole(Source, Target);
  if (double(w) / W < 1 && double(h) / H < 1) {
    EnsureFormat(Target, ie24RGB);
    Resample1BitToGray(*Source.Bitmap, Source.X, Source.Y, Source.X + W - 1, Source.Y + H - 1, Target);
    return;
  }
  EnsureFormat(Target, ie24RGB);
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  FastLinear1Bit(Source, Target, Progress);
}

void ResampleFastLinear24(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                          const TMXORVProgressEvent& Progress) {
  if (Source.PixelFormat() != ie24RGB) return;
  EnsureFormat(Target, ie24RGB);
  ResampleFastLinearRect(TResampleSource::Whole(Source), Target, TResampleProgress{Sender, &Progress});
}

void ResampleFastLinearGray8(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                             const TMXORVProgressEvent& Progress) {
  if (Source.PixelFormat() != ie8g || Target.PixelFormat() != ie8g) return;
  ResampleFastLinearRect(TResampleSource::Whole(Source), Target, TResampleProgress{Sender, &Progress});
}

void ResampleFastLinear1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, TObject* Sender,
                            const TMXORVProgressEvent& Progress) {
  ResampleFastLinear1BitRect(TResampleSource::Whole(Source), Target, TResampleProgress{Sender, &Progress});
}
