// Feeds arbitrary bytes to the raw bitmap record reader: a bad record must give false and leave
// the bitmap alone. One load per input: from memory for inputs of even size, from a stream
// bounded by the input's size for odd ones. What loads is converted to 24 bits, so hostile
// pixel values (palette indices, floats) go through the conversions too.
#include <cstddef>
#include <cstdint>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/RawChunkReader.h"
#include "fuzz/EngineFuzzing.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMXORVBitmap bitmap;
  bool loaded;
  if (size % 2 == 0) {
    TRawChunkReader memory(data, std::int64_t(size));
    loaded = bitmap.LoadRawFromStream(memory);
  } else {
    TMemoryStream stream;
    stream.WriteBuffer(data, std::int64_t(size));
    stream.SetPosition(0);
    TRawChunkReader bounded(stream, std::int64_t(size));
    loaded = bitmap.LoadRawFromStream(bounded);
  }
  if (loaded) bitmap.SetPixelFormat(ie24RGB);
  return 0;
}
