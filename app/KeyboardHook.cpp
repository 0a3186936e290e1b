/*
 * Implements the hook component: SetActive installs or removes the system hook and, while the
 * component is loading, only remembers the value for Loaded. Each call of the hook goes through
 * HookProc, where OnPreExecute may swallow it before it goes on to the next hook. THookPause wraps
 * SetActive to switch a hook off for one scope.
 */
#include "app/KeyboardHook.h"

#include "platform/controls/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Threads.h"

THook::THook(TComponent* owner) : TComponent(owner), threadId_(GetCurrentThreadId()) {}

THook::~THook() { SetActive(false); }

void THook::SetActive(bool value) {
  if (ComponentState().Contains(csLoading)) {
    loadedActive_ = value;
    return;
  }
  // Checked before the handle is touched, so repeated calls neither install twice nor unhook
  // twice.
  if (value == active_) return;
  active_ = value;
  // While designing, Active becomes true without any hook being installed.
  if (value && !ComponentState().Contains(csDesigning)) {
    handle_ = CreateHook();
    if (!handle_) {
      active_ = false;
      throw Exception(ClassName() + " CREATION FAILED!");
    }
    return;
  }
  if (handle_) UnhookWindowsHookEx(handle_);
  handle_ = 0;
}

void THook::SetThreadID(DWORD value) {
  // Removing and reinstalling moves an active hook to the new thread; an inactive one only takes
  // the new id.
  const bool wasActive = active_;
  SetActive(false);
  threadId_ = value;
  SetActive(wasActive);
}

void THook::Loaded() {
  TComponent::Loaded();
  SetActive(loadedActive_);
}

void THook::PreExecute(THookMsg& msg, bool& handled) {
  if (OnPreExecute) OnPreExecute(this, msg);
  handled = msg.Result != 0;
}

void THook::PostExecute(THookMsg& msg) {
  if (OnPostExecute) OnPostExecute(this, msg);
}

HOOKPROC THook::Procedure() {
  return [this](int code, WPARAM wParam, LPARAM lParam) {
    // Result starts at 0, so a handler that leaves it alone lets the call go on.
    THookMsg msg{code, wParam, lParam, 0};
    return HookProc(msg);
  };
}

LRESULT THook::HookProc(THookMsg& msg) {
  bool handled = false;
  PreExecute(msg, handled);
  if (handled) return msg.Result;
  // PostExecute sees the next hook's result and may change it before it is returned.
  msg.Result = CallNextHookEx(handle_, msg.Code, msg.WParam, msg.LParam);
  PostExecute(msg);
  return msg.Result;
}

HHOOK TKeyboardHook::CreateHook() { return SetWindowsHookEx(WH_KEYBOARD, Procedure(), HInstance, ThreadID()); }

// wasActive_ is read before the switch-off, so an inner pause puts back "off" and only the
// outermost one puts back "on".
THookPause::THookPause(THook& hook) : hook_(hook), wasActive_(hook.Active()) { hook_.SetActive(false); }

THookPause::~THookPause() {
  // A destructor cannot raise: a hook that cannot be put back is reported like any other error.
  try {
    hook_.SetActive(wasActive_);
  } catch (const Exception& e) {
    if (Application) Application->HandleException(nullptr, e);
  }
}
