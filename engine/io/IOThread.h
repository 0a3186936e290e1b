// The worker thread on which the IO component runs one of its operations when its
// asynchronous switch is on.
#pragma once

#include <functional>
#include <thread>

#include "platform/rtl/Threads.h"

class TMxOrvkCoreMK;

class TMXORVIOThread : public TThread {
 public:
  // Joins the end of the component's thread list and starts at once. Call is the component's
  // operation, bound to its arguments; it runs on the new thread once every thread started
  // before it has ended, and the thread frees itself when it is done.
  static void Start(TMxOrvkCoreMK& Owner, std::function<void()> Call);

  // Both under the component's thread lock.
  std::thread::id ThreadId() const { return threadId_; }
  // The call is dropped if it has not begun.
  void Cancel() { cancelled_ = true; }

 protected:
  // An exception of the call goes no further: it becomes the debugger message
  // "Exception in TMXORVIOThread.Execute" and the component's aborting flag.
  void Execute() override;

 private:
  TMXORVIOThread(TMxOrvkCoreMK& Owner, std::function<void()> Call);
  // The call, with the attached view's image held while it runs.
  void RunCall();

  TMxOrvkCoreMK& owner_;
  std::function<void()> call_;
  std::thread::id threadId_;
  bool cancelled_ = false;
};
