// The kernels of the kernel resampler (filters rfTriangle to rfLinear) and the contributor
// lists built from them: for each target column (row), the source columns (rows) that feed
// it with integer weights scaled by 256.
#pragma once

#include <vector>

#include "engine/pixels/ResampleSource.h"

double Sinc(double x);
double TriangleKernel(double x);
double HermiteKernel(double x);
double BellKernel(double x);
double BSplineKernel(double x);
double Lanczos3Kernel(double x);
double MitchellKernel(double x);
double BoxKernel(double x);
double LinearKernel(double x);

struct TResampleKernel {
  double (*Kernel)(double x);
  double Radius;
};

// The kernel of a filter of rfTriangle to rfLinear; null for the others.
const TResampleKernel* ResampleFilterTable(TResampleFilter Filter);

// The contributors of every target index along one axis of SourceSize into TargetSize pixels.
// Each list is kept as a window of consecutive source indices with its weights (mirrored
// indices at the edges fold into the window, which changes neither the sums nor the totals).
// A list whose weights sum to 0 (all of them rounded away) takes the nearest source pixel
// alone; a negative sum has every weight negated, which keeps total div sum as it is. The
// absolute weights of a list add up to less than 2^20 / 255: a weight is only kept when it is
// at least half of its unrounded value, so they sum to at most twice 256 x the kernel's area.
class TContributors {
 public:
  TContributors(Integer SourceSize, Integer TargetSize, const TResampleKernel& Kernel);

  Integer First(Integer i) const { return first_[std::size_t(i)]; }
  Integer Count(Integer i) const { return count_[std::size_t(i)]; }
  const Integer* Weights(Integer i) const { return weights_.data() + offset_[std::size_t(i)]; }
  Integer Sum(Integer i) const { return sum_[std::size_t(i)]; }
  // ClampByte (Total div Sum(i)).
  Byte Value(Integer i, Integer Total) const {
    if (Total <= 0) return 0;
    const Cardinal q = divider_[std::size_t(i)](Cardinal(Total));
    return q > 255 ? 255 : Byte(q);
  }
  const TDivider& Divider(Integer i) const { return divider_[std::size_t(i)]; }

 private:
  void Add(const std::vector<Integer>& Index, std::vector<Integer>& Weight, Integer Nearest);

  std::vector<Integer> first_, count_, offset_, sum_, weights_;
  std::vector<TDivider> divider_;
};
