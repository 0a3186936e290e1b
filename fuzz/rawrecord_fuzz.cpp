// Feeds arbitrary bytes to the raw bitmap record reader, from memory and from a stream bounded
// by the input's size: a bad record must give false and leave the bitmap alone. What loads is
// converted to 24 bits, so hostile pixel values (palette indices, floats) go through the
// conversions too.
#include <cstddef>
#include <cstdint>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/RawChunkReader.h"
#include "engine/EngineStartup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitializeEngine();
  TRawChunkReader memory(data, std::int64_t(size));
  TMXORVBitmap bitmap;
  if (bitmap.LoadRawFromStream(memory)) {
    bitmap.SetPixelFormat(ie24RGB);
    bitmap.SetPixelFormat(ie8p);
  }
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TRawChunkReader bounded(stream, std::int64_t(size));
  TMXORVBitmap other;
  other.LoadRawFromStream(bounded);
  return 0;
}
