#include "engine/io/IOThread.h"

#include <algorithm>
#include <mutex>

#include "engine/io/CoreMK.h"
#include "platform/rtl/Debug.h"

TMXORVIOThread::TMXORVIOThread(TMxOrvkCoreMK& Owner, std::function<void()> Call)
    : owner_(Owner), call_(std::move(Call)) {
  SetFreeOnTerminate(true);
}

void TMXORVIOThread::Start(TMxOrvkCoreMK& Owner, std::function<void()> Call) {
  auto* thread = new TMXORVIOThread(Owner, std::move(Call));
  {
    std::lock_guard<std::mutex> hold(Owner.threadLock_);
    Owner.threads_.push_back(thread);
  }
  thread->TThread::Start();
}

void TMXORVIOThread::RunCall() {
  // The view stays while the thread runs: a view that goes waits for the component's workers.
  IMxOrvkViewLink* view = owner_.AttachedMxOrvkCore();
  if (view) view->BeginImageWrite();
  try {
    call_();
  } catch (...) {
    OutputDebugString("Exception in TMXORVIOThread.Execute");
    owner_.SetAborting(1);
  }
  if (view) view->EndImageWrite();
}

void TMXORVIOThread::Execute() {
  std::unique_lock<std::mutex> hold(owner_.threadLock_);
  threadId_ = std::this_thread::get_id();
  // One operation of a component at a time, in the order they were started: two of them
  // would write one target at once.
  owner_.threadsChanged_.wait(hold, [this] { return owner_.threads_.front() == this; });
  const bool run = !cancelled_;
  hold.unlock();
  if (run) RunCall();
  // The call's objects go before the component may go.
  call_ = nullptr;
  hold.lock();
  std::erase(owner_.threads_, this);
  owner_.threadsChanged_.notify_all();
}
