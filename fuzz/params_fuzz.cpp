// Feeds arbitrary bytes to the IO component's parameter-only read, which detects the type and
// runs that reader for its record alone: a bad file leaves FileType 0, and no input may change
// the component's target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMxOrvkCoreMK io(nullptr);
  TMXORVBitmap& target = *io.Bitmap();
  target.Allocate(3, 2, ie24RGB);
  Byte before[2][9];
  for (Integer y = 0; y < 2; ++y) {
    std::memset(target.Scanline(y), 0x5A + y, 9);
    std::memcpy(before[y], target.Scanline(y), 9);
  }
  TMXORVMemStream stream(data, Int64(size));
  io.ParamsFromStream(stream);
  if (target.Width() != 3 || target.Height() != 2 || target.PixelFormat() != ie24RGB || target.HasAlphaChannel())
    std::abort();
  for (Integer y = 0; y < 2; ++y)
    if (std::memcmp(target.Scanline(y), before[y], 9) != 0) std::abort();
  return 0;
}
