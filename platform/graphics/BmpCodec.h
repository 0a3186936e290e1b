// BMP files: the reader checks every field of the file against the data and
// sane limits (DibFormat.h) before it allocates; the writer stores a bitmap as it is.
#pragma once

#include "platform/rtl/Streams.h"

class TBitmap;

// Reads a BMP file from the stream's position into bitmap. A bad file raises
// EInvalidGraphic "Bitmap image is not valid" and leaves bitmap unchanged.
void ReadBmp(TStream& stream, TBitmap& bitmap);
void WriteBmp(TStream& stream, const TBitmap& bitmap);
// True when the stream holds a BMP signature at its position; the position is kept.
bool ProbeBmp(TStream& stream);
