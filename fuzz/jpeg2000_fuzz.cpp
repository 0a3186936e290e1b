// Feeds arbitrary bytes to the JPEG 2000 reader: a bad file sets the aborting flag, never
// crashes, hangs or makes libopenjp2 allocate for more than the data could code. One read per
// input, in the mode the input's size picks (its remainder by 3: 24-bit, the file's own depth,
// the record only), so every seed stays a plain JP2 file or codestream.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Byte mode = Byte(size % 3);
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TFuzzRecord record;
  record.Params.NativePixelFormat = mode == 1;
  LoadJpeg2000(stream, &bitmap, record.Params, record.Progress, mode == 2);
  return 0;
}
