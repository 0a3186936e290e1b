// Feeds arbitrary bytes to the WBMP reader.
#include "engine/formats/wbmp/Wbmp.h"
#include "fuzz/RasterFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzRasterRead(data, size, LoadWbmp);
  return 0;
}
