// The bell-curve ramp and the two backgrounds the save-parameters dialog paints with it.
#pragma once

#include "platform/rtl/Types.h"

class TBitmap;

// Values[0..N-1]: a bell curve over -1..1 scaled so that its middle is High; the ends fall
// toward Low, the faster the larger Sigma.
void BellCurveRamp(Integer N, Integer Low, Integer High, double Sigma, double* Values);
// Width x Height at 24 bits: rows in the gray levels 240, 251, 255, 251 repeating.
void PaintGradientRows(TBitmap& Bitmap, Integer Width, Integer Height);
// Width x Height at 24 bits: gray columns from 160 at the edges to 208 in the middle, with an
// offset of 0 to 10 that the shared random generator changes now and then along the rows.
void PaintGradientColumns(TBitmap& Bitmap, Integer Width, Integer Height);
