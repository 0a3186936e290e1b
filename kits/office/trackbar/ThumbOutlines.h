// The outlines and bevels of the slider's polygon thumbs (the two one-sided
// pointers and the three triangles): a polygon and the polylines of its
// white highlight and its border-coloured bevel, for a thumb rectangle.
#pragma once

#include <vector>

#include "kits/office/trackbar/TrackBarTypes.h"
#include "platform/rtl/Types.h"

struct TThumbOutline {
  std::vector<TPoint> Polygon;
  std::vector<std::vector<TPoint>> Highlight;
  std::vector<std::vector<TPoint>> Border;
};

// Which outline a polygon shape takes: by the side the ticks stand on for
// the pointers and the centred triangle, by the direction for the others.
int ThumbOutlineKind(TThumbShape shape, bool vertical, TTickMark ticks);
// shape is tsPointerLeftUp, tsPointerRightUp, tsTriangle, tsTriangleLeft or tsTriangleRight.
TThumbOutline ThumbOutline(TThumbShape shape, int kind, const TRect& thumb);
