// The kernels behind quarter turns of whole-byte pixels. All of them give the same bytes; they
// differ in how they walk memory: the plain kernel pixel by pixel in square tiles, the vector
// kernels in blocks of pixels, and the streaming kernel (for targets larger than the caches)
// writes whole cache lines of the target past the cache.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/pixels/AllRows.h"

// Fills target rows Dst[0 .. W - 1], H pixels each, from source rows Src[0 .. H - 1], W pixels
// each: clockwise target pixel (tx, ty) is source pixel (ty, H - 1 - tx), counter-clockwise
// source pixel (W - 1 - ty, tx). Only the pixel bytes of the target rows are written.
using TQuarterTurnKernel = void (*)(const TAllRows& Src, const TAllRows& Dst, Integer W, Integer H, bool Clockwise);

struct TNamedQuarterTurnKernel {
  const char* Name;
  TQuarterTurnKernel Turn;
};

// Every kernel this processor runs for pixels of PixelBytes (1, 2, 3, 4 or 6) bytes, the plain
// kernel first.
std::vector<TNamedQuarterTurnKernel> QuarterTurnKernels(Integer PixelBytes);

// The fastest of them for a target of TargetBytes.
TQuarterTurnKernel QuarterTurnKernelFor(Integer PixelBytes, std::size_t TargetBytes);
