/*
 * Supplies the levels a per-level test runs at and the name GoogleTest shows for each of its runs.
 */
#include "tests/support/CpuLevels.h"

std::vector<TCpuLevel> CpuLevelsHere() {
  std::vector<TCpuLevel> levels;
  // Levels are built from their numbers, 0 up to the processor's own.
  for (int l = 0; l <= int(CpuProcessorLevel()); ++l) levels.push_back(TCpuLevel(l));
  return levels;
}

std::string CpuLevelTestName(const testing::TestParamInfo<TCpuLevel>& Info) { return CpuLevelName(Info.param); }

void PrintTo(TCpuLevel Level, std::ostream* Out) { *Out << CpuLevelName(Level); }
