// The slider's drawing routines, shared by its painter and its thumb: colour
// blends, banded GDI gradients, the bar's 3D border, the dotted focus frame,
// and the two-part antialiased gradient fill of its rounded shapes (whose
// outline is the kit's, base/RoundRect.h).
//
// A colour pair (a colour and its "To" colour) fills nothing when both are
// clNone, solid in the first colour when one is, and in bands otherwise.
#pragma once

#include <memory>
#include <string>

#include "kits/office/trackbar/TrackBarTypes.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/graphics/Canvas.h"

// A solid one-pixel pen in color.
void SetPen(TCanvas* canvas, TColor color);
// MoveTo (x1, y1), LineTo (x2, y2): the end pixel is left out.
void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2);

// Percent >= 100 gives a, <= 0 gives b; otherwise each channel is
// Round(p x a + (1 - p) x b) with p = percent / 100, system colours resolved.
TColor BlendColors(TColor a, TColor b, int percent);
// The size of text in font, measured on the canvas (whose font is put back).
TSize MeasureTextExtent(TCanvas* canvas, const TFont* font, const std::string& text);

// count bands (0 counts as 1) from c1 to c2 across (alongX) or down the
// rectangle: band n takes c1 + Round(n x (c2 - c1) / count) per channel and
// starts at Round(n x s), s = (length - 1) / count, reaching Round(s) + 1 on;
// bands overlap by about a pixel and the last stops up to a band short.
void TrackGradientFill(TCanvas* canvas, TColor c1, TColor c2, bool alongX, const TRect& rect, int count);
// By direction: across, down, or the two halves mirrored (c1 at both ends).
void FillGradientRect(TCanvas* canvas, TColor c1, TColor c2, VorTrackBar::TGradientDirection direction,
                      const TRect& rect, int count);
// Fills rect from the pair as a colour pair does (see above).
void FillColorPair(TCanvas* canvas, TColor color, TColor colorTo, VorTrackBar::TGradientDirection direction,
                   const TRect& rect, int count);
// The direction of the thumb's GDI fill for its antialiased gradient.
VorTrackBar::TGradientDirection GradientDirectionOf(TGDIPGradient gradient);

// A raised bar border: dark left and top, and a dark inner right and bottom
// line two pixels in, light outside them.
void DrawSliderBorder3D(TCanvas* canvas, const TRect& rect, TColor dark, TColor light);

// Fills rect from a to b: ggRadial fills solid (a when upper, else b) and
// lays an elliptical gradient over it, centred on the top edge (upper: b in
// the centre out to a) or the bottom edge (lower: a out to b); the other
// modes are linear gradients down, or along either diagonal.
void FillGradientShape(TGPGraphics& graphics, const TRect& rect, TColor a, TColor b, TGDIPGradient mode,
                       bool upper);

// Everything a two-part antialiased fill takes.
struct TGradientShape {
  TRect Rect;
  bool Vertical = false;
  TGDIPGradient GradientMirror = ggRadial;
  TGDIPGradient Gradient = ggVertical;
  TColor MirrorTo = clNone;
  TColor Mirror = clNone;
  TColor ColorTo = clNone;
  TColor Color = clNone;
  TColor InnerRing = clNone;
  TColor OuterRing = clNone;
  // 0 round rings, 1 rectangular rings, anything else no rings.
  int Shape = 2;
};
// With all four colours set, the lower half from MirrorTo to Mirror and the
// upper half from Color to ColorTo (overlapping by two rows), antialiased;
// then the outer and inner rings where their colours are set. Graphics are
// made on the canvas when none are given.
void PaintGradientShape(TGPGraphics* graphics, TCanvas* canvas, const TGradientShape& shape);
