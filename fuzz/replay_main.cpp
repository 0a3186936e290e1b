// Runs a fuzz target's entry point over every file of the folders or files
// named on the command line, so the seed corpus is checked on every test run
// under the sanitizers without libFuzzer. It takes libFuzzer's two limits of
// one input, -timeout=SECONDS and -rss_limit_mb=MB, and fails as a fuzzing run
// would: an input that runs longer, a peak resident size above the limit, or
// (in a sanitized build, through the allocator's hook) a single allocation
// above it, touched or not.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional, as for libFuzzer: run once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// The sanitizers' allocator interface, there only in a sanitized build.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
extern "C" __attribute__((weak)) void __sanitizer_print_stack_trace();

namespace {

unsigned timeoutSeconds = 0;
long rssLimitMb = 0;
// The input being run, for the message of the alarm handler, which may only write().
char current[4096];

void OnAlarm(int) {
  const char text[] = "replay: input ran past the time limit: ";
  (void)!write(2, text, sizeof text - 1);
  (void)!write(2, current, std::strlen(current));
  (void)!write(2, "\n", 1);
  _exit(1);
}

void OnMalloc(const volatile void*, std::size_t size) {
  if (rssLimitMb <= 0 || size <= std::size_t(rssLimitMb) << 20) return;
  std::fprintf(stderr, "replay: allocation of %zu bytes above the limit while running %s\n", size, current);
  if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
  _exit(1);
}

void OnFree(const volatile void*) {}

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

bool RunFile(const std::filesystem::path& p, int& count) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::snprintf(current, sizeof current, "%s", p.c_str());
  alarm(timeoutSeconds);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  alarm(0);
  ++count;
  if (rssLimitMb > 0 && PeakRssMb() > rssLimitMb) {
    std::fprintf(stderr, "replay: resident size %ld MB above the limit after %s\n", PeakRssMb(), current);
    return false;
  }
  return true;
}

// A number after the flag's name, or -1 for an argument of another kind.
long FlagValue(const char* arg, const char* name) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return -1;
  char* end = nullptr;
  const long v = std::strtol(arg + n, &end, 10);
  return end != arg + n && *end == 0 && v >= 0 ? v : -1;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGALRM, OnAlarm);
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  if (__sanitizer_install_malloc_and_free_hooks) __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (const long t = FlagValue(argv[i], "-timeout="); t >= 0) {
        timeoutSeconds = unsigned(t);
      } else if (const long m = FlagValue(argv[i], "-rss_limit_mb="); m >= 0) {
        rssLimitMb = m;
      } else {
        std::fprintf(stderr, "replay: unknown option %s\n", argv[i]);
        return 2;
      }
      continue;
    }
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file() && !RunFile(e.path(), count)) return 1;
    } else if (!RunFile(p, count)) {
      return 1;
    }
  }
  std::printf("replayed %d inputs\n", count);
  return count > 0 ? 0 : 1;
}
