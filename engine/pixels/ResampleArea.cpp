// rfBilinear and rfBicubic on ie24RGB: each target pixel is the area-weighted mean of values
// interpolated over its footprint. Both axes are cut into segments at every source and every
// target boundary; each pair of segments adds its value times its area to the target pixel.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/pixels/ResampleSource.h"
#include "platform/rtl/Arith.h"

namespace {

struct TSegment {
  Integer source;  // source column (row) it lies in
  Integer target;  // target column (row) it belongs to
  double length;
  double fraction;  // where it ends within its source column (row): 1 at the column's end
};

// The segments of an axis of Size source into Count target pixels of Step source pixels each.
std::vector<TSegment> Sweep(Integer Size, Integer Count, double Step) {
  std::vector<TSegment> s;
  s.reserve(std::size_t(Size) + std::size_t(Count));
  double pos = 0;
  Integer sc = 0, tc = 0;
  while (tc < Count && sc < Size) {
    const double ns = sc + 1, nt = (tc + 1) * Step;
    if (nt <= ns + 0.0001) {
      s.push_back({sc, tc, nt - pos, nt - sc});
      pos = nt;
      ++tc;
      if (nt >= ns) ++sc;  // the two boundaries meet
    } else {
      s.push_back({sc, tc, ns - pos, 1.0});
      pos = ns;
      ++sc;
    }
  }
  return s;
}

double Lerp(double a, double b, double f) { return (1 - f) * a + f * b; }

class TAreaResampler {
 public:
  TAreaResampler(const TResampleSource& Source, TMXORVBitmap& Target, bool Bicubic)
      : src_(Source), target_(Target), bicubic_(Bicubic), W_(Source.Width), H_(Source.Height),
        w_(Target.Width()), h_(Target.Height()), gx_(double(W_) / w_), gy_(double(H_) / h_),
        modeX_(gx_ < 1), modeY_(gy_ < 1), rows_(4 * std::size_t(W_) * 3), acc_(std::size_t(w_) * 3) {}

  void Run(const TResampleProgress& Progress) {
    const std::vector<TSegment> across = Sweep(W_, w_, gx_), down = Sweep(H_, h_, gy_);
    std::vector<double> value(across.size() * 3);
    for (std::size_t v = 0; v < down.size(); ++v) {
      const TSegment& row = down[v];
      // Each value times the segment's width, then times its height, as one product per pair;
      // without vertical interpolation a row's values serve all of its segments.
      const bool newRow = row.source != loaded_;
      if (newRow) LoadRows(row.source);
      if (newRow || modeY_) {
        for (std::size_t k = 0; k < across.size(); ++k) {
          const TSegment& col = across[k];
          for (int c = 0; c < 3; ++c)
            value[3 * k + std::size_t(c)] = Value(col.source, c, col.fraction, row.fraction) * col.length;
        }
      }
      for (std::size_t k = 0; k < across.size(); ++k)
        for (int c = 0; c < 3; ++c)
          acc_[3 * std::size_t(across[k].target) + std::size_t(c)] += value[3 * k + std::size_t(c)] * row.length;
      if (v + 1 == down.size() || down[v + 1].target != row.target) {
        Byte* d = target_.Scanline(row.target);
        const double area = gx_ * gy_;
        for (std::size_t x = 0; x < acc_.size(); ++x) d[x] = ClampByte(Integer(Trunc(acc_[x] / area)));
        std::fill(acc_.begin(), acc_.end(), 0.0);
        Progress(Integer(Trunc((row.target + 1) / double(h_) * 100)));
      }
    }
  }

 private:
  // Source rows row - 1 .. row + 2 (the nearest existing at the edges) as copies, since a
  // file-backed source holds one row at a time.
  void LoadRows(Integer row) {
    loaded_ = row;
    for (Integer k = 0; k < 4; ++k)
      std::memcpy(&rows_[std::size_t(k) * std::size_t(W_) * 3], src_.Row(ClampInt(row - 1 + k, 0, H_ - 1)),
                  std::size_t(W_) * 3);
  }
  // Channel c of source pixel (column + dx, row + dy), the nearest existing one at the edges.
  Integer At(Integer column, Integer dx, Integer dy, int c) const {
    const Integer x = ClampInt(column + dx, 0, W_ - 1);
    return rows_[(std::size_t(1 + dy) * std::size_t(W_) + std::size_t(x)) * 3 + std::size_t(c)];
  }
  double Cubic(Integer column, Integer dy, int c, double fx) const {
    return CubicInterpolate4(At(column, -1, dy, c), At(column, 0, dy, c), At(column, 1, dy, c), At(column, 2, dy, c), fx);
  }
  double Value(Integer column, int c, double fx, double fy) const {
    if (modeX_ && modeY_) {
      if (!bicubic_) return Lerp(Lerp(At(column, 0, 0, c), At(column, 1, 0, c), fx),
                                 Lerp(At(column, 0, 1, c), At(column, 1, 1, c), fx), fy);
      return CubicInterpolate4(Integer(Trunc(Cubic(column, -1, c, fx))), Integer(Trunc(Cubic(column, 0, c, fx))),
                               Integer(Trunc(Cubic(column, 1, c, fx))), Integer(Trunc(Cubic(column, 2, c, fx))), fy);
    }
    if (modeX_) return bicubic_ ? Cubic(column, 0, c, fx) : Lerp(At(column, 0, 0, c), At(column, 1, 0, c), fx);
    if (modeY_)
      return bicubic_ ? CubicInterpolate4(At(column, 0, -1, c), At(column, 0, 0, c), At(column, 0, 1, c),
                                          At(column, 0, 2, c), fy)
                      : Lerp(At(column, 0, 0, c), At(column, 0, 1, c), fy);
    return At(column, 0, 0, c);
  }

  const TResampleSource& src_;
  TMXORVBitmap& target_;
  bool bicubic_;
  Integer W_, H_, w_, h_;
  double gx_, gy_;
  bool modeX_, modeY_;
  std::vector<Byte> rows_;
  std::vector<double> acc_;
  Integer loaded_ = -1;
};

}  // namespace

void ResampleAreaInterpolateRect(const TResampleSource& Source, TMXORVBitmap& Target, bool Bicubic,
                                 const TResampleProgress& Progress) {
  if (Source.Empty() || Target.Width() <= 0 || Target.Height() <= 0) return;
  if (Source.Format() != ie24RGB || Target.PixelFormat() != ie24RGB) return;
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  TAreaResampler(Source, Target, Bicubic).Run(Progress);
}

void ResampleAreaInterpolate(TMXORVBitmap& Source, TMXORVBitmap& Target, bool Bicubic, TObject* Sender,
                             const TMXORVProgressEvent& Progress) {
  if (Source.PixelFormat() != ie24RGB) return;
  EnsureFormat(Target, ie24RGB);
  ResampleAreaInterpolateRect(TResampleSource::Whole(Source), Target, Bicubic, TResampleProgress{Sender, &Progress});
}
