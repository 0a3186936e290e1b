// Feeds arbitrary bytes to the DCX reader for its first, second and last possible page.
#include "engine/formats/pcx/Dcx.h"
#include "fuzz/RasterFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (Integer page : {0, 1, DcxMaxPages - 1}) {
    FuzzRasterRead(data, size, false, LoadDcx, [page](TIOParamsVals& p) { p.SetImageIndex(page); });
  }
  FuzzRasterRead(data, size, true, LoadDcx, [](TIOParamsVals&) {});
  return 0;
}
