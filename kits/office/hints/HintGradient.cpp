/*
 * Fills a rectangle with solid colour bands for the rich hint's background; the hint window passes
 * 64 bands.
 */
#include "kits/office/hints/HintGradient.h"

#include <algorithm>

#include "platform/rtl/Arith.h"

void HintGradientFill(TCanvas* canvas, TColor fromColor, TColor toColor, bool horizontal, const TRect& rect,
                      int bands) {
  // Empty rects draw nothing, and so do fewer than 2 bands, because the colours divide by bands -
  // 1.
  if (rect.Width() <= 0 || rect.Height() <= 0 || bands < 2) return;
  const TColor from = ColorToRGB(fromColor), to = ColorToRGB(toColor);
  const int r0 = GetRValue(from), g0 = GetGValue(from), b0 = GetBValue(from);
  const int dr = GetRValue(to) - r0, dg = GetGValue(to) - g0, db = GetBValue(to) - b0;
  const int length = horizontal ? rect.Width() : rect.Height();
  const double size = double(length) / bands;
  canvas->Brush()->SetStyle(bsSolid);
  for (int i = 0; i < bands; ++i) {
    const TColor c = RGB(r0 + Round(double(i) * dr / (bands - 1)), g0 + Round(double(i) * dg / (bands - 1)),
                         b0 + Round(double(i) * db / (bands - 1)));
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
    const int offset = int(Round(i * size) % 65536);
    // Clamping to length keeps the last band inside. For 100 pixels in 64 bands, the size is
    // 1.5625; band 63 starts at round(98.4375) = 98 and ends at min(98 + 1 + 1, 100) = 100.
    const int end = std::min(offset + int(Trunc(size)) + 1, length);
    if (horizontal) {
      canvas->Rectangle(rect.Left + offset, rect.Top, rect.Left + end, rect.Bottom);
    } else {
      canvas->Rectangle(rect.Left, rect.Top + offset, rect.Right, rect.Top + end);
    }
  }
}
