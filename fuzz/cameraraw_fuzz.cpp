// Feeds arbitrary bytes to the camera RAW reader: a bad file sets the aborting flag, never
// crashes, hangs or makes LibRaw allocate for a picture the data cannot fill. One read per
// input, with the options the input's size picks (its remainder by 3: half size, 16 bits with
// the preview beside, the preview alone), so every seed stays a plain raw file.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/cameraraw/CameraRawReader.h"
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
  record.Params.RawHalfSize = mode == 0;
  record.Params.RawOutputBitsPerSample = mode == 1 ? 16 : 8;
  record.Params.RawGetExifThumbnail = mode == 1;
  record.Params.RawExifThumbnailOnly = mode == 2;
  LoadCameraRaw(stream, &bitmap, record.Params, record.Progress, false);
  return 0;
}
