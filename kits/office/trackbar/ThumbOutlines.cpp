/*
 * Computes trackbar thumb outlines as point lists. ThumbOutlineKind maps a shape, orientation and
 * tick setting to a kind from 0 to 5. ThumbOutline turns a kind and a thumb rectangle into a
 * closed Polygon plus Highlight and Border polylines. Each helper switches on the kind twice: once
 * to build the polygon, then to derive the inner lines from its points through TAt offsets, so the
 * inner lines follow the outline. The last line of each Highlight and Border is a short two-point
 * line along the thumb's centre.
 */
#include "kits/office/trackbar/ThumbOutlines.h"

// The two triangle shapes choose by orientation alone; every other shape chooses by tick position.
// Example: a horizontal thumb with ticks at the bottom right gives 3, a vertical one with ticks at
// the top left gives 0.
int ThumbOutlineKind(TThumbShape shape, bool vertical, TTickMark ticks) {
  switch (shape) {
    case tsTriangleLeft: return vertical ? 2 : 0;
    case tsTriangleRight: return vertical ? 3 : 1;
    default: break;
  }
  switch (ticks) {
    case tmTopLeft: return vertical ? 0 : 2;
    case tmBottomRight: return vertical ? 1 : 3;
    case tmBoth: break;
  }
  // tmBoth and any unlisted tick value end here.
  return vertical ? 4 : 5;
}

