// The layer's window system: the table of window handles, the thread-safe
// message queue, the timers, the routing of the backend's input to controls,
// painting and presenting of the top-level windows, and the loop primitives
// the application's loops are made of. One instance per process, used on the
// user-interface thread (PostMessage and Wake excepted).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/controls/Messages.h"

class TControl;
class TWinControl;

// Anything a window handle names: a windowed control or a utility window.
class TWindowTarget {
 public:
  virtual ~TWindowTarget() = default;
  virtual void WindowMessage(TMessage& message) = 0;
  virtual TWinControl* Control() { return nullptr; }
};

// What a modal input loop (a popup menu) sees before the normal routing. A
// filter that returns true has consumed the input.
class TInputFilter {
 public:
  virtual ~TInputFilter() = default;
  virtual bool PointerInput(TWindowId window, TPoint screen, const TPointerInput& input) = 0;
  virtual bool KeyInput(UINT msg, WPARAM vk, LPARAM keyData, std::uint32_t ch) = 0;
};

class TWindowSystem final : public IBackendHost {
 public:
  static TWindowSystem& Instance();

  // Connects the backend (nullptr disconnects); clears queue and timers.
  void Attach(IWindowBackend* backend);
  IWindowBackend* Backend() const { return backend_; }
  // The backend, or EInvalidOperation when no window system is set up.
  IWindowBackend& RequireBackend() const;

  // --- Window handles.
  HWND AddWindow(TWindowTarget* target);
  void RemoveWindow(HWND window);
  TWindowTarget* Target(HWND window) const;
  // The window's GWL_USERDATA value; it goes with the window.
  std::intptr_t UserData(HWND window) const;
  void SetUserData(HWND window, std::intptr_t value);
  TWinControl* ControlOf(HWND window) const;
  LRESULT Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

