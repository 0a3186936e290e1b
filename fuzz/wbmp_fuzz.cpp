// Feeds arbitrary bytes to the WBMP reader: a bad file sets the aborting flag and keeps what was
// decoded, never crashes, hangs or allocates more than the file can fill. The input's size picks
// the load (odd: the record only), so every seed stays a plain WBMP file.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/wbmp/Wbmp.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TFuzzRecord record;
  LoadWbmp(stream, bitmap, record.Params, record.Progress, size % 2 == 1);
  return 0;
}
