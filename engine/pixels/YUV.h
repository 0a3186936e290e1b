// YUV pixel layouts of video DIBs into 24-bit engine bitmaps.
#pragma once

#include <cstddef>

#include "engine/bitmap/Bitmap.h"

// One pixel: d = (Y - 16) x 1.164, u = U - 128, v = V - 128; blue = d + 2.018 u,
// green = d - 0.813 v - 0.391 u, red = d + 1.596 v, each rounded (halves to even) and clamped.
void YUVToRGB(Byte Y, Byte U, Byte V, TRGB& Out);

// FourCC of a YUV layout as it stands in biCompression ("I420" is 'I' in the low byte).
constexpr DWORD FourCC(char a, char b, char c, char d) {
  return DWORD(Byte(a)) | DWORD(Byte(b)) << 8 | DWORD(Byte(c)) << 16 | DWORD(Byte(d)) << 24;
}
// True for the FourCCs that CopyYUVToBitmap reads.
bool IsYUVFourCC(DWORD Compression);
// Bytes of the data of a Width x Height picture in that layout; -1 for another FourCC or a size
// beyond 63 bits.
Int64 YUVDataSize(DWORD Compression, Integer Width, Integer Height);
// Fills an ie24RGB Bitmap of the picture's size from Data (at least YUVDataSize bytes); with
// TopDown data rows go to bitmap rows 0, 1, ..., else to Height - 1, Height - 2, ....
void CopyYUVToBitmap(DWORD Compression, const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown);

// The readers by layout; Data must hold YUVDataSize bytes for the bitmap's size.
inline void CopyI420ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('I', '4', '2', '0'), Data, Bitmap, TopDown);
}
inline void CopyYV12ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('Y', 'V', '1', '2'), Data, Bitmap, TopDown);
}
inline void CopyYVU9ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('Y', 'V', 'U', '9'), Data, Bitmap, TopDown);
}
inline void CopyYUY2ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('Y', 'U', 'Y', '2'), Data, Bitmap, TopDown);
}
inline void CopyUYVYToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('U', 'Y', 'V', 'Y'), Data, Bitmap, TopDown);
}
inline void CopyYVYUToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('Y', 'V', 'Y', 'U'), Data, Bitmap, TopDown);
}
inline void CopyIYU1ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('I', 'Y', 'U', '1'), Data, Bitmap, TopDown);
}
inline void CopyIYU2ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('I', 'Y', 'U', '2'), Data, Bitmap, TopDown);
}
inline void CopyY211ToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('Y', '2', '1', '1'), Data, Bitmap, TopDown);
}
inline void CopyY41PToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('Y', '4', '1', 'P'), Data, Bitmap, TopDown);
}
inline void CopyCLJRToBitmap(const Byte* Data, TMXORVBitmap& Bitmap, bool TopDown) {
  CopyYUVToBitmap(FourCC('C', 'L', 'J', 'R'), Data, Bitmap, TopDown);
}
