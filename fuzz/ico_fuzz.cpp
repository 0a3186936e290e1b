// Feeds arbitrary bytes to the icon and cursor reader, for the first two images of the
// directory: a bad file sets the aborting flag, never crashes, hangs or allocates without bound.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/EngineStartup.h"
#include "engine/formats/ico/IcoReader.h"
#include "engine/metadata/IOParams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitializeEngine();
  for (Integer index : {0, 1}) {
    for (bool cursor : {false, true}) {
      TMXORVMemStream stream(data, Int64(size));
      TMXORVBitmap bitmap;
      TIOParamsVals params(nullptr);
      params.SetImageIndex(index);
      TAbortingByte aborting{0};
      TMXORVProgressRec progress;
      progress.Aborting = &aborting;
      std::unique_ptr<TMXORVMask> mask;
      if (cursor)
        LoadCur(stream, bitmap, params, progress, mask);
      else
        LoadIco(stream, bitmap, params, progress, mask);
      if (mask) bitmap.GetAlphaChannel()->CopyFromMask(mask.get());
    }
  }
  return 0;
}
