#include "engine/pixels/MagicWand.h"

#include <cstdlib>
#include <cstring>

namespace {

struct TColorTest {
  TRGB Seed;
  Integer Tolerance;
  bool Near(TRGB c) const {
    return std::abs(c.r - Seed.r) <= Tolerance && std::abs(c.g - Seed.g) <= Tolerance &&
           std::abs(c.b - Seed.b) <= Tolerance;
  }
};

// The visited pixels of a seed fill, one bit each, with their bounding box.
struct TWandRegion {
  Integer Width = 0, Height = 0, RowBytes = 0;
  std::vector<Byte> Bits;
  Integer MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  bool Test(Integer X, Integer Y) const {
    return (Bits[std::size_t(Y) * std::size_t(RowBytes) + std::size_t(X >> 3)] & (0x80 >> (X & 7))) != 0;
  }
  void Set(Integer X, Integer Y) {
    Bits[std::size_t(Y) * std::size_t(RowBytes) + std::size_t(X >> 3)] |= Byte(0x80 >> (X & 7));
    if (MaxX < MinX) {
      MinX = MaxX = X;
      MinY = MaxY = Y;
      return;
    }
    MinX = X < MinX ? X : MinX;
    MaxX = X > MaxX ? X : MaxX;
    MinY = Y < MinY ? Y : MinY;
    MaxY = Y > MaxY ? Y : MaxY;
  }
};

struct TSpan {
  Integer Y, Left, Right, Dy;
};

// The scan-line seed fill with a stack of spans (Heckbert): the 4-connected region pixels
// around the seed. False for a seed outside the bitmap.
bool SeedFill(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer Tolerance, TWandRegion& Region) {
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  if (X < 0 || Y < 0 || X >= w || Y >= h) return false;
  const TColorTest test{Bitmap.GetPixelAsRGB(X, Y), Tolerance};
  Region.Width = w;
  Region.Height = h;
  Region.RowBytes = w / 8 + 1;
  Region.Bits.assign(std::size_t(Region.RowBytes) * std::size_t(h), 0);
  auto inside = [&](Integer x, Integer y) { return !Region.Test(x, y) && test.Near(Bitmap.GetPixelAsRGB(x, y)); };
  std::vector<TSpan> stack;
  stack.reserve(std::size_t(2) * std::size_t(w));
  auto push = [&](Integer y, Integer l, Integer r, Integer dy) {
    if (y + dy >= 0 && y + dy < h) stack.push_back({y, l, r, dy});
  };
  push(Y, X, X, 1);
  push(Y + 1, X, X, -1);
  while (!stack.empty()) {
    const TSpan s = stack.back();
    stack.pop_back();
    const Integer y = s.Y + s.Dy, x1 = s.Left, x2 = s.Right, dy = s.Dy;
    Integer x = x1;
    while (x >= 0 && inside(x, y)) Region.Set(x--, y);
    Integer l = 0;
    if (x >= x1) goto skip;
    l = x + 1;
    if (l < x1) push(y, l, x1 - 1, -dy);
    x = x1 + 1;
    do {
      while (x < w && inside(x, y)) Region.Set(x++, y);
      push(y, l, x - 1, dy);
      if (x > x2 + 1) push(y, x2 + 1, x - 1, -dy);
    skip:
      for (++x; x <= x2 && !inside(x, y); ++x) {
      }
      l = x;
    } while (x <= x2);
  }
  return true;
}

// Every pixel of the region, or of the 3 x 3 blocks around them, limited to Width x Height.
template <class F>
void ForEachCovered(const TWandRegion& Region, bool Dilate, Integer Width, Integer Height, F Set) {
  for (Integer y = Region.MinY; y <= Region.MaxY; ++y)
    for (Integer x = Region.MinX; x <= Region.MaxX; ++x) {
      if (!Region.Test(x, y)) continue;
      if (!Dilate) {
        Set(x, y);
        continue;
      }
      for (Integer j = y - 1; j <= y + 1; ++j)
        for (Integer i = x - 1; i <= x + 1; ++i)
          if (i >= 0 && j >= 0 && i < Width && j < Height) Set(i, j);
    }
}

}  // namespace

void MagicWandFill(TMXORVBitmap& Bitmap, Integer X, Integer Y, bool Dilate, Integer Tolerance, TMXORVMask& Mask,
                   Integer MaskValue) {
  TWandRegion region;
  if (!SeedFill(Bitmap, X, Y, Tolerance, region)) return;
  ForEachCovered(region, Dilate, Bitmap.Width(), Bitmap.Height(),
                 [&](Integer x, Integer y) { Mask.SetPixel(x, y, MaskValue); });
}

void SelectSimilarColors(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer Tolerance, TMXORVMask& Mask,
                         Integer MaskValue) {
  if (X < 0 || Y < 0 || X >= Bitmap.Width() || Y >= Bitmap.Height()) return;
  const TColorTest test{Bitmap.GetPixelAsRGB(X, Y), Tolerance};
  for (Integer y = 0; y < Bitmap.Height(); ++y)
    for (Integer x = 0; x < Bitmap.Width(); ++x)
      if (test.Near(Bitmap.GetPixelAsRGB(x, y))) Mask.SetPixel(x, y, MaskValue);
}

