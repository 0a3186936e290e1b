// This process's memory as the kernel counts it (/proc/self/status), for the benchmarks that
// measure the peak memory of a piece of work against what the process held before it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it is missing.
inline long StatusKB(const char* Field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(Field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// The resident peak (VmHWM) starts again from what the process holds now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
