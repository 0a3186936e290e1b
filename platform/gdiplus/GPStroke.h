// Stroking paths with a GDI+ pen on a cairo context.
#pragma once

#include <cairo.h>

#include "platform/gdiplus/GPPath.h"
#include "platform/gdiplus/GPPen.h"

namespace gdiplus_detail {

// Strokes the path's figures with the pen's colour, width, dashes and joins,
// and ends its open figures in the pen's caps.
void StrokePath(cairo_t* cr, const TGPPen& pen, const TGPGraphicsPath& path);

// How far from the outline the pen may draw (miters and anchor caps included).
double StrokeMargin(const TGPPen& pen);

}  // namespace gdiplus_detail
