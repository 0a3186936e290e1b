// Critical sections and threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

// The operating system's id of the calling thread.
DWORD GetCurrentThreadId();

// A lock the owning thread may enter again, as the platform's critical section.
class TCriticalSection : public TObject {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section for the life of a scope.
class TCriticalSectionLock {
 public:
  explicit TCriticalSectionLock(TCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~TCriticalSectionLock() { cs_.Leave(); }
  TCriticalSectionLock(const TCriticalSectionLock&) = delete;
  TCriticalSectionLock& operator=(const TCriticalSectionLock&) = delete;

 private:
  TCriticalSection& cs_;
};

// A thread object, created suspended; Start runs Execute on a new thread.
// With FreeOnTerminate the object deletes itself when Execute returns, and
// nobody may touch it afterwards. Otherwise the owner calls WaitFor (the
// destructor does too) before deleting it.
class TThread : public TObject {
 public:
  TThread() = default;
  ~TThread() override;

  // Starts a thread created suspended; raises EThread when it runs already.
  void Start();
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  // Blocks until Execute has returned; gives ReturnValue.
  std::int32_t WaitFor();
  bool Finished() const { return finished_.load(); }

  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool v) { freeOnTerminate_ = v; }
  std::int32_t ReturnValue() const { return returnValue_; }
  void SetReturnValue(std::int32_t v) { returnValue_ = v; }
  // Runs on the thread after Execute, before the object may free itself.
  TNotifyEvent OnTerminate;

 protected:
  virtual void Execute() = 0;

 private:
  void Run();

  std::thread thread_;
  std::mutex startMutex_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  bool started_ = false;
  bool freeOnTerminate_ = false;
  std::int32_t returnValue_ = 0;
};
