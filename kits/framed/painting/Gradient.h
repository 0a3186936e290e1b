// FramePaintHelpers: the gradient panel's painting helpers. A gradient is
// built in an off-screen bitmap from bands of equal colour with 16.16
// fixed-point colour steps; only one strip (8 pixels wide or high) or one
// quarter is computed band by band and the rest is made by block copies.
#pragma once

#include "kits/framed/common/FrameTypes.h"
#include "platform/graphics/Canvas.h"

// Fills rect from start to stop in one of ten directions; Steps 1 makes every
// run of one colour a band. A reversed rectangle is painted as its normalised
// self; an empty one paints nothing.
void PaintGradientRect(TCanvas* canvas, const TRect& rect, TGradientDirection direction, TColor start, TColor stop,
                       Byte steps);

// Bands along one axis of an 8-pixel strip: alongX varies the colour along x
// in rows 0..7, otherwise along y in columns 0..7. A negative coordinate
// covers the whole length, c1 at its far end (length - 1) stepping toward c2
// at 0; any other is a centre with c1 there stepping toward c2 at 0, and a
// second pass from c2 at the end toward c1 next to the centre.
void FillLinearBands(TCanvas* dc, bool alongX, int coordinate, int length, TColor c1, TColor c2, Byte steps);
// The upper-left quarter of a box gradient: centre colour at the middle,
// outer colour at the edges; e and f shorten the box vertically and horizontally.
void FillBoxBands(TCanvas* dc, int width, int height, Byte steps, TColor centre, TColor outer, int e, int f);
// Diagonal bands from the lower-left corner (width > 0) or the lower-right
// corner (width <= 0, colours swapped) to the opposite corner.
void FillDiagonalBands(TCanvas* dc, int width, int height, Byte steps, TColor c1, TColor c2);
// Widens a painted block at (x, y) by doubling copies of itself until it
// covers totalWidth x totalHeight.
void TileBlitStrip(TCanvas* dc, int x, int y, int paintedHeight, int paintedWidth, int totalHeight, int totalWidth,
                   DWORD rop);
// Mirrors the upper-left quarter down and then the left half to the right.
void MirrorBlitQuarter(TCanvas* dc, int x, int y, int totalHeight, int totalWidth, DWORD rop);
