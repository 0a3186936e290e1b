// Feeds arbitrary bytes to the TGA reader; the alpha it gives becomes the bitmap's alpha channel
// as the IO component makes it.
#include <memory>

#include "engine/bitmap/Mask.h"
#include "engine/formats/tga/TgaReader.h"
#include "fuzz/RasterFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzRasterRead(data, size, [](TStream& s, TMXORVBitmap& b, TIOParamsVals& p, TMXORVProgressRec& r, bool only) {
    std::unique_ptr<TMXORVMask> mask;
    LoadTga(s, b, p, r, only, mask);
    if (mask) b.GetAlphaChannel()->CopyFromMask(mask.get());
  });
  return 0;
}
