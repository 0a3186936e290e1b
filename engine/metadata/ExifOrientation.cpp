#include "engine/metadata/ExifOrientation.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/Rotation.h"

namespace {

// Source column and row of target pixel (tx, ty) for the mirroring orientations 2, 4, 5 and 7,
// source size W x H.
struct TMap {
  Integer Orientation, W, H;
  void Source(Integer tx, Integer ty, Integer& sx, Integer& sy) const {
    switch (Orientation) {
      case 2: sx = W - 1 - tx; sy = ty; break;
      case 4: sx = tx; sy = H - 1 - ty; break;
      case 5: sx = ty; sy = tx; break;
      default: sx = W - 1 - ty; sy = H - 1 - tx; break;  // 7
    }
  }
};

// Count pixels of N bytes from the source, starting at (Sx, Sy) and stepping (Dx, Dy).
template <std::size_t N>
void CopyLine(Byte* Out, const std::vector<const Byte*>& Rows, Integer Sx, Integer Sy, Integer Dx, Integer Dy,
              Integer Count) {
  for (Integer i = 0; i < Count; ++i, Sx += Dx, Sy += Dy)
    std::memcpy(Out + std::size_t(i) * N, Rows[std::size_t(Sy)] + std::size_t(Sx) * N, N);
}

// A copy of Source moved as Map says, in Source's format and palette. Each target row is one
// line of the source (a row or a column), walked with a fixed step.
std::unique_ptr<TMXORVBitmap> Remap(TMXORVBitmap& Source, const TMap& Map) {
  const Integer w = Source.Width(), h = Source.Height();
  const bool turned = Map.Orientation >= 5;
  auto target = std::make_unique<TMXORVBitmap>();
  target->Allocate(turned ? h : w, turned ? w : h, Source.PixelFormat());
  for (Integer i = 0; i < Source.PaletteLength() && i < target->PaletteLength(); ++i)
    target->SetPaletteEntry(i, Source.Palette()[i]);
  // Columns are read across all rows: rows in memory stay where they are, others are copied.
  const std::size_t rowLen = std::size_t(Source.RowLen());
  std::vector<const Byte*> rows(static_cast<std::size_t>(h));
  std::vector<Byte> copy;
  if (Source.Location() == ieMemory) {
    for (Integer y = 0; y < h; ++y) rows[std::size_t(y)] = Source.Scanline(y);
  } else {
    copy.resize(rowLen * std::size_t(h));
    TAccessModeScope reading(Source, AccessRead);
    for (Integer y = 0; y < h; ++y) {
      std::memcpy(&copy[rowLen * std::size_t(y)], Source.Scanline(y), rowLen);
      rows[std::size_t(y)] = &copy[rowLen * std::size_t(y)];
    }
  }
  const Integer width = target->Width();
  for (Integer ty = 0; ty < target->Height(); ++ty) {
    Byte* out = target->Scanline(ty);
    Integer sx, sy, nx, ny;
    Map.Source(0, ty, sx, sy);
    Map.Source(1, ty, nx, ny);
    const Integer dx = nx - sx, dy = ny - sy;
    switch (PixelFormatBytes(Source.PixelFormat())) {
      case 0:
        std::memset(out, 0, std::size_t(target->RowLen()));
        for (Integer tx = 0; tx < width; ++tx, sx += dx, sy += dy)
          SetBit(out, Cardinal(tx), GetBit(rows[std::size_t(sy)], Cardinal(sx)));
        break;
      case 1:
        CopyLine<1>(out, rows, sx, sy, dx, dy, width);
        break;
      case 2:
        CopyLine<2>(out, rows, sx, sy, dx, dy, width);
        break;
      case 3:
        CopyLine<3>(out, rows, sx, sy, dx, dy, width);
        break;
      case 4:
        CopyLine<4>(out, rows, sx, sy, dx, dy, width);
        break;
      default:
        CopyLine<6>(out, rows, sx, sy, dx, dy, width);
        break;
    }
  }
  return target;
}

}  // namespace

void ApplyExifOrientation(TMXORVBitmap& Bitmap, Integer Orientation) {
  if (Orientation < 2 || Orientation > 8 || Bitmap.IsEmpty()) return;
  // The pure turns are the processing module's exact, cache-blocked quarter turns.
  if (Orientation == 3 || Orientation == 6 || Orientation == 8) {
    TurnQuarters(Bitmap, Orientation == 8 ? 1 : Orientation == 3 ? 2 : 3);
    return;
  }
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
