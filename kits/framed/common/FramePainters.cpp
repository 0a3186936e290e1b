/*
 * Paints control frames as rings of one-pixel lines and returns the rectangle left inside them, so
 * calls chain from the outside in. PaintEdgeSides is the primitive: it paints the chosen sides in
 * an upper-left and a lower-right colour and insets by one pixel per painted side. Bevels, double
 * lines and the system-colour and base-colour style painters are built on it. PaintControlFrame
 * combines an outer style, a band of BorderWidth rings and an inner style. DeflateControlFrame
 * computes an interior from the same fields without painting.
 */
#include "kits/framed/common/FramePainters.h"

#include "kits/framed/common/ColorHelpers.h"

namespace {

void Line(TCanvas* c, int x1, int y1, int x2, int y2) {
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}

// One ring in one colour.
TRect Ring(TCanvas* c, const TRect& r, TColor color, TSides sides) { return PaintEdgeSides(c, r, color, color, sides); }

// The groove and bump pattern: corner pixels, a ring in lower on the
// rectangle moved right and down, then a ring in upper on it moved left and up.
TRect DoubleLine(TCanvas* c, const TRect& r, TColor upper, TColor lower, TSides sides) {
  const bool left = sides.Contains(sdLeft), top = sides.Contains(sdTop);
  const bool right = sides.Contains(sdRight), bottom = sides.Contains(sdBottom);
  const int l = r.Left, t = r.Top, rr = r.Right, b = r.Bottom;
  if (right) c->SetPixels(rr - 1, t, lower);
  if (top && !right) c->SetPixels(rr - 1, t, upper);
  if (bottom) c->SetPixels(l, b - 1, lower);
  if (left && !bottom) c->SetPixels(l, b - 1, upper);
  if (top && !left) c->SetPixels(l, t + 1, lower);
  if (left && !top) c->SetPixels(l + 1, t, lower);
  if (bottom && !right) c->SetPixels(rr - 1, b - 2, upper);
  if (right && !bottom) c->SetPixels(rr - 2, b - 1, upper);
  // The lower ring's lines land one pixel in from the upper ring's on the left and top, and
  // outside them on the right and bottom, so each edge shows two lines of opposite colours. The
  // result is two pixels off each listed side.
  Ring(c, Rect(l + 1, t + 1, rr, b), lower, sides);
  Ring(c, Rect(l, t, rr - 1, b - 1), upper, sides);
  TRect result = r;
  if (left) result.Left += 2;
  if (top) result.Top += 2;
  if (right) result.Right -= 2;
  if (bottom) result.Bottom -= 2;
  return result;
}

// The outer or inner style of PaintControlFrame, fsFlatRounded excepted.
TRect ControlStyle(TCanvas* c, const TRect& r, TFrameStyleEx style, TColor flat, const TControlFrame& f) {
  switch (style) {
    case fsFlat: return Ring(c, r, flat, f.BorderSides);
    // Bold flat is two nested one-pixel rings, two pixels thick.
    case fsFlatBold: return Ring(c, Ring(c, r, flat, f.BorderSides), flat, f.BorderSides);
    // Popup and status use the frame's own highlight and shadow, swapped for status, repeated
    // BevelWidth times.
    case fsPopup: return PaintEdgeBevel(c, r, f.BorderHighlight, f.BorderShadow, f.BorderSides, f.BevelWidth);
    case fsStatus: return PaintEdgeBevel(c, r, f.BorderShadow, f.BorderHighlight, f.BorderSides, f.BevelWidth);
    default: return PaintStyleFrame(c, r, style, f.BorderSides);
  }
}

TRect Inset(TRect r, TSides sides, int n) {
  if (sides.Contains(sdLeft)) r.Left += n;
  if (sides.Contains(sdTop)) r.Top += n;
  if (sides.Contains(sdRight)) r.Right -= n;
  if (sides.Contains(sdBottom)) r.Bottom -= n;
  return r;
}

}  // namespace

TRect PaintEdgeSides(TCanvas* canvas, const TRect& rect, TColor upperLeft, TColor lowerRight, TSides sides) {
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  // clNone skips that colour's lines, but the rectangle is still inset for its sides.
  if (upperLeft != clNone) {
    canvas->Pen()->SetColor(upperLeft);
    if (sides.Contains(sdLeft)) Line(canvas, l, t, l, b);
    // The left and top lines run the full height and width; the right and bottom lines sit on the
    // last column and row inside the rectangle.
    if (sides.Contains(sdTop)) Line(canvas, l, t, r, t);
  }
  if (lowerRight != clNone) {
    canvas->Pen()->SetColor(lowerRight);
    if (sides.Contains(sdRight)) Line(canvas, r - 1, t, r - 1, b);
    if (sides.Contains(sdBottom)) Line(canvas, l, b - 1, r, b - 1);
  }
  // For (0,0,10,10) with all sides, the result is (1,1,9,9).
  return Inset(rect, sides, 1);
}

