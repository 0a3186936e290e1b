/*
 * Plane geometry for the view: growing rectangles and testing containment, snapping a drag to
 * horizontal, vertical or diagonal, measuring distances from a point to lines, segments and
 * screen-mapped polylines, the turn between two segments, fitting a size while keeping its aspect,
 * a LOGFONT style mask and finding the owner window. The functions share no state. Distances are
 * computed in double, so integer coordinate differences cannot overflow. DistanceToSegment builds
 * on PointDistance and LineDistance, and DistanceToPolyline builds on DistanceToSegment.
 */
#include "engine/view/ViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/NumericHelpers.h"
#include "platform/controls/WinControl.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Arith.h"

namespace {
constexpr double kFar = 1000000;
constexpr Integer kMaxOffset = 45000;  // keeps squared differences inside 32 bits
}  // namespace

// Only grows; a rectangle that starts at (0, 0, 0, 0) keeps the origin inside it.
void ExtendRect(TRect& Rect, Integer X, Integer Y) {
  if (X < Rect.Left) Rect.Left = X;
  if (X > Rect.Right) Rect.Right = X;
  if (Y < Rect.Top) Rect.Top = Y;
  if (Y > Rect.Bottom) Rect.Bottom = Y;
}

bool PointInRect(Integer X, Integer Y, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return Left <= X && X <= Right && Top <= Y && Y <= Bottom;
}

bool PointInNormalizedRect(Integer X, Integer Y, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  OrderRectCorners(Left, Top, Right, Bottom);
  return PointInRect(X, Y, Left, Top, Right, Bottom);
}

bool RectsIntersect(Integer AX1, Integer AY1, Integer AX2, Integer AY2, Integer BX1, Integer BY1, Integer BX2,
                    Integer BY2) {
  // A is put in order with min and max while B is used as given, so B must already be ordered.
  return !(std::max(AX1, AX2) < BX1 || BX2 < std::min(AX1, AX2) || std::max(AY1, AY2) < BY1 ||
           BY2 < std::min(AY1, AY2));
}

void SnapTo45Degrees(Integer X0, Integer Y0, Integer& X1, Integer& Y1) {
  Integer dx = X0 - X1, dy = Y0 - Y1;
  Integer a = std::abs(dx), b = std::abs(dy);
  // A slack of 30 pixels decides between straight and diagonal: from (0, 0) to (100, 10), a = 100
  // and b = 10, and 100 - 30 > 10, so Y1 becomes 0.
  if (b > a + 30) {
    X1 = X0;
    return;
  }
  if (a - 30 > b) {
    Y1 = Y0;
    return;
  }
  // Otherwise the shorter side is stretched to match the longer one; from (0, 0) to (50, 40), d =
  // 10 and Y1 becomes 50, which gives (50, 50).
  Integer d = std::abs(a - b);
  if (dx < 0 && dy < 0) {
    if (b > a)
      X1 += d;
    else
      Y1 += d;
  } else if (dx > 0 && dy > 0) {
    if (b > a)
      Y1 += d;
    else
      X1 += d;
  } else if (dx > 0) {
    if (b > a)
      X1 -= d;
    else
      Y1 += d;
  } else if (dy > 0) {
    if (b > a)
      X1 += d;
    else
      Y1 -= d;
  }
}

double PointDistance(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  return std::hypot(double(X2) - X1, double(Y2) - Y1);
}

double LineDistance(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  // The cross product of the two direction vectors, over the length, gives the perpendicular
  // distance; coincident points would divide by zero, which DistanceToSegment rules out first.
  double n = std::fabs(double(X0) * (double(Y2) - Y1) - double(Y0) * (double(X2) - X1) + double(X2) * Y1 -
                       double(Y2) * X1);
  return n / PointDistance(X1, Y1, X2, Y2);
}

