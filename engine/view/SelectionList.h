// A selection's point list: polygons in bitmap pixels, split by separator points, with their
// bounding box and the settings of their outline.
#pragma once

#include <vector>

#include "engine/bitmap/Mask.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

// True for four points whose edges, the closing one included, are alternately vertical and
// horizontal (in either order).
bool IsRectanglePolygon(const TPoint* Points, Integer Count);

inline bool IsSeparatorPoint(const TPoint& P) { return P.X == MaskPolygonSeparator; }

class TMXORVPointList {
 public:
  const TPoint* Points() const { return points_.data(); }
  Integer Count() const { return Integer(points_.size()); }
  const TPoint& operator[](Integer I) const { return points_[std::size_t(I)]; }
  // Appends a point; the box follows (separators leave it alone).
  void Add(Integer X, Integer Y);
  // Appends a separator unless the list is empty or already ends with one.
  void AddSeparator();
  void DropTrailingSeparators();
  // Drops the points after the last separator (the separator included).
  void DropLastPolygon();
  void Clear();
  // Back to the first Count points, trailing separators dropped, the box recomputed.
  void Truncate(Integer Count);
  // Replaces the points; the box is theirs.
  void Assign(const std::vector<TPoint>& Points);
  void Translate(Integer Dx, Integer Dy);
  bool IsRectangle() const { return IsRectanglePolygon(Points(), Count()); }

  TColor Color1 = clBlack;
  TColor Color2 = clWhite;
  bool Animated = false;
  Integer Phase = 0;
  Integer DashCounter = 0;
  Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool Visible = false;
  bool Sizeable = false;

 private:
  std::vector<TPoint> points_;
  Integer realCount_ = 0;
};
