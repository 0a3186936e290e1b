// Thread hooks. A WH_KEYBOARD hook sees every key-down and key-up that the
// thread's message loop takes from its queue, for every window of the thread
// (forms, menus, dialogs), before the key is dispatched. wParam is the virtual
// key; lParam carries the repeat count (bits 0-15), the scan code (16-23), the
// extended-key flag (24), the Alt flag (29), the previous key state (30: the
// key was already down, an auto-repeat) and the transition (31: released).
// A hook that returns non-zero swallows the key; hooks run newest first and
// reach older ones through CallNextHookEx. Hooks are plain callbacks.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/controls/Messages.h"
#include "platform/rtl/Types.h"

using HHOOK = std::uintptr_t;
using HOOKPROC = std::function<LRESULT(int code, WPARAM wParam, LPARAM lParam)>;

// Installs proc for the thread threadId (0: the calling thread). Only
// WH_KEYBOARD exists; anything else, or an empty proc, fails with 0.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, std::uintptr_t module, DWORD threadId);
bool UnhookWindowsHookEx(HHOOK hook);
// Calls the hook installed before the one running (hook names it when none
// runs on this thread); 0 when there is none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// Runs the calling thread's chain of that type; the loop calls it for every key.
LRESULT CallHookChain(int idHook, int code, WPARAM wParam, LPARAM lParam);
