// Layers of an indexed PSD document share the document's one colour table: a layer in another
// format, or with a palette of its own, is brought to it before it is written.
#pragma once

#include <vector>

#include "engine/base/NumericHelpers.h"

class TMXORVBitmap;

// Bitmap is ie8p and its palette is Table's first entries.
bool PsdUsesColorTable(TMXORVBitmap& Bitmap, const std::vector<TRGB>& Table);

// Bitmap becomes ie8p over Table, each pixel the nearest entry to its colour; its alpha channel
// stays. A bitmap already over Table is left as it is.
void PsdMapToColorTable(TMXORVBitmap& Bitmap, const std::vector<TRGB>& Table);
