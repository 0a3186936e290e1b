/*
 * Fills a ramp with samples of a Gaussian scaled to a chosen range, and uses such ramps to paint
 * two gray 24-bit backgrounds. One is horizontal stripes that repeat every four rows. The other is
 * vertical shading whose brightness gets a random offset that drifts along the pixels. Both
 * painters set the format and size first through Prepare.
 */
#include "engine/view/GradientRamps.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/base/MathUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Random.h"

void BellCurveRamp(Integer N, Integer Low, Integer High, double Sigma, double* Values) {
  if (N <= 0) return;
  double largest = 0;
  for (Integer i = 0; i < N; ++i) {
    // x runs from -1 up to just under 1 in steps of 2/N. Dividing by the largest sample later
    // cancels the 1/(Sigma·sqrt(2π)) factor, so the peak lands exactly on High.
    const double x = double(i) / N * 2 - 1;
    Values[i] = std::exp(-0.5 * RealPower(Sigma, 2) * RealPower(x, 2)) / (Sigma * std::sqrt(2 * std::numbers::pi));
    largest = std::max(largest, Values[i]);
  }
  for (Integer i = 0; i < N; ++i) Values[i] = Values[i] / largest * (High - Low) + Low;
}

namespace {

void Prepare(TBitmap& Bitmap, Integer Width, Integer Height) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
}

}  // namespace

void PaintGradientRows(TBitmap& Bitmap, Integer Width, Integer Height) {
  Prepare(Bitmap, Width, Height);
  double levels[4];
  // The four samples at x = -1, -0.5, 0 and 0.5 give 240, 251, 255 and 251 after truncation, and
  // row y takes sample y % 4.
  BellCurveRamp(4, 130, 255, 0.5, levels);
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    Byte* row = Bitmap.ScanLine(y);
    std::memset(row, Byte(Trunc(levels[y % 4])), std::size_t(Bitmap.Width()) * 3);
  }
}

void PaintGradientColumns(TBitmap& Bitmap, Integer Width, Integer Height) {
  Prepare(Bitmap, Width, Height);
  if (Bitmap.Width() <= 0) return;
  std::vector<double> levels(std::size_t(Bitmap.Width()));
  BellCurveRamp(Bitmap.Width(), 160, 208, 3, levels.data());
  Integer offset = 0;
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    Byte* p = Bitmap.ScanLine(y);
    Integer k = 0;
    for (Integer x = 0; x < Bitmap.Width(); ++x, p += 3) {
      // A level of at most 208 plus an offset of at most 10 stays within a byte.
      p[0] = p[1] = p[2] = Byte(Trunc(levels[std::size_t(x)]) + offset);
      // The threshold is drawn again at every pixel, and k restarts on each row. The offset
      // carries over from row to row.
      if (++k > Random(Bitmap.Width()) + 100) {
        k = 0;
        offset = Random(11);
      }
    }
  }
}
