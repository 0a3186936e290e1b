/*
 * Draws the trackbar's parts with two APIs: GDI canvas helpers for pens, lines, colour blends,
 * text measurement and banded gradients, and GDI+ fills for the antialiased two-part shapes.
 * FillColorPair decides between no fill, a solid fill or a banded fill. Banded fills go through
 * FillGradientRect, which splits mirrored directions into two halves and hands each half to
 * TrackGradientFill. PaintGradientShape builds both halves from FillGradientShape and then strokes
 * the rings with DrawRoundRectBorder. Most helpers leave the canvas pen and brush as they last set
 * them, but MeasureTextExtent restores the font.
 */
#include "kits/office/trackbar/TrackBarDrawing.h"

#include <utility>

#include "kits/office/base/RoundRect.h"
#include "platform/gdiplus/GPBrushes.h"
#include "platform/rtl/Arith.h"

using VorTrackBar::TGradientDirection;

// Style and width are set along with the colour so that a dashed or wide pen left by earlier
// drawing does not carry over.
void SetPen(TCanvas* canvas, TColor color) {
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(color);
}

void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2) {
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// Example: at 25 percent, red channels 200 (a) and 0 (b) give Round(0.25 x 200 + 0.75 x 0) = 50.
TColor BlendColors(TColor a, TColor b, int percent) {
  if (percent >= 100) return a;
  if (percent <= 0) return b;
  const TColor x = ColorToRGB(a), y = ColorToRGB(b);
  const double p = percent / 100.0;
  auto mix = [p](int u, int v) { return int(Round(p * u + (1 - p) * v)); };
  return RGB(mix(GetRValue(x), GetRValue(y)), mix(GetGValue(x), GetGValue(y)), mix(GetBValue(x), GetBValue(y)));
}

TSize MeasureTextExtent(TCanvas* canvas, const TFont* font, const std::string& text) {
  // The canvas font is copied out and assigned back afterwards, so text drawn later still uses the
  // canvas's own font.
  TFont saved;
  saved.Assign(canvas->Font());
  canvas->Font()->Assign(font);
  const TSize size = canvas->TextExtent(text);
  canvas->Font()->Assign(&saved);
  return size;
}

void TrackGradientFill(TCanvas* canvas, TColor c1, TColor c2, bool alongX, const TRect& rect, int count) {
  // Treating 0 as 1 keeps the band pitch and the per-band colour steps from dividing by zero. A
  // negative count skips the loop and draws nothing.
  if (count == 0) count = 1;
  const TColor from = ColorToRGB(c1), to = ColorToRGB(c2);
  const int r0 = GetRValue(from), g0 = GetGValue(from), b0 = GetBValue(from);
  const int dr = GetRValue(to) - r0, dg = GetGValue(to) - g0, db = GetBValue(to) - b0;
  // Example: a rectangle 101 pixels wide with 4 bands gives s = 25 and extent 26, so bands start
  // at 0, 25, 50 and 75. Each overlaps the next by one pixel. The last band takes c1 plus 3/4 of
  // the difference, so c2 itself is never drawn.
  const double s = double(alongX ? rect.Right - 1 - rect.Left : rect.Bottom - 1 - rect.Top) / count;
  const int extent = int(Round(s)) + 1;
  // Each band's pen gets the same colour as its brush, so the outline drawn by Rectangle merges
  // into the fill.
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Brush()->SetStyle(bsSolid);
  for (int n = 0; n < count; ++n) {
    const TColor c = RGB(r0 + int(Round(double(n) * dr / count)), g0 + int(Round(double(n) * dg / count)),
                         b0 + int(Round(double(n) * db / count)));
    canvas->Pen()->SetColor(c);
    canvas->Brush()->SetColor(c);
    const int start = int(Round(n * s));
    if (alongX) {
      canvas->Rectangle(rect.Left + start, rect.Top, rect.Left + start + extent, rect.Bottom);
    } else {
      canvas->Rectangle(rect.Left, rect.Top + start, rect.Right, rect.Top + start + extent);
    }
  }
}

void FillGradientRect(TCanvas* canvas, TColor c1, TColor c2, TGradientDirection direction, const TRect& r,
                      int count) {
  switch (direction) {
    case VorTrackBar::gdHorizontal: TrackGradientFill(canvas, c1, c2, true, r, count); break;
    case VorTrackBar::gdVertical: TrackGradientFill(canvas, c1, c2, false, r, count); break;
    case VorTrackBar::gdHorizontalInOut: {
      // Example: Left 0 and Right 100 give m = 50. The right half starts at 49, so it overlaps the
      // left half by one pixel and leaves no seam.
      const int m = r.Left + (r.Right - r.Left) / 2;
      TrackGradientFill(canvas, c1, c2, true, Rect(r.Left, r.Top, m, r.Bottom), count);
      TrackGradientFill(canvas, c2, c1, true, Rect(m - 1, r.Top, r.Right, r.Bottom), count);
      break;
    }
    case VorTrackBar::gdVerticalInOut: {
      const int m = r.Top + (r.Bottom - r.Top) / 2;
      TrackGradientFill(canvas, c1, c2, false, Rect(r.Left, r.Top, r.Right, m), count);
      TrackGradientFill(canvas, c2, c1, false, Rect(r.Left, m - 1, r.Right, r.Bottom), count);
      break;
    }
  }
}

void FillColorPair(TCanvas* canvas, TColor color, TColor colorTo, TGradientDirection direction, const TRect& rect,
                   int count) {
  // With both colours clNone, the canvas brush and pen stay untouched.
  if (color == clNone && colorTo == clNone) return;
  if (color != clNone && colorTo != clNone) {
    FillGradientRect(canvas, color, colorTo, direction, rect, count);
    return;
  }
  // One colour of the pair is set: a solid fill in that one.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color != clNone ? color : colorTo);
  canvas->FillRect(rect);
}

TGradientDirection GradientDirectionOf(TGDIPGradient gradient) {
  // Radial maps to horizontal and forward diagonal to horizontal in-out. Vertical, backward
  // diagonal and any unlisted value fall through to the vertical return.
  switch (gradient) {
    case ggRadial: return VorTrackBar::gdHorizontal;
    case ggDiagonalForward: return VorTrackBar::gdHorizontalInOut;
    case ggVertical:
    case ggDiagonalBackward: break;
  }
  return VorTrackBar::gdVertical;
}

void DrawSliderBorder3D(TCanvas* canvas, const TRect& r, TColor dark, TColor light) {
  SetPen(canvas, dark);
  // The left edge is skipped when the rectangle is two pixels high or less. Because LineTo leaves
  // out its end pixel, each line stops one short of the coordinate it names.
  if (r.Bottom - r.Top > 2) DrawLine(canvas, r.Left, r.Top, r.Left, r.Bottom);
  DrawLine(canvas, r.Left, r.Top, r.Right, r.Top);
  DrawLine(canvas, r.Right - 2, r.Top, r.Right - 2, r.Bottom - 2);
  DrawLine(canvas, r.Right - 2, r.Bottom - 2, r.Left, r.Bottom - 2);
  // The light lines lie one pixel outside the dark bottom and right lines, plus an inner left and
  // top line one pixel in.
  canvas->Pen()->SetColor(light);
  DrawLine(canvas, r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
  DrawLine(canvas, r.Right - 1, r.Bottom - 1, r.Right - 1, r.Top - 1);
  DrawLine(canvas, r.Left + 1, r.Bottom - 1, r.Left + 1, r.Top + 1);
  DrawLine(canvas, r.Left + 1, r.Top + 1, r.Right - 2, r.Top + 1);
}

void FillGradientShape(TGPGraphics& graphics, const TRect& rect, TColor a, TColor b, TGDIPGradient mode,
                       bool upper) {
  const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  const TGPRect box = MakeRect(rect.Left, rect.Top, w, h);
  if (mode == ggRadial) {
    // The solid underlay covers the parts of the box that the elliptical gradient leaves
    // unpainted.
    TGPSolidBrush solid(ColorToOpaqueArgb(upper ? a : b));
    graphics.FillRectangle(&solid, ToRectF(box));
    TGPGraphicsPath ellipse;
    // For the upper half, the ellipse is raised by h/2 - 2. Example: Top 0 and h 20 give an
    // ellipse spanning rows -8 to 12, with the gradient's centre point on row 0.
    ellipse.AddEllipse(rect.Left, upper ? rect.Top - h / 2 + 2 : rect.Top, w, h);
    TGPPathGradientBrush brush(&ellipse);
    brush.SetCenterPoint({float(rect.Left + w / 2), float(upper ? rect.Top : rect.Bottom)});
    brush.SetCenterColor(ColorToOpaqueArgb(upper ? b : a));
    ARGB surround = ColorToOpaqueArgb(upper ? a : b);
    // A single surround colour is used all around the ellipse's boundary.
    int count = 1;
    brush.SetSurroundColors(&surround, &count);
    graphics.FillRectangle(&brush, ToRectF(box));
    return;
  }
  // ggRadial has already returned, so only ggDiagonalBackward, or an unlisted value, reaches the
  // backward diagonal.
  const TLinearGradientMode linear = mode == ggVertical          ? LinearGradientModeVertical
                                     : mode == ggDiagonalForward ? LinearGradientModeForwardDiagonal
                                                                 : LinearGradientModeBackwardDiagonal;
  TGPLinearGradientBrush brush(box, ColorToOpaqueArgb(a), ColorToOpaqueArgb(b), linear);
  graphics.FillRectangle(&brush, ToRectF(box));
}

void PaintGradientShape(TGPGraphics* graphics, TCanvas* canvas, const TGradientShape& s) {
  // Graphics made here are owned by the pointer and freed on return, while caller-supplied
  // graphics are only borrowed. The antialias mode set below stays on the caller's graphics.
  std::unique_ptr<TGPGraphics> own;
  if (!graphics) {
    own = std::make_unique<TGPGraphics>(canvas);
    graphics = own.get();
  }
  graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  const TRect& r = s.Rect;
  // Unless all four colours are set, only the rings are drawn.
  if (s.Color != clNone && s.ColorTo != clNone && s.Mirror != clNone && s.MirrorTo != clNone) {
    // Example: Top 0 and Bottom 21 give h = 10. The lower half covers rows 9 to 21 and the upper
    // half rows 0 to 11. The upper half is filled second, so it wins on the shared rows 9 and 10.
    const int h = (r.Bottom - r.Top) / 2;
    FillGradientShape(*graphics, Rect(r.Left, r.Top + h - 1, r.Right, r.Bottom), s.MirrorTo, s.Mirror,
                      s.GradientMirror, false);
    FillGradientShape(*graphics, Rect(r.Left, r.Top, r.Right, r.Bottom - h + 1), s.Color, s.ColorTo, s.Gradient,
                      true);
  }
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  auto ring = [&](TColor color, int x, int y, int rw, int rh, int radius) {
    if (color != clNone) DrawRoundRectBorder(graphics, MakeRect(x, y, rw, rh), radius, color);
  };
  // Shape 0 rounds the ring ends with a radius of half the short side. The inner ring is inset by
  // one pixel on each side.
  if (s.Shape == 0 && !s.Vertical) {
    ring(s.OuterRing, r.Left, r.Top + (h - w) / 2, w, h, w / 2);
    ring(s.InnerRing, r.Left + 1, r.Top + (h - w) / 2 + 1, w - 2, h - 2, (w - 2) / 2);
  } else if (s.Shape == 0) {
    ring(s.OuterRing, r.Left + (w - h) / 2, r.Top, w, h, h / 2);
    ring(s.InnerRing, r.Left + (w - h) / 2 + 1, r.Top + 1, w - 2, h - 2, (h - 2) / 2);
  } else if (s.Shape == 1) {
    ring(s.OuterRing, r.Left, r.Top, w, h, 0);
    ring(s.InnerRing, r.Left, r.Top, w, h, 0);
  }
}
