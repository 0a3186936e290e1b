// Feeds arbitrary bytes to the PCX reader, with the data running to the end of the input, with
// a data length past it (as the older stream header gives) and with one that ends halfway.
#include "engine/formats/pcx/PcxReader.h"
#include "fuzz/RasterFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (Int64 length : {Int64(size), Int64(size) * 2 + 1000, Int64(size / 2)}) {
    FuzzRasterRead(data, size, [length](TStream& s, TMXORVBitmap& b, TIOParamsVals& p, TMXORVProgressRec& r,
                                        bool only) { LoadPcx(s, b, p, r, only, length); });
  }
  return 0;
}
