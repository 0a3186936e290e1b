// Rotation by inverse mapping with bilinear or bicubic sampling.
#include <cstdint>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/pixels/RotateFrame.h"
#include "engine/pixels/RotateSampling.h"
#include "engine/pixels/Rotation.h"
#include "platform/rtl/CpuFeatures.h"

namespace {

#if defined(__x86_64__)
#define PX_AVX2 __attribute__((target("avx2")))

// Four bytes as doubles.
PX_AVX2 inline __m256d Lanes(std::uint32_t V) { return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(V)))); }

// The end of SampleBicubic<3>: each channel's sum truncated, a negative one mirrored, 255 at most.
PX_AVX2 inline void StoreBicubic(__m256d Sum, Byte* Out) {
  const __m128i t = _mm_min_epi32(_mm_abs_epi32(_mm256_cvttpd_epi32(Sum)), _mm_set1_epi32(255));
  Out[0] = Byte(_mm_cvtsi128_si32(t));
  Out[1] = Byte(_mm_extract_epi32(t, 1));
  Out[2] = Byte(_mm_extract_epi32(t, 2));
}

// SampleBicubic<3> of a position whose 4 x 4 pixels lie inside: the same sums in the same
// order, the three channels side by side in one vector (the fourth lane is thrown away).
PX_AVX2 void BicubicInside(const TSampleSource<3>& S, Integer ix, Integer iy, const double (&wx)[4],
                            const double (&wy)[4], Byte* Out) {
  __m256d sum = _mm256_setzero_pd();
  for (Integer r = 0; r < 4; ++r) {
    const Byte* p = S.Rows[iy - 1 + r] + std::size_t(ix - 1) * 3;
    std::uint32_t v[4];
    std::memcpy(&v[0], p, 4);
    std::memcpy(&v[1], p + 3, 4);
    std::memcpy(&v[2], p + 6, 4);
    std::memcpy(&v[3], p + 8, 4);
    v[3] >>= 8;  // the last pixel read from one byte early, so that no byte past it is read
    __m256d row = _mm256_setzero_pd();
    for (int c = 0; c < 4; ++c) row = _mm256_add_pd(row, _mm256_mul_pd(_mm256_set1_pd(wx[c]), Lanes(v[c])));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(wy[r]), row));
  }
  StoreBicubic(sum, Out);
}

// The same where every one of the 16 pixels is the background: its four rows are alike.
PX_AVX2 void BicubicOutside(__m256d Background, const double (&wx)[4], const double (&wy)[4], Byte* Out) {
  __m256d row = _mm256_setzero_pd();
  for (int c = 0; c < 4; ++c) row = _mm256_add_pd(row, _mm256_mul_pd(_mm256_set1_pd(wx[c]), Background));
  __m256d sum = _mm256_setzero_pd();
  for (int r = 0; r < 4; ++r) sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(wy[r]), row));
  StoreBicubic(sum, Out);
}

// The kept columns of one mapping row of bicubic samples of 3-byte pixels.
PX_AVX2 void BicubicRow3(const TSampleSource<3>& S, const TRotateFrame& F, double RowX, double RowY, Byte* Out) {
  std::uint32_t bg = 0;
  std::memcpy(&bg, S.Background, 3);
  const __m256d background = Lanes(bg);
  for (Integer i = F.KeptX; i < F.KeptX + F.KeptW; ++i, Out += 3) {
    const double di = i - F.Ox;
    const double sx = RowX + di * F.Cos, sy = RowY + di * F.Sin;
    const Integer ix = Integer(Trunc(sx)), iy = Integer(Trunc(sy));
    const bool inside = ix >= 1 && iy >= 1 && ix + 2 < S.Width && iy + 2 < S.Height;
    const bool outside = ix + 2 < 0 || iy + 2 < 0 || ix - 1 >= S.Width || iy - 1 >= S.Height;
    if (!inside && !outside) {
      SampleBicubic<3>(S, sx, sy, Out);
      continue;
    }
    double wx[4], wy[4];
    CubicWeights(sx - ix, wx);
    CubicWeights(sy - iy, wy);
    if (inside)
      BicubicInside(S, ix, iy, wx, wy, Out);
    else
      BicubicOutside(background, wx, wy, Out);
  }
}
#endif

template <int N>
void RotateSampledFrame(TMXORVBitmap& Bitmap, double Fill, const Byte* Background, Byte Method, double Angle,
                        TMXORVPixelFormat ResultFormat, const TMXORVProgressEvent* OnProgress, TObject* Sender) {
  // Bilinear and bicubic sampling write every pixel; other methods none.
  const bool samples = Method == 1 || Method == 2;
  TRotateFrame frame(Bitmap, Fill, Angle, ResultFormat, !samples);
  {
    TAllRows src(*frame.Bordered, true);
    TAllRows dst(*frame.Result, !samples);
    const TSampleSource<N> source{src, frame.W, frame.H, Background};
    for (Integer j = 0; j < frame.RH; ++j) {
      const double dj = j - frame.Oy;
      const double rowX = frame.Cx - dj * frame.Sin, rowY = frame.Cy + dj * frame.Cos;
      if (samples && j >= frame.KeptY && j < frame.KeptY + frame.KeptH) {
        Byte* out = dst[j - frame.KeptY];
        bool made = false;
#if defined(__x86_64__)
        if constexpr (N == 3) {
          if (Method == 2 && CpuHasAvx2()) {
            BicubicRow3(source, frame, rowX, rowY, out);
            made = true;
          }
        }
#endif
        if (!made) {
          for (Integer i = frame.KeptX; i < frame.KeptX + frame.KeptW; ++i, out += N) {
            const double di = i - frame.Ox;
            const double sx = rowX + di * frame.Cos, sy = rowY + di * frame.Sin;
            if (Method == 1)
              SampleBilinear<N>(source, sx, sy, out);
            else
              SampleBicubic<N>(source, sx, sy, out);
          }
        }
      }
      if (OnProgress && *OnProgress) (*OnProgress)(Sender, Integer(Trunc(j * 100.0 / frame.RH)));
    }
    dst.Commit();
  }
  frame.Finish(Bitmap);
}

}  // namespace

void RotateBitmapSampled(TMXORVBitmap& Bitmap, TColor Background, Byte Method, double Angle,
                         const TMXORVProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap.PixelFormat() != ie24RGB || Bitmap.IsEmpty()) return;
  const TRGB bg = ColorToTRGB(Background);
  const Byte bytes[3] = {bg.b, bg.g, bg.r};
  RotateSampledFrame<3>(Bitmap, double(Background), bytes, Method, Angle, ie24RGB, &OnProgress, Sender);
}

void RotateBitmap8Sampled(TMXORVBitmap& Bitmap, Byte Background, Byte Method, double Angle) {
  if ((Bitmap.PixelFormat() != ie8g && Bitmap.PixelFormat() != ie8p) || Bitmap.IsEmpty()) return;
  RotateSampledFrame<1>(Bitmap, double(Background), &Background, Method, Angle, Bitmap.PixelFormat(), nullptr,
                        nullptr);
}
