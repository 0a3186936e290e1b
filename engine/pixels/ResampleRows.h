// Row loops of the averaging resamplers: box averages along a row and down a column of rows.
// Internal to the resamplers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pixels/ResampleSource.h"

// Target pixel i of a row averages the source pixels Left[i] .. Right[i] (each channel on its
// own, the sum divided by the count rounding down). Channels is 3 or 1; source rows may be read
// up to SourceBytes bytes from their start.
class TBoxColumns {
 public:
  TBoxColumns(const std::vector<Integer>& Left, const std::vector<Integer>& Right, int Channels, Integer SourceBytes);

  // Next, when not null, is the row that comes next, fetched into the cache meanwhile.
  void AverageRow(const Byte* Source, Byte* Target, const Byte* Next) const;

 private:
  struct TColumn {
    Integer offset;  // byte offset of the first pixel
    Integer count;
    Word reciprocal;  // 65536 div count + 1, which divides sums of 2 to 16 bytes exactly
    bool vector;      // 2 to 16 pixels that 16-byte reads may fetch
  };
  void AverageRow3(const Byte* Source, Byte* Target, const Byte* Next) const;
  void AverageRow1(const Byte* Source, Byte* Target) const;
  // The AVX-512 kernel: the target bytes in blocks of 16 from the first on (see MakeBlocks).
  void MakeBlocks(Integer SourceBytes);
  void AverageBlocks(const Byte* Source, Byte* Target, const Byte* Next) const;

  std::vector<TColumn> columns_;
  std::vector<TDivider> divider_;
  int channels_;
  int blocks_ = 0, blockQuads_ = 0;
  std::vector<Integer> blockStart_;
  std::vector<Byte> blockIndex_;
  std::vector<std::uint64_t> blockTaps_;
  std::vector<std::uint32_t> blockReciprocal_;
};

// Averages of rows, byte by byte, keeping its sums between calls.
class TRowAverager {
 public:
  // Target[x] = the average of Rows[0][x] .. Rows[Count - 1][x] for x < Bytes, rounding down.
  void Average(const Byte* const* Rows, Integer Count, Byte* Target, Integer Bytes);

 private:
  std::vector<Cardinal> large_;
};
