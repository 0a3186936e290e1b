// Painting runs of pixels: a solid colour or an 8 x 8 hatch through a binary
// mix mode, on rows of any depth, and the clipping of runs to a region.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/graphics/PixelFormats.h"
#include "platform/graphics/Region.h"

struct TFill {
  std::uint32_t Fore = 0;           // pixel value of the colour (or of the hatch lines)
  std::uint32_t Back = 0;           // pixel value of the hatch's background
  const Byte* Hatch = nullptr;      // 8 rows of 8 bits, most significant bit left; none = solid
  bool OpaqueBack = false;          // hatch background painted (else left alone)
  int Rop2 = R2_COPYPEN;
  int OrgX = 0;                     // where the hatch pattern starts, in bitmap pixels
  int OrgY = 0;
};

// The 8 x 8 pattern of a hatch style (HS_*).
const Byte* HatchPattern(int hatchStyle);

// The mix of pen p with destination d as R2 mode rop2 prescribes.
inline std::uint32_t MixRop2(int rop2, std::uint32_t p, std::uint32_t d) {
  const int t = rop2 - 1;
  std::uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r;
}

// The bits of a pixel value that drawing changes (the fourth byte of 32-bit
// pixels is left out: drawing writes it as 0).
std::uint32_t PixelMask(int bitCount);

// Pixels x0 to x1 - 1 of row y (inside the view).
void PaintSpan(const TPixelView& view, int y, int x0, int x1, const TFill& fill);

// Calls f(x0, x1) for the parts of [x0, x1) in row y that lie inside clip.
template <class F>
void ForClippedSpan(const TRegion& clip, int y, int x0, int x1, F&& f) {
  if (x0 >= x1) return;
  const TRect b = clip.Bounds();
  if (y < b.Top || y >= b.Bottom) return;
  if (clip.IsRect()) {
    x0 = std::max(x0, b.Left);
    x1 = std::min(x1, b.Right);
    if (x0 < x1) f(x0, x1);
    return;
  }
  std::size_t i = clip.BandAtOrBelow(y);
  if (i == clip.Bands().size() || clip.Bands()[i].Top > y) return;
  const TRegion::TBand& band = clip.Bands()[i];
  const int* s = clip.Spans(band);
  for (int k = 0; k < band.SpanCount; ++k) {
    int a = std::max(x0, s[2 * k]), z = std::min(x1, s[2 * k + 1]);
    if (a < z) f(a, z);
    if (s[2 * k + 1] >= x1) break;
  }
}

// Calls f(r, y0, y1, s, n) for every band of clip that crosses rect (bitmap pixels), from the
// top: rows y0 .. y1 - 1 of it hold the n runs s[2k] .. s[2k + 1] - 1, left to right, of which
// the first and the last may reach past r, the part of rect inside the clip's bounds.
template <class F>
void ForClippedBands(const TRegion& clip, const TRect& rect, F&& f) {
  TRect r;
  if (!IntersectRect(r, rect, clip.Bounds())) return;
  const auto& bands = clip.Bands();
  for (std::size_t i = clip.BandAtOrBelow(r.Top); i < bands.size() && bands[i].Top < r.Bottom; ++i) {
    const TRegion::TBand& band = bands[i];
    const int* s = clip.Spans(band);
    // The band's spans that cross the rectangle's columns.
    int k0 = 0, k1 = band.SpanCount;
    while (k0 < k1 && s[2 * k0 + 1] <= r.Left) ++k0;
    while (k1 > k0 && s[2 * (k1 - 1)] >= r.Right) --k1;
    if (k0 == k1) continue;
    f(r, std::max(band.Top, r.Top), std::min(band.Bottom, r.Bottom), s + 2 * k0, k1 - k0);
  }
}

// Calls f(y, x0, x1) for every run of rect (bitmap pixels) inside clip, row by row from the
// top and left to right within a row, so that the pixels are visited in memory order.
template <class F>
void ForClippedRect(const TRegion& clip, const TRect& rect, F&& f) {
  ForClippedBands(clip, rect, [&f](const TRect& r, int y0, int y1, const int* s, int n) {
    for (int y = y0; y < y1; ++y) {
      for (int k = 0; k < n; ++k) f(y, std::max(r.Left, s[2 * k]), std::min(r.Right, s[2 * k + 1]));
    }
  });
}
