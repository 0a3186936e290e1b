// Copies between the engine bitmap and platform bitmaps, DIB bitmaps and masks.
#include <cstring>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/DibBitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/pixels/PixelRows.h"
#include "engine/pixels/TBitmapCopies.h"
#include "platform/graphics/Bitmap.h"

void TMXORVBitmap::CopyTBitmapPaletteEntries(TBitmap& Bitmap, Integer N) {
  const std::vector<RGBQUAD>& table = Bitmap.ColorTable();
  // Copies at most N entries, and no more than the platform colour table or this palette holds;
  // later entries keep their values.
  const Integer n = IMin(IMin(N, Integer(table.size())), paletteLength_);
  for (Integer i = 0; i < n; ++i) {
    const RGBQUAD& q = table[std::size_t(i)];
    palette_[std::size_t(i)] = MakeRGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  UpdateTBitmapPalette();
}

void TMXORVBitmap::CopyFromTBitmap(TBitmap& Bitmap) {
  if (location_ == ieTBitmap) {
    // The bitmap's own platform bitmap already holds its contents.
    if (&Bitmap == vclBitmap_) return;
    if (!vclBitmap_) ReshapePlatformBitmap(0, 0, ie24RGB);
    // A non-empty 32-bit bitmap is split: the first three bytes of each pixel go to a 24-bit
    // platform bitmap and the fourth to an 8-bit gray alpha channel.
    if (Bitmap.PixelFormat() == pf32bit && !Bitmap.Empty()) {
      const Integer w = Bitmap.Width(), h = Bitmap.Height();
      ReshapePlatformBitmap(w, h, ie24RGB);
      TMXORVBitmap* alpha = GetAlphaChannel();
      alpha->Allocate(w, h, ie8g);
      alpha->SetAlphaFull(false);
      bool anyAlpha = false;
      for (Integer y = 0; y < h; ++y) {
        const Byte* s = Bitmap.ScanLine(y);
        Byte* d = Scanline(y);
        Byte* a = alpha->Scanline(y);
        for (Integer x = 0; x < w; ++x, s += 4, d += 3) {
          std::memcpy(d, s, 3);
          a[x] = s[3];
          anyAlpha |= s[3] != 0;
        }
      }
      // An all-zero alpha channel is treated as no alpha, and the channel is removed.
      if (!anyAlpha) RemoveAlphaChannel(false, 0);
    } else {
      CopyTBitmap(Bitmap, *vclBitmap_);
      width_ = height_ = -1;  // every field is read back from the copy
    }
    SyncWithTBitmap();
    return;
  }
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  // An empty platform bitmap gives a byte count of 0, so the byte copies write nothing.
  const std::size_t platformRow = std::size_t(Bitmap.Empty() ? 0 : Bitmap.RowBytes());
  auto rows = [&](auto&& copyRow) {
    TAccessModeScope writing(*this, AccessWrite);
    // height_ comes from the Allocate call made before rows runs.
    for (Integer y = 0; y < height_; ++y) copyRow(Bitmap.ScanLine(y), Scanline(y));
  };
  auto copyBytes = [&](const Byte* s, Byte* d) { std::memcpy(d, s, std::min(std::size_t(rowLen_), platformRow)); };
  switch (Bitmap.PixelFormat()) {
    case pf1bit:
      if (Bitmap.Monochrome()) {
        Allocate(w, h, ie1g);
        rows(copyBytes);
      } else {
        Allocate(w, h, ie8p);
        // A 1-bit bitmap with a colour table becomes ie8p, with indices 0 and 1 and its two
        // palette entries.
        CopyTBitmapPaletteEntries(Bitmap, 2);
        rows([&](const Byte* s, Byte* d) {
          for (Integer x = 0; x < w; ++x) d[x] = GetBit(s, Cardinal(x)) ? 1 : 0;
        });
      }
      break;
    case pf4bit:
      Allocate(w, h, ie8p);
      CopyTBitmapPaletteEntries(Bitmap, 16);
      rows([&](const Byte* s, Byte* d) {
        // Two pixels share each byte, high nibble first: x = 3 reads the low nibble of byte 1.
        for (Integer x = 0; x < w; ++x) d[x] = Byte(x & 1 ? s[x >> 1] & 15 : s[x >> 1] >> 4);
      });
      break;
    case pf8bit:
      Allocate(w, h, ie8p);
      CopyTBitmapPaletteEntries(Bitmap, 256);
      rows(copyBytes);
      break;
    case pf15bit:
    case pf16bit: {
      const bool five = Bitmap.PixelFormat() == pf15bit;
      Allocate(w, h, ie24RGB);
      rows([&](const Byte* s, Byte* d) {
        for (Integer x = 0; x < w; ++x, d += 3) {
          const Integer v = s[2 * x] | s[2 * x + 1] << 8;
          // 15-bit is 5-5-5 and 16-bit is 5-6-5 red, green, blue; fields are scaled by 8, or by 4
          // for the 6-bit green, so full red gives 31 * 8 = 248.
          d[2] = Byte(five ? (v >> 10 & 31) * 8 : (v >> 11) * 8);
          d[1] = Byte(five ? (v >> 5 & 31) * 8 : (v >> 5 & 63) * 4);
          d[0] = Byte((v & 31) * 8);
        }
      });
      break;
    }
    case pf24bit:
      Allocate(w, h, ie24RGB);
      rows(copyBytes);
      break;
    case pf32bit:
      Allocate(w, h, ie24RGB);
      rows([&](const Byte* s, Byte* d) {
        // The fourth byte of each pixel is dropped; this path keeps no alpha.
        for (Integer x = 0; x < w; ++x) std::memcpy(d + 3 * x, s + 4 * x, 3);
      });
      break;
    default: break;
  }
  // Reached for every memory-location format, including those that allocated nothing.
  alphaFull_ = false;
}

void TMXORVBitmap::CopyFromDibbitmap(TMXORVDibbitmap* Dib) {
  if (!Dib) return;
  const Integer w = Dib->GetWidth(), h = Dib->GetHeight(), bits = Dib->GetBitCount();
  // Only 1-, 8- and 24-bit DIBs map to a format; any other bit count is ignored.
  const TMXORVPixelFormat format = bits == 1 ? ie1g : bits == 8 ? ie8g : bits == 24 ? ie24RGB : ieNoFormat;
  if (format == ieNoFormat) return;
  if (location_ == ieTBitmap) {
    // An 8-bit DIB is not copied into a platform-bitmap location.
    if (format == ie8g) return;
    ReshapePlatformBitmap(w, h, format);
  } else {
    Allocate(w, h, format);
  }
  // The shorter row length is copied, and a negative one counts as zero.
  const std::size_t bytes = std::size_t(IMax(IMin(rowLen_, Dib->GetRowLen()), 0));
  TAccessModeScope writing(*this, AccessWrite);
  for (Integer y = 0; y < IMin(h, height_); ++y) std::memcpy(Scanline(y), Dib->GetScanline(y), bytes);
}

void TMXORVBitmap::CopyFromMask(TMXORVMask* Mask) {
  if (!Mask) {
    // Without a mask, the bitmap is filled with 255.
    Fill(255);
    return;
  }
  if (Mask->BitsPerPixel() != 1 && Mask->BitsPerPixel() != 8) return;
  Allocate(Mask->Width(), Mask->Height(), Mask->BitsPerPixel() == 1 ? ie1g : ie8g);
  const std::size_t bytes = std::size_t(IMax(IMin(rowLen_, Mask->RowLen()), 0));
  TAccessModeScope writing(*this, AccessWrite);
  for (Integer y = 0; y < IMin(height_, Mask->Height()); ++y) std::memcpy(Scanline(y), Mask->GetScanline(y), bytes);
  alphaFull_ = Mask->Full();
}

void TMXORVBitmap::CopyToMask(TMXORVMask& Mask) {
  if (pixelFormat_ != ie1g && pixelFormat_ != ie8g && pixelFormat_ != ie24RGB) return;
  Mask.Allocate(width_, height_, pixelFormat_ == ie1g ? 1 : 8);
  const std::size_t bytes = std::size_t(IMax(IMin(rowLen_, Mask.RowLen()), 0));
  TAccessModeScope reading(*this, AccessRead);
  for (Integer y = 0; y < IMin(height_, Mask.Height()); ++y) {
    if (pixelFormat_ == ie24RGB)
      RGBRowToGray(Scanline(y), Mask.GetScanline(y), width_);
    else
      std::memcpy(Mask.GetScanline(y), Scanline(y), bytes);
    if (pixelFormat_ == ie24RGB)
      for (Integer x = 0; x < width_; ++x) Mask.GetScanline(y)[x] >>= 2;
  }
  // The box follows the pixels copied, so that the mask is not taken for empty.
  Mask.SyncBoundingBox();
  // A mask made from a colour bitmap keeps its full flag as Mask.Allocate left it.
  if (pixelFormat_ != ie24RGB) Mask.SetFull(alphaFull_);
}
