/*
 * Feeds a GDI+ path into a cairo context and maps GDI+ fill modes to cairo fill rules; the
 * coordinates are clamped through Coord on the way in.
 */
#include "platform/gdiplus/GPCairo.h"

namespace gdiplus_detail {

void AppendPath(cairo_t* cr, const TGPGraphicsPath& path) {
  const auto& pts = path.Points();
  const auto& types = path.Types();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Only the low point-type bits choose the segment kind; the close flag is tested separately
    // below.
    std::uint8_t type = types[i] & PathPointTypePathTypeMask;
    if (type == PathPointTypeStart) {
      cairo_move_to(cr, Coord(pts[i].X), Coord(pts[i].Y));
    } else if (type == PathPointTypeBezier && i + 2 < pts.size()) {
      cairo_curve_to(cr, Coord(pts[i].X), Coord(pts[i].Y), Coord(pts[i + 1].X), Coord(pts[i + 1].Y),
                     Coord(pts[i + 2].X), Coord(pts[i + 2].Y));
      // Skipping two moves i onto the curve's end point, so the close flag below is read from that
      // end point.
      i += 2;
    } else {
      cairo_line_to(cr, Coord(pts[i].X), Coord(pts[i].Y));
    }
    if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
  }
}

// Any mode other than winding maps to even-odd.
cairo_fill_rule_t FillRule(TFillMode mode) {
  return mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

}  // namespace gdiplus_detail
