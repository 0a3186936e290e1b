/*
 * Implements window-system style drawing calls on a TCanvas: gradient fills, 3D edges, focus
 * rectangles, framed borders and line stepping. Each call maps rectangles to bitmap coordinates
 * and paints them as one-pixel strips through a TCanvasPainter. FillSolid is the one place where a
 * colour and mix mode become a fill. EdgeRing draws a single ring of a border and shrinks the
 * rectangle, so repeated calls nest inward. DrawEdge and Frame3D subtract the canvas's device
 * offset before writing the resulting rectangle back to the caller.
 */
#include <algorithm>

#include "platform/graphics/CanvasPainter.h"
#include "platform/graphics/Gdi.h"

namespace {

void FillSolid(TCanvasPainter& painter, const TRect& r, TColor color, int rop2 = R2_COPYPEN) {
  // Empty rectangles are skipped, so callers can pass degenerate strips, such as a ring on a
  // rectangle already shrunk to nothing, without any fill.
  if (IsRectEmpty(r)) return;
  TFill f;
  f.Fore = painter.PixelOf(color);
  f.Rop2 = rop2;
  painter.FillRect(r, f);
}

// One ring of an edge on the chosen sides, corners owned by the bottom and right lines.
void EdgeRing(TCanvasPainter& painter, TRect& r, TColor topLeft, TColor bottomRight, unsigned sides, int rop2) {
  if (IsRectEmpty(r)) return;
  // When the right or bottom line is drawn, the top and left lines stop one pixel short, so each
  // corner pixel is painted once and in the bottomRight colour. This matters for mixes like XOR,
  // where painting a pixel twice cancels. Example: r = (0,0,10,10) with all sides gives a top
  // strip over x 0..8, and the right strip covers x 9 at full height.
  const int rightCut = (sides & BF_RIGHT) ? 1 : 0, bottomCut = (sides & BF_BOTTOM) ? 1 : 0;
  if (sides & BF_TOP) FillSolid(painter, Rect(r.Left, r.Top, r.Right - rightCut, r.Top + 1), topLeft, rop2);
  if (sides & BF_LEFT) FillSolid(painter, Rect(r.Left, r.Top, r.Left + 1, r.Bottom - bottomCut), topLeft, rop2);
  if (sides & BF_BOTTOM) FillSolid(painter, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight, rop2);
  if (sides & BF_RIGHT) FillSolid(painter, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight, rop2);
  // Only the drawn sides move inward by one, so the next ring sits just inside this one.
  if (sides & BF_LEFT) ++r.Left;
  if (sides & BF_TOP) ++r.Top;
  if (sides & BF_RIGHT) --r.Right;
  if (sides & BF_BOTTOM) --r.Bottom;
}

}  // namespace

bool GradientFill(TCanvas* dc, const TRIVERTEX* vertices, unsigned vertexCount, const GRADIENT_RECT* rects,
                  unsigned rectCount, unsigned mode) {
  // The mode is checked once before any drawing; a rectCount of 0 draws nothing and still returns
  // true.
  if (!dc || !vertices || !rects || mode > GRADIENT_FILL_RECT_V) return false;
  TCanvasPainter painter(*dc);
  for (unsigned i = 0; i < rectCount; ++i) {
    // A bad vertex index returns false, but rectangles filled on earlier iterations stay painted.
    if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return false;
    TRIVERTEX a = vertices[rects[i].UpperLeft], b = vertices[rects[i].LowerRight];
    // The two vertices may come in either corner order; min and max normalise them before mapping
    // to bitmap coordinates.
    TRect r = dc->ToBitmap(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)));
    const bool vertical = mode == GRADIENT_FILL_RECT_V;
    // The colour runs from the vertex nearer the start of the axis.
    if (vertical ? a.y > b.y : a.x > b.x) std::swap(a, b);
    // With n of zero the loop does not run, so mix never divides by zero.
    const int n = vertical ? r.Height() : r.Width();
    for (int k = 0; k < n; ++k) {
      // Weights the 16-bit channels by distance along the axis, then shifts the result down to 8
      // bits. Example: n = 4, k = 1, c0 = 0xFF00, c1 = 0 gives 0xFF00*3/4 = 0xBF40, which becomes
      // 0xBF. The last strip, k = n-1, stops one step short of c1.
      auto mix = [&](Word c0, Word c1) { return int((std::int64_t(c0) * (n - k) + std::int64_t(c1) * k) / n) >> 8; };
      TColor c = RGB(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue));
      TRect part = vertical ? Rect(r.Left, r.Top + k, r.Right, r.Top + k + 1) : Rect(r.Left + k, r.Top, r.Left + k + 1, r.Bottom);
      FillSolid(painter, part, c);
    }
  }
  return true;
}

