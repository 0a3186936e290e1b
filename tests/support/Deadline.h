// Waiting in tests: for what another thread, another program or the window system does, a test
// waits until a condition holds, never for a fixed time, and gives up only at the suite's one
// deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

// How long any one wait may take: PIXOLEN_TEST_DEADLINE seconds when set (tests/runner/deadline.sh
// sets it for a whole test run), else 60 seconds times the machine's load per core when that is
// above one. Read once per process.
std::chrono::milliseconds TestDeadline();

// Checks done every few milliseconds until it holds (true) or the deadline passed (false).
bool WaitUntil(const std::function<bool()>& done);

// Waits until every program this process started has ended and been collected; false when one
// still runs at the deadline. After it, what those programs wrote is complete.
bool WaitForChildProcesses();

// Waits until the thread tid of this process sleeps (blocked in a wait, not runnable); false at
// the deadline.
bool WaitUntilThreadSleeps(pid_t tid);
