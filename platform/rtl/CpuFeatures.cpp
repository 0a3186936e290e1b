#include "platform/rtl/CpuFeatures.h"

#if defined(__x86_64__)
bool CpuHasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool CpuHasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") && CpuHasAvx2();
  return has;
}

bool CpuHasAvx512Vbmi() {
  static const bool has =
      CpuHasAvx512() && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni");
  return has;
}
#else
bool CpuHasSsse3() { return false; }
bool CpuHasAvx2() { return false; }
bool CpuHasAvx512() { return false; }
bool CpuHasAvx512Vbmi() { return false; }
#endif