bool DrawEdge(TCanvas* dc, TRect& rect, unsigned edge, unsigned flags) {
  if (!dc) return false;
  TCanvasPainter painter(*dc);
  TRect r = dc->ToBitmap(rect);
  // Keeps only the side bits of flags; they decide which lines each ring draws.
  const unsigned sides = flags & BF_RECT;
  const unsigned outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  // clNone marks a ring with no colour chosen, and that ring is skipped below.
  TColor outerTL = clNone, outerBR = clNone, innerTL = clNone, innerBR = clNone;
  // Mono takes precedence over flat. Both ignore raised versus sunken, so in these modes a ring is
  // drawn whenever any of its bits is set.
  if (flags & BF_MONO) {
    outerTL = outerBR = clWindowFrame;
    innerTL = innerBR = clWindow;
  } else if (flags & BF_FLAT) {
    outerTL = outerBR = clBtnShadow;
    innerTL = innerBR = clBtnFace;
  } else {
    // Any outer value other than exactly raised or exactly sunken leaves clNone, so no outer ring
    // is drawn.
    if (outer == BDR_RAISEDOUTER) {
      outerTL = (flags & BF_SOFT) ? clBtnHighlight : cl3DLight;
      outerBR = cl3DDkShadow;
    } else if (outer == BDR_SUNKENOUTER) {
      outerTL = (flags & BF_SOFT) ? cl3DDkShadow : clBtnShadow;
      outerBR = clBtnHighlight;
    }
    if (inner == BDR_RAISEDINNER) {
      innerTL = (flags & BF_SOFT) ? cl3DLight : clBtnHighlight;
      innerBR = clBtnShadow;
    } else if (inner == BDR_SUNKENINNER) {
      innerTL = (flags & BF_SOFT) ? clBtnShadow : cl3DDkShadow;
      innerBR = cl3DLight;
    }
  }
  // The outer ring is drawn first because EdgeRing shrinks r, leaving the inner ring inside it and
  // the middle inside both.
  if (outer && outerTL != clNone) EdgeRing(painter, r, outerTL, outerBR, sides, R2_COPYPEN);
  if (inner && innerTL != clNone) EdgeRing(painter, r, innerTL, innerBR, sides, R2_COPYPEN);
  if (flags & BF_MIDDLE) FillSolid(painter, r, (flags & BF_MONO) ? clWindow : clBtnFace);
  // Only with BF_ADJUST does the caller's rect receive the interior left after the rings.
  if (flags & BF_ADJUST) {
    TPoint o = dc->DeviceOffset();
    OffsetRect(r, -o.X, -o.Y);
    rect = r;
  }
  return true;
}

bool DrawFocusRect(TCanvas* dc, const TRect& rect) {
  if (!dc) return false;
  dc->DrawFocusRect(rect);
  return true;
}

void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  if (!canvas) return;
  TCanvasPainter painter(*canvas);
  TRect r = canvas->ToBitmap(rect);
  // Draws width nested rings using the canvas's current mix mode. Unlike DrawEdge, the caller's
  // rect is always rewritten, even when width is 0 or less.
  for (int i = 0; i < width; ++i) EdgeRing(painter, r, topColor, bottomColor, BF_RECT, canvas->State().Rop2);
  TPoint o = canvas->DeviceOffset();
  OffsetRect(r, -o.X, -o.Y);
  rect = r;
}

void LineDDA(int x1, int y1, int x2, int y2, const std::function<void(int x, int y)>& step) {
  // An empty std::function makes the call do nothing instead of throwing on the first pixel.
  if (!step) return;
  LinePixels(TPoint{x1, y1}, TPoint{x2, y2}, [&](int x, int y) { step(x, y); });
}
