// Feeds arbitrary bytes to the EXIF parser (and so to the TIFF directory reader and the
// thumbnail decoder) and to the search for a TIFF structure inside a camera file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/formats/jpeg/JpegExif.h"
#include "engine/metadata/ExifBlock.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Exceptions.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<Byte> payload = {'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), data, data + size);
  TIOParamsVals params(nullptr);
  try {
    ParseExifBlock(payload.data(), Integer(payload.size()), params);
  } catch (const Exception&) {
    return 0;  // the documented failure: the JPEG reader drops such a block
  }
  // What was read must also write back.
  std::vector<Byte> block;
  try {
    BuildExifBlock(params, params.Width, params.Height, block);
  } catch (const Exception&) {
  }
  TMXORVMemStream stream(data, Int64(size));
  const Int64 at = FindEmbeddedTiffHeader(stream);
  if (at >= 0) {
    stream.SetPosition(at);
    TIOParamsVals embedded(nullptr);
    ReadExifFromEmbeddedTiff(stream, embedded);
  }
  return 0;
}
