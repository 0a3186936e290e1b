// Coordinates of metafile playback: rounding into the range the rasterizer takes, and cutting
// lines and rings to a rectangle, so that a picture's far-off (or hostile) coordinates never
// make the rasterizer walk rows and pixels far outside what shows.
#pragma once

#include <vector>

#include "platform/graphics/Raster.h"
#include "platform/rtl/Types.h"

constexpr double kMetafilePi = 3.14159265358979323846;
// Device coordinates are kept well inside int, so that the rasterizer's sums cannot overflow.
constexpr double kMetafileFar = double(1 << 28);

// Rounded to the nearest and kept within kMetafileFar; 0 for a value that is not a number.
int MetafileRound(double Value);
TPoint MetafileRound(TPointF Point);
// The part of the segment A-B inside Box (Liang-Barsky); false when none is.
bool ClipSegment(TPointF& A, TPointF& B, const TRect& Box);
// The closed ring cut to Box (Sutherland-Hodgman): inside Box the area it encloses is the same.
std::vector<TPointF> ClipRing(const std::vector<TPointF>& Ring, const TRect& Box);
