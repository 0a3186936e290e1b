/*
 * Serves the tick count and Sleep from the steady clock or from a process-wide fake clock held in
 * two atomics. While the fake clock is installed, Sleep advances it instead of blocking, so a
 * test's time moves only by its own calls.
 */
#include "platform/rtl/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
std::atomic<bool> fakeInstalled{false};
std::atomic<std::uint64_t> fakeNow{0};
}  // namespace

std::uint64_t GetTickCount64() {
  if (fakeInstalled.load(std::memory_order_acquire)) return fakeNow.load(std::memory_order_acquire);
  auto t = std::chrono::steady_clock::now().time_since_epoch();
  return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
}

// Keeps the low 32 bits, so the value wraps to 0 every 2^32 ms.
std::uint32_t GetTickCount() { return std::uint32_t(GetTickCount64()); }

void Sleep(std::uint32_t ms) {
  if (fakeInstalled.load(std::memory_order_acquire)) {
    fakeNow.fetch_add(ms, std::memory_order_acq_rel);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void InstallFakeClock(std::uint64_t startMs) {
  // The start is stored before the flag is raised, so a reader that sees the flag also sees the
  // start value.
  fakeNow.store(startMs, std::memory_order_release);
  fakeInstalled.store(true, std::memory_order_release);
}

void RemoveFakeClock() { fakeInstalled.store(false, std::memory_order_release); }

bool FakeClockInstalled() { return fakeInstalled.load(std::memory_order_acquire); }

void AdvanceFakeClock(std::uint64_t ms) { fakeNow.fetch_add(ms, std::memory_order_acq_rel); }

TLocalTimeText NowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  TLocalTimeText r{};
  std::strftime(r.Date, sizeof r.Date, "%Y-%m-%d", &tm);
  std::strftime(r.Time, sizeof r.Time, "%H:%M:%S", &tm);
  return r;
}
