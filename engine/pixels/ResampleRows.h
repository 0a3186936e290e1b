// Row loops of the averaging resamplers: box averages along a row and down a column of rows.
// Internal to the resamplers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pixels/ResampleSource.h"

// The AVX-512 kernel's unit of a row: Count (1 to 16) target bytes from byte Target on, whose
// source bytes all lie in the 64 bytes of the row from byte Start.
struct TBoxBlock {
  Integer start, target, count;
};

// A target row's part in a step of rows: the rows First .. Last of the step (indices), whether
// rows before the step belong to it too (Carried), its row count, and its bytes, or null when
// rows after the step belong to it.
struct TBoxTargetRow {
  Integer first, last, rows;
  bool carried;
  Byte* target;
};

// The AVX2 kernel's two 16-byte windows of a vector, as byte offsets into the source row.
struct TBoxLanes {
  std::int32_t low, high;
};

// Target pixel i of a row averages the source pixels Left[i] .. Right[i] (each channel on its
// own, the sum divided by the count rounding down). Channels is 3 or 1; source rows may be read
// up to SourceBytes bytes from their start.
class TBoxColumns {
 public:
  TBoxColumns(const std::vector<Integer>& Left, const std::vector<Integer>& Right, int Channels, Integer SourceBytes);

  // Next, when not null, is the row that comes next, fetched into the cache meanwhile.
  void AverageRow(const Byte* Source, Byte* Target, const Byte* Next) const;
  // Sources[k] into Targets[k] for k < Count, each as AverageRow makes it; the vector kernel
  // takes several rows at each step through its tables.
  void AverageRows(const Byte* const* Sources, Byte* const* Targets, Integer Count) const;

  // Whether a vector kernel runs (else every target takes the plain loop).
  bool Vectorised() const { return !blocks_.empty() || groups_ > 0; }
  // Bytes of a target row, and the 32-bit sums SumRows keeps of a target row left open.
  Integer RowBytes() const { return channels_ * Integer(columns_.size()); }
  Integer SumWidth() const;
  // Averages down the columns too, without storing the rows' averages: Count (up to 16) rows
  // that follow on, Sources, are summed into the RowCount target rows whose parts Rows are
  // (each of 1 to 16 rows; the first part beginning on row 0, every other on the row the one
  // before it ends on). A carried part adds the sums at Open; a part left open stores its sums
  // there. Open holds SumWidth() sums from a 64-byte boundary; Scratch holds Count target rows.
  void SumRows(const Byte* const* Sources, Integer Count, const TBoxTargetRow* Rows, Integer RowCount,
               std::uint32_t* Open, Byte* Scratch) const;

 private:
  struct TColumn {
    Integer offset;  // byte offset of the first pixel
    Integer count;
    Word reciprocal;  // 65536 div count + 1, which divides sums of 2 to 16 bytes exactly
    bool vector;      // 2 to 16 pixels that 16-byte reads may fetch
  };
  void AverageRow3(const Byte* Source, Byte* Target, const Byte* Next) const;
  void AverageRow1(const Byte* Source, Byte* Target) const;
  void AverageLoose(const Byte* Source, Byte* Target, const Byte* Next) const;
  void MakeBlocks(Integer SourceBytes);
  void AverageBlocks(const Byte* const* Sources, Byte* const* Targets, Integer Count, const Byte* Next) const;
  // The AVX2 kernel (ResampleRowsAvx2.cpp), where the AVX-512 one does not run.
  void MakeGroups(Integer SourceBytes);
  void AverageGroups(const Byte* const* Sources, Byte* const* Targets, Integer Count) const;
  void SumGroups(const Byte* const* Sources, const TBoxTargetRow* Parts, const std::uint32_t* Multiplier,
                 Integer PartCount, std::uint32_t* Open) const;

  std::vector<TColumn> columns_;
  std::vector<TDivider> divider_;
  int channels_;
  // The blocks run from the first target byte on; the plain loop makes the targets from
  // firstLoose_ on. Per block and quad of taps: 64 byte lanes picked from the window and the
  // mask of those that are taps; per block the 16 reciprocals.
  std::vector<TBoxBlock> blocks_;
  int blockQuads_ = 0;
  std::size_t firstLoose_ = 0;
  std::vector<Byte> blockIndex_;
  std::vector<std::uint64_t> blockTaps_;
  std::vector<std::uint32_t> blockReciprocal_;
  // Or groups of 8 target pixels (3 channels) or 16 target bytes (1 channel) from the first
  // target byte on, the plain loop after them. Per group, pass and vector: the lanes' windows
  // and shuffles (32 bytes each, two for 3 channels); per group the 16 words' reciprocals.
  std::size_t groups_ = 0;
  int groupPasses_ = 0;
  std::vector<TBoxLanes> laneWindows_;
  std::vector<Byte> laneShuffles_;
  std::vector<Word> laneReciprocals_;
};

// Averages of rows, byte by byte, keeping its sums between calls.
class TRowAverager {
 public:
  // Target[x] = the average of Rows[0][x] .. Rows[Count - 1][x] for x < Bytes, rounding down.
  void Average(const Byte* const* Rows, Integer Count, Byte* Target, Integer Bytes);

 private:
  std::vector<Cardinal> large_;
};
