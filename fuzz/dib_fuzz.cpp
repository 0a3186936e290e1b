// Feeds arbitrary bytes to the DIB import: a bad DIB must leave the bitmap alone, never crash,
// hang or allocate beyond what its bytes can fill. The first byte chooses whether the bytes
// after the 40-byte header are handed in as separate pixels (the YUV layouts need that).
#include <cstddef>
#include <cstdint>

#include "engine/pixels/DibTransfer.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool separate = data[0] & 1;
  const Byte* dib = data + 1;
  const std::size_t dibSize = size - 1;
  const Byte* pixels = separate && dibSize > 40 ? dib + 40 : nullptr;
  const std::size_t pixelsSize = pixels ? dibSize - 40 : 0;
  TMXORVBitmap bitmap;
  CopyDIBToBitmap(dib, dibSize, bitmap, pixels, pixelsSize);
  TMXORVDibbitmap section;
  DIBToDibBitmap(dib, dibSize, section, pixels, pixelsSize);
  // What imports must also export and import again.
  if (!bitmap.IsEmpty()) {
    const std::vector<Byte> block = _CopyBitmaptoDIBEx(bitmap, 0, 0, 0, 0, 96, 96);
    TMXORVBitmap again;
    CopyDIBToBitmap(block.data(), block.size(), again, nullptr, 0);
  }
  return 0;
}
