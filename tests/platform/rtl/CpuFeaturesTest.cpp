// The kernel level: its names, the cap lowering every question (never raising one), and
// PIXOLEN_CPU read in a fresh process, an unknown value reported once and ignored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/rtl/CpuFeatures.h"
#include "tests/support/CpuLevels.h"
#include "tests/support/TestSupport.h"

TEST(CpuFeatures, LevelsGoByTheNamesPixolenCpuTakes) {
  const char* names[] = {"scalar", "sse2", "ssse3", "avx2", "avx512", "avx512vbmi"};
  for (int l = 0; l < 6; ++l) {
    EXPECT_STREQ(CpuLevelName(TCpuLevel(l)), names[l]);
    EXPECT_EQ(CpuLevelNamed(names[l]), TCpuLevel(l));
  }
  for (const char* wrong : {"", "AVX2", "avx-2", "avx2 ", "avx512f", "none"})
    EXPECT_EQ(CpuLevelNamed(wrong), std::nullopt) << wrong;
}

TEST(CpuFeatures, TheCapLowersEveryQuestionAndNeverRaisesOne) {
  const TCpuLevel processor = CpuProcessorLevel();
  for (int l = 0; l < 6; ++l) {
    const TCpuLevelScope cap{TCpuLevel(l)};
    const TCpuLevel level = std::min(TCpuLevel(l), processor);
    SCOPED_TRACE(CpuLevelName(TCpuLevel(l)));
    EXPECT_EQ(CpuLevel(), level);
    EXPECT_EQ(CpuProcessorLevel(), processor);
    EXPECT_EQ(CpuHasSse2(), level >= TCpuLevel::Sse2);
    EXPECT_EQ(CpuHasSsse3(), level >= TCpuLevel::Ssse3);
    EXPECT_EQ(CpuHasAvx2(), level >= TCpuLevel::Avx2);
    EXPECT_EQ(CpuHasAvx512(), level >= TCpuLevel::Avx512);
    EXPECT_EQ(CpuHasAvx512Vbmi(), level >= TCpuLevel::Avx512Vbmi);
  }
}

// Each case in a process of its own (the setting is read at the first question), which exits
// with 0 when the level is as the setting makes it.
TEST(CpuFeaturesDeathTest, PixolenCpuCapsTheLevelAndAnUnknownValueIsReportedOnceAndIgnored) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const TCpuLevel processor = CpuProcessorLevel();
  {
    const ScopedEnv cpu("PIXOLEN_CPU", "ssse3");
    EXPECT_EXIT(_exit(CpuLevel() == std::min(TCpuLevel::Ssse3, processor) && !CpuHasAvx2() ? 0 : 1),
                testing::ExitedWithCode(0), "^$");
  }
  {
    const ScopedEnv cpu("PIXOLEN_CPU", "avx3");
    // Asked twice, reported once.
    EXPECT_EXIT(_exit(CpuLevel() == processor && CpuHasSse2() == (processor >= TCpuLevel::Sse2) ? 0 : 1),
                testing::ExitedWithCode(0),
                "^pixolen: PIXOLEN_CPU=avx3 is ignored: "
                "it names none of scalar, sse2, ssse3, avx2, avx512, avx512vbmi\n$");
  }
}