namespace {
using TLines = std::vector<std::vector<TPoint>>;

// The edges of the thumb rectangle and its halves and quarters.
struct TBox {
  // Halves and quarters use integer division, so odd sizes round down: a 21 x 11 rectangle gives
  // hw 10, hh 5, qw 5, qh 2.
  int L, T, R, B, hw, hh, qw, qh;
  explicit TBox(const TRect& r)
      : L(r.Left), T(r.Top), R(r.Right), B(r.Bottom), hw((r.Right - r.Left) / 2), hh((r.Bottom - r.Top) / 2),
        qw((r.Right - r.Left) / 4), qh((r.Bottom - r.Top) / 4) {}
};

// Point i of the polygon moved by (dx, dy).
struct TAt {
  // Holds a reference to the polygon and indexes it with no bounds check, so each kind may use
  // only indices its own polygon has.
  const std::vector<TPoint>& P;
  TPoint operator()(int i, int dx = 0, int dy = 0) const { return Point(P[i].X + dx, P[i].Y + dy); }
};

// Kinds 0 and 1 put the tip at the middle of the right and left edge, 2 and 3 at the middle of the
// top and bottom edge. Any other kind is a diamond touching the middle of all four edges. Each
// polygon repeats its first point to close it.
TThumbOutline Triangle(int kind, const TBox& b) {
  TThumbOutline o;
  const int L = b.L, T = b.T, R = b.R, B = b.B, hw = b.hw, hh = b.hh, qw = b.qw, qh = b.qh;
  switch (kind) {
    case 0: o.Polygon = {Point(L, B), Point(L, T), Point(R, T + hh), Point(L, B)}; break;
    case 1: o.Polygon = {Point(L, T + hh), Point(R, T), Point(R, B), Point(L, T + hh)}; break;
    case 2: o.Polygon = {Point(L, B), Point(L + hw, T), Point(R, B), Point(L, B)}; break;
    case 3: o.Polygon = {Point(L, T), Point(R, T), Point(L + hw, B), Point(L, T)}; break;
    default:
      o.Polygon = {Point(L, T + hh), Point(L + hw, T), Point(R, T + hh), Point(L + hw, B), Point(L, T + hh)};
      break;
  }
  // Highlight holds the outline itself, or one nudged by a pixel, plus a copy a few pixels inside
  // it. Border holds a copy lying between those two.
  const TAt P{o.Polygon};
  switch (kind) {
    case 0:
      // Example for kind 0 on (0, 0, 20, 20): hw = hh = 10 and qw = 5. The centre line runs from
      // (3, 11) to (9, 11) in Highlight and from (3, 10) to (9, 10) in Border.
      o.Highlight = {{P(0), P(1), P(2), P(3)},
                     {P(0, 2, -3), P(1, 2, 3), P(2, -5, 0), P(3, 2, -3)},
                     {Point(L + hw - qw - 2, T + hh + 1), Point(L + hw + qw - 6, T + hh + 1)}};
      o.Border = {{P(0, 1, -2), P(1, 1, 2), P(2, -3, 0), P(3, 1, -2)},
                  {Point(L + hw - qw - 2, T + hh), Point(L + hw + qw - 6, T + hh)}};
      break;
    case 1:
      o.Highlight = {{P(0, 1, 0), P(1, -1, 0), P(2, -1, 0), P(3, 1, 0)},
                     {P(0, 4, 0), P(1, -3, 3), P(2, -3, -3), P(3, 3, 0)},
                     {Point(L + hw - qw + 6, T + hh + 1), Point(L + hw + qw + 2, T + hh + 1)}};
      o.Border = {{P(0, 3, 0), P(1, -2, 2), P(2, -2, -2), P(3, 3, 0)},
                  {Point(L + hw - qw + 6, T + hh), Point(L + hw + qw + 2, T + hh)}};
      break;
    case 2:
      o.Highlight = {{P(0), P(1), P(2, -2, -1), P(3, 0, -1)},
                     {P(0, 4, -3), P(1, 0, 3), P(2, -5, -3), P(3, 3, -3)},
                     {Point(L + hw + 1, T + hh - qh + 1), Point(L + hw + 1, T + hh + qh + 1)}};
      o.Border = {{P(0, 2, -2), P(1, 0, 2), P(2, -3, -2), P(3, 1, -2)},
                  {Point(L + hw, T + hh - qh + 1), Point(L + hw, T + hh + qh + 1)}};
      break;
    case 3:
      // Kind 3 gives its outer highlight as three separate edges instead of one closed polyline.
      o.Highlight = {{P(0), P(1)},
                     {P(1), P(2)},
                     {P(2), P(3)},
                     {P(0, 3, 2), P(1, -3, 2), P(2, 0, -4), P(3, 3, 2)},
                     {Point(L + hw + 1, T + hh - qh), Point(L + hw + 1, T + hh + qh)}};
      o.Border = {{P(0, 1, 1), P(1, -1, 1), P(2, 0, -1), P(3, 1, 1)},
                  {Point(L + hw, T + hh - qh), Point(L + hw, T + hh + qh)}};
      break;
    default:
      o.Highlight = {{P(0), P(1, 0, 1), P(2), P(3, 0, -1), P(4)},
                     {P(0, 3, 0), P(1, 0, 3), P(2, -3, 0), P(3, 0, -3), P(4, 2, 0)},
                     {Point(L + hw + 1, T + hh - qh + 2), Point(L + hw + 1, T + hh + qh - 2)}};
      o.Border = {{P(0, 1, 0), P(1, 0, 2), P(2, -1, 0), P(3, 0, -2), P(4, 1, 0)},
                  {Point(L + hw, T + hh - qh + 2), Point(L + hw, T + hh + qh - 2)}};
      break;
  }
  return o;
}

// The pointer with a corner cut towards the right (and, for the left-up
// pointer's kind 4, the same); kinds 0 to 5.
TThumbOutline RightUp(int kind, const TBox& b) {
  // Kind 0 slants the left side so the bottom starts hh in from L, and 1 slants the right side so
  // the bottom ends hh before R. Kind 2 slants the top so the left side starts hw below T, and 3
  // slants the bottom so the left side ends hw above B. Kind 4 slants both sides, and any other
  // kind both top and bottom.
  TThumbOutline o;
  const int L = b.L, T = b.T, R = b.R, B = b.B, hw = b.hw, hh = b.hh, qh = b.qh;
  switch (kind) {
    case 0: o.Polygon = {Point(L, T), Point(R, T), Point(R, B), Point(L + hh, B), Point(L, T)}; break;
    case 1: o.Polygon = {Point(L, T), Point(R, T), Point(R - hh, B), Point(L, B), Point(L, T)}; break;
    case 2: o.Polygon = {Point(L, T + hw), Point(R, T), Point(R, B), Point(L, B), Point(L, T + hw)}; break;
    case 3: o.Polygon = {Point(L, T), Point(R, T), Point(R, B), Point(L, B - hw), Point(L, T)}; break;
    case 4: o.Polygon = {Point(L, T), Point(R, T), Point(R - hh, B), Point(L + hh, B), Point(L, T)}; break;
    default: o.Polygon = {Point(L, T + hw), Point(R, T), Point(R, B), Point(L, B - hw), Point(L, T + hw)}; break;
  }
  const TAt P{o.Polygon};
  // Unshifted corners read once for the centre lines. Example for kind 0 on (0, 0, 30, 20): hh is
  // 10, so p3 is (10, 20) and the Highlight centre line runs from (12, 11) to (24, 11).
  const TPoint p0 = P(0), p1 = P(1), p2 = P(2), p3 = P(3);
  switch (kind) {
    case 0:
      o.Highlight = {{P(0), P(1, -1, 0), P(2, -1, -1), P(3, 0, -1), P(4)},
                     {P(0, 2, 2), P(1, -3, 2), P(2, -3, -3), P(3, 1, -3), P(4, 2, 2)},
                     {Point(p3.X + 2, p0.Y + hh + 1), Point(p3.X + hw - 1, p0.Y + hh + 1)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 1), P(2, -2, -2), P(3, 0, -2), P(4, 1, 1)},
                  {Point(p3.X + 2, p0.Y + hh), Point(p3.X + hw - 1, p0.Y + hh)}};
      break;
    case 1:
      o.Highlight = {{P(0), P(1), P(2, -1, -1), P(3, 0, -1), P(4)},
                     {P(0, 2, 2), P(1, -3, 2), P(2, -2, -3), P(3, 2, -3), P(4, 2, 2)},
                     {Point(p0.X + 5, p0.Y + hh + 1), Point(p2.X - 3, p0.Y + hh + 1)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 1), P(2, -1, -2), P(3, 1, -2), P(4, 1, 1)},
                  {Point(p0.X + 5, p0.Y + hh), Point(p2.X - 3, p0.Y + hh)}};
      break;
    case 2:
      o.Highlight = {{P(0, 0, 1), P(1, -1, 1), P(2, -1, -1), P(3, 0, -1), P(4, 0, 1)},
                     {P(0, 2, 2), P(1, -3, 3), P(2, -3, -3), P(3, 2, -3), P(4, 2, 2)},
                     {Point(p0.X + hw + 1, p1.Y + hh - qh + 4), Point(p0.X + hw + 1, p1.Y + hh + qh + 2)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 2), P(2, -2, -2), P(3, 1, -2), P(4, 1, 1)},
                  {Point(p0.X + hw, p1.Y + hh - qh + 4), Point(p0.X + hw, p1.Y + hh + qh + 2)}};
      break;
    case 3:
      o.Highlight = {{P(0), P(1, -1, 0), P(2, -1, 0), P(3), P(4)},
                     {P(0, 2, 2), P(1, -3, 2), P(2, -3, -3), P(3, 2, -2), P(4, 2, 2)},
                     {Point(p0.X + hw + 1, p0.Y + hh - qh), Point(p0.X + hw + 1, p0.Y + hh + qh - 2)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 1), P(2, -2, -2), P(3, 1, -1), P(4, 1, 1)},
                  {Point(p0.X + hw, p0.Y + hh - qh), Point(p0.X + hw, p0.Y + hh + qh - 2)}};
      break;
    case 4:
      o.Highlight = {{P(0), P(1), P(2, 0, -1), P(3, 0, -1), P(4)},
                     {P(0, 2, 2), P(1, -2, 2), P(2, -1, -3), P(3, 1, -3), P(4, 2, 2)},
                     {Point(p3.X + 2, p0.Y + hh + 1), Point(p2.X - 2, p0.Y + hh + 1)}};
      o.Border = {{P(0, 1, 1), P(1, -1, 1), P(2, 0, -2), P(3, 0, -2), P(4, 1, 1)},
                  {Point(p3.X + 2, p0.Y + hh), Point(p2.X - 2, p0.Y + hh)}};
      break;
    default:
      o.Highlight = {{P(0, 0, 1), P(1, -1, 0), P(2, -1, 0), P(3), P(4, 0, 1)},
                     {P(0, 2, 2), P(1, -3, 3), P(2, -3, -2), P(3, 2, -2), P(4, 2, 2)},
                     {Point(p0.X + hw + 1, p0.Y + 2), Point(p0.X + hw + 1, p0.Y + hh)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 2), P(2, -2, -1), P(3, 1, -1), P(4, 1, 1)},
                  {Point(p0.X + hw, p0.Y + 2), Point(p0.X + hw, p0.Y + hh)}};
      break;
  }
  return o;
}

