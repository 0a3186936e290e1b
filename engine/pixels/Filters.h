// 3 x 3 convolution of 8-bit gray bitmaps with the built-in filters, the soft shadow of an
// alpha channel and histogram matching.
#pragma once

#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"

// Nine weights row by row (top-left to bottom-right) and a divisor (0 is taken as 1).
struct TMXORVFilterPreset {
  Integer Weights[9] = {};
  Integer Divisor = 0;
};
static_assert(sizeof(TMXORVFilterPreset) == 40);

// The built-in filters "None" to "Low Pass 2" and their names, built at start-up.
extern std::vector<TMXORVFilterPreset> FilterPresetList;
extern std::vector<std::string> FilterPresetNames;
void AddFilterPreset(const TMXORVFilterPreset& Preset, const std::string& Name);
// Builds the nine built-in filters (again from scratch when called twice).
void BuildFilterPresets();
void FreeFilterPresets();

// Convolves the rectangle (X2 and Y2 exclusive, limited to the bitmap) of an ie8g bitmap:
// ClampByte(abs(sum) div divisor), neighbours outside the bitmap repeat the border pixels.
void ConvolveGray8(TMXORVBitmap& Bitmap, const TMXORVFilterPreset& Preset, Integer X1, Integer Y1, Integer X2,
                   Integer Y2);

// Turns the alpha channel around the object in Left..Right x Top..Bottom into a soft shadow
// moved by (Dx, Dy): radius 0 blurs with "Blur", any other with a Gaussian of that radius;
// transparent pixels that get shadow become black. Returns the margin used.
Integer FeatherAlpha(TMXORVBitmap& Bitmap, Integer Dx, Integer Dy, double Radius, Integer Left, Integer Top,
                     Integer Right, Integer Bottom);

// Reshapes one channel (0 blue, 1 green, 2 red) of an ie24RGB or ieRGB48 bitmap so that its
// histogram follows Reference (256 counts over ReferenceCount pixels).
void MatchChannelHistogram(TMXORVBitmap& Bitmap, Integer Channel, const Integer (&Reference)[256],
                           Int64 ReferenceCount);
// Matches the three channel histograms of Target to those of an ie24RGB Reference.
void MatchHistogram(TMXORVBitmap& Reference, TMXORVBitmap& Target);
