// Feeds arbitrary bytes to the PBM, PGM and PPM reader.
#include "engine/formats/pxm/PxmReader.h"
#include "fuzz/RasterFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzRasterRead(data, size, LoadPxm);
  return 0;
}