// The pointer with a corner cut towards the left: kinds 0 and 1 are the
// right-up pointer's 1 and 0, kind 4 its 4.
TThumbOutline LeftUp(int kind, const TBox& b) {
  // Because of these early returns, only kinds 2, 3 and any other number reach the shapes below.
  if (kind == 0 || kind == 1) return RightUp(1 - kind, b);
  if (kind == 4) return RightUp(4, b);
  TThumbOutline o;
  const int L = b.L, T = b.T, R = b.R, B = b.B, hw = b.hw, hh = b.hh;
  switch (kind) {
    // Kind 2 slants the top so the right side starts hw below T, and kind 3 slants the bottom so
    // the right side ends hw above B. Any other kind slants both.
    case 2: o.Polygon = {Point(L, T), Point(R, T + hw), Point(R, B), Point(L, B), Point(L, T)}; break;
    case 3: o.Polygon = {Point(L, T), Point(R, T), Point(R, B - hw), Point(L, B), Point(L, T)}; break;
    default: o.Polygon = {Point(L, T), Point(R, T + hw), Point(R, B - hw), Point(L, B), Point(L, T)}; break;
  }
  const TAt P{o.Polygon};
  const TPoint p0 = P(0), p1 = P(1), p2 = P(2);
  switch (kind) {
    case 2:
      o.Highlight = {{P(0, 0, 1), P(1, -1, 1), P(2, -1, -1), P(3, 0, -1), P(4, 0, 1)},
                     {P(0, 2, 2), P(1, -3, 3), P(2, -3, -3), P(3, 2, -3), P(4, 2, 2)},
                     {Point(p0.X + hw + 1, p1.Y + 1), Point(p0.X + hw + 1, p2.Y - 4)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 2), P(2, -2, -2), P(3, 1, -2), P(4, 1, 1)},
                  {Point(p0.X + hw, p1.Y + 1), Point(p0.X + hw, p2.Y - 4)}};
      break;
    case 3:
      o.Highlight = {{P(0), P(1, -1, 0), P(2, -1, 0), P(3), P(4)},
                     {P(0, 2, 2), P(1, -3, 2), P(2, -3, -3), P(3, 2, -2), P(4, 2, 2)},
                     {Point(p0.X + hw + 1, p0.Y + hh - hh / 2), Point(p0.X + hw + 1, p0.Y + hh + hh / 2 - 2)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 1), P(2, -2, -2), P(3, 1, -1), P(4, 1, 1)},
                  {Point(p0.X + hw, p0.Y + hh - hh / 2), Point(p0.X + hw, p0.Y + hh + hh / 2 - 2)}};
      break;
    default:
      o.Highlight = {{P(0, 0, 1), P(1, -1, 0), P(2, -1, 0), P(3), P(4, 0, 1)},
                     {P(0, 2, 2), P(1, -3, 3), P(2, -3, -2), P(3, 2, -2), P(4, 2, 2)},
                     {Point(p0.X + hw + 1, p1.Y + 2), Point(p0.X + hw + 1, p2.Y - 2)}};
      o.Border = {{P(0, 1, 1), P(1, -2, 2), P(2, -2, -1), P(3, 1, -1), P(4, 1, 1)},
                  {Point(p0.X + hw, p1.Y + 2), Point(p0.X + hw, p2.Y - 2)}};
      break;
  }
  return o;
}
}  // namespace

// Every shape other than the two pointers gets the triangle or diamond outlines. kind is not
// checked, so an unlisted value falls to each helper's default case.
TThumbOutline ThumbOutline(TThumbShape shape, int kind, const TRect& thumb) {
  const TBox box(thumb);
  if (shape == tsPointerRightUp) return RightUp(kind, box);
  if (shape == tsPointerLeftUp) return LeftUp(kind, box);
  return Triangle(kind, box);
}
