// What every engine fuzz target does once, from LLVMFuzzerInitialize, before its first input:
// the engine is started, and bitmaps keep their pixels in memory at a fixed threshold, so that
// no input pays for reading the system's free memory when a bitmap is made. The readers' targets
// hand them a record of their own (TFuzzRecord).
#pragma once

#include "engine/base/Memory.h"
#include "engine/EngineStartup.h"
#include "engine/metadata/IOParams.h"

inline void StartEngineForFuzzing() {
  InitializeEngine();
  DefaultMemoryThreshold = Int64(1) << 40;
}

// The record and aborting byte a reader fills, linked as the IO component links them.
struct TFuzzRecord {
  TIOParamsVals Params{nullptr};
  TAbortingByte Aborting{0};
  TMXORVProgressRec Progress;
  TFuzzRecord() { Progress.Aborting = &Aborting; }
};
