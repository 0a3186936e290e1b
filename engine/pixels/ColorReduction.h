// Colour reduction of engine bitmaps: black and white by ordered dither or by one threshold,
// reduction to n colours through the quantizer, and the statistics and row conversions they
// and other parts use.
#pragma once

#include <memory>

#include "engine/base/ProgressEvent.h"
#include "engine/bitmap/Bitmap.h"

class TMXORVQuantizer;

// The 8 x 8 ordered-dither matrix; pixel (x, y) is compared with [x mod 8][y mod 8].
inline constexpr Integer OrderedDitherMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// Replaces every pixel of an ie24RGB bitmap by its palette entry among at most ColorCount
// colours. Palette (PaletteLength entries) receives the colours; with a null palette a
// temporary one is used. A palette shorter than ColorCount limits the colours to its length.
void ReduceColors(TMXORVBitmap& Bitmap, Integer ColorCount, TRGB* Palette, Integer PaletteLength,
                  const TMXORVProgressEvent& OnProgress, TObject* Sender);

// ie24RGB to ie1g by the ordered dither; pixels of 251 and more on every channel are white.
void DitherTo1BitOrdered(TMXORVBitmap& Bitmap, const TMXORVProgressEvent& OnProgress, TObject* Sender);
// ie24RGB to ie1g through ThresholdTo1Bit.
void ConvertTo1BitThreshold(TMXORVBitmap& Bitmap, Integer Threshold, const TMXORVProgressEvent& OnProgress,
                            TObject* Sender);
// Target (made ie1g of Source's size) gets 1 where the gray level of Source's pixel is at least
// the threshold: -1 the gray of the average colour, -2 the maximum-entropy level.
void ThresholdTo1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, Integer Threshold,
                     const TMXORVProgressEvent& OnProgress, TObject* Sender);

// The mean of the row means; 128 for every channel for an empty bitmap or when reading fails.
void AverageColor(TMXORVBitmap& Bitmap, Integer& Red, Integer& Green, Integer& Blue);
// Counts of the gray levels; ie32f values outside 0..1 count at the nearer end.
void GrayHistogram(TMXORVBitmap& Bitmap, Integer (&Histogram)[256]);
// An ie1g image of a picture with one or two colours, bit 0 the darker; null otherwise. A
// picture of one colour is all 1 from gray level 128 (Color0 black, Color1 the colour), else
// all 0 (Color0 the colour, Color1 white).
std::unique_ptr<TMXORVBitmap> TwoColorTo1Bit(TMXORVBitmap& Bitmap, TRGB& Color0, TRGB& Color1);
// The entry with the smallest sum of channel differences to Color (red x 65536 + green x 256
// + blue); the first of equal ones; 0 for an empty palette.
Integer NearestPaletteIndex(const TRGB* Palette, Integer Count, Integer Color);
// One row of Width pixels from SourceBits to TargetBits per pixel (1, 4, 8, 24, 32 to 1, 4, 8,
// 24); returns the target row length. Palette entries past PaletteLength read as black; the
// quantizer gives the indices of 24-bit pixels. ORed targets must be cleared by the caller.
Integer ConvertRowBits(const Byte* Source, Byte* Target, Integer SourceBits, TMXORVQuantizer* Quantizer,
                       const TRGB* Palette, Integer PaletteLength, Integer Width, Integer TargetBits);
