// How much a reader may allocate for the pixels of a picture whose data may be cut short: a
// picture of up to 16 MB always, a larger one when the data left hold a sixteenth of its bytes
// at least. A cut file so keeps the rows it holds, while a few bytes of a hostile file never
// ask for much more memory than they are.
#pragma once

#include "platform/rtl/SizeArith.h"
#include "platform/rtl/Types.h"

constexpr Int64 FreePixelBytes = Int64(16) << 20;

inline bool PixelDataAllowsAllocation(Int64 PixelBytes, Int64 Available) {
  return PixelBytes <= FreePixelBytes || Available >= PixelBytes / 16;
}

// The same for pixels coded in runs, one byte of which gives at most Expansion bytes of pixels.
inline bool RunDataAllowsAllocation(Int64 PixelBytes, Int64 Available, Int64 Expansion) {
  const Int64 most = SizeMul(Available, Expansion);
  return most < 0 || PixelDataAllowsAllocation(PixelBytes, most);
}
