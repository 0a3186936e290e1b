// What the fuzz targets of the small raster readers (PCX, DCX, TGA, PBM/PGM/PPM, WBMP) share: the
// engine started once, and one read of the bytes into a fresh bitmap and record, whole or of the
// parameters alone, as the IO component makes it. A bad file must set the aborting flag and keep
// what was decoded, never crash, hang or allocate without bound. Included by one source a target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/metadata/IOParams.h"
#include "fuzz/EngineFuzzing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartEngineForFuzzing();
  return 0;
}

// Read(stream, bitmap, params, progress, paramsOnly) runs the reader; Prepare(params) may set
// the record's options first.
template <typename TRead, typename TPrepare>
void FuzzRasterRead(const std::uint8_t* Data, std::size_t Size, bool ParamsOnly, TRead Read, TPrepare Prepare) {
  TMXORVMemStream stream(Data, Int64(Size));
  TMXORVBitmap bitmap;
  TIOParamsVals params(nullptr);
  Prepare(params);
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  Read(stream, bitmap, params, progress, ParamsOnly);
}

template <typename TRead>
void FuzzRasterRead(const std::uint8_t* Data, std::size_t Size, TRead Read) {
  for (bool paramsOnly : {false, true}) FuzzRasterRead(Data, Size, paramsOnly, Read, [](TIOParamsVals&) {});
}
