/*
 * Decides which vector level kernels may use. The processor's level is found once by feature
 * queries, and PIXOLEN_CPU is read once, at the first call to Cap. CpuLevel takes the lower of the
 * two, and each CpuHas question compares it with a level by the enum's order.
 */
#include "platform/rtl/CpuFeatures.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by TCpuLevel's value, so the order must match the enum.
constexpr std::array<const char*, 6> Names = {"scalar", "sse2", "ssse3", "avx2", "avx512", "avx512vbmi"};

TCpuLevel AskProcessor() {
#if defined(__x86_64__)
  // x86-64 always has SSE2, so the lowest answer here is Sse2.
  if (!__builtin_cpu_supports("ssse3")) return TCpuLevel::Sse2;
  if (!__builtin_cpu_supports("avx2")) return TCpuLevel::Ssse3;
  if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512bw") ||
      !__builtin_cpu_supports("avx512vl"))
    return TCpuLevel::Avx2;
  if (!__builtin_cpu_supports("avx512vbmi") || !__builtin_cpu_supports("avx512vnni")) return TCpuLevel::Avx512;
  return TCpuLevel::Avx512Vbmi;
#else
  return TCpuLevel::Scalar;
#endif
}

TCpuLevel CapOfEnvironment() {
  const char* value = std::getenv("PIXOLEN_CPU");
  // No variable means no cap: the highest level leaves the processor's own level in force.
  if (!value) return TCpuLevel::Avx512Vbmi;
  if (const std::optional<TCpuLevel> level = CpuLevelNamed(value)) return *level;
  std::fprintf(stderr,
               "pixolen: PIXOLEN_CPU=%s is ignored: it names none of scalar, sse2, ssse3, avx2, avx512, avx512vbmi\n",
               value);
  return TCpuLevel::Avx512Vbmi;
}

std::atomic<TCpuLevel>& Cap() {
  static std::atomic<TCpuLevel> cap{CapOfEnvironment()};
  return cap;
}

bool Reaches(TCpuLevel Level) { return CpuLevel() >= Level; }

}  // namespace

TCpuLevel CpuProcessorLevel() {
  static const TCpuLevel level = AskProcessor();
  return level;
}

// For example, an AVX2 processor with PIXOLEN_CPU=avx512 gives Avx2, and with sse2 it gives Sse2.
TCpuLevel CpuLevel() { return std::min(CpuProcessorLevel(), Cap().load(std::memory_order_relaxed)); }

const char* CpuLevelName(TCpuLevel Level) { return Names[std::size_t(Level)]; }

std::optional<TCpuLevel> CpuLevelNamed(std::string_view Name) {
  for (std::size_t i = 0; i < Names.size(); ++i)
    if (Name == Names[i]) return TCpuLevel(i);
  return std::nullopt;
}

bool CpuHasSse2() { return Reaches(TCpuLevel::Sse2); }
bool CpuHasSsse3() { return Reaches(TCpuLevel::Ssse3); }
bool CpuHasAvx2() { return Reaches(TCpuLevel::Avx2); }
bool CpuHasAvx512() { return Reaches(TCpuLevel::Avx512); }
bool CpuHasAvx512Vbmi() { return Reaches(TCpuLevel::Avx512Vbmi); }

// The returned cap lets a test restore the one it replaced.
TCpuLevel SetCpuLevelCapForTests(TCpuLevel Level) { return Cap().exchange(Level, std::memory_order_relaxed); }
