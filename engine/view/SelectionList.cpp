/*
 * Keeps a selection's points as polygons divided by separator points, which are recognised by X
 * alone. It also keeps a bounding box (X1, Y1)-(X2, Y2) over the real points. Every change that
 * shrinks the list goes back through Add, so realCount_ and the box always describe exactly the
 * points that remain.
 */
#include "engine/view/SelectionList.h"

#include <algorithm>

namespace {
bool Vertical(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y != B.Y; }
bool Horizontal(const TPoint& A, const TPoint& B) { return A.X != B.X && A.Y == B.Y; }
}  // namespace

bool IsRectanglePolygon(const TPoint* Points, Integer Count) {
  // A zero-length edge fails both Vertical and Horizontal. For example, (0,0) (0,5) (7,5) (7,0)
  // passes the first phase, which starts with a vertical edge.
  if (Count != 4 || !Points) return false;
  for (int phase = 0; phase < 2; ++phase) {
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
      const TPoint& a = Points[i];
      const TPoint& b = Points[(i + 1) % 4];
      ok = ((i + phase) % 2 == 0) ? Vertical(a, b) : Horizontal(a, b);
    }
    if (ok) return true;
  }
  return false;
}

void TMXORVPointList::Add(Integer X, Integer Y) {
  // Capacity grows in steps of 64 points.
  if (points_.size() % 64 == 0) points_.reserve(points_.size() + 64);
  points_.push_back(Point(X, Y));
  if (X == MaskPolygonSeparator) return;
  // The box covers the real points only: a separator is no place on the image.
  if (++realCount_ == 1) {
    X1 = X2 = X;
    Y1 = Y2 = Y;
  } else {
    X1 = std::min(X1, X);
    Y1 = std::min(Y1, Y);
    X2 = std::max(X2, X);
    Y2 = std::max(Y2, Y);
  }
}

void TMXORVPointList::AddSeparator() {
  if (points_.empty() || IsSeparatorPoint(points_.back())) return;
  Add(MaskPolygonSeparator, MaskPolygonSeparator);
}

void TMXORVPointList::DropTrailingSeparators() {
  while (!points_.empty() && IsSeparatorPoint(points_.back())) points_.pop_back();
}

void TMXORVPointList::DropLastPolygon() {
  Integer n = Count();
  while (n > 0 && !IsSeparatorPoint(points_[std::size_t(n) - 1])) --n;
  Truncate(n);
}

void TMXORVPointList::Truncate(Integer Count) {
  Count = std::clamp(Count, 0, this->Count());
  std::vector<TPoint> kept(points_.begin(), points_.begin() + Count);
  points_.clear();
  realCount_ = 0;
  // Separators go through Add as well, so they are kept but do not count as real points or move
  // the box.
  for (const TPoint& p : kept) Add(p.X, p.Y);
  DropTrailingSeparators();
}

void TMXORVPointList::Clear() {
  points_.clear();
  realCount_ = 0;
}

void TMXORVPointList::Assign(const std::vector<TPoint>& Points) {
  Clear();
  for (const TPoint& p : Points) Add(p.X, p.Y);
}

void TMXORVPointList::Translate(Integer Dx, Integer Dy) {
  for (TPoint& p : points_) {
    // Separators must keep their X value, or they would stop being recognised.
    if (IsSeparatorPoint(p)) continue;
    p.X += Dx;
    p.Y += Dy;
  }
  // Shifting the box directly gives the same result as recomputing it, because every real point
  // moves by the same amount.
  X1 += Dx;
  X2 += Dx;
  Y1 += Dy;
  Y2 += Dy;
}
