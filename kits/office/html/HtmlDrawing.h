// Drawing operations of the mini-HTML renderer: stretched bitmaps, shell
// icons, gradient bands and rotated fonts.
#pragma once

#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"

// The bitmap's device-independent bits (its own depth and colour table),
// stretched over the whole of rect as a plain copy.
void HtmlStretchBitmap(TCanvas* canvas, const TRect& rect, const TBitmap& bitmap);
// A shell icon by index or by path. There is no system image list here, so
// every reference measures 0 x 0 and nothing is drawn.
void HtmlDrawImageRef(TCanvas* canvas, int x, int y, TSize& size, double scale, bool printMode, bool draw, bool large,
                      const std::string& reference);
// steps bands (0 counts as 1) across rect, left to right when horizontal,
// else top to bottom: band i in from + Round(i * (to - from) / steps) per
// channel of the plain colours, from offset Round(i * span / steps) for
// Trunc(span / steps) + 1 pixels, cut at the far edge. Pen and brush are
// left in the last band's colour. A borderColor other than clNone then
// outlines rect with a clear brush.
void HtmlFillGradient(TCanvas* canvas, TColor fromColor, TColor toColor, TColor borderColor, int steps,
                      const TRect& rect, bool horizontal);
// Selects the canvas font turned by angle degrees, keeping the font it
// replaces in `replaced`; RestoreAngledFont selects that one back (nothing
// when none is kept). The canvas's own font property stays as it is.
void SelectAngledFont(TCanvas* canvas, int angle, HFONT& replaced);
void RestoreAngledFont(TCanvas* canvas, HFONT& replaced);
