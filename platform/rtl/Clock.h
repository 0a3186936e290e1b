// The tick count. A test may replace the real clock with a fake one that only
// moves when the test advances it; timers and the tick count then follow it.
#pragma once

#include <cstdint>

// Monotonic milliseconds, wrapping at 32 bits.
std::uint32_t GetTickCount();
std::uint64_t GetTickCount64();

// Blocks the calling thread (on the fake clock: advances it instead).
void Sleep(std::uint32_t ms);

// Fake clock for tests: while installed, GetTickCount returns its value.
void InstallFakeClock(std::uint64_t startMs = 0);
void RemoveFakeClock();
bool FakeClockInstalled();
void AdvanceFakeClock(std::uint64_t ms);

// The local date and time as text, for log lines: "YYYY-MM-DD" and "hh:nn:ss".
struct TLocalTimeText {
  char Date[11];
  char Time[9];
};
TLocalTimeText NowText();
