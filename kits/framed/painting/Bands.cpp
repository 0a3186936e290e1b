// The three band fillers. Each band is one run of equal colour (at least the
// minimum band long) filled with a solid brush.
#include <cmath>
#include <cstdint>

#include "kits/framed/painting/BandColor.h"
#include "kits/framed/painting/Gradient.h"

namespace {
void FillBand(TCanvas* dc, const TRect& r, TColor color) {
  if (IsRectEmpty(r)) return;
  dc->Brush()->SetColor(color);
  dc->FillRect(r);
}

void FillQuad(TCanvas* dc, TPoint a, TPoint b, TPoint c, TPoint d, TColor color) {
  dc->Brush()->SetColor(color);
  dc->Polygon({a, b, c, d});
}
}  // namespace

void FillLinearBands(TCanvas* dc, bool alongX, int coordinate, int length, TColor c1, TColor c2, Byte steps) {
  const int k = MinimumBand(steps, false);
  // From position p down to lo, starting at `from` and stepping toward `to`.
  auto pass = [&](int p, int lo, TColor from, TColor to) {
    TBandColor color(from, to, p - lo + 1);
    while (p >= lo) {
      const TColor band = color.Packed();
      const int end = p;
      do {
        color.Step();
        --p;
      } while (!((color.Packed() != band && end - p >= k) || p < lo));
      FillBand(dc, alongX ? Rect(p, 0, end, 8) : Rect(0, p, 8, end), band);
    }
  };
  pass(coordinate < 0 ? length : coordinate + 1, 1, c1, c2);
  if (coordinate >= 0) pass(length, coordinate + 2, c2, c1);
}

void FillBoxBands(TCanvas* dc, int width, int height, Byte steps, TColor centre, TColor outer, int e, int f) {
  if (centre == outer || width < 5 || height <= 4) {
    FillBand(dc, Rect(0, 0, width + 1, height + 1), outer);
    return;
  }
  const int k = MinimumBand(steps, true);
  const int qx = (width - 1) / 2 + 1;
  const int qy = (height - 1) / 2 + 1;
  const int a = (width - 1) / 2 - f;
  const int b = (height - 1) / 2 - e;
  const int n = std::max(a, b) + 1;
  const std::int64_t dr = std::int64_t(a) * 65536 / n;
  const std::int64_t du = std::int64_t(b) * 65536 / n;
  std::int64_t r = std::int64_t(a) * 65536;
  std::int64_t u = std::int64_t(b) * 65536;
  int left = qx;
  int top = qy;
  TBandColor color(centre, outer, n);
  // Both positions reach 0 after n steps; the step count bounds the loop
  // should a reduction leave one of them standing.
  for (int stepsTaken = 0; stepsTaken <= n + 1;) {
    const TColor band = color.Packed();
    int length = 0;
    do {
      r -= dr;
      u -= du;
      color.Step();
      ++length;
      ++stepsTaken;
    } while (!((color.Packed() != band && length >= k) || (r < 0 && u < 0) || stepsTaken > n + 1));
    const int x = int(r / 65536);
    const int y = int(u / 65536);
    if (u >= 0) FillBand(dc, Rect(x < 0 ? 0 : x, y, qx, top), band);
    if (r >= 0) FillBand(dc, Rect(x, top, left, qy), band);
    if (r < 0 && u < 0) break;
    left = x;
    top = y;
  }
}

void FillDiagonalBands(TCanvas* dc, int width, int height, Byte steps, TColor c1, TColor c2) {
  const int k = MinimumBand(steps, false);
  const bool up = width > 0;
  const TColor from = up ? c1 : c2;
  const TColor to = up ? c2 : c1;
  const int x0 = up ? 0 : -width;
  const int xf = up ? width : 0;
  const int l = int(std::sqrt(double(width) * width + double(height) * height)) + 1;
  const int half = std::max(l / 2, 1);
  const std::int64_t dx = std::int64_t(width) * 65536 / half;
  const std::int64_t dy = -(std::int64_t(height) * 65536) / half;
  TBandColor color(from, to, l);

  // Steps the line and the colour until a band ends; false once y is negative.
  auto advance = [&](std::int64_t& x, std::int64_t& y, TColor& band) {
    band = color.Packed();
    int length = 0;
    do {
      x += dx;
      y += dy;
      color.Step();
      ++length;
    } while (!((color.Packed() != band && length >= k) || y < 0));
    return y >= 0;
  };

  // Lines from the near side (x0, y) to the bottom edge (x, H).
  std::int64_t x = std::int64_t(x0) * 65536, y = std::int64_t(height) * 65536;
  int px = x0, py = height;
  TColor band = from;
  while (advance(x, y, band)) {
    const int nx = int(x / 65536), ny = int(y / 65536);
    if (ny < py || nx != px) FillQuad(dc, {x0, ny}, {x0, py}, {px, height}, {nx, height}, band);
    px = nx;
    py = ny;
  }
  if (!(py == 0 && px == xf)) FillQuad(dc, {x0, 0}, {x0, py}, {px, height}, {xf, height}, band);

  // Lines from the top edge (x, 0) to the far side (xf, y).
  x = std::int64_t(x0) * 65536;
  y = std::int64_t(height) * 65536;
  px = x0;
  py = height;
  while (advance(x, y, band)) {
    const int nx = int(x / 65536), ny = int(y / 65536);
    if (ny < py || nx != px) FillQuad(dc, {nx, 0}, {px, 0}, {xf, py}, {xf, ny}, band);
    px = nx;
    py = ny;
  }
  const int e = up ? width : 0;
  const int nx = int(x / 65536);
  if (nx != px || e < py) FillQuad(dc, {nx, 0}, {px, 0}, {xf, py}, {xf, e}, band);
}
