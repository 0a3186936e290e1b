// Helpers shared by the parts of the GDI+ layer that draw with cairo.
#pragma once

#include <cairo.h>

#include "platform/gdiplus/GPPath.h"

namespace gdiplus_detail {

// Cairo keeps coordinates in 24.8 fixed point; farther points are pulled in
// to where they still lie far outside any surface.
inline double Coord(double v) {
  constexpr double kFar = double(1 << 22);
  return v < -kFar ? -kFar : v > kFar ? kFar : v;
}

// Adds the path's figures to the cairo context's current path.
void AppendPath(cairo_t* cr, const TGPGraphicsPath& path);

cairo_fill_rule_t FillRule(TFillMode mode);

}  // namespace gdiplus_detail