double DistanceToSegment(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  if (X1 == X2 && Y1 == Y2) return PointDistance(X0, Y0, X1, Y1);
  double bx = double(X2) - X1, by = double(Y2) - Y1;
  // t is the projection of the point onto the segment: below 0 the first end is nearest, above 1
  // the second, and in between the foot of the perpendicular.
  double t = ((double(X0) - X1) * bx + (double(Y0) - Y1) * by) / (bx * bx + by * by);
  double d;
  if (t > 1)
    d = std::abs(Int64(X0) - X2) <= kMaxOffset && std::abs(Int64(Y0) - Y2) <= kMaxOffset
            ? PointDistance(X0, Y0, X2, Y2)
            : kFar;
  else if (t >= 0)
    d = LineDistance(X0, Y0, X1, Y1, X2, Y2);
  else
    d = std::abs(Int64(X1) - X0) <= kMaxOffset && std::abs(Int64(Y1) - Y0) <= kMaxOffset
            ? PointDistance(X0, Y0, X1, Y1)
            : kFar;
  // Any infinite or NaN result is also reported as kFar.
  return std::isfinite(d) ? d : kFar;
}

double DistanceToPolyline(Integer X, Integer Y, const TPoint* Points, Integer Count, Integer OriginX, Integer OriginY,
                          Integer OffsetX, Integer OffsetY, double ScaleX, double ScaleY) {
  // A single point or no points gives kFar.
  if (!Points || Count < 2) return kFar;
  // A bitmap x of 110, with origin 10, scale 2 and offset 5, lands on screen x (110 - 10) * 2 + 5
  // = 205.
  auto screen = [&](const TPoint& p) {
    return Point(Integer(Round((double(p.X) - OriginX) * ScaleX + OffsetX)),
                 Integer(Round((double(p.Y) - OriginY) * ScaleY + OffsetY)));
  };
  double best = kFar;
  TPoint a = screen(Points[0]);
  // Only the Count - 1 segments between neighbours are measured; the last point is not joined back
  // to the first.
  for (Integer i = 1; i < Count; ++i) {
    TPoint b = screen(Points[i]);
    best = std::min(best, DistanceToSegment(X, Y, a.X, a.Y, b.X, b.Y));
    a = b;
  }
  return best;
}

// The arguments go to std::atan2 in the opposite order.
double Atan2Real(double X, double Y) { return std::atan2(Y, X); }

double ArcCosine(double X) {
  if (X == 1 || X == -1) return 0;
  // For X in [-1, 1], atan2(sqrt(1 - X * X), X) is the arc cosine.
  return Atan2Real(X, std::sqrt(1 - X * X));
}

double AngleBetweenSegments(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  double ax = double(X2) - X1, ay = double(Y2) - Y1;
  double bx = double(X3) - X2, by = double(Y3) - Y2;
  double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  if (la == 0 || lb == 0) return 0;
  // The cosine of the turn; from (0, 0) through (10, 0) to (10, 10), q = 0 and the result is pi /
  // 2, and going straight on gives 0.
  double q = (ax * bx + ay * by) / (la * lb);
  // Rounding can push q just outside [-1, 1], where the square root in ArcCosine has no real
  // value.
  if (!std::isfinite(q) || q < -1 || q > 1) return 0;
  return ArcCosine(q);
}

void FitSizeKeepAspect(Integer Width, Integer Height, Integer MaxWidth, Integer MaxHeight, Integer& NewWidth,
                       Integer& NewHeight) {
  // A zero side leaves NewWidth and NewHeight untouched.
  if (Width == 0 || Height == 0) return;
  // The smaller ratio wins: 400 x 200 inside 100 x 100 gives s = 0.25 and 100 x 50. A larger
  // maximum scales the size up.
  double s = std::min(double(MaxHeight) / Height, double(MaxWidth) / Width);
  NewWidth = Integer(Trunc(Width * s));
  NewHeight = Integer(Trunc(Height * s));
  if (NewWidth == 0) NewWidth = 1;
  if (NewHeight == 0) NewHeight = 1;
}

Integer LogFontStyleBits(const LOGFONT* LogFont) {
  if (!LogFont) return 0;
  Integer bits = LogFont->lfWeight >= 700 ? 1 : 0;
  if (LogFont->lfItalic) bits |= 2;
  if (LogFont->lfUnderline) bits |= 4;
  if (LogFont->lfStrikeOut) bits |= 8;
  return bits;
}

HWND GetOwnerWindowHandle(TComponent* Component) {
  for (TComponent* c = Component; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w->HandleAllocated() ? w->Handle() : 0;
  return 0;
}
