// Block transfers between canvases and from device-independent bits: BitBlt
// with ternary raster operations, StretchBlt in COLORONCOLOR and HALFTONE
// (area averaging) modes with negative extents mirroring the picture, and
// overlapping copies within one bitmap.
#pragma once

#include "platform/graphics/GdiTypes.h"
#include "platform/graphics/PixelFormats.h"

class TCanvas;

// A negative width or height mirrors: the destination then runs from x
// leftwards (x, x - 1, ... x + width + 1) and likewise upwards; a negative
// source extent reads the source the same way.
bool BitBlt(TCanvas* dest, int x, int y, int width, int height, TCanvas* source, int sourceX, int sourceY, DWORD rop);
bool StretchBlt(TCanvas* dest, int x, int y, int width, int height, TCanvas* source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// The brush (pattern) with the destination: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS.
bool PatBlt(TCanvas* dest, int x, int y, int width, int height, DWORD rop);
// Bits laid out as info describes (BI_RGB of 1 to 32 bits, BI_BITFIELDS of 16
// and 32). sourceY counts from the bottom row of a bottom-up picture, as the
// window system counts it. Returns the number of rows of the picture, 0 when
// info is not usable.
int StretchDIBits(TCanvas* dest, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO& info, unsigned usage, DWORD rop);
// Copies rows startScan .. startScan + scanLines - 1 (counted from the bottom)
// of bitmap into bits in the layout info asks for (1, 4, 8, 16, 24 or 32
// bits, BI_RGB), filling info's colour table for the table formats. Returns
// the rows copied.
int GetDIBits(const class TBitmap* bitmap, int startScan, int scanLines, void* bits, BITMAPINFO& info,
              unsigned usage);

// What a bitmap's Draw does: pixels of view stretched into rect with rop and
// the canvas's stretch mode; with a transparent colour, source pixels of that
// colour are left out.
void DrawBitmapView(TCanvas* canvas, const TRect& rect, const TPixelView& view, DWORD rop, const TColor* transparent);
