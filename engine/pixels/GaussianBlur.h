// The Gaussian blur of 8-bit grey bitmaps, in integer weights over two separable passes.
#pragma once

#include "platform/rtl/Types.h"

class TMXORVBitmap;

struct TGaussianKernel {
  Integer Weights[201] = {};  // offsets -100 .. 100, scaled so they sum to about 65536
  Integer Radius = 1;         // the effective radius: weights beyond it are 0
  const Integer& At(Integer Offset) const { return Weights[Offset + 100]; }
};

void BuildGaussianKernel(TGaussianKernel& Kernel, double Radius);
// Blurs Length bytes of Source into Target; the end bytes repeat beyond the line.
void GaussianBlurLine(const TGaussianKernel& Kernel, const Byte* Source, Byte* Target, Integer Length);
// Blurs the rectangle (corners included, limited to the bitmap) of an ie8g bitmap.
void GaussianBlurGray8(TMXORVBitmap& Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2, double Radius);
