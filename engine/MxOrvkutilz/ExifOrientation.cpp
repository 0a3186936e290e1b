/*
 * Applies an EXIF orientation from 2 to 8 to a bitmap and its alpha channel in place. TMap gives,
 * for each target pixel, the source pixel to read; Remap copies the source rows into memory and
 * builds a new bitmap from them pixel by pixel. ApplyExifOrientation remaps both planes with one
 * map and assigns the result back.
 */
#include "engine/MxOrvkutilz/ExifOrientation.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/MxOrvkutilz/Bitmap.h"

namespace {

// Source column and row of target pixel (tx, ty) for the orientation, source size W x H.
struct TMap {
  Integer Orientation, W, H;
  // Example, orientation 6 with W 4 and H 3: the target is 3 wide and 4 high, and target (0, 0)
  // takes source (0, 2).
  void Source(Integer tx, Integer ty, Integer& sx, Integer& sy) const {
    switch (Orientation) {
      case 2: sx = W - 1 - tx; sy = ty; break;
      case 3: sx = W - 1 - tx; sy = H - 1 - ty; break;
      case 4: sx = tx; sy = H - 1 - ty; break;
      case 5: sx = ty; sy = tx; break;
      case 6: sx = ty; sy = H - 1 - tx; break;
      case 7: sx = W - 1 - ty; sy = H - 1 - tx; break;
      default: sx = W - 1 - ty; sy = tx; break;  // 8
    }
  }
};

// A copy of Source moved pixel by pixel as Map says, in Source's format and palette.
std::unique_ptr<TMXORVBitmap> Remap(TMXORVBitmap& Source, const TMap& Map) {
  const Integer w = Source.Width(), h = Source.Height();
  // Orientations 5 to 8 swap width and height.
  const bool turned = Map.Orientation >= 5;
  auto target = std::make_unique<TMXORVBitmap>();
  target->Allocate(turned ? h : w, turned ? w : h, Source.PixelFormat());
  for (Integer i = 0; i < Source.PaletteLength() && i < target->PaletteLength(); ++i)
    target->SetPaletteEntry(i, Source.Palette()[i]);
  // The source in memory, so that columns are cheap to read whatever its storage.
  const std::size_t rowLen = std::size_t(Source.RowLen());
  std::vector<Byte> pixels(rowLen * std::size_t(h));
  {
    TAccessModeScope reading(Source, AccessRead);
    for (Integer y = 0; y < h; ++y) std::memcpy(&pixels[rowLen * std::size_t(y)], Source.Scanline(y), rowLen);
  }
  const Integer bytes = PixelFormatBytes(Source.PixelFormat());
  for (Integer ty = 0; ty < target->Height(); ++ty) {
    Byte* out = target->Scanline(ty);
    // A 1-bit target row is zeroed first, which also clears its padding bits.
    if (bytes == 0) std::memset(out, 0, std::size_t(target->RowLen()));
    for (Integer tx = 0; tx < target->Width(); ++tx) {
      Integer sx, sy;
      Map.Source(tx, ty, sx, sy);
      const Byte* row = &pixels[rowLen * std::size_t(sy)];
      if (bytes == 0)
        SetBit(out, Cardinal(tx), GetBit(row, Cardinal(sx)));
      else
        std::memcpy(out + std::size_t(tx) * std::size_t(bytes), row + std::size_t(sx) * std::size_t(bytes), std::size_t(bytes));
    }
  }
  return target;
}

}  // namespace

void ApplyExifOrientation(TMXORVBitmap& Bitmap, Integer Orientation) {
  // Orientation 1, values outside 2–8 and empty bitmaps leave the bitmap unchanged.
  if (Orientation < 2 || Orientation > 8 || Bitmap.IsEmpty()) return;
  const TMap map{Orientation, Bitmap.Width(), Bitmap.Height()};
  std::unique_ptr<TMXORVBitmap> turned = Remap(Bitmap, map);
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) {
    const bool full = alpha->AlphaFull();
    std::unique_ptr<TMXORVBitmap> turnedAlpha = Remap(*alpha, map);
    turnedAlpha->SetAlphaFull(full);
    turned->ReplaceAlphaChannel(std::move(turnedAlpha));
  }
  Bitmap.Assign(turned.get());
}
