#include "platform/rtl/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

DWORD GetCurrentThreadId() { return DWORD(::syscall(SYS_gettid)); }

TThread::~TThread() {
  if (started_ && thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      Terminate();
      thread_.join();
    }
  }
}

void TThread::Start() {
  if (started_) throw EThread("Cannot call Start on a running or suspended thread");
  started_ = true;
  std::lock_guard<std::mutex> hold(startMutex_);
  thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
  // Wait until Start has stored the thread handle: a thread that frees itself
  // must not be deleted while Start still writes into it.
  { std::lock_guard<std::mutex> started(startMutex_); }
  try {
    Execute();
  } catch (...) {
    // The platform keeps a thread's exception in the object; nothing here reads it.
  }
  if (OnTerminate) OnTerminate(this);
  bool freeSelf = freeOnTerminate_;
  finished_.store(true);
  if (freeSelf) delete this;
}

std::int32_t TThread::WaitFor() {
  if (!started_) throw EThread("Cannot wait for a thread that never started");
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  return returnValue_;
}
