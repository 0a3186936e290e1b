// Feeds arbitrary bytes to the TGA reader: a bad file sets the aborting flag and keeps what was
// decoded, never crashes, hangs or allocates more than the file can fill. The input's size picks
// the load (odd: the record only), so every seed stays a plain TGA file; the alpha the reader
// gives becomes the bitmap's alpha channel as the IO component makes it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/tga/TgaReader.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TFuzzRecord record;
  std::unique_ptr<TMXORVMask> mask;
  LoadTga(stream, bitmap, record.Params, record.Progress, size % 2 == 1, mask);
  if (mask) bitmap.GetAlphaChannel()->CopyFromMask(mask.get());
  return 0;
}
