/*
 * Blurs a rectangle of an 8-bit gray bitmap with a Gaussian in 16.16 fixed point.
 * BuildGaussianKernel fills 201 integer weights and trims the radius to where they stop being
 * zero. GaussianBlurLine blurs one line, repeating the end bytes beyond it. GaussianBlurGray8
 * first blurs each row in place, then each column.
 */
#include "engine/pixels/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "platform/rtl/Arith.h"

// Radius acts as the standard deviation. The weights over offsets -100..100 are normalised so that
// they sum to about 65536 after rounding.
void BuildGaussianKernel(TGaussianKernel& Kernel, double Radius) {
  double real[201];
  double sum = 0;
  for (Integer d = -100; d <= 100; ++d) {
    double q = d / Radius;
    real[d + 100] = std::exp(-q * q / 2);
    sum += real[d + 100];
  }
  for (Integer i = 0; i < 201; ++i) Kernel.Weights[i] = Integer(Round(real[i] * 65536 / sum));
  Integer r = 100;
  while (r > 1 && Kernel.At(r) == 0 && Kernel.At(-r) == 0) --r;
  Kernel.Radius = r;
}

void GaussianBlurLine(const TGaussianKernel& Kernel, const Byte* Source, Byte* Target, Integer Length) {
  if (Length <= 0) return;
  const Integer r = Kernel.Radius;
  const Integer last = Length - 1;
  for (Integer c = 0; c < Length; ++c) {
    // 0x8000 is half of 65536, so the shift by 16 below rounds to nearest instead of truncating.
    Int64 sum = 0x8000;
    // Fast path for centres whose whole window lies inside the line; the other branch clamps each
    // index.
    if (c - r >= 0 && c + r <= last) {
      const Byte* s = Source + c;
      for (Integer o = -r; o <= r; ++o) sum += Int64(Kernel.At(o)) * s[o];
    } else {
      for (Integer o = -r; o <= r; ++o) sum += Int64(Kernel.At(o)) * Source[std::clamp(c + o, 0, last)];
    }
    Target[c] = Byte(std::clamp<Int64>(sum >> 16, 0, 255));
  }
}

void GaussianBlurGray8(TMXORVBitmap& Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2, double Radius) {
  // !(Radius > 0) also rejects NaN.
  if (Bitmap.PixelFormat() != ie8g || !(Radius > 0) || Bitmap.IsEmpty()) return;
  // Corners are inclusive, so they are clamped to the last valid index.
  X1 = std::clamp(X1, 0, Bitmap.Width() - 1);
  X2 = std::clamp(X2, 0, Bitmap.Width() - 1);
  Y1 = std::clamp(Y1, 0, Bitmap.Height() - 1);
  Y2 = std::clamp(Y2, 0, Bitmap.Height() - 1);
  if (X2 < X1 || Y2 < Y1) return;
  TGaussianKernel kernel;
  BuildGaussianKernel(kernel, Radius);
  const Integer w = X2 - X1 + 1, h = Y2 - Y1 + 1;
  // Both buffers are sized to the longer side so they serve both the row pass and the column pass.
  std::vector<Byte> line(std::max(w, h)), out(std::max(w, h));
  for (Integer y = Y1; y <= Y2; ++y) {
    Byte* row = Bitmap.GetScanline(y) + X1;
    // The row is copied first because the blurred result is written back into the same row, while
    // every output pixel still needs unblurred neighbours.
    std::copy(row, row + w, line.begin());
    GaussianBlurLine(kernel, line.data(), row, w);
  }
  for (Integer x = X1; x <= X2; ++x) {
    // The column is gathered into the buffer, blurred into out, then scattered back.
    for (Integer y = Y1; y <= Y2; ++y) line[y - Y1] = Bitmap.GetScanline(y)[x];
    GaussianBlurLine(kernel, line.data(), out.data(), h);
    for (Integer y = Y1; y <= Y2; ++y) Bitmap.GetScanline(y)[x] = out[y - Y1];
  }
}
