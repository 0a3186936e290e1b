// Resampling for stretched blits: the nearest-pixel column and row maps, and
// area averaging (each destination pixel the mean of the source area it
// covers, weighted by overlap), computed separably with fixed-point weights.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/HalftoneRows.h"
#include "platform/graphics/PixelFormats.h"

// Source index for each of `count` destination indexes of a stretch of
// `sourceSize` source pixels starting at `sourceStart`; flip reverses it.
std::vector<int> NearestMap(int sourceStart, int sourceSize, int count, bool flip);

class THalftone {
 public:
  // source: the pixels (inside source) to average; dest size w x h. Only destination columns
  // firstColumn .. endColumn - 1 are ever asked for, so only their source columns are read
  // and averaged (a clipped stretch shows a small part of a large destination).
  THalftone(const TPixelView& source, const TRect& sourceRect, int destWidth, int destHeight, bool flipX, bool flipY,
            int firstColumn, int endColumn);
  // Destination row y, columns c0 .. c1 - 1 (inside the columns given above), as xrgb.
  void Row(int y, int c0, int c1, std::uint32_t* out);
  // The same row as 3-byte pixels from a 24-bit source: the bytes Row gives, computed with
  // the row kernels.
  void Row24(int y, int c0, int c1, std::uint8_t* out);

 private:
  struct TTaps {
    std::vector<int> First;    // first source index per destination index
    std::vector<int> Count;    // number of taps
    std::vector<int> Offset;   // into Weights
    std::vector<std::uint16_t> Weights;  // sum 4096 per destination index
  };
  static TTaps MakeTaps(int sourceStart, int sourceSize, int destSize, bool flip);
  const std::uint16_t* FilteredRow(int sourceRow);
  // Asks the processor to fetch the columns read of a source row that comes soon.
  void FetchAhead(int sourceRow) const;
  // Source row sourceRow averaged along the row, three words a kept column (Row24's rows).
  const std::uint16_t* FilteredWords(int sourceRow);

  TPixelView source_;
  TTaps xTaps_, yTaps_;
  int firstColumn_;    // destination columns kept
  int columnCount_;
  int colFirst_ = 0;   // source columns read for every row
  int colCount_ = 0;
  std::vector<std::uint32_t> line_;
  // Horizontally averaged source rows, 3 channels x the kept columns, 8 fraction bits.
  struct TCached {
    int Row = -1;
    std::vector<std::uint16_t> Data;
  };
  std::vector<TCached> cache_;
  std::vector<std::uint32_t> acc_;
  // Row24: the source's columns map 1:1 (only rows are averaged); rows are read by several
  // destination rows (enlarged); the column taps padded for the kernels, made at first use.
  bool sameColumns_ = false;
  int rowStep_ = 1;  // from one source row to the next read (-1 mirrored)
  bool rowsShared_ = false;
  int sourceLeft_ = 0;
  THalftoneTaps padded_;
  std::vector<TCached> words_;
  std::vector<std::int16_t> rowWeights_;
  std::vector<const std::uint8_t*> byteRows_;
  std::vector<const std::uint16_t*> wordRows_;
};
