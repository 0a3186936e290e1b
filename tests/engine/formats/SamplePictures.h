// Pictures as plain samples, for comparing the engine's bitmaps of any depth with what outside
// programs decode or are given: netpbm files of 8 or 16 bits a sample (as the JPEG 2000 tools,
// dcraw, Ghostscript and pdftoppm write them) and PNG files made through libpng.
#pragma once

#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"

struct TSamples {
  int Width = 0;
  int Height = 0;
  int Channels = 0;  // grey, grey + alpha, RGB, RGB + alpha
  int Max = 255;     // the largest sample value: 255, 65535, or another precision's
  std::vector<int> V;  // rows top first, channels of a pixel together
  int At(int X, int Y, int C) const { return V[(std::size_t(Y) * Width + X) * Channels + C]; }
};

// A PGM (P5) or PPM (P6) file; an empty picture when it is none.
TSamples ReadPnm(const std::string& Path);
// PNG bytes of the samples (Max 255 or 65535) through libpng.
std::vector<Byte> PngOfSamples(const TSamples& Samples);
// The bitmap's samples: ie1g as 0 and 255, ie8g and ie16g grey, ie24RGB and ieRGB48 as RGB; the
// alpha channel, when it has one, as one more channel (of 8 bits).
TSamples SamplesOf(TMXORVBitmap& Bitmap);
// A picture of smooth ramps, edges and noise, of Channels channels at Bits bits a sample.
TSamples PatternSamples(int Width, int Height, int Channels, int Bits);
// The samples at another precision, rounded: v x NewMax / Max.
TSamples Rescaled(const TSamples& Samples, int NewMax);
// The largest difference of any sample; 1 << 30 when the sizes or channels differ.
int MaxSampleDifference(const TSamples& A, const TSamples& B);