  // --- The queue. Post may be called from any thread.
  void Post(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  void PostQuit(int exitCode);
  bool QuitPosted() const { return quit_; }
  void ClearQuit() { quit_ = false; }

  // --- Timers: WM_TIMER to the window, due on GetTickCount (the fake clock in tests).
  void SetTimer(HWND window, std::uintptr_t id, UINT ms);
  bool KillTimer(HWND window, std::uintptr_t id);
  std::optional<std::uint64_t> NextTimerDue() const;

  // --- The loop. ProcessOne handles one thing: a queued message or input,
  // else painting and presenting, else input the backend has waiting, else
  // one timer due at or before `until`; false when there was nothing.
  bool ProcessOne(std::uint64_t until);
  // Blocks until input or a posted message arrives or the next timer is due.
  void WaitForWork();
  // Called inside the catch block of an exception (of any kind) that leaves a
  // message handler; without a handler it propagates.
  std::function<void()> OnException;

  // --- Input state.
  HWND Focus() const { return focus_; }
  void SetFocusWindow(HWND window);
  HWND Capture() const { return capture_; }
  void SetCaptureWindow(HWND window);
  // The control holding the mouse: a windowed control holding the capture, or
  // a control without window whose parent holds it for it.
  TControl* CaptureControl() const;
  void SetCaptureControl(TControl* control);
  TWinControl* ActiveWindowControl() const;
  // Records the keys the keyboard no longer holds as released: their release went to a native
  // dialog or another program. Done when a native dialog ends and when a window is activated.
  void ReleaseKeysNotHeld();
  TPoint CursorPos() const { return cursorPos_; }
  // The control (windowed or not, disabled ones included) the pointer is over.
  TControl* MouseControl() const { return mouseControl_; }
  void UpdateMouseControl();
  void SetInputFilter(TInputFilter* filter) { filter_ = filter; }
  TInputFilter* InputFilter() const { return filter_; }
  // The shape shown for the pointer over the window under it, updated now.
  void UpdateCursor();
  // The deepest enabled window under a screen point.
  HWND WindowFromScreen(TPoint screen) const;
  // The top-level window under a screen point.
  TWinControl* TopLevelAt(TPoint screen) const;
  // Where a top-level window's surface lies on the screen.
  TPoint SurfaceScreenOrigin(TWinControl* top) const;

  // Counts the things the loop has handled; a control's canvas keeps the
  // state set on it until the count moves on.
  std::uint64_t Generation() const { return generation_; }

  // A control is going away: every reference the system keeps to it is dropped.
  void ControlDestroyed(TControl* control);

  // --- Top-level windows (parentless windowed controls with a handle).
  void TopLevelCreated(TWinControl* top);
  void TopLevelDestroyed(TWinControl* top);
  const std::vector<TWinControl*>& TopLevels() const { return topLevels_; }
  // Paints every invalid area and presents what changed.
  void PaintAll();
  bool NeedsPainting() const;
  // Paints a top-level window's invalid area now; presents what waits to be presented.
  void PaintTopLevel(TWinControl* top);
  void PresentTopLevel(TWinControl* top);
  bool HasQueued() const;

  // IBackendHost
  void PointerEvent(TWindowId window, const TPointerInput& input) override;
  void KeyEvent(TWindowId window, const TKeyInput& input) override;
  void Configured(TWindowId window, const TRect& client, TWindowMode mode) override;
  void CloseRequested(TWindowId window) override;
  void ActiveChanged(TWindowId window, bool active) override;
  void Exposed(TWindowId window, const TRect& area) override;
  void FilesDropped(TWindowId window, TPoint pos, const std::vector<std::string>& files) override;
  void CaptureLost(TWindowId window) override;
  void Pump() override;
  void AdvanceTime(std::uint64_t ms) override;

 private:
  TWindowSystem() = default;

  struct TQueueItem {
    enum TKind { Message, Pointer, Key, Drop, Close } Kind = Message;
    HWND Window = 0;
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    TPointerInput PointerData;
    TKeyInput KeyData;
    TPoint Pos;
    std::vector<std::string> Files;
  };
  struct TTimer {
    HWND Window;
    std::uintptr_t Id;
    UINT Interval;
    std::uint64_t Due;
  };
  struct TClick {
    HWND Window = 0;
    UINT Button = 0;
    std::uint64_t Time = 0;
    TPoint Pos;
  };

  bool TakeQueued(TQueueItem& item);
  void Dispatch(TQueueItem& item);
  void DispatchMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  bool FireTimer(std::uint64_t until);
  void RoutePointer(TWindowId window, const TPointerInput& input);
  void RouteKey(TWindowId window, const TKeyInput& input);
  void RouteDrop(TWindowId window, TPoint pos, const std::vector<std::string>& files);
  bool IsKeyMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  void PushFront(TQueueItem item);
  TWinControl* WindowAt(TWinControl* top, TPoint surface) const;
  void NonClientPointer(TWinControl* window, TPoint screen, const TPointerInput& input);
  static bool WindowDisabled(TWinControl* top);


  IWindowBackend* backend_ = nullptr;
  std::map<HWND, TWindowTarget*> windows_;
  std::map<HWND, std::intptr_t> userData_;
  HWND nextHandle_ = 0x100;

  mutable std::mutex queueLock_;
  std::deque<TQueueItem> queue_;
  bool quit_ = false;

  std::vector<TTimer> timers_;

  HWND focus_ = 0;
  HWND capture_ = 0;
  TControl* captureControl_ = nullptr;
  TPoint cursorPos_;
  TControl* mouseControl_ = nullptr;
  bool pointerInside_ = false;
  HWND activeWindow_ = 0;
  TInputFilter* filter_ = nullptr;
  TClick lastClick_;
  std::uint32_t cursorShown_ = 0;
  TWindowId cursorWindow_ = 0;

  std::vector<TWinControl*> topLevels_;
  std::uint64_t generation_ = 0;
};

// Shorthand for TWindowSystem::Instance().
TWindowSystem& WindowSystem();
