// Feeds arbitrary bytes to the PSD reader: a bad file sets the aborting flag and keeps what was
// read, never crashes, hangs or allocates more than the file can fill. One load per input, in
// the mode the input's size picks (its remainder by 3: the merged image only, with the layers
// and native formats, or the thumbnail), so every seed stays a plain PSD file and a mutation
// that adds or removes a byte tries the same document in another mode.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdReader.h"
#include "engine/metadata/IOParams.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Byte mode = Byte(size % 3);
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TIOParamsVals params(nullptr);
  params.NativePixelFormat = mode == 1;
  params.ThumbnailOnly = mode == 2;
  TPsdLayerList layers;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  LoadPsd(stream, &bitmap, params, &layers, mode != 0, progress);
  return 0;
}