TRect PaintEdgeBevel(TCanvas* canvas, const TRect& rect, TColor upperLeft, TColor lowerRight, TSides sides,
                     int ringCount) {
  canvas->Pen()->SetWidth(1);
  TRect r = rect;
  for (int i = 0; i < ringCount; ++i) r = PaintEdgeSides(canvas, r, upperLeft, lowerRight, sides);
  return r;
}

TRect PaintStyleFrame(TCanvas* canvas, const TRect& rect, TFrameStyle style, TSides sides) {
  TCanvas* c = canvas;
  // Flat, status and popup take one pixel per side and the other styles two; fsNone and unknown
  // styles paint nothing and take none.
  switch (style) {
    case fsFlat: return Ring(c, rect, cl3DDkShadow, sides);
    case fsGroove: return DoubleLine(c, rect, clBtnShadow, clBtnHighlight, sides);
    case fsBump: return DoubleLine(c, rect, clBtnHighlight, clBtnShadow, sides);
    case fsLowered:
      return PaintEdgeSides(c, PaintEdgeSides(c, rect, clBtnShadow, clBtnHighlight, sides), cl3DDkShadow, cl3DLight,
                            sides);
    case fsButtonDown: return Ring(c, Ring(c, rect, clBtnText, sides), clBtnShadow, sides);
    case fsRaised:
      return PaintEdgeSides(c, PaintEdgeSides(c, rect, cl3DLight, cl3DDkShadow, sides), clBtnHighlight, clBtnShadow,
                            sides);
    case fsButtonUp:
      return PaintEdgeSides(c, PaintEdgeSides(c, rect, clBtnHighlight, cl3DDkShadow, sides), cl3DLight, clBtnShadow,
                            sides);
    case fsStatus: return PaintEdgeSides(c, rect, clBtnShadow, clBtnHighlight, sides);
    case fsPopup: return PaintEdgeSides(c, rect, clBtnHighlight, clBtnShadow, sides);
    case fsFlatBold: return Ring(c, Ring(c, rect, clBtnShadow, sides), clBtnShadow, sides);
    default: return rect;
  }
}

TRect PaintColorStyleFrame(TCanvas* canvas, const TRect& rect, TColor base, TSides sides, TFrameStyle style) {
  TCanvas* c = canvas;
  // Amounts are on the 0..240 luminance scale: a base of luminance 120 puts d(50) at 70 and b(100)
  // at 220.
  auto d = [base](Byte n) { return DimColor(base, n); };
  auto b = [base](Byte n) { return BrightenColor(base, n); };
  switch (style) {
    case fsNone: return rect;
    case fsFlat: return Ring(c, rect, d(50), sides);
    case fsGroove: return DoubleLine(c, rect, d(50), b(100), sides);
    case fsLowered: return PaintEdgeSides(c, PaintEdgeSides(c, rect, d(50), b(100), sides), d(100), b(50), sides);
    case fsButtonDown: return Ring(c, Ring(c, rect, d(100), sides), d(50), sides);
    case fsRaised: return PaintEdgeSides(c, PaintEdgeSides(c, rect, b(50), d(100), sides), b(100), d(50), sides);
    case fsButtonUp: return PaintEdgeSides(c, PaintEdgeSides(c, rect, b(100), d(100), sides), b(40), d(50), sides);
    case fsStatus: return PaintEdgeSides(c, rect, d(50), b(100), sides);
    case fsPopup: return PaintEdgeSides(c, rect, b(100), d(50), sides);
    case fsFlatBold: return Ring(c, Ring(c, rect, d(50), sides), d(50), sides);
    default: return DoubleLine(c, rect, b(100), d(50), sides);  // fsBump and anything beyond fsFlatBold
  }
}

TRect PaintColorFrameAllSides(TCanvas* canvas, const TRect& rect, TColor base, TFrameStyle style) {
  return PaintColorStyleFrame(canvas, rect, base, kAllSides, style);
}

TRect PaintBoxOutline(TCanvas* canvas, const TRect& rect, TColor color) {
  return Ring(canvas, rect, color, kAllSides);
}

TRect PaintDottedFocusFrame(TCanvas* canvas, const TRect& rect) {
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  // Dots fall on every second pixel from one past the corner: a width of 6 puts them at x 1, 3 and
  // 5 from Left.
  for (int x = l + 1; x < r; x += 2) {
    canvas->SetPixels(x, t, clBlack);
    canvas->SetPixels(x, b - 1, clBlack);
  }
  for (int y = t + 1; y < b; y += 2) {
    canvas->SetPixels(l, y, clBlack);
    canvas->SetPixels(r - 1, y, clBlack);
  }
  TRect result = rect;
  // The interior is one pixel in on all four sides, whatever was drawn.
  InflateRect(result, -1, -1);
  return result;
}

