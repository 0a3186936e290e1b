// Feeds arbitrary bytes to the engine's GIF reader and to the IO component's composition of
// animation frames: a bad file sets the aborting flag and keeps what was decoded, never crashes,
// hangs or allocates more than the file can fill. The input's size picks the load (its
// remainder by 3: the whole animation composed, frame 1 alone, or the record of frame 0 only),
// so every seed stays a plain GIF file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/gif/GifReader.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/IOParams.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int mode = int(size % 3);
  TMXORVMemStream stream(data, Int64(size));
  if (mode == 0) {
    TMxOrvkCoreMK io(nullptr);
    io.Params().GifFrameIndex = -1;
    io.LoadFromStreamGIF(stream);
    return 0;
  }
  TMXORVBitmap bitmap;
  TFuzzRecord record;
  record.Params.GifFrameIndex = mode == 1 ? 1 : 0;
  std::unique_ptr<TMXORVMask> mask;
  LoadGif(stream, &bitmap, record.Params, record.Progress, mask, mode == 2);
  return 0;
}
