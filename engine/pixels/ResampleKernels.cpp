/*
 * Defines the filter kernels, a table pairing each with its radius, and TContributors, which for
 * each target index along one axis gathers the source indices within the kernel's reach with
 * integer weights scaled by 256. The constructor walks target indices in order and calls Add once
 * for each, so the per-index vectors stay parallel. Add folds each list into one window of
 * consecutive indices inside the flat weights_ array and records its first index, count, offset,
 * sum and divider.
 */
#include "engine/pixels/ResampleKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/rtl/Arith.h"

double Sinc(double x) {
  // At 0 the limit value 1 is returned, since sin(0)/0 would be NaN.
  if (x == 0) return 1;
  const double px = x * std::numbers::pi;
  return std::sin(px) / px;
}

double TriangleKernel(double x) {
  const double a = std::fabs(x);
  return a < 1 ? 1 - a : 0;
}

double HermiteKernel(double x) {
  const double a = std::fabs(x);
  return a < 1 ? (2 * a - 3) * a * a + 1 : 0;
}

double BellKernel(double x) {
  const double a = std::fabs(x);
  if (a < 0.5) return 0.75 - a * a;
  if (a < 1.5) return 0.5 * (a - 1.5) * (a - 1.5);
  return 0;
}

double BSplineKernel(double x) {
  const double a = std::fabs(x);
  if (a < 1) return 0.5 * a * a * a - a * a + 2.0 / 3.0;
  if (a < 2) return (2 - a) * (2 - a) * (2 - a) / 6;
  return 0;
}

double Lanczos3Kernel(double x) { return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0; }

double MitchellKernel(double x) {
  const double a = std::fabs(x);
  if (a < 1) return (7 * a * a * a - 12 * a * a + 16.0 / 3.0) / 6;
  if (a < 2) return (-7.0 / 3.0 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3.0) / 6;
  return 0;
}

// The interval is half-open, so a sample lying exactly at +-0.5 from the centre gets weight 1
// once, not twice.
double BoxKernel(double x) { return x > -0.5 && x <= 0.5 ? 1 : 0; }

double LinearKernel(double x) {
  if (x >= -1 && x < 0) return x + 1;
  if (x >= 0 && x < 1) return 1 - x;
  return 0;
}

const TResampleKernel* ResampleFilterTable(TResampleFilter Filter) {
  static constexpr TResampleKernel table[] = {
      {TriangleKernel, 1.0}, {HermiteKernel, 1.0}, {BellKernel, 1.5}, {BSplineKernel, 2.0},
      {Lanczos3Kernel, 3.0}, {MitchellKernel, 2.0}, {BoxKernel, 1.0},  {LinearKernel, 1.0}};
  // The table's order must follow the filter enumeration from rfTriangle on, since the filter is
  // used as an index.
  return IsKernelFilter(Filter) ? &table[Filter - rfTriangle] : nullptr;
}

TContributors::TContributors(Integer SourceSize, Integer TargetSize, const TResampleKernel& Kernel) {
  const Integer n = std::max(TargetSize, 0);
  first_.reserve(std::size_t(n));
  count_.reserve(std::size_t(n));
  offset_.reserve(std::size_t(n));
  sum_.reserve(std::size_t(n));
  divider_.reserve(std::size_t(n));
  if (SourceSize <= 0) return;
  // The two end pixels map onto each other: 5 into 9 gives scale 8 / 4 = 2, so target 8 centres on
  // source 4.
  const double scale = SourceSize == 1 || TargetSize == 1 ? double(TargetSize) / SourceSize
                                                          : double(TargetSize - 1) / (SourceSize - 1);
  const bool enlarging = scale >= 1;
  // When shrinking, the kernel is stretched by 1 / scale and its values multiplied by scale,
  // keeping the sum near 256: radius 1 at scale 0.5 reaches 2 source pixels each side.
  const double width = enlarging ? Kernel.Radius : Kernel.Radius / scale;
  std::vector<Integer> index, weight;
  for (Integer i = 0; i < n; ++i) {
    const double c = i / scale;
    index.clear();
    weight.clear();
    for (Integer j = FloorToInt(c - width), last = CeilToInt(c + width); j <= last; ++j) {
      const Integer w = enlarging ? Integer(Round(Kernel.Kernel(c - j) * 256))
                                  : Integer(Round(Kernel.Kernel((c - j) * scale) * 256 * scale));
      if (w == 0) continue;
      // Indices past an edge reflect (-1 to 1, SourceSize to SourceSize - 1); the clamp holds
      // reflections that still fall outside a very short axis.
      const Integer mirrored = j < 0 ? -j : j >= SourceSize ? 2 * SourceSize - 1 - j : j;
      index.push_back(ClampInt(mirrored, 0, SourceSize - 1));
      weight.push_back(w);
    }
    // The nearest source pixel is used only when every weight rounded to 0.
    Add(index, weight, ClampInt(Integer(Trunc(c + 0.5)), 0, SourceSize - 1));
  }
}

void TContributors::Add(const std::vector<Integer>& Index, std::vector<Integer>& Weight, Integer Nearest) {
  Integer sum = 0;
  for (Integer w : Weight) sum += w;
  Integer lo = Nearest, hi = Nearest;
  if (sum != 0) {
    lo = *std::min_element(Index.begin(), Index.end());
    hi = *std::max_element(Index.begin(), Index.end());
  }
  const std::size_t at = weights_.size();
  // Repeated mirrored indices add into the same slot; a zero sum gives lo = hi = Nearest, one
  // slot.
  weights_.resize(at + std::size_t(hi - lo + 1), 0);
  if (sum == 0) {
    weights_[at] = 256;
    sum = 256;
  } else {
    const Integer sign = sum < 0 ? -1 : 1;
    for (std::size_t k = 0; k < Index.size(); ++k) weights_[at + std::size_t(Index[k] - lo)] += sign * Weight[k];
    sum *= sign;
  }
  Int64 positive = 0, magnitude = 0;
  for (std::size_t k = at; k < weights_.size(); ++k) {
    positive += std::max(weights_[k], 0);
    magnitude += std::abs(weights_[k]);
  }
  // This bound keeps each packed channel sum of HorizontalRow3 within its 21 bits.
  assert(magnitude * 255 < (Int64(1) << 20));
  first_.push_back(lo);
  count_.push_back(hi - lo + 1);
  offset_.push_back(Integer(at));
  sum_.push_back(sum);
  // The divider gets the sum and the largest total a list can reach, all positive weights times
  // 255, capped at MaxInt.
  divider_.emplace_back(Cardinal(sum), Cardinal(std::min<Int64>(positive * 255, MaxInt)));
}
