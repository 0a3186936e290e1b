// Sampling of a bordered source at real positions for the sampled rotations; N bytes per pixel
// (3 for TRGB, 1 for gray), pixels outside read as the background.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "engine/pixels/AllRows.h"
#include "platform/rtl/Arith.h"

template <int N>
struct TSampleSource {
  const TAllRows& Rows;
  Integer Width, Height;
  const Byte* Background;  // N bytes

  const Byte* At(Integer X, Integer Y) const {
    if (X < 0 || X >= Width || Y < 0 || Y >= Height) return Background;
    return Rows[Y] + std::size_t(X) * N;
  }
};

// The pixel at (X, Y) or the background: SampleRGBOrBackground and SampleGrayOrBackground.
template <int N>
inline const Byte* SampleOrBackground(const TSampleSource<N>& S, Integer X, Integer Y) {
  return S.At(X, Y);
}

// Bilinear: four pixels from (Trunc(x), Trunc(y)), fractions from the floor, the value truncated.
template <int N>
inline void SampleBilinear(const TSampleSource<N>& S, double X, double Y, Byte* Out) {
  const Integer ix = Integer(Trunc(X)), iy = Integer(Trunc(Y));
  const double fx = X - FloorToInt(X), fy = Y - FloorToInt(Y);
  const Byte *p00 = S.At(ix, iy), *p10 = S.At(ix + 1, iy), *p01 = S.At(ix, iy + 1), *p11 = S.At(ix + 1, iy + 1);
  for (int k = 0; k < N; ++k) {
    const double top = p00[k] + (p10[k] - p00[k]) * fx;
    const double bottom = p01[k] + (p11[k] - p01[k]) * fx;
    Out[k] = Byte(Trunc(top + (bottom - top) * fy));
  }
}

// The four cubic-convolution weights of a fraction.
inline void CubicWeights(double F, double (&W)[4]) {
  const double f2 = F * F;
  W[0] = -F * (1 - F) * (1 - F);
  W[1] = 1 - 2 * f2 + f2 * F;
  W[2] = F * (1 + F - f2);
  W[3] = f2 * (F - 1);
}

// Bicubic over the 4 x 4 pixels around (Trunc(x), Trunc(y)); a negative value is mirrored,
// one above 255 becomes 255.
template <int N>
inline void SampleBicubic(const TSampleSource<N>& S, double X, double Y, Byte* Out) {
  const Integer ix = Integer(Trunc(X)), iy = Integer(Trunc(Y));
  double wx[4], wy[4];
  CubicWeights(X - ix, wx);
  CubicWeights(Y - iy, wy);
  double sum[N] = {};
  const bool inside = ix >= 1 && iy >= 1 && ix + 2 < S.Width && iy + 2 < S.Height;
  // Wholly outside (half of a turned picture's corners): every tap is the background.
  const bool outside = ix + 2 < 0 || iy + 2 < 0 || ix - 1 >= S.Width || iy - 1 >= S.Height;
  for (Integer r = 0; r < 4; ++r) {
    double row[N] = {};
    if (outside) {
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < N; ++k) row[k] += wx[c] * S.Background[k];
    } else if (inside) {
      const Byte* p = S.Rows[iy - 1 + r] + std::size_t(ix - 1) * N;
      for (int c = 0; c < 4; ++c, p += N)
        for (int k = 0; k < N; ++k) row[k] += wx[c] * p[k];
    } else {
      for (Integer c = 0; c < 4; ++c) {
        const Byte* p = S.At(ix - 1 + c, iy - 1 + r);
        for (int k = 0; k < N; ++k) row[k] += wx[c] * p[k];
      }
    }
    for (int k = 0; k < N; ++k) sum[k] += wy[r] * row[k];
  }
  for (int k = 0; k < N; ++k) {
    Int64 v = Trunc(sum[k]);
    if (v < 0) v = -v;
    Out[k] = Byte(v > 255 ? 255 : v);
  }
}
