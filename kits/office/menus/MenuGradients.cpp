/*
 * Paints gradients one row or column at a time with solid brush fills. FillGradient does all the
 * painting; the public functions only choose the part to fill, the origin and the length it
 * interpolates over. DrawMenuGradient passes the full rectangle's origin and length with a clipped
 * part, so items painted separately continue one gradient. The box functions draw a border over a
 * fill, and DrawGradientLine splits a line into a solid body and faded ends.
 */
#include "kits/office/menus/MenuGradients.h"

#include "kits/office/menus/MenuGraphicsHelpers.h"
#include "platform/rtl/Arith.h"

using VorMenus::gdHorizontal;
using VorMenus::gdVertical;
using VorMenus::TGradientDirection;

namespace {
void FillSolid(TCanvas* canvas, const TRect& r, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(r);
}

// The rows (columns) of `part` of a gradient whose offset 0 lies at `origin`
// and that runs over `length` pixels from color to colorTo.
void FillGradient(TCanvas* canvas, const TRect& part, TPoint origin, int length, TGradientDirection direction,
                  TColor color, TColor colorTo) {
  // With clNone as the end colour, both colours are the same, so the equal-colour branch below
  // fills one flat colour.
  if (colorTo == clNone) colorTo = color;
  // Empty parts and a zero length draw nothing, and the length check keeps the Div calls below
  // from dividing by zero.
  if (part.Width() <= 0 || part.Height() <= 0 || length <= 0) return;
  // Colours are compared after ColorToRGB, so a system colour that matches a plain one counts as
  // the same colour, and one FillRect replaces the row loop.
  if (ColorToRGB(color) == ColorToRGB(colorTo)) {
    FillSolid(canvas, part, color);
    return;
  }
  const TRGBBytes a = SplitColor(color);
  const TRGBBytes b = SplitColor(colorTo);
  const int dr = b.Red - a.Red, dg = b.Green - a.Green, db = b.Blue - a.Blue;
  canvas->Brush()->SetStyle(bsSolid);
  // d is measured from origin, not from the part's edge, so a clipped part gets the colours the
  // whole gradient would give it. Example: red 0 to 200 over length 10 gives 0 + 3 x 200 div 10 =
  // 60 at d = 3, and 180 at d = 9.
  auto colourAt = [&](int d) {
    return PackColor(a.Red + Div(d * dr, length), a.Green + Div(d * dg, length), a.Blue + Div(d * db, length));
  };
  if (direction == gdVertical) {
    for (int y = part.Top; y < part.Bottom; ++y) {
      canvas->Brush()->SetColor(colourAt(y - origin.Y));
      canvas->FillRect(Rect(part.Left, y, part.Right, y + 1));
    }
  } else {
    for (int x = part.Left; x < part.Right; ++x) {
      canvas->Brush()->SetColor(colourAt(x - origin.X));
      canvas->FillRect(Rect(x, part.Top, x + 1, part.Bottom));
    }
  }
}
}  // namespace

void PaintGradientBitmap(TCanvas* canvas, const TRect& r, TGradientDirection direction, TColor color, TColor colorTo) {
  // r is both the part and the whole gradient, and its length is the height for gdVertical and the
  // width otherwise.
  FillGradient(canvas, r, r.TopLeft(), direction == gdVertical ? r.Height() : r.Width(), direction, color, colorTo);
}

void DrawMenuGradient(TCanvas* canvas, const TRect& full, const TRect& clip, TGradientDirection direction, TColor color,
                      TColor colorTo) {
  TRect part;
  // A clip outside full paints nothing; otherwise only the overlap is filled, still measured from
  // full's top-left corner.
  if (!IntersectRect(part, clip, full)) return;
  FillGradient(canvas, part, full.TopLeft(), direction == gdVertical ? full.Height() : full.Width(), direction, color,
               colorTo);
}

void DrawGradientBox(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TGradientDirection direction,
                     TColor border, bool fill) {
  // A colour of clNone skips the fill but still lets the border be drawn.
  if (fill && color != clNone) PaintGradientBitmap(canvas, r, direction, color, colorTo);
  if (border == clNone) return;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(border);
  canvas->FrameRect(r);
}

