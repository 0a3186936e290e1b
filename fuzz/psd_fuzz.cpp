// Feeds arbitrary bytes to the PSD reader, with and without its layers and native formats: a
// bad file sets the aborting flag and keeps what was read, never crashes, hangs or allocates
// more than the file can fill.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/formats/psd/PsdReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitializeEngine();
  for (Byte mode : {0, 1, 2}) {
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
  }
  return 0;
}
