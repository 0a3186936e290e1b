// Feeds arbitrary bytes to content detection: it never raises and always puts the position back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/EngineStreams.h"
#include "engine/io/FormatDetection.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Int64 start = size > 0 ? data[0] % 8 : 0;
  TMXORVMemStream stream(data, Int64(size));
  stream.SetPosition(start);
  FindStreamFormat(stream);
  if (stream.Position() != start) std::abort();
  return 0;
}
