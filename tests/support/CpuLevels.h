// Kernels with several paths run at every level this processor has, in one process: a test
// of the fixture AtEachCpuLevel (TEST_P, its suite instantiated with PX_AT_EACH_CPU_LEVEL) runs
// once per level from scalar up, with the kernels capped at that level.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/CpuFeatures.h"

// Scalar up to the processor's level.
std::vector<TCpuLevel> CpuLevelsHere();
std::string CpuLevelTestName(const testing::TestParamInfo<TCpuLevel>& Info);
// A level in GoogleTest's messages: its name.
void PrintTo(TCpuLevel Level, std::ostream* Out);

// Caps the kernels at Level while it lives.
class TCpuLevelScope {
 public:
  explicit TCpuLevelScope(TCpuLevel Level) : previous_(SetCpuLevelCapForTests(Level)) {}
  ~TCpuLevelScope() { SetCpuLevelCapForTests(previous_); }
  TCpuLevelScope(const TCpuLevelScope&) = delete;
  TCpuLevelScope& operator=(const TCpuLevelScope&) = delete;

 private:
  TCpuLevel previous_;
};

class AtEachCpuLevel : public testing::TestWithParam<TCpuLevel> {
 protected:
  void SetUp() override { previous_ = SetCpuLevelCapForTests(GetParam()); }
  void TearDown() override { SetCpuLevelCapForTests(previous_); }
  // What Make gives with the kernels capped at scalar: the reference of every other level.
  template <class F>
  static auto AtScalar(F&& Make) {
    const TCpuLevelScope scalar(TCpuLevel::Scalar);
    return std::forward<F>(Make)();
  }

 private:
  TCpuLevel previous_ = TCpuLevel::Scalar;
};

#define PX_AT_EACH_CPU_LEVEL(Suite) \
  INSTANTIATE_TEST_SUITE_P(Levels, Suite, testing::ValuesIn(CpuLevelsHere()), CpuLevelTestName)
