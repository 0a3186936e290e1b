// BMP files: the reader checks every field of the file against the data and
// sane limits before it allocates; the writer stores a bitmap as it is.
#pragma once

#include "platform/rtl/Streams.h"

class TBitmap;

// Largest width or height accepted from a file, and most pixels of an RLE
// picture (whose data can be far smaller than its pixels).
constexpr int kMaxBmpDimension = 65535;
constexpr long long kMaxBmpRlePixels = 1LL << 26;

// Reads a BMP file from the stream's position into bitmap. A bad file raises
// EInvalidGraphic "Bitmap image is not valid" and leaves bitmap unchanged.
void ReadBmp(TStream& stream, TBitmap& bitmap);
void WriteBmp(TStream& stream, const TBitmap& bitmap);
// True when the stream holds a BMP signature at its position; the position is kept.
bool ProbeBmp(TStream& stream);
