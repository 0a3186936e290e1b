/*
 * Builds and reads one axis of the zoom lookup. Build fills Forward, mapping a displayed
 * coordinate to a bitmap pixel capped at the last one, and Inverse, mapping a bitmap pixel to a
 * displayed coordinate. Snap chains the two to move a displayed coordinate to where its pixel
 * starts.
 */
#include "engine/view/ZoomTables.h"

#include <algorithm>

#include "platform/rtl/Arith.h"

void TZoomAxisTable::Build(double Zoom, Integer Extent, Integer Displayed, Integer Size) {
  Clear();
  const double zf = Zoom / 100, iz = 100 / Zoom;
  Length = Displayed;
  const Integer n = Extent + Displayed;
  const Integer k = Integer(Trunc((n + 1) * iz));
  Forward.assign(std::size_t(n) + 2, 0);
  Inverse.assign(std::size_t(k) + 2, 0);
  const Integer last = std::max(Size - 1, 0);
  // Both loops count down, so a slot written by several steps keeps the smallest value: the first
  // coordinate that maps there.
  if (Zoom > 100) {
    for (Integer j = n; j >= 0; --j) {
      Integer c = Integer(Trunc(j * iz));
      Inverse[std::size_t(c)] = j;
      Forward[std::size_t(j)] = std::min(c, last);
    }
  } else {
    for (Integer m = k; m >= 0; --m) {
      Integer d = Integer(Trunc(m * zf));
      Inverse[std::size_t(m)] = d;
      Forward[std::size_t(d)] = std::min(m, last);
    }
  }
}

Integer TZoomAxisTable::Snap(Integer V, Integer Extent) const {
  if (V < 0) V = 0;
  // Outside the extent, before the tables exist or past Forward, V is returned unsnapped.
  if (V < Extent && Exists() && Length > 0 && V < Integer(Forward.size())) {
    Integer c = Forward[std::size_t(V)];
    if (c < Integer(Inverse.size())) return Inverse[std::size_t(c)];
  }
  return V;
}
