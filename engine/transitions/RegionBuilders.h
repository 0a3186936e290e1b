// Region builders of the clipped effects. A region's parts are gathered, cut to the frame
// (0, 0, W, H), and joined once, so a union of hundreds of parts costs one sweep rather than
// hundreds of region merges; parts outside the frame would be clipped away anyway.
#pragma once

#include <vector>

#include "platform/graphics/Raster.h"
#include "platform/graphics/Region.h"
#include "platform/rtl/Types.h"

class TRegionSpans {
 public:
  TRegionSpans(Integer W, Integer H) : W_(W), H_(H) {}
  // An empty or reversed rectangle adds nothing.
  void AddRect(Integer Left, Integer Top, Integer Right, Integer Bottom);
  // Winding fill.
  void AddPolygon(const TPoint* Points, Integer Count);
  TRegion ToRegion();

 private:
  Integer W_, H_;
  std::vector<TRect> rects_;
  std::vector<TSpan> spans_;
};

// Kinds: 0 nothing, 1 from the right (bottom), 2 from the left (top), 3 from both sides,
// 4 left then right (top then bottom), 5 right then left (bottom then top).
TRegion BarsRegion(Integer HorizontalReach, Integer VerticalReach, Integer W, Integer H, Integer Snap,
                   Integer HorizontalKind, Integer VerticalKind);
// Kinds: 0 nothing, 1 from the right (bottom), 2 from the left (top), 3 out from the centre
// line, 4 in from both sides. Draws from the run-time's random generator.
TRegion ShredRegion(Integer HorizontalReach, Integer VerticalReach, Integer W, Integer H, Integer HorizontalKind,
                    Integer VerticalKind);
// Kinds: 0 nothing, 1 from the right (bottom), 2 from the left (top). Draws from the
// run-time's random generator.
TRegion SpeckleRegion(Integer HorizontalReach, Integer VerticalReach, Integer W, Integer H, Integer HorizontalKind,
                      Integer VerticalKind);
TRegion TriangleRegion(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3);
// The centre and Count points of the arc from StartAngle (radians, clockwise on screen),
// one step short of EndAngle.
TRegion SectorRegion(Integer CenterX, Integer CenterY, Integer Radius, double StartAngle, double EndAngle,
                     Integer Count);
void RotatePoints(TPoint* Points, Integer LastIndex, Integer CenterX, Integer CenterY, double Angle);
