// The region finders behind the view's magic wand. A pixel belongs to the region when its red,
// green and blue each differ from the seed pixel's by at most Tolerance.
#pragma once

#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"

// The outline of the 4-connected region around the seed (each pixel widened to its 3 x 3 block
// with Dilate), as polygon vertices on the pixel edges just outside it; holes are enclosed.
// Empty for a seed outside the bitmap.
std::vector<TPoint> MagicWandContour(TMXORVBitmap& Bitmap, Integer X, Integer Y, bool Dilate, Integer Tolerance);
// Sets MaskValue for every pixel of that region (or of its widening with Dilate).
void MagicWandFill(TMXORVBitmap& Bitmap, Integer X, Integer Y, bool Dilate, Integer Tolerance, TMXORVMask& Mask,
                   Integer MaskValue);
// Sets MaskValue for every pixel of the bitmap near the seed's colour, connected or not.
void SelectSimilarColors(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer Tolerance, TMXORVMask& Mask,
                         Integer MaskValue);
