// The colour quantizer: reduces a 24-bit picture to a palette of at most N colours and maps
// every colour to a palette index. A picture with at most N colours keeps exactly its own
// colours; a gray picture with more gets a gray ramp; any other picture gets the palette of
// Wu's variance-minimising cuts, with the nearest entry of each colour found through a table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Types.h"

// Row Row (0 is the first) of 24-bit pixels stored blue, green, red. The quantizer reads one
// row at a time and is done with it before it asks for the next.
using TQuantizerRowSource = std::function<const Byte*(Integer Row)>;
// Row Row's flags, a byte a pixel: the pixel counts where its flag is not 0. The quantizer asks
// for a row's flags after its pixels and is done with both before it asks for the next.
using TQuantizerRowFlags = std::function<const Byte*(Integer Row)>;

class TMXORVQuantizer {
 public:
  // Most colours a palette may have.
  static constexpr Integer MaxColors = 1024;

  // Reads the picture and fills Palette with PaletteEntries entries of three bytes (blue, green,
  // red): the colours found first, the rest black. Colors is brought into 1 .. MaxColors and,
  // with a palette, to at most PaletteEntries; a null palette is not written. With Counted,
  // only the pixels it flags make the palette (and the grey test): a picture whose shown pixels
  // hold at most Colors colours keeps them exactly, whatever its hidden pixels hold. Every
  // colour still maps to an index.
  TMXORVQuantizer(Integer Width, Integer Height, const TQuantizerRowSource& Rows, Integer Colors, Byte* Palette,
                  Integer PaletteEntries, const TQuantizerRowFlags& Counted = {});
  ~TMXORVQuantizer();
  TMXORVQuantizer(const TMXORVQuantizer&) = delete;
  TMXORVQuantizer& operator=(const TMXORVQuantizer&) = delete;

  // The colours in the palette.
  Integer ColorCount() const { return Integer(colors_.size()); }
  // True when the palette holds every colour of the picture.
  bool Exact() const { return mode_ == TMode::Exact; }
  // True when every pixel of the picture is a grey (red = green = blue), whether its colours
  // were kept exactly or reduced to the grey ramp.
  bool Gray() const { return gray_; }
  // The palette index of a colour packed red x 65536 + green x 256 + blue.
  Integer RGBIndex(DWORD Color) {
    const Byte r = Byte(Color >> 16), g = Byte(Color >> 8), b = Byte(Color);
    return IndexOf(b, g, r);
  }
  // The indices of Count pixels (blue, green, red).
  void MapRow(const Byte* Pixels, Byte* Indices, Integer Count);
  void MapRow(const Byte* Pixels, Word* Indices, Integer Count);

 private:
  enum class TMode { Exact, Gray, Cells };
  struct TEntry {
    Byte b, g, r;
  };

  Integer IndexOf(Byte b, Byte g, Byte r) {
    if (mode_ == TMode::Gray && r == g && g == b) return grayIndex_[r];
    if (mode_ == TMode::Exact) return ExactIndex(DWORD(r) << 16 | DWORD(g) << 8 | b);
    const DWORD cell = DWORD(r >> 2) << 12 | DWORD(g >> 2) << 6 | DWORD(b >> 2);
    const Word index = cells_[cell];
    return index != NoIndex ? index : FillCell(cell);
  }
  bool CollectExact(Integer Width, Integer Height, const TQuantizerRowSource& Rows,
                    const TQuantizerRowFlags& Counted, Integer Colors);
  bool IsGray(Integer Width, Integer Height, const TQuantizerRowSource& Rows, const TQuantizerRowFlags& Counted) const;
  void BuildGrayRamp(Integer Colors);
  Integer ExactIndex(DWORD Color) const;
  Integer Nearest(Integer r, Integer g, Integer b) const;
  Integer FillCell(DWORD Cell);

  static constexpr Word NoIndex = 0xFFFF;
  TMode mode_ = TMode::Cells;
  bool gray_ = false;
  std::vector<TEntry> colors_;
  // Exact mode: open addressing over colour + 1 (0 is free), with the index beside it.
  std::vector<DWORD> keys_;
  std::vector<Word> values_;
  Word grayIndex_[256] = {};
  std::unique_ptr<Word[]> cells_;
};
