// Feeds arbitrary bytes to the PCX reader: a bad file sets the aborting flag and keeps what was
// decoded, never crashes, hangs or allocates more than the file can fill. The input's size picks
// the load (its remainder by 4: the data running to the end of the input, a data length past it
// as the older stream header gives, one that ends halfway, the record only), so every seed
// stays a plain PCX file.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pcx/PcxReader.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int mode = int(size % 4);
  const Int64 lengths[] = {Int64(size), Int64(size) * 2 + 1000, Int64(size / 2), Int64(size)};
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TFuzzRecord record;
  LoadPcx(stream, bitmap, record.Params, record.Progress, mode == 3, lengths[mode]);
  return 0;
}
