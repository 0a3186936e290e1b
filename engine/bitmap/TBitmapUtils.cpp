/*
 * Helpers between platform bitmaps and engine bitmaps: bits per pixel, row lengths padded to 32
 * bits, and the 256-entry colour table set, tested or copied into an engine palette.
 */
#include "engine/bitmap/TBitmapUtils.h"

#include <vector>

#include "engine/base/BitUtils.h"

Integer VclPixelFormatBits(TPixelFormat PixelFormat) {
  switch (PixelFormat) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

Integer TBitmapRowLength(Integer Width, TPixelFormat PixelFormat) {
  return RowLengthBytes(Width, VclPixelFormatBits(PixelFormat), 32);
}

void SetGrayPaletteTBitmap(TBitmap& Bitmap) {
  std::vector<RGBQUAD> gray(256);
  // Each entry has equal red, green and blue, with the reserved byte 0.
  for (int i = 0; i < 256; ++i) gray[std::size_t(i)] = RGBQUAD{Byte(i), Byte(i), Byte(i), 0};
  Bitmap.SetColorTable(gray);
}

bool HasGrayPaletteTBitmap(const TBitmap& Bitmap) {
  const std::vector<RGBQUAD>& table = Bitmap.ColorTable();
  // Only the first 256 entries are checked; an empty table passes.
  for (std::size_t i = 0; i < table.size() && i < 256; ++i)
    if (table[i].rgbRed != i || table[i].rgbGreen != i || table[i].rgbBlue != i) return false;
  return true;
}

void CopyTBitmapPalette(const TBitmap& Bitmap, TMXORVBaseBitmap& EngineBitmap) {
  // Other format pairs are left untouched; palette entries past the table's size keep their
  // values.
  if (Bitmap.PixelFormat() != pf8bit || EngineBitmap.GetPixelFormat() != ie8p) return;
  const std::vector<RGBQUAD>& table = Bitmap.ColorTable();
  for (std::size_t i = 0; i < table.size() && i < 256; ++i)
    EngineBitmap.SetPaletteEntry(Integer(i), MakeRGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
}
