// Feeds arbitrary bytes to the JPEG reader with its metadata (markers, IPTC, EXIF with its
// thumbnail, XMP, ICC chunks): a bad file sets the aborting flag, never crashes or hangs.
#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/metadata/IOParams.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMXORVMemStream stream(data, Int64(size));
  TMXORVBitmap bitmap;
  TIOParamsVals params(nullptr);
  params.JpegAutoRotate = size > 0 && data[size - 1] & 1;
  params.NativePixelFormat = size > 1 && data[size - 2] & 1;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  LoadJpeg(stream, nullptr, &bitmap, params, progress, TJpegReadOptions{});
  return 0;
}
