// Plane geometry of the view's hit tests, selections and polygon drawing. Coordinates are
// integers unless said otherwise; distances are reals.
#pragma once

#include "platform/controls/Messages.h"
#include "platform/rtl/Types.h"

class TComponent;
struct LOGFONT;

// Grows Rect to contain (X, Y).
void ExtendRect(TRect& Rect, Integer X, Integer Y);
// Edges included.
bool PointInRect(Integer X, Integer Y, Integer Left, Integer Top, Integer Right, Integer Bottom);
bool PointInNormalizedRect(Integer X, Integer Y, Integer Left, Integer Top, Integer Right, Integer Bottom);
// A's corners in any order, B's ordered; touching edges overlap.
bool RectsIntersect(Integer AX1, Integer AY1, Integer AX2, Integer AY2, Integer BX1, Integer BY1, Integer BX2,
                    Integer BY2);
// Moves (X1, Y1) so that the segment from (X0, Y0) is horizontal, vertical or diagonal.
void SnapTo45Degrees(Integer X0, Integer Y0, Integer& X1, Integer& Y1);
double PointDistance(Integer X1, Integer Y1, Integer X2, Integer Y2);
// Distance of (X0, Y0) from the infinite line through the two points.
double LineDistance(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer X2, Integer Y2);
// 1000000 stands for "too far to tell" (beyond 45000 pixels off an end, or no answer).
double DistanceToSegment(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer X2, Integer Y2);
// Points are (x, y) pairs in bitmap pixels, taken to the screen by origin, scale and offset.
double DistanceToPolyline(Integer X, Integer Y, const TPoint* Points, Integer Count, Integer OriginX, Integer OriginY,
                          Integer OffsetX, Integer OffsetY, double ScaleX, double ScaleY);
double Atan2Real(double X, double Y);
// 0 for exactly 1 and -1.
double ArcCosine(double X);
// The turn between the directions 1 -> 2 and 2 -> 3, in radians; 0 when it cannot be told.
double AngleBetweenSegments(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
// The largest size of the same aspect inside the maximum; each side at least 1.
void FitSizeKeepAspect(Integer Width, Integer Height, Integer MaxWidth, Integer MaxHeight, Integer& NewWidth,
                       Integer& NewHeight);
// Bold 1, italic 2, underline 4, strike-out 8; 0 for none.
Integer LogFontStyleBits(const LOGFONT* LogFont);
// The window of the first windowed control up Component's owner chain, or 0.
HWND GetOwnerWindowHandle(TComponent* Component);
