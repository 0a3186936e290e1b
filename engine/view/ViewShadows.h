// Shadows that the view's background styles draw around the displayed image.
#pragma once

#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

class TBitmap;
class TCanvas;

// Graded shadow strips right of and below an image (Kind 2; other kinds draw nothing). Pixels
// inside Bitmap (24 bits per pixel, or null) are darkened there, others through the canvas.
// Colour is not used by the graded shadow.
void PaintCropShadowRight(TCanvas* Canvas, TBitmap* Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2,
                          Integer Kind, TColor Colour);
void PaintCropShadowBottom(TCanvas* Canvas, TBitmap* Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2,
                           Integer Kind, TColor Colour);
// A blurred shadow around the image rectangle, drawn into the 24-bit bitmap; pixels inside the
// rectangle and outside the bitmap are left alone.
void PaintSoftShadow(TBitmap& Bitmap, Integer Left, Integer Top, Integer Right, Integer Bottom, TColor Colour);
