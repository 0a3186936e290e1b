// What every engine fuzz target does once, from LLVMFuzzerInitialize, before its first input:
// the engine is started, and bitmaps keep their pixels in memory at a fixed threshold, so that
// no input pays for reading the system's free memory when a bitmap is made.
#pragma once

#include "engine/base/Memory.h"
#include "engine/EngineStartup.h"

inline void StartEngineForFuzzing() {
  InitializeEngine();
  DefaultMemoryThreshold = Int64(1) << 40;
}
