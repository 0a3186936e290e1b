/*
 * Brings a layer's pixels onto an indexed document's colour table. PsdMapToColorTable builds a new
 * ie8p bitmap over the table. An ie8p source is remapped once per palette entry; any other format
 * is first made ie24RGB and looked up pixel by pixel through TTableMapper's cache. The alpha
 * channel is then carried over, and the result is assigned back.
 */
#include "engine/formats/psd/PsdColorTable.h"

#include <algorithm>
#include <memory>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/ColorReduction.h"

namespace {

// Nearest entries of the document's table, remembered for the colours met.
class TTableMapper {
 public:
  // A direct-mapped cache: each slot remembers one colour key and its nearest table index, and a
  // colliding colour overwrites the slot.
  explicit TTableMapper(const std::vector<TRGB>& Table) : table_(Table), keys_(CacheSize, 0), values_(CacheSize, 0) {}
  Byte Index(TRGB C) {
    // The key is the colour value plus one, so the zero that every slot starts with never matches
    // a real colour.
    const Cardinal key = Cardinal(TRGBToRGBValue(C)) + 1;
    // Multiplicative hash; with a 32-bit Cardinal the shift by 20 leaves 12 bits, 0..4095, one per
    // slot.
    const std::size_t slot = (key * 2654435761u) >> 20;
    if (keys_[slot] != key) {
      keys_[slot] = key;
      values_[slot] = Byte(NearestPaletteIndex(table_.data(), Integer(table_.size()), TRGBToRGBValue(C)));
    }
    return values_[slot];
  }

 private:
  static constexpr std::size_t CacheSize = 4096;
  const std::vector<TRGB>& table_;
  std::vector<Cardinal> keys_;
  std::vector<Byte> values_;
};

}  // namespace

bool PsdUsesColorTable(TMXORVBitmap& Bitmap, const std::vector<TRGB>& Table) {
  const Integer n = Bitmap.PaletteLength();
  if (Bitmap.PixelFormat() != ie8p || n > Integer(Table.size())) return false;
  // Table may be longer than the palette; only the palette's n entries must equal its first n.
  return std::equal(Bitmap.Palette(), Bitmap.Palette() + n, Table.begin());
}

void PsdMapToColorTable(TMXORVBitmap& Bitmap, const std::vector<TRGB>& Table) {
  if (PsdUsesColorTable(Bitmap, Table)) return;
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  TTableMapper mapper(Table);
  auto mapped = std::make_unique<TMXORVBitmap>(width, height, ie8p);
  for (std::size_t i = 0; i < Table.size(); ++i) mapped->SetPaletteEntry(Integer(i), Table[i]);
  if (Bitmap.PixelFormat() == ie8p) {
    // One look-up per palette entry.
    Byte remap[256] = {};
    // Palette indices past the palette's length keep remap's 0.
    for (Integer i = 0; i < std::min<Integer>(Bitmap.PaletteLength(), 256); ++i)
      remap[i] = mapper.Index(Bitmap.Palette()[i]);
    for (Integer y = 0; y < height; ++y) {
      const Byte* s = Bitmap.Scanline(y);
      Byte* d = mapped->Scanline(y);
      for (Integer x = 0; x < width; ++x) d[x] = remap[s[x]];
    }
  } else {
    // Converting in place first lets every scanline be read as TRGB triples.
    Bitmap.SetPixelFormat(ie24RGB);
    for (Integer y = 0; y < height; ++y) {
      const TRGB* s = reinterpret_cast<const TRGB*>(Bitmap.Scanline(y));
      Byte* d = mapped->Scanline(y);
      for (Integer x = 0; x < width; ++x) d[x] = mapper.Index(s[x]);
    }
  }
  // The alpha is copied onto mapped before mapped is assigned to Bitmap, so Bitmap keeps it.
  if (TMXORVBitmap* alpha = Bitmap.AlphaChannel()) {
    auto kept = std::make_unique<TMXORVBitmap>();
    kept->Assign(alpha);
    mapped->ReplaceAlphaChannel(std::move(kept));
  }
  Bitmap.Assign(mapped.get());
}
