// Linked into every benchmark program: its results name the kernel level it ran at (the
// processor's, capped by PIXOLEN_CPU) as the context entry cpu_level.
#include <benchmark/benchmark.h>

#include "platform/rtl/CpuFeatures.h"

namespace {

const bool Recorded = [] {
  benchmark::AddCustomContext("cpu_level", CpuLevelName(CpuLevel()));
  return true;
}();

}  // namespace
