// The gradients the styled menus paint with, all on a canvas's brush: a plain
// gradient, a piece of a gradient over a larger rectangle (so that items painted
// one at a time join into one gradient), boxes with and without a second
// gradient in their lower half, and lines whose ends fade. clNone as the end
// colour of a gradient means the start colour; clNone as a border draws none.
#pragma once

#include "kits/office/menus/MenuTypes.h"
#include "platform/graphics/Canvas.h"

// Fills r from color to colorTo. Row (or column) i of n gets
// start + i x (end - start) div n per channel, so the last one stops a step
// short of colorTo.
void PaintGradientBitmap(TCanvas* canvas, const TRect& r, VorMenus::TGradientDirection direction, TColor color,
                         TColor colorTo);
// The part of the gradient over `full` that lies inside `clip`, each row (or
// column) the colour a paint of the whole of `full` gives it.
void DrawMenuGradient(TCanvas* canvas, const TRect& full, const TRect& clip, VorMenus::TGradientDirection direction,
                      TColor color, TColor colorTo);
// Fills r (when fill is set and color is not clNone) and frames it in border.
void DrawGradientBox(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo,
                     VorMenus::TGradientDirection direction, TColor border, bool fill);
// The same with mirror to mirrorTo in the lower half (the larger one when the
// height is odd); a mirror of clNone fills the whole box from color.
void DrawMirrorGradientBox(TCanvas* canvas, const TRect& r, TColor color, TColor colorTo, TColor mirror,
                           TColor mirrorTo, VorMenus::TGradientDirection direction, TColor border, bool fill);
// A line across r (horizontal for gdHorizontal, vertical for gdVertical) inset
// by margin at both ends, whose ends fade over gradientWidth pixels: gtLeft
// fades at the left (bottom) end, gtRight at the right (top) end, each with
// colorTo along the body; gtBoth has color along the body and fades to colorTo
// at both ends, over half the width on a horizontal line and the whole width
// on a vertical one.
void DrawGradientLine(TCanvas* canvas, TRect r, TColor color, TColor colorTo, VorMenus::TGradientDirection direction,
                      TGradientType gradientType, int gradientWidth, int margin);
