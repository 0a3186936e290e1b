// Feeds arbitrary bytes to the camera RAW reader: a bad file sets the aborting flag, never
// crashes, hangs or makes LibRaw allocate for a picture the data cannot fill. One read per
// input, with the options the input's size picks (its remainder by 3: half size, 16 bits with
// the preview beside, the preview alone), so every seed stays a plain raw file.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/cameraraw/CameraRawReader.h"
#include "engine/metadata/IOParams.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Byte mode = Byte(size % 3);
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TIOParamsVals params(nullptr);
  params.RawHalfSize = mode == 0;
  params.RawOutputBitsPerSample = mode == 1 ? 16 : 8;
  params.RawGetExifThumbnail = mode == 1;
  params.RawExifThumbnailOnly = mode == 2;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  LoadCameraRaw(stream, &bitmap, params, progress, false);
  return 0;
}
