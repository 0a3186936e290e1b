// The kit's frame painters on a canvas. Rectangles leave out their right and
// bottom edges; every painter hands back the rectangle left inside what it
// drew. A colour of clNone is not drawn.
#pragma once

#include "kits/framed/common/FrameTypes.h"
#include "platform/graphics/Canvas.h"

// One ring of edges: left and top in upperLeft, right and bottom in
// lowerRight, on the chosen sides; moves the chosen sides in by 1.
TRect PaintEdgeSides(TCanvas* canvas, const TRect& rect, TColor upperLeft, TColor lowerRight, TSides sides);
// ringCount rings of PaintEdgeSides, each inside the last, with a one-pixel pen.
TRect PaintEdgeBevel(TCanvas* canvas, const TRect& rect, TColor upperLeft, TColor lowerRight, TSides sides,
                     int ringCount);
// A style in the system colours.
TRect PaintStyleFrame(TCanvas* canvas, const TRect& rect, TFrameStyle style, TSides sides);
// A style in colours dimmed and brightened from one base colour.
TRect PaintColorStyleFrame(TCanvas* canvas, const TRect& rect, TColor base, TSides sides, TFrameStyle style);
TRect PaintColorFrameAllSides(TCanvas* canvas, const TRect& rect, TColor base, TFrameStyle style);
TRect PaintBoxOutline(TCanvas* canvas, const TRect& rect, TColor color);
// Every second pixel of the four edges in black, starting one after each edge's start.
TRect PaintDottedFocusFrame(TCanvas* canvas, const TRect& rect);
// A one-pixel frame whose corners are cut by a pixel set inside each corner.
TRect PaintFlatRoundedFrame(TCanvas* canvas, const TRect& rect, TColor color, TSides sides);

// What PaintControlFrame draws: an outer frame, a border band and an inner frame.
struct TControlFrame {
  TFrameStyleEx Outer = fsNone;
  TFrameStyleEx Inner = fsNone;
  bool Transparent = false;
  TColor ParentColor = clBtnFace;
  TColor Color = clBtnFace;
  TColor FlatColor = clBtnShadow;
  int FlatColorAdjustment = 30;
  TColor BorderShadow = clBtnShadow;
  TColor BorderHighlight = clBtnHighlight;
  TColor BorderColor = clBtnFace;
  int BevelWidth = 1;
  TSides BorderSides = kAllSides;
  int BorderWidth = 0;
};
TRect PaintControlFrame(TCanvas* canvas, const TRect& rect, const TControlFrame& frame);
// The rectangle inside the frames (optionally inside the border band first).
TRect DeflateControlFrame(const TRect& rect, const TControlFrame& frame, bool withBorderBand);

// The combo box's unthemed drop-down arrow: black, or clBtnShadow when
// disabled, one pixel lower and to the right when pressed.
void PaintDropDownArrow(TCanvas* canvas, const TRect& rect, bool enabled, bool pressed);
