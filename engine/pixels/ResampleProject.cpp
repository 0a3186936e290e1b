// Resizing line art: the projections into 1-bit that keep thin black (or white) lines, and the
// box average of 1-bit pixels into grey.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/pixels/ResampleSource.h"
#include "platform/rtl/Arith.h"

namespace {

// Marks the pixels of one source row that the projection keeps: clear bits (set ones when
// KeepWhite) of ie1g, pixels below 128 on all channels (above 128 when KeepWhite) of ie24RGB.
void MarkRow(const TResampleSource& Source, Integer Row, bool KeepWhite, Byte* Mark) {
  const Byte* s = Source.Row(Row);
  if (Source.Format() == ie1g) {
    for (Integer x = 0; x < Source.Width; ++x) Mark[x] |= Byte(GetBit(s, Cardinal(Source.X + x)) == KeepWhite);
    return;
  }
  for (Integer x = 0; x < Source.Width; ++x, s += 3)
    Mark[x] |= Byte(KeepWhite ? s[0] > 128 && s[1] > 128 && s[2] > 128 : s[0] < 128 && s[1] < 128 && s[2] < 128);
}

}  // namespace

void ProjectRect(const TResampleSource& Source, TMXORVBitmap& Target, bool KeepWhite,
                 const TResampleProgress& Progress) {
  const Integer W = Source.Width, H = Source.Height, w = Target.Width(), h = Target.Height();
  if (Source.Empty() || w <= 0 || h <= 0 || (Source.Format() != ie1g && Source.Format() != ie24RGB)) return;
  EnsureFormat(Target, ie1g);
  TAccessModeScope reading(*Source.Bitmap, AccessRead), writing(Target, AccessWrite);
  // Target pixel (k, j) looks at source columns col[k - 1]..col[k] and rows
  // Trunc(g x (j - 1))..Trunc(g x j); column 0 and row 0 alone for the first ones.
  std::vector<Integer> col(static_cast<std::size_t>(w));
  for (Integer i = 0; i < w; ++i) col[std::size_t(i)] = ClampInt(Integer(Trunc(double(W) / w * i)), 0, W - 1);
  const double g = double(H) / h;
  std::vector<Byte> mark(static_cast<std::size_t>(W));
  std::vector<Integer> marked(std::size_t(W) + 1);  // running count of marked pixels
  for (Integer j = 0; j < h; ++j) {
    const Integer r0 = ClampInt(Integer(Trunc(g * IMax(j - 1, 0))), 0, H - 1);
    const Integer r1 = ClampInt(Integer(Trunc(g * j)), r0, H - 1);
    std::fill(mark.begin(), mark.end(), 0);
    for (Integer r = r0; r <= r1; ++r) MarkRow(Source, r, KeepWhite, mark.data());
    for (Integer x = 0; x < W; ++x) marked[std::size_t(x) + 1] = marked[std::size_t(x)] + mark[std::size_t(x)];
    Byte* d = Target.Scanline(j);
    std::memset(d, KeepWhite ? 0 : 0xFF, std::size_t(Target.RowLen()));
    for (Integer k = 0; k < w; ++k) {
      const Integer c0 = col[std::size_t(IMax(k - 1, 0))], c1 = col[std::size_t(k)];
      if (marked[std::size_t(c1) + 1] > marked[std::size_t(c0)]) SetBit(d, Cardinal(k), KeepWhite);
    }
    Progress(Integer(Trunc(100 / (h + 0.5) * j)));
  }
}

void Project1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, bool KeepWhite, TObject* Sender,
                 const TMXORVProgressEvent& Progress) {
  if (Source.PixelFormat() != ie1g) return;
  ProjectRect(TResampleSource::Whole(Source), Target, KeepWhite, TResampleProgress{Sender, &Progress});
}

void Project24To1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, bool KeepWhite, TObject* Sender,
                     const TMXORVProgressEvent& Progress) {
  if (Source.PixelFormat() != ie24RGB) return;
  ProjectRect(TResampleSource::Whole(Source), Target, KeepWhite, TResampleProgress{Sender, &Progress});
}

void Resample1BitToGray(TMXORVBitmap& Source, Integer X0, Integer Y0, Integer X1, Integer Y1,
                        TMXORVBitmap& Target) {
  const Integer SW = Source.Width(), SH = Source.Height(), w = Target.Width(), h = Target.Height();
  if (SW <= 0 || SH <= 0 || w <= 0 || h <= 0 || X1 < X0 || Y1 < Y0) return;
  if (Source.PixelFormat() != ie1g || Target.PixelFormat() != ie24RGB) return;
  TAccessModeScope reading(Source, AccessRead), writing(Target, AccessWrite);
  const double fx = (double(X1) - X0 + 1) / w, fy = (double(Y1) - Y0 + 1) / h;
  const double gy = double(Trunc(fy));
  // Each bound is taken into the bitmap before the corner is added, and again after, so that a
  // corner inside the bitmap cannot carry a block past its edge.
  auto bound = [](double v, Integer origin, Integer size) {
    return ClampInt(ClampInt(Integer(Trunc(v)), 0, size - 1) + origin, 0, size - 1);
  };
  std::vector<Integer> c0(static_cast<std::size_t>(w)), c1(static_cast<std::size_t>(w));
  for (Integer j = 0; j < w; ++j) {
    c0[std::size_t(j)] = bound(fx * j - fx / 2, X0, SW);
    c1[std::size_t(j)] = IMax(bound(fx / 2 + fx * j, X0, SW), c0[std::size_t(j)]);
  }
  std::vector<Integer> set(std::size_t(SW) + 1);
  std::vector<Int64> count(static_cast<std::size_t>(w));
  for (Integer i = 0; i < h; ++i) {
    const Integer r0 = bound(fy * i - fy / 2, Y0, SH), r1 = IMax(bound(gy / 2 + fy * i, Y0, SH), r0);
    std::fill(count.begin(), count.end(), 0);
    for (Integer r = r0; r <= r1; ++r) {
      const Byte* s = Source.Scanline(r);
      for (Integer x = 0; x < SW; ++x) set[std::size_t(x) + 1] = set[std::size_t(x)] + GetBit(s, Cardinal(x));
      for (Integer j = 0; j < w; ++j)
        count[std::size_t(j)] += set[std::size_t(c1[std::size_t(j)]) + 1] - set[std::size_t(c0[std::size_t(j)])];
    }
    Byte* d = Target.Scanline(i);
    const Int64 rows = r1 - r0 + 1;
    for (Integer j = 0; j < w; ++j, d += 3) {
      const Int64 pixels = rows * (c1[std::size_t(j)] - c0[std::size_t(j)] + 1);
      d[0] = d[1] = d[2] = Byte(255 * count[std::size_t(j)] / pixels);
    }
  }
}
