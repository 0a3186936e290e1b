// The row kernels of HALFTONE stretches between 3-byte pixels. A stretch is separable: along
// a row every destination pixel is a weighted sum of a few neighbouring source pixels, down a
// column a weighted sum of a few rows; weights are 13-bit fixed point and sum to 4096. The
// plain kernels define the arithmetic; the vector ones give the same bytes, whole rows at a time.
#pragma once

#include <cstdint>
#include <vector>

// The taps of one row resampling, padded to one count for every output so that the vector
// kernels run without branches: output j reads Taps pixels from byte Start[j] of the row on.
struct THalftoneTaps {
  int Outputs = 0;
  int Taps = 0;
  int Pairs = 0;  // (Taps + 1) / 2
  std::vector<int> Start;  // 3 x the first pixel's index
  // Per pair of taps p, per output j, at (p x Outputs + j) x 8: the two weights three times
  // (for the blue, green and red lanes) and two zeros. Taps past an output's own are 0.
  std::vector<std::int16_t> Weights;
  // Outputs VectorFirst .. VectorEnd - 1 may read 16 bytes from each pair's first pixel
  // without passing the readable bytes of the row.
  int VectorFirst = 0, VectorEnd = 0;

  // The outputs in groups of five from output 0 on, each reading one window of Window bytes
  // (32 or 64; 0 when some group's taps spread wider): per group its window's byte offset,
  // and per group and pair 32 word lanes (b0 b1 g0 g1 r0 r1 of each output, then two spare):
  // the lane's byte in the window and its weight.
  int Window = 0;
  std::vector<int> GroupStart;
  std::vector<std::int16_t> GroupIndex, GroupWeights;
  // Groups GroupFirst .. GroupEnd - 1 read inside the row.
  int GroupFirst = 0, GroupEnd = 0;
};

constexpr int HalftoneGroup = 5;

// Output j's taps are First[j] .. First[j] + Count[j] - 1 with Weights from Offset[j]; rows are
// SourceWidth pixels long and ReadableBytes may be read from a row's start.
THalftoneTaps PadHalftoneTaps(const int* First, const int* Count, const int* Offset, const std::uint16_t* Weights,
                              int Outputs, int SourceWidth, int ReadableBytes);

// Words a buffer of row words needs past its last for the kernels' whole-vector stores.
constexpr int HalftoneSlackWords = 32;

struct THalftoneKernels {
  // Outputs j0 .. j1 - 1 of a row into Out as 3-byte pixels: (sum + 2056) shr 12 a channel,
  // the row average rounded to 8 fraction bits and then to a byte.
  void (*RowToBytes)(const std::uint8_t* Source, const THalftoneTaps& Taps, int j0, int j1, std::uint8_t* Out);
  // The same outputs with 8 fraction bits, (sum + 8) shr 4, three words a pixel. Out has
  // HalftoneSlackWords words of room after the last.
  void (*RowToWords)(const std::uint8_t* Source, const THalftoneTaps& Taps, int j0, int j1, std::uint16_t* Out);
  // Out[x] = (sum of Weights[m] x Rows[m][x] + 2048) shr 12 for From <= x < To.
  void (*ColumnOfBytes)(const std::uint8_t* const* Rows, const std::int16_t* Weights, int Count, int From, int To,
                        std::uint8_t* Out);
  // Out[x] = (sum of Weights[m] x Rows[m][x] + 2^19) shr 20 for From <= x < To.
  void (*ColumnOfWords)(const std::uint16_t* const* Rows, const std::int16_t* Weights, int Count, int From, int To,
                        std::uint8_t* Out);
};

const THalftoneKernels& PlainHalftoneKernels();
// Null where the processor lacks AVX2, AVX-512 (F, BW, VL), or AVX-512 with VBMI and VNNI.
const THalftoneKernels* Avx2HalftoneKernels();
const THalftoneKernels* Avx512HalftoneKernels();
const THalftoneKernels* VbmiHalftoneKernels();
// The fastest set this processor runs.
const THalftoneKernels& HalftoneKernels();
