// Feeds arbitrary bytes to the PNG reader: a bad file sets the aborting flag and keeps what was
// decoded, never crashes, hangs or allocates without bound. One load per input; inputs of odd
// size keep gray and palette images in their native formats.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/png/PngReader.h"
#include "engine/metadata/IOParams.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TIOParamsVals params(nullptr);
  params.NativePixelFormat = size & 1;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  LoadPng(stream, &bitmap, params, progress, false);
  return 0;
}
