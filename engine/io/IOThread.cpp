#include "engine/io/IOThread.h"

#include <algorithm>

#include "engine/io/CoreMK.h"
#include "platform/rtl/Debug.h"

TMXORVIOThread::TMXORVIOThread(TMxOrvkCoreMK& Owner, std::function<void()> Call)
    : owner_(Owner), call_(std::move(Call)) {
  SetFreeOnTerminate(true);
}

void TMXORVIOThread::Start(TMxOrvkCoreMK& Owner, std::function<void()> Call) {
  auto* thread = new TMXORVIOThread(Owner, std::move(Call));
  {
    TCriticalSectionLock hold(Owner.threadLock_);
    Owner.threads_.push_back(thread);
  }
  thread->TThread::Start();
}

void TMXORVIOThread::Execute() {
  {
    TCriticalSectionLock hold(owner_.threadLock_);
    threadId_ = std::this_thread::get_id();
  }
  try {
    call_();
  } catch (...) {
    OutputDebugString("Exception in TMXORVIOThread.Execute");
    owner_.SetAborting(1);
  }
  // The call's objects go before the component may go.
  call_ = nullptr;
  TCriticalSectionLock hold(owner_.threadLock_);
  std::erase(owner_.threads_, this);
}
