/*
 * Low-level drawing for the mini-HTML renderer, built on the platform's GDI calls. It copies a
 * bitmap's bits out and stretches them onto the canvas, and it fills gradient bands. It also swaps
 * a rotated font into the device context. SelectAngledFont and RestoreAngledFont work as a pair
 * through the handle they share.
 */
#include "kits/office/html/HtmlDrawing.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/PixelFormats.h"
#include "platform/rtl/Arith.h"

void HtmlStretchBitmap(TCanvas* canvas, const TRect& rect, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  BITMAPINFO info{};
  // Rows of device-independent bits are padded to 4 bytes: a 10-pixel row at 24 bits takes (240 +
  // 31) / 32 * 4 = 32 bytes. The 64-bit arithmetic keeps width times depth from overflowing.
  const std::int64_t stride = (std::int64_t(bitmap.Width()) * BitsPerPixel(bitmap.PixelFormat()) + 31) / 32 * 4;
  std::vector<std::uint8_t> bits(std::size_t(stride * bitmap.Height()));
  if (!GetDIBits(&bitmap, 0, bitmap.Height(), bits.data(), info, DIB_RGB_COLORS)) return;
  StretchDIBits(canvas, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, 0, 0, bitmap.Width(),
                bitmap.Height(), bits.data(), info, DIB_RGB_COLORS, SRCCOPY);
}

void HtmlDrawImageRef(TCanvas*, int, int, TSize& size, double, bool, bool, bool, const std::string&) { size = {0, 0}; }

void HtmlFillGradient(TCanvas* canvas, TColor fromColor, TColor toColor, TColor borderColor, int steps,
                      const TRect& rect, bool horizontal) {
  if (steps == 0) steps = 1;
  const std::uint32_t from = std::uint32_t(ColorToRGB(fromColor)), to = std::uint32_t(ColorToRGB(toColor));
  auto channel = [&](int shift, int i) {
    const int a = int((from >> shift) & 0xFF), b = int((to >> shift) & 0xFF);
    // Band i lies i/steps of the way between the two channels, so the last band stops one step
    // short of toColor. For example, going from 0 to 255 in 64 steps, band 16 gets 0 +
    // Round(63.75) = 64.
    return std::uint32_t(a + Round(double(i) * (b - a) / steps)) << shift;
  };
  const int far = horizontal ? rect.Right : rect.Bottom;
  const int near = horizontal ? rect.Left : rect.Top;
  const double band = double(far - near) / steps;
  for (int i = 0; i < steps; ++i) {
    const TColor color = TColor(channel(0, i) | channel(8, i) | channel(16, i));
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    const int start = near + int(Round(i * band));
    // The extra pixel covers the gaps left by rounding the band starts: a 100-pixel span in 64
    // steps has bands 1.5625 wide, so band 1 starts at 2 and ends at 4.
    const int end = std::min(far, start + int(Trunc(band)) + 1);
    canvas->FillRect(horizontal ? TRect{start, rect.Top, end, rect.Bottom} : TRect{rect.Left, start, rect.Right, end});
  }
  if (borderColor == clNone) return;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(borderColor);
  canvas->Rectangle(rect);
}

void SelectAngledFont(TCanvas* canvas, int angle, HFONT& replaced) {
  LOGFONT font = canvas->Font()->LogFont();
  // Whole turns change nothing; the tenths stay in range for any angle.
  font.lfEscapement = font.lfOrientation = int(std::int64_t(angle) % 360 * 10);
  replaced = SelectObject(canvas, CreateFontIndirect(font));
}

void RestoreAngledFont(TCanvas* canvas, HFONT& replaced) {
  if (!replaced) return;
  SelectObject(canvas, replaced);
  // Clearing the kept handle makes a second restore do nothing.
  replaced.reset();
}
