// The hook component (module marloxhooks): a thread hook whose every call becomes an event of
// the component. THook is the general base; TKeyboardHook hooks the keys (WH_KEYBOARD) of one
// thread. Each instance installs a callback bound to itself, so every call reaches that
// instance's HookProc without a per-instance entry point of machine code.
#pragma once

#include <functional>

#include "platform/controls/Components.h"
#include "platform/controls/Hooks.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Types.h"

// One call of the hook. For WH_KEYBOARD, WParam is the virtual key and LParam the key data
// (repeat count, scan code, bit 29 Alt, bit 30 previous state: an auto-repeat, bit 31 a
// release). A handler that sets Result non-zero swallows the event; Result is what the hook
// procedure answers.
struct THookMsg {
  int Code = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

class THook;
using THookNotify = std::function<void(THook* Hook, THookMsg& Hookmsg)>;

class THook : public TComponent {
 public:
  // Inactive, for the calling thread.
  explicit THook(TComponent* owner);
  // Removes the hook.
  ~THook() override;

  bool Active() const { return active_; }
  // True installs the hook (an Exception "<class name> CREATION FAILED!" when that fails, Active
  // staying False), False removes it; the same value again does nothing. While the component is
  // loading the value is only remembered, and Loaded applies it.
  void SetActive(bool value);
  DWORD ThreadID() const { return threadId_; }
  // An active hook moves to the new thread.
  void SetThreadID(DWORD value);
  // The installed hook, 0 when there is none.
  HHOOK Handle() const { return handle_; }
  void Loaded() override;

  THookNotify OnPreExecute;
  THookNotify OnPostExecute;

 protected:
  // OnPreExecute; handled when it left a non-zero Result.
  virtual void PreExecute(THookMsg& msg, bool& handled);
  virtual void PostExecute(THookMsg& msg);
  // Installs the hook with Procedure(); 0 on failure.
  virtual HHOOK CreateHook() = 0;
  // The hook procedure that reaches this instance's HookProc.
  HOOKPROC Procedure();

 private:
  // One call: PreExecute, then, unless handled, the next hook and PostExecute.
  LRESULT HookProc(THookMsg& msg);

  DWORD threadId_;
  HHOOK handle_ = 0;
  bool active_ = false;
  bool loadedActive_ = false;
};

class TKeyboardHook : public THook {
 public:
  using THook::THook;

 protected:
  HHOOK CreateHook() override;
};

// Switches a hook off for its lifetime and then back to what it was, also when an exception
// leaves the scope: the program's dialogs and boxes run with the key map off.
class THookPause {
 public:
  explicit THookPause(THook& hook);
  ~THookPause();
  THookPause(const THookPause&) = delete;
  THookPause& operator=(const THookPause&) = delete;

 private:
  THook& hook_;
  bool wasActive_;
};
