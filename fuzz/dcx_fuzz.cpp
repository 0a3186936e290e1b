// Feeds arbitrary bytes to the DCX reader: a bad file sets the aborting flag, never crashes,
// hangs or allocates more than the file can fill. The input's size picks the load (its
// remainder by 3: page 0, page 1, the record of page 0 only), so every seed stays a plain DCX
// file.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pcx/Dcx.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int mode = int(size % 3);
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TFuzzRecord record;
  record.Params.SetImageIndex(mode == 1 ? 1 : 0);
  LoadDcx(stream, bitmap, record.Params, record.Progress, mode == 2);
  return 0;
}
