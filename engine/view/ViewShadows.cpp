/*
 * Paints shadows by scaling pixel colours down: graded strips along the right and bottom of a
 * frame, and a soft blurred shadow around a rectangle. The strips draw only for one Kind value and
 * return at once for others. The soft shadow builds a blurred 8-bit mask and multiplies the pixels
 * around the rectangle by one minus its value.
 */
#include "engine/view/ViewShadows.h"

#include <algorithm>
#include <cmath>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/GaussianBlur.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {
constexpr Integer kGradedShadow = 2;

bool Inside24(TBitmap* b, Integer x, Integer y) {
  return b && b->PixelFormat() == pf24bit && x >= 0 && y >= 0 && x < b->Width() && y < b->Height();
}

// Multiplies all three colour bytes by factor. It writes the scanline directly for a point inside
// a 24-bit bitmap, otherwise goes through the canvas, where an invalid colour read is left alone.
void Darken(TCanvas* canvas, TBitmap* bitmap, Integer x, Integer y, double factor) {
  if (Inside24(bitmap, x, y)) {
    Byte* p = bitmap->ScanLine(y) + x * 3;
    for (int i = 0; i < 3; ++i) p[i] = Byte(std::trunc(p[i] * factor));
    return;
  }
  if (!canvas) return;
  TColor c = canvas->Pixels(x, y);
  if (c == TColor(CLR_INVALID)) return;
  Byte r = Byte(std::trunc((c & 0xFF) * factor));
  Byte g = Byte(std::trunc(((c >> 8) & 0xFF) * factor));
  Byte b = Byte(std::trunc(((c >> 16) & 0xFF) * factor));
  canvas->SetPixels(x, y, TColor(r) | TColor(g) << 8 | TColor(b) << 16);
}
}  // namespace

void PaintCropShadowRight(TCanvas* Canvas, TBitmap* Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2,
                          Integer Kind, TColor) {
  if (Kind != kGradedShadow) return;
  const Integer w = X2 - X1 + 1;
  if (w <= 0) return;
  const double s = w / 3.0;
  for (Integer f = 0; f < w; ++f) {
    // q falls from 3 at the first column to near 0 at the last, so factor rises from exp(-1.6),
    // about 0.2, to about 0.9, and the first column is darkest. Each column starts w rows below Y1
    // and ends one row later than the column before.
    double q = (w - f) / s;
    double factor = std::exp(-0.1 - q * q / 6);
    for (Integer row = Y1 + w; row <= Y2 - w + f + 3; ++row) Darken(Canvas, Bitmap, X1 + f, row, factor);
  }
}

void PaintCropShadowBottom(TCanvas* Canvas, TBitmap* Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2,
                           Integer Kind, TColor) {
  if (Kind != kGradedShadow) return;
  const Integer h = Y2 - Y1 + 1;
  if (h <= 0) return;
  const double s = h / 3.0;
  for (Integer k = 0; k < h; ++k) {
    // The same curve runs per row: k=0 gives q=-3 and a factor of about 0.2, rising to about 0.9
    // at the last row. Each row's columns start h right of X1 and end one column later per row.
    double q = (k - h) / s;
    double factor = std::exp(-0.1 - q * q / 6);
    for (Integer col = X1 + h; col <= X2 + k - h + 1; ++col) Darken(Canvas, Bitmap, col, Y1 + k, factor);
  }
}

void PaintSoftShadow(TBitmap& Bitmap, Integer Left, Integer Top, Integer Right, Integer Bottom, TColor) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  const Integer w = Right - Left + 1, h = Bottom - Top + 1;
  if (w <= 0 || h <= 0) return;
  // The mask has a 5-pixel margin around the rectangle, so after the blur its values fade across
  // that margin. The mask's row and column are the bitmap's shifted by Top-5 and Left-5.
  TMXORVBitmap mask(w + 10, h + 10, ie8g);
  mask.Fill(0);
  mask.FillRect(5, 5, w + 6, h + 6, 255);
  GaussianBlurGray8(mask, 0, 0, mask.Width() - 1, mask.Height() - 1, 2.5);
  const Integer y1 = std::max(Top - 5, 0), y2 = std::min(Bottom + 5, Bitmap.Height() - 1);
  const Integer x1 = std::max(Left - 5, 0), x2 = std::min(Right + 5, Bitmap.Width() - 1);
  for (Integer row = y1; row <= y2; ++row) {
    Byte* line = Bitmap.ScanLine(row);
    const Byte* m = mask.GetScanline(row - Top + 5);
    const bool rowOutside = row < Top || row >= Bottom;
    for (Integer col = x1; col <= x2; ++col) {
      // Pixels inside the rectangle are skipped, so only the surrounding band darkens.
      if (!rowOutside && col >= Left && col < Right) continue;
      const double keep = 1 - m[col - Left + 5] / 255.0;
      Byte* p = line + col * 3;
      for (int i = 0; i < 3; ++i) p[i] = Byte(std::trunc(p[i] * keep));
    }
  }
}