void DrawMirrorGradientBox(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirror,
                           TColor mirrorTo, TGradientDirection direction, TColor border, bool fill) {
  if (fill && color != clNone) {
    if (mirror == clNone) {
      PaintGradientBitmap(canvas, r, direction, color, colorTo);
    } else {
      // Div puts the extra row in the lower half: height 9 from top 0 gives middle 4, so the upper
      // half has 4 rows and the lower half 5.
      const int middle = r.Top + Div(r.Height(), 2);
      PaintGradientBitmap(canvas, Rect(r.Left, r.Top, r.Right, middle), direction, color, colorTo);
      PaintGradientBitmap(canvas, Rect(r.Left, middle, r.Right, r.Bottom), direction, mirror, mirrorTo);
    }
  }
  // The border alone is drawn after both halves, so it stays on top of them.
  DrawGradientBox(canvas, r, clNone, clNone, direction, border, false);
}

void DrawGradientLine(TCanvas* canvas, TRect r, TColor color, TColor colorTo, TGradientDirection direction,
                      TGradientType gradientType, int gradientWidth, int margin) {
  if (colorTo == clNone) colorTo = color;
  // g is the fade width, cut down below to the line's length when it is too long.
  int g = gradientWidth;
  if (direction == gdHorizontal) {
    r.Left += margin;
    r.Right -= margin;
    // The body is filled first, leaving g pixels at each fading end. For gtBoth each end gets g
    // div 2: width 100 and g 20 leave a body from 10 to 90 and two 10-pixel fades.
    if (g < r.Width()) {
      switch (gradientType) {
        case gtLeft: FillSolid(canvas, Rect(r.Left + g, r.Top, r.Right, r.Bottom), colorTo); break;
        case gtRight: FillSolid(canvas, Rect(r.Left, r.Top, r.Right - g, r.Bottom), colorTo); break;
        case gtBoth: FillSolid(canvas, Rect(r.Left + Div(g, 2), r.Top, r.Right - Div(g, 2), r.Bottom), color); break;
      }
    } else {
      // A fade as long as the line takes the whole line, and no body is drawn.
      g = r.Width();
    }
    if (g <= 0) return;
    switch (gradientType) {
      case gtLeft:
        PaintGradientBitmap(canvas, Rect(r.Left, r.Top, r.Left + g, r.Bottom), direction, color, colorTo);
        break;
      case gtRight:
        // gtRight runs from colorTo, where the body ends, to color at the right edge.
        PaintGradientBitmap(canvas, Rect(r.Right - g, r.Top, r.Right, r.Bottom), direction, colorTo, color);
        break;
      case gtBoth:
        // Both fades have colorTo at the outer edge and color at the inner edge, where they meet
        // the body.
        PaintGradientBitmap(canvas, Rect(r.Left, r.Top, r.Left + Div(g, 2), r.Bottom), direction, colorTo, color);
        PaintGradientBitmap(canvas, Rect(r.Right - Div(g, 2), r.Top, r.Right, r.Bottom), direction, color, colorTo);
        break;
    }
    return;
  }
  r.Top += margin;
  r.Bottom -= margin;
  // Doubling g lets each end of a vertical gtBoth line fade over the full gradientWidth: g 10
  // becomes 20 and is split into two 10-pixel ends.
  if (gradientType == gtBoth) g *= 2;
  if (g < r.Height()) {
    switch (gradientType) {
      // Vertical gtLeft fades at the bottom and gtRight at the top, so the body lies above or
      // below the fade.
      case gtLeft: FillSolid(canvas, Rect(r.Left, r.Top, r.Right, r.Bottom - g), colorTo); break;
      case gtRight: FillSolid(canvas, Rect(r.Left, r.Top + g, r.Right, r.Bottom), colorTo); break;
      case gtBoth: FillSolid(canvas, Rect(r.Left, r.Top + Div(g, 2), r.Right, r.Bottom - Div(g, 2)), color); break;
    }
  } else {
    g = r.Height();
  }
  if (g <= 0) return;
  switch (gradientType) {
    case gtLeft:
      // The bottom fade runs from colorTo at its top to color at the bottom edge.
      PaintGradientBitmap(canvas, Rect(r.Left, r.Bottom - g, r.Right, r.Bottom), direction, colorTo, color);
      break;
    case gtRight:
      PaintGradientBitmap(canvas, Rect(r.Left, r.Top, r.Right, r.Top + g), direction, color, colorTo);
      break;
    case gtBoth:
      PaintGradientBitmap(canvas, Rect(r.Left, r.Top, r.Right, r.Top + Div(g, 2)), direction, colorTo, color);
      PaintGradientBitmap(canvas, Rect(r.Left, r.Bottom - Div(g, 2), r.Right, r.Bottom), direction, color, colorTo);
      break;
  }
}