namespace {

// Cells of the contour grid, four per pixel each way; above this many the region is traced at
// a coarser scale, so that a huge region cannot ask for gigabytes.
constexpr Int64 MaxGridCells = Int64(1) << 26;

constexpr Integer StepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr Integer StepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr Integer SearchOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};

// The chain-code walk over the boundary cells of a grid of Gw x Gh cells (value 1 inside).
// Returns vertices in grid units shifted by (-1, -1), before the division by 4.
std::vector<TPoint> TraceGrid(std::vector<Byte>& Grid, Integer Gw, Integer Gh) {
  auto at = [&](Integer x, Integer y) -> Byte& { return Grid[std::size_t(y) * std::size_t(Gw) + std::size_t(x)]; };
  // Boundary cells: the cell just outside each run, from all four sides.
  for (Integer y = 0; y < Gh; ++y)
    for (Integer x = 1; x < Gw - 1; ++x) {
      if (at(x, y) == 1 && at(x - 1, y) == 0) at(x - 1, y) = 3;
      if (at(x, y) == 1 && at(x + 1, y) == 0) at(x + 1, y) = 3;
    }
  for (Integer y = 1; y < Gh - 1; ++y)
    for (Integer x = 0; x < Gw; ++x) {
      if (at(x, y) == 1 && at(x, y - 1) == 0) at(x, y - 1) = 3;
      if (at(x, y) == 1 && at(x, y + 1) == 0) at(x, y + 1) = 3;
    }
  Integer minX = Gw, minY = Gh;
  for (Integer y = 0; y < Gh; ++y)
    for (Integer x = 0; x < Gw; ++x)
      if (at(x, y) == 3) {
        minX = x < minX ? x : minX;
        minY = y < minY ? y : minY;
      }
  Integer sx = -1, sy = -1;
  Int64 best = -1;
  for (Integer y = 0; y < Gh; ++y)
    for (Integer x = 0; x < Gw; ++x)
      if (at(x, y) == 3) {
        const Int64 d = Int64(x - minX) * (x - minX) + Int64(y - minY) * (y - minY);
        if (best < 0 || d < best) {
          best = d;
          sx = x;
          sy = y;
        }
      }
  if (sx < 0) return {};
  at(sx, sy) = 2;
  std::vector<Byte> codes;
  Integer cx = sx, cy = sy, last = 1;
  auto boundary = [&](Integer x, Integer y) { return x >= 0 && y >= 0 && x < Gw && y < Gh && at(x, y) == 3; };
  for (;;) {
    Integer dir = -1;
    if (boundary(cx + StepX[last], cy + StepY[last])) dir = last;
    for (Integer k = 0; k < 8 && dir < 0; ++k)
      if (boundary(cx + StepX[SearchOrder[k]], cy + StepY[SearchOrder[k]])) dir = SearchOrder[k];
    if (dir < 0) break;
    cx += StepX[dir];
    cy += StepY[dir];
    at(cx, cy) = 2;
    codes.push_back(Byte(dir));
    last = dir;
  }
  for (Integer k = 0; k < 8; ++k)
    if (cx + StepX[k] == sx && cy + StepY[k] == sy && !(cx == sx && cy == sy)) {
      codes.push_back(Byte(k));
      break;
    }
  std::vector<TPoint> points;
  Integer px = sx - 1, py = sy - 1;
  points.push_back({px, py});
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0 && codes[i] != codes[i - 1]) points.push_back({px, py});
    px += StepX[codes[i]];
    py += StepY[codes[i]];
  }
  return points;
}

}  // namespace

std::vector<TPoint> MagicWandContour(TMXORVBitmap& Bitmap, Integer X, Integer Y, bool Dilate, Integer Tolerance) {
  TWandRegion region;
  if (!SeedFill(Bitmap, X, Y, Tolerance, region)) return {};
  const Integer w = region.MaxX - region.MinX + 1, h = region.MaxY - region.MinY + 1;
  // Scale: pixels per grid pixel, 1 unless the grid would be too large.
  Integer scale = 1;
  auto cells = [&](Integer k) {
    return (Int64(4) * ((w + k - 1) / k) + 4) * (Int64(4) * ((h + k - 1) / k) + 4);
  };
  while (cells(scale) > MaxGridCells) ++scale;
  const Integer rw = (w + scale - 1) / scale, rh = (h + scale - 1) / scale;
  const Integer gw = 4 * rw + 4, gh = 4 * rh + 4;
  std::vector<Byte> grid(std::size_t(gw) * std::size_t(gh), 0);
  // Pixels of the box (region pixels, or their 3 x 3 blocks within the box) fill 4 x 4 cells.
  ForEachCovered(region, Dilate, Bitmap.Width(), Bitmap.Height(), [&](Integer x, Integer y) {
    if (x < region.MinX || x > region.MaxX || y < region.MinY || y > region.MaxY) return;
    const Integer i = (x - region.MinX) / scale, j = (y - region.MinY) / scale;
    for (Integer r = 0; r < 4; ++r)
      std::memset(&grid[std::size_t(4 * j + 2 + r) * std::size_t(gw) + std::size_t(4 * i + 2)], 1, 4);
  });
  std::vector<TPoint> points = TraceGrid(grid, gw, gh);
  for (TPoint& p : points) {
    p.X = IMin((Integer(Cardinal(p.X) >> 2)) * scale, w) + region.MinX;
    p.Y = IMin((Integer(Cardinal(p.Y) >> 2)) * scale, h) + region.MinY;
  }
  return points;
}