TRect PaintFlatRoundedFrame(TCanvas* canvas, const TRect& rect, TColor color, TSides sides) {
  const bool left = sides.Contains(sdLeft), top = sides.Contains(sdTop);
  const bool right = sides.Contains(sdRight), bottom = sides.Contains(sdBottom);
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  // Where a neighbouring side is present, a line stops two pixels short of that corner, and a
  // single diagonal pixel closes the gap to round it.
  const int dt = top ? 2 : 0;
  const int eb = bottom ? b - 2 : b;
  const int sl = left ? l + 2 : l;
  const int er = right ? r - 2 : r;
  canvas->Pen()->SetColor(color);
  if (left) Line(canvas, l, t + dt, l, eb);
  if (top) Line(canvas, sl, t, er, t);
  if (right) Line(canvas, r - 1, t + dt, r - 1, eb);
  if (bottom) Line(canvas, sl, b - 1, er, b - 1);
  if (left && top) canvas->SetPixels(l + 1, t + 1, color);
  if (top && right) canvas->SetPixels(r - 2, t + 1, color);
  if (right && bottom) canvas->SetPixels(r - 2, b - 2, color);
  if (bottom && left) canvas->SetPixels(l + 1, b - 2, color);
  // For (0,0,20,10) with all sides, the interior is (2,2,18,8): two pixels off each listed side.
  return Rect(sl, t + dt, er, eb);
}

TRect PaintControlFrame(TCanvas* canvas, const TRect& rect, const TControlFrame& f) {
  TCanvas* c = canvas;
  // An adjustment of 0 keeps FlatColor as it is; a positive one brightens it and a negative one
  // dims it.
  const TColor flat = ShiftColorLuminance(f.FlatColor, f.FlatColorAdjustment);
  // A band or an inner style makes the ring just inside a rounded outer frame take BorderColor
  // instead of the control's Color.
  const bool banded = f.BorderWidth > 0 || f.Inner != fsNone;
  TRect r = rect;
  if (f.Outer == fsFlatRounded) {
    if (!f.Transparent) {
      // When opaque, the outermost ring in the parent's colour fills the corners the rounding
      // leaves open, and the ring inside it gets the band or body colour before the rounded
      // outline is painted over both.
      TRect inside = Ring(c, r, f.ParentColor, f.BorderSides);
      Ring(c, inside, banded ? f.BorderColor : f.Color, f.BorderSides);
    } else if (banded) {
      TRect inside = r;
      // When transparent, the outermost ring is left alone and only the ring inside it gets the
      // band colour, inset one pixel on all four sides.
      InflateRect(inside, -1, -1);
      Ring(c, inside, f.BorderColor, f.BorderSides);
    }
    r = PaintFlatRoundedFrame(c, r, flat, f.BorderSides);
  } else {
    r = ControlStyle(c, r, f.Outer, flat, f);
  }
  // The band is BorderWidth one-pixel rings in BorderColor on the listed sides.
  if (f.BorderWidth > 0) r = PaintEdgeBevel(c, r, f.BorderColor, f.BorderColor, f.BorderSides, f.BorderWidth);
  if (f.Inner == fsFlatRounded) {
    const TRect before = r;
    TRect inside = Ring(c, r, f.BorderColor, f.BorderSides);
    if (!f.Transparent) Ring(c, inside, f.Color, f.BorderSides);
    // The rounded outline is drawn over the same rectangle the two rings started from, so the
    // interior ends up two pixels in from before.
    r = PaintFlatRoundedFrame(c, before, flat, f.BorderSides);
  } else {
    r = ControlStyle(c, r, f.Inner, flat, f);
  }
  return r;
}

TRect DeflateControlFrame(const TRect& rect, const TControlFrame& f, bool withBorderBand) {
  TRect r = rect;
  // withBorderBand decides whether the band counts. It shrinks all four sides, whereas the style
  // thicknesses shrink only the listed sides.
  if (withBorderBand) InflateRect(r, -f.BorderWidth, -f.BorderWidth);
  r = Inset(r, f.BorderSides, FrameStyleThickness(f.Outer, f.BevelWidth));
  return Inset(r, f.BorderSides, FrameStyleThickness(f.Inner, f.BevelWidth));
}

void PaintDropDownArrow(TCanvas* canvas, const TRect& rect, bool enabled, bool pressed) {
  TBrush* brush = canvas->Brush();
  const TColor saved = brush->Color();
  const TBrushStyle savedStyle = brush->Style();
  const TColor color = enabled ? clBlack : clBtnShadow;
  canvas->Pen()->SetStyle(psClear);
  const int h = rect.Bottom - rect.Top;
  int cx = rect.Left + (rect.Right - rect.Left) / 2;
  // The apex row sits two below the middle, one higher for an even height: a height of 16 puts cy
  // at Top+9.
  int cy = rect.Top + h / 2 - (h % 2 == 0 ? 1 : 0) + 2;
  if (pressed) {
    ++cx;
    ++cy;
  }
  brush->SetColor(color);
  brush->SetStyle(bsSolid);
  // The rows widen by two pixels as they go up from cy (1, 3, 5 and 7 pixels), so the point faces
  // down.
  for (int row = 0; row < 4; ++row) canvas->FillRect(Rect(cx - row, cy - row, cx + row + 1, cy - row + 1));
  canvas->Pen()->SetStyle(psSolid);
  brush->SetColor(saved);
  brush->SetStyle(savedStyle);
}
