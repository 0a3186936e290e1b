/*
 * Covers the clock, threads and the random generator. A fake clock, once installed, supplies the
 * tick counts and makes Sleep advance it at once, until RemoveFakeClock restores real time. The
 * thread tests pin down the Start/WaitFor/Terminate contract, OnTerminate and self-deletion with
 * FreeOnTerminate. The random tests require the generator to repeat from a seed and RandomFill to
 * match successive Random calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/Threads.h"
#include "tests/support/Deadline.h"

TEST(Clock, FakeClockMovesOnlyWhenAdvancedAndWrapsAt32Bits) {
  // The clock starts 16 ticks before the 32-bit wrap, so advancing 0x10 gives 0 for GetTickCount
  // while GetTickCount64 carries into bit 32.
  InstallFakeClock(0xFFFFFFF0u);
  EXPECT_TRUE(FakeClockInstalled());
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  AdvanceFakeClock(0x10);
  EXPECT_EQ(GetTickCount(), 0u);  // wrapped
  EXPECT_EQ(GetTickCount64(), 0x100000000u);
  Sleep(25);  // on the fake clock, sleeping advances it at once
  EXPECT_EQ(GetTickCount(), 25u);
  // 25 - 0xFFFFFFF0 taken mod 2^32 is 25 + 16 = 41.
  EXPECT_EQ(std::uint32_t(GetTickCount() - 0xFFFFFFF0u), 41u);  // differences survive the wrap
  RemoveFakeClock();
  EXPECT_FALSE(FakeClockInstalled());
  std::uint64_t a = GetTickCount64();
  Sleep(20);
  std::uint64_t b = GetTickCount64();
  EXPECT_GE(b - a, 19u);
}

namespace {

// Spins until go is set or the thread is terminated, then returns 42 or -1, so a test can tell a
// normal end from a terminated one.
class ValueThread : public TThread {
 protected:
  void Execute() override {
    while (!Terminated() && !go.load()) std::this_thread::yield();
    SetReturnValue(Terminated() ? -1 : 42);
  }

 public:
  std::atomic<bool> go{false};
};

// Signals its own destruction, so a test can wait for a thread that frees itself.
struct Gone {
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
  // Notifying under the mutex means WaitFor's predicate cannot miss the change; wait_for returns
  // false if the deadline passes before count reaches n.
  void Add() {
    std::lock_guard<std::mutex> g(m);
    ++count;
    cv.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, TestDeadline(), [&] { return count >= n; });
  }
};

class SelfFreeingThread : public TThread {
 public:
  // FreeOnTerminate is set before Start; the destructor reports to gone_, which must outlive every
  // such thread.
  explicit SelfFreeingThread(Gone& gone) : gone_(gone) { SetFreeOnTerminate(true); }
  ~SelfFreeingThread() override { gone_.Add(); }

 protected:
  void Execute() override {}

 private:
  Gone& gone_;
};

}  // namespace

TEST(Threads, WaitForGivesTheReturnValue) {
  ValueThread t;
  // WaitFor before Start throws EThread, and so does a second Start.
  EXPECT_THROW(t.WaitFor(), EThread);  // never started
  std::atomic<int> terminated{0};
  t.OnTerminate = [&](TObject* sender) {
    EXPECT_EQ(sender, &t);
    ++terminated;
  };
  t.Start();
  EXPECT_THROW(t.Start(), EThread);
  t.go = true;
  EXPECT_EQ(t.WaitFor(), 42);
  EXPECT_TRUE(t.Finished());
  // OnTerminate has run exactly once, with the thread as sender, by the time WaitFor returns.
  EXPECT_EQ(terminated.load(), 1);
}

TEST(Threads, TerminateAsksExecuteToStop) {
  ValueThread t;
  t.Start();
  // Terminate only raises the flag; Execute sees it before go and returns -1.
  t.Terminate();
  EXPECT_TRUE(t.Terminated());
  EXPECT_EQ(t.WaitFor(), -1);
}

TEST(Threads, FreeOnTerminateDeletesTheObject) {
  // Threads that end at once race their own Start; each must still free itself exactly once.
  Gone gone;
  constexpr int kThreads = 200;
  // No pointer is kept, so the count reaches 200 only if every thread deletes itself.
  for (int i = 0; i < kThreads; ++i) (new SelfFreeingThread(gone))->Start();
  EXPECT_TRUE(gone.WaitFor(kThreads));
  EXPECT_EQ(gone.count, kThreads);
}

TEST(Threads, CriticalSectionIsReentrant) {
  TCriticalSection cs;
  cs.Enter();
  // The owning thread may enter again, and each Enter needs its own Leave.
  EXPECT_TRUE(cs.TryEnter());
  cs.Leave();
  cs.Leave();
  std::atomic<int> sum{0};
  int plain = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      TCriticalSectionLock lock(cs);
      ++plain;
    }
    sum += 1;
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  // plain is guarded only by the lock, so 20000 holds only if the two threads exclude each other.
  EXPECT_EQ(plain, 20000);
}

TEST(Random, SeededRunsRepeat) {
  SetRandSeed(12345);
  std::vector<std::int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random(1000));
  SetRandSeed(12345);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(1000), first[std::size_t(i)]);

  // The platform's generator: seed := seed * $08088405 + 1; Random(n) = seed * n shr 32.
  SetRandSeed(0);
  EXPECT_EQ(Random(100), 0);  // seed 1
  EXPECT_EQ(Random(100), 3);  // seed 134775814
  EXPECT_EQ(RandSeed(), 134775814u);
}

TEST(Random, FillDrawsWhatSuccessiveCallsDraw) {
  // Counts around the sixteen-wide steps, ranges from none to the widest, seeds with high bits.
  for (std::uint32_t start : {0u, 7u, 0xFFFFFFFFu, 0x9E3779B9u})
    for (std::int32_t range : {-5, 0, 1, 3, 3840, 65536, 0x7FFFFFFF})
      for (std::size_t count : {0u, 1u, 15u, 16u, 17u, 33u, 1000u}) {
        SetRandSeed(start);
        std::vector<std::int32_t> want;
        for (std::size_t i = 0; i < count; ++i) want.push_back(Random(range));
        const std::uint32_t after = RandSeed();
        SetRandSeed(start);
        // The extra slot, preset to -1, catches writes past count. The seed must end where the
        // sequential calls left it, for every range including 0 and negative ones.
        std::vector<std::int32_t> got(count + 1, -1);
        RandomFill(range, got.data(), count);
        EXPECT_EQ(RandSeed(), after) << start << " " << range << " " << count;
        EXPECT_EQ(got[count], -1) << "written past the end";
        got.resize(count);
        EXPECT_EQ(got, want) << start << " " << range << " " << count;
      }
}

TEST(Random, StaysInRange) {
  SetRandSeed(7);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    std::int32_t r = Random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    seen.insert(r);
    double d = Random();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  // All ten values must appear within 2000 draws, and ranges of 0, 1 or below give 0.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
}
