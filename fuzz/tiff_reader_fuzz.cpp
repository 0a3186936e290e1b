// Feeds arbitrary bytes to the engine's TIFF reader through libtiff: a bad file sets the aborting
// flag and keeps what was decoded, never crashes, hangs or allocates more than the file can
// fill. The input's size picks the load (its remainder by 3: page 0, page 1, or the record of
// page 0 only), so every seed stays a plain TIFF file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/tiff/TiffReader.h"
#include "engine/metadata/IOParams.h"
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
  record.Params.TiffPageIndex = mode == 1 ? 1 : 0;
  std::unique_ptr<TMXORVMask> mask;
  TTiffReadOptions options;
  options.ParamsOnly = mode == 2;
  LoadTiff(stream, &bitmap, record.Params, record.Progress, mask, options);
  return 0;
}
