// Feeds arbitrary bytes to the engine's BMP reader, with and without alpha: a bad file sets the
// aborting flag and keeps what was decoded, never crashes, hangs or allocates without bound.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/EngineStartup.h"
#include "engine/formats/bmp/BmpReader.h"
#include "engine/metadata/IOParams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitializeEngine();
  for (bool ignoreAlpha : {true, false}) {
    TMXORVMemStream stream(data, Int64(size));
    TMXORVBitmap bitmap;
    TIOParamsVals params(nullptr);
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    std::unique_ptr<TMXORVMask> mask;
    LoadBmp(stream, bitmap, params, progress, ignoreAlpha, mask);
    if (mask) bitmap.GetAlphaChannel()->CopyFromMask(mask.get());
  }
  return 0;
}
