// Copies of platform bitmaps and the 1-bit expansion table.
#pragma once

#include <memory>

#include "engine/pixels/ColorReduction.h"
#include "platform/graphics/Bitmap.h"

// Entry v: eight 3-byte pixels, pixel j white (255, 255, 255) when bit 7 - j of v is set, else black.
extern Byte BitExpansionTable[256][24];
void BuildBitExpansionTable();

// A new bitmap with a copy of Bitmap.
std::unique_ptr<TBitmap> CloneTBitmap(const TBitmap& Bitmap);
// Target becomes a copy of Source: size, pixel format, colour table and pixels; an empty
// source leaves a 1 x 1 target in its format.
void CopyTBitmap(const TBitmap& Source, TBitmap& Target);
// Target becomes the 24-bit black-and-white expansion of a 1-bit Source (set bits white).
void TBitmap1BitTo24Bit(const TBitmap& Source, TBitmap& Target, const TMXORVProgressEvent& OnProgress,
                        TObject* Sender);
