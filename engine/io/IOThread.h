// The worker thread on which the IO component runs one of its operations when its
// asynchronous switch is on.
#pragma once

#include <functional>
#include <thread>

#include "platform/rtl/Threads.h"

class TMxOrvkCoreMK;

class TMXORVIOThread : public TThread {
 public:
  // Joins the component's thread list and starts at once. Call is the component's operation,
  // bound to its arguments; it runs on the new thread, which frees itself when it is done.
  static void Start(TMxOrvkCoreMK& Owner, std::function<void()> Call);

  std::thread::id ThreadId() const { return threadId_; }

 protected:
  // An exception of the call goes no further: it becomes the debugger message
  // "Exception in TMXORVIOThread.Execute" and the component's aborting flag.
  void Execute() override;

 private:
  TMXORVIOThread(TMxOrvkCoreMK& Owner, std::function<void()> Call);

  TMxOrvkCoreMK& owner_;
  std::function<void()> call_;
  std::thread::id threadId_;
};
