// Feeds arbitrary bytes to the PNG reader: a bad file sets the aborting flag and keeps what was
// decoded, never crashes, hangs or allocates without bound.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/formats/png/PngReader.h"
#include "engine/metadata/IOParams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitializeEngine();
  for (Byte native : {0, 1}) {
    TMXORVMemStream stream(data, Int64(size));
    TMXORVBitmap bitmap;
    TIOParamsVals params(nullptr);
    params.NativePixelFormat = native;
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    LoadPng(stream, &bitmap, params, progress, false);
  }
  return 0;
}
