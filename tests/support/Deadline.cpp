#include "tests/support/Deadline.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

std::chrono::milliseconds TestDeadline() {
  // The same rule as tests/runner/deadline.sh, for a test program started by hand.
  static const std::chrono::milliseconds deadline = [] {
    if (const char* set = std::getenv("PIXOLEN_TEST_DEADLINE"); set && std::atof(set) > 0)
      return std::chrono::milliseconds(std::int64_t(std::atof(set) * 1000));
    double load = 0;
    if (::getloadavg(&load, 1) != 1) load = 0;
    // The processors this process may run on, as nproc counts them, and whole seconds, as the
    // script gives them.
    cpu_set_t usable;
    const int cores = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? std::max(1, CPU_COUNT(&usable)) : 1;
    return std::chrono::milliseconds(1000 * std::llround(60 * std::max(1.0, load / cores)));
  }();
  return deadline;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + TestDeadline();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

namespace {
// The processes the threads of this process started and have not collected.
bool HasChildProcesses() {
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream children(task.path() / "children");
    std::string pid;
    if (children >> pid) return true;
  }
  return false;
}

char ThreadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::stringstream text;
  text << stat.rdbuf();
  // pid (name) state ...: the name may hold blanks and parentheses, the state follows the last ')'.
  const std::string s = text.str();
  const std::size_t close = s.rfind(')');
  return close != std::string::npos && close + 2 < s.size() ? s[close + 2] : '?';
}
}  // namespace

bool WaitForChildProcesses() { return WaitUntil([] { return !HasChildProcesses(); }); }

bool WaitUntilThreadSleeps(pid_t tid) { return WaitUntil([tid] { return ThreadState(tid) == 'S'; }); }
