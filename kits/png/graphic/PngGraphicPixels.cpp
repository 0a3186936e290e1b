// Pixel access, transparency, the palette, resizing and the alpha plane.
#include <cstring>

#include "kits/png/graphic/PngGraphic.h"
#include "platform/graphics/Canvas.h"

namespace {

// Reads the sample at column x of a packed row. At 1 bit the most significant bit is the leftmost
// pixel, and at 4 bits the high nibble is. For example, x = 5 at 1 bit reads bit 2 of byte 0, and
// x = 3 at 4 bits reads the low nibble of byte 1. Any other depth reads one byte per pixel.
int IndexAt(const Byte* row, int x, int bits) {
  switch (bits) {
    case 1: return row[x >> 3] >> (7 - (x & 7)) & 1;
    case 4: return row[x >> 1] >> (4 - 4 * (x & 1)) & 15;
    default: return row[x];
  }
}

// Writes index into the slot IndexAt reads. Only that slot's bits are cleared, so neighbouring
// pixels in the same byte survive, and index is masked to the slot's width.
void SetIndexAt(Byte* row, int x, int bits, int index) {
  switch (bits) {
    case 1: {
      const int shift = 7 - (x & 7);
      row[x >> 3] = Byte((row[x >> 3] & ~(1 << shift)) | (index & 1) << shift);
      break;
    }
    case 4: {
      const int shift = 4 - 4 * (x & 1);
      row[x >> 1] = Byte((row[x >> 1] & ~(15 << shift)) | (index & 15) << shift);
      break;
    }
    default: row[x] = Byte(index); break;
  }
}

// The nearest of the first count palette entries (squared distance, lowest index on ties).
int NearestPaletteIndex(const TPalette& palette, std::size_t count, TColor color) {
  const int r = GetRValue(std::uint32_t(color)), g = GetGValue(std::uint32_t(color)),
            b = GetBValue(std::uint32_t(color));
  int best = 0;
  int bestDistance = 1 << 30;
  // The loop stops at the shorter of count and the palette, so a short palette is never read past;
  // an empty one yields index 0.
  for (std::size_t i = 0; i < std::min(count, palette.Entries.size()); ++i) {
    const TPaletteEntry& e = palette.Entries[i];
    const int dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) best = int(i), bestDistance = distance;
  }
  return best;
}

// Rows are padded to whole 32-bit words. For example, 4 bits x 5 pixels is 20 bits, which fits one
// word, so 4 bytes; 24 bits x 3 pixels is 72 bits, which needs 3 words, so 12 bytes.
std::int64_t StrideOf(int bits, std::int64_t width) { return (bits * width + 31) / 32 * 4; }

// Any depth other than 1, 4 or 8 maps to the 24-bit format.
TPixelFormat FormatOfBits(int bits) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    default: return pf24bit;
  }
}

}  // namespace

TPalette TMXPNGObj::Palette() const { return HeaderChunk()->ImagePalette(); }

// Does nothing for images without a colour table. Entries past 256 are dropped before the palette
// is written both to the colour table and to the stored palette.
void TMXPNGObj::SetPalette(const TPalette& palette) {
  TChunkIHDR* header = HeaderChunk();
  if (!header->HasColorTable()) return;
  TPalette kept = palette;
  if (kept.Entries.size() > 256) kept.Entries.resize(256);
  header->PaletteToColorTable(kept);
  header->SetImagePalette(kept);
}

// Types 0 and 2 are transparent only through a tRNS chunk. Type 3 takes its kind from that chunk's
// bit flag, types 4 and 6 always report partial, and any other type reports none.
TPNGTransparency TMXPNGObj::TransparencyKind() const {
  const TChunkIHDR* header = HeaderChunk();
  const TChunktRNS* trns = chunks_.FindChunkOfClass<TChunktRNS>();
  switch (header->ColorType()) {
    case 0:
    case 2:
      if (!trns) return trNone;
      // A 16-bit image's tRNS colour is kept as an alpha plane (its held bytes cannot tell it apart).
      return header->AlphaData() ? trPartial : trBit;
    case 3:
      if (!trns) return trNone;
      return trns->BitTransparency() ? trBit : trPartial;
    case 4:
    case 6: return trPartial;
    default: return trNone;
  }
}

TColor TMXPNGObj::KeyColor() const {
  const TChunktRNS* trns = chunks_.FindChunkOfClass<TChunktRNS>();
  // 0 is returned when no tRNS chunk exists.
  return trns ? trns->GetKeyColor() : 0;
}

TColor TMXPNGObj::ReadPixel(int x, int y) const {
  const TChunkIHDR* header = HeaderChunk();
  // Coordinates outside the image, negatives included, return 0 instead of failing.
  if (x < 0 || y < 0 || std::uint32_t(x) >= header->Width() || std::uint32_t(y) >= header->Height()) return 0;
  const Byte* row = header->RowPointer(y);
  switch (header->ColorType()) {
    case 0: {
      const int bits = header->BitsPerPixel();
      int level = IndexAt(row, x, bits);
      // Grey levels are spread to 0..255 before the gamma lookup: a 1-bit 1 becomes 255, and a
      // 4-bit 10 becomes 170.
      if (bits == 1) level *= 255;
      if (bits == 4) level *= 17;
      // Multiplying by 0x010101 copies the byte into all three colour channels.
      return TColor(gammaMap_[std::size_t(level)]) * 0x010101;
    }
    case 3: {
      const TChunkPLTE* plte = chunks_.FindChunkOfClass<TChunkPLTE>();
      // A palette image without a PLTE chunk raises an error rather than returning a colour.
      if (!plte) RaisePngError<EPngError>(EPNGUnknownPalEntryText);
      const std::uint32_t c = plte->PaletteEntry(IndexAt(row, x, header->BitsPerPixel()));
      return RGB(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
    }
    case 4: return TColor(row[x]) * 0x010101;
    case 2:
    case 6: {
      // Type 2 and 6 rows hold three bytes per pixel, and p[2] is read as red.
      const Byte* p = row + 3 * std::ptrdiff_t(x);
      return RGB(p[2], p[1], p[0]);
    }
    default: return 0;
  }
}

void TMXPNGObj::WritePixel(int x, int y, TColor color) {
  TChunkIHDR* header = HeaderChunk();
  // Writes outside the image are dropped silently.
  if (x < 0 || y < 0 || std::uint32_t(x) >= header->Width() || std::uint32_t(y) >= header->Height()) return;
  Byte* row = header->RowPointer(y);
  switch (header->ColorType()) {
    case 0:
    case 3: {
      const int bits = header->BitsPerPixel();
      // Grey and palette pixels take the nearest of the first 2^bits image palette entries, so a
      // colour not in the palette is approximated.
      const int index = NearestPaletteIndex(header->ImagePalette(), std::size_t(1) << bits, ColorToRGB(color));
      SetIndexAt(row, x, bits, index);
      break;
    }
    case 4: row[x] = Byte(color); break;
    case 2:
    case 6: {
      Byte* p = row + 3 * std::ptrdiff_t(x);
      // The low byte of color goes to p[2], where ReadPixel reads red.
      p[0] = Byte(color >> 16), p[1] = Byte(color >> 8), p[2] = Byte(color);
      break;
    }
    default: break;
  }
}

// Converts 1- or 4-bit grey to 8 bits. Each sample is scaled to 0..255, and the new buffer is
// filled bottom row first, so row y lands at height - 1 - y. The colour table becomes a 256-entry
// grey ramp built from gammaMap_, and then the bitmap takes the pixels and the canvas is rebound
// to it.
void TMXPNGObj::WidenPackedGrey(TChunkIHDR* header) {
  const int bits = header->BitsPerPixel();
  const int width = int(header->Width()), height = int(header->Height());
  const std::int64_t stride = StrideOf(8, width);
  TPixelMemory pixels = AllocateImageBuffer(stride * height);
  // This is the same scaling ReadPixel uses, so a widened image reads back the same levels.
  const int scale = bits == 1 ? 255 : 17;
  for (int y = 0; y < height; ++y) {
    const Byte* from = header->RowPointer(y);
    Byte* to = pixels.get() + stride * (height - 1 - y);
    for (int x = 0; x < width; ++x) to[x] = Byte(IndexAt(from, x, bits) * scale);
  }
  header->bitDepth_ = 8;
  const TPalette ramp = MakeGreyRamp(256, gammaMap_);
  header->palette_ = ramp;
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& e = ramp.Entries[std::size_t(i)];
    header->colors_[std::size_t(i)] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  header->colorsUsed_ = 256;
  header->bitmap_->TakePixels(width, height, pf8bit, std::move(pixels),
                              std::vector<RGBQUAD>(header->colors_.begin(), header->colors_.end()));
  canvas_->SetBitmap(header->bitmap_.get());
}

// Grey and colour images gain an alpha plane of one byte per pixel, all 255, and become types 4
// and 6. Palette images instead get a tRNS chunk with every entry opaque, and any other type is
// left unchanged.
void TMXPNGObj::AddAlphaPlane() {
  TChunkIHDR* header = HeaderChunk();
  const std::int64_t pixels = std::int64_t(header->Width()) * header->Height();
  switch (header->ColorType()) {
    case 0:
    case 2: {
      TPixelMemory alpha = AllocateImageBuffer(pixels);
      std::memset(alpha.get(), 255, std::size_t(pixels));
      // Grey+alpha holds a byte per sample, so packed grey is widened first.
      if (header->ColorType() == 0 && header->BitsPerPixel() < 8) WidenPackedGrey(header);
      header->colorType_ = header->ColorType() == 0 ? 4 : 6;
      header->alpha_ = std::move(alpha);
      break;
    }
    case 3: {
      TChunktRNS* trns = chunks_.FindChunkOfClass<TChunktRNS>();
      if (!trns) trns = chunks_.AddChunk<TChunktRNS>();
      trns->AlphaValues().fill(255);
      // There is one alpha byte per possible index: 16 at 4 bits, 256 at 8 bits.
      trns->SetDataSize(std::uint32_t(1) << header->BitDepth());
      std::memset(trns->Data(), 255, trns->DataSize());
      // Marking the chunk as not bit-transparent makes TransparencyKind report trPartial for it.
      trns->SetBitTransparency(false);
      break;
    }
    default: break;
  }
}

// Resizes without scaling. Sizes below 1 raise an error, only the overlap of old and new rows and
// columns is copied, and a new alpha plane starts fully opaque.
void TMXPNGObj::ChangeSize(int width, int height) {
  if (width < 1 || height < 1) RaisePngError<EPNGInvalidNewSize>(EPNGInvalidNewSizeText);
  TChunkIHDR* header = HeaderChunk();
  const int bits = header->BitsPerPixel();
  const int oldWidth = int(header->Width()), oldHeight = int(header->Height());
  const std::int64_t oldStride = header->RowStride(), stride = StrideOf(bits, width);
  TPixelMemory pixels = AllocateImageBuffer(stride * height);
  TPixelMemory alpha;
  if (header->AlphaData()) {
    alpha = AllocateImageBuffer(std::int64_t(width) * height);
    std::memset(alpha.get(), 255, std::size_t(width) * std::size_t(height));
  }
  const int rows = std::min(height, oldHeight);
  for (int y = 0; y < rows; ++y) {
    // Each row copies the shorter of the two strides. Destination rows are filled bottom first,
    // while the alpha rows at 214 go top first.
    std::memcpy(pixels.get() + stride * (height - 1 - y), header->RowPointer(y), std::size_t(std::min(stride, oldStride)));
    if (alpha) {
      std::memcpy(alpha.get() + std::int64_t(y) * width, header->AlphaData() + std::int64_t(y) * oldWidth,
                  std::size_t(std::min(width, oldWidth)));
    }
  }
  std::vector<RGBQUAD> table;
  // Only depths up to 8 carry a colour table, cut to 2^bits entries (16 at 4 bits).
  if (bits <= 8) table.assign(header->colors_.begin(), header->colors_.begin() + (1 << bits));
  header->bitmap_->TakePixels(width, height, FormatOfBits(bits), std::move(pixels), std::move(table));
  header->alpha_ = std::move(alpha);
  // The sizes change only after every old row and alpha byte has been read, because RowPointer and
  // AlphaData still describe the old image until then.
  header->width_ = std::uint32_t(width);
  header->height_ = std::uint32_t(height);
  canvas_->SetBitmap(header->bitmap_.get());
}
