/*
 * Sits between a backend and the controls. It hands out window handles that map to targets, keeps
 * a mutex-guarded queue of posted messages and backend input, runs timers, and routes pointer,
 * key, close and drop input to windowed controls. Along the way it tracks focus, capture, the
 * active window, the control under the mouse and the cursor shown. ProcessOne works in a fixed
 * order: queued items first, then painting, then polling the backend, then timers. Pump repeats it
 * until nothing due by its start time is left. Attach sets the backend; RequireBackend throws
 * until one is attached.
 */
#include "platform/controls/WindowSystem.h"

#include <algorithm>

#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Hooks.h"
#include "platform/controls/Keyboard.h"
#include "platform/controls/ScrollBars.h"
#include "platform/controls/Screen.h"
#include "platform/controls/Shell.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WinControl.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"

namespace {
// The key the layer records for a key event: a keypad key with NumLock off is its navigation key.
std::uint16_t LayerKey(const TKeyInput& key, bool numLock) {
  return key.Keypad && !numLock ? keyboard_detail::KeypadNavigationKey(key.VirtualKey) : key.VirtualKey;
}
}  // namespace

// A function-local static, built on first use; the language makes that initialisation thread-safe.
TWindowSystem& TWindowSystem::Instance() {
  static TWindowSystem instance;
  return instance;
}

TWindowSystem& WindowSystem() { return TWindowSystem::Instance(); }

// Everything tied to the previous backend is reset: queue, timers, focus, capture, mouse and
// cursor tracking, the filter and the key state. The handle map and nextHandle_ are left alone.
void TWindowSystem::Attach(IWindowBackend* backend) {
  // The old backend is unhooked first so it stops reporting events to this host.
  if (backend_) backend_->SetHost(nullptr);
  backend_ = backend;
  if (backend_) backend_->SetHost(this);
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.clear();
  }
  quit_ = false;
  timers_.clear();
  focus_ = 0;
  capture_ = 0;
  captureControl_ = nullptr;
  mouseControl_ = nullptr;
  filter_ = nullptr;
  lastClick_ = TClick{};
  cursorShown_ = 0;
  cursorWindow_ = 0;
  activeWindow_ = 0;
  keyboard_detail::Reset();
  // The layer starts with NumLock on. RouteKey then takes the toggle from every key event.
  keyboard_detail::SetToggle(VK_NUMLOCK, true);
}

IWindowBackend& TWindowSystem::RequireBackend() const {
  if (!backend_) throw EInvalidOperation("No window system is set up");
  return *backend_;
}

// --- Handles ----------------------------------------------------------------

HWND TWindowSystem::AddWindow(TWindowTarget* target) {
  // Each handle is 4 above the last one given out and is not handed out again after RemoveWindow.
  // A stale handle therefore finds no target rather than some other window.
  nextHandle_ += 4;
  windows_[nextHandle_] = target;
  return nextHandle_;
}

// Drops everything keyed by the handle. Focus is cleared without WM_KILLFOCUS, and a capture this
// window held is also released in the backend.
void TWindowSystem::RemoveWindow(HWND window) {
  windows_.erase(window);
  userData_.erase(window);
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const TTimer& t) { return t.Window == window; }),
                timers_.end());
  if (focus_ == window) focus_ = 0;
  if (capture_ == window) {
    capture_ = 0;
    captureControl_ = nullptr;
    if (backend_) backend_->ReleaseCapture();
  }
  if (activeWindow_ == window) activeWindow_ = 0;
  if (cursorWindow_ == window) cursorWindow_ = 0;
}

std::intptr_t TWindowSystem::UserData(HWND window) const {
  auto it = userData_.find(window);
  return it == userData_.end() ? 0 : it->second;
}

void TWindowSystem::SetUserData(HWND window, std::intptr_t value) {
  // Unknown handles are ignored, so user data cannot be stored before AddWindow or after
  // RemoveWindow.
  if (windows_.count(window)) userData_[window] = value;
}

TWindowTarget* TWindowSystem::Target(HWND window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

TWinControl* TWindowSystem::ControlOf(HWND window) const {
  TWindowTarget* t = Target(window);
  return t ? t->Control() : nullptr;
}

// Synchronous: the target's WindowMessage runs now, and Result starts at 0. A handle with no
// target returns 0 without calling anything.
LRESULT TWindowSystem::Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindowTarget* t = Target(window);
  if (!t) return 0;
  TMessage m{msg, wParam, lParam, 0};
  t->WindowMessage(m);
  return m.Result;
}

// --- Queue ------------------------------------------------------------------

void TWindowSystem::Post(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The item is appended under queueLock_. Wake then lets a loop blocked in WaitForEvents notice
  // it.
  TQueueItem item;
  item.Kind = TQueueItem::Message;
  item.Window = window;
  item.Msg = msg;
  item.WParam = wParam;
  item.LParam = lParam;
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(std::move(item));
  }
  if (IWindowBackend* b = backend_) b->Wake();
}

// The exit code is ignored. quit_ only makes WaitForWork return at once.
void TWindowSystem::PostQuit(int) {
  quit_ = true;
  if (IWindowBackend* b = backend_) b->Wake();
}

// Used by RouteKey so a WM_CHAR goes ahead of everything already queued.
void TWindowSystem::PushFront(TQueueItem item) {
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.push_front(std::move(item));
}

bool TWindowSystem::TakeQueued(TQueueItem& item) {
  std::lock_guard<std::mutex> lock(queueLock_);
  if (queue_.empty()) return false;
  item = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

bool TWindowSystem::HasQueued() const {
  std::lock_guard<std::mutex> lock(queueLock_);
  return !queue_.empty();
}

// --- Timers -----------------------------------------------------------------

void TWindowSystem::SetTimer(HWND window, std::uintptr_t id, UINT ms) {
  // A zero interval becomes 1 ms. Otherwise FireTimer would re-arm the timer at the current time
  // and it would stay due on every turn.
  if (ms == 0) ms = 1;
  std::uint64_t due = GetTickCount64() + ms;
  // Setting an existing (window, id) pair restarts it with the new interval instead of adding a
  // second timer, so each pair has at most one entry.
  for (TTimer& t : timers_) {
    if (t.Window == window && t.Id == id) {
      t.Interval = ms;
      t.Due = due;
      return;
    }
  }
  timers_.push_back(TTimer{window, id, ms, due});
}

bool TWindowSystem::KillTimer(HWND window, std::uintptr_t id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const TTimer& t) { return t.Window == window && t.Id == id; });
  // Returns false when no such timer exists.
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

// The earliest due time of all timers, or nothing when there are none; WaitForWork uses it as its
// timeout.
std::optional<std::uint64_t> TWindowSystem::NextTimerDue() const {
  std::optional<std::uint64_t> due;
  for (const TTimer& t : timers_)
    if (!due || t.Due < *due) due = t.Due;
  return due;
}

// Fires at most one timer: the earliest one due at or before the smaller of now and until.
// Example: a 10 ms timer is due at 95 and Pump started with until 100. It fires, is re-armed to
// now+10, which is at least 105, and so cannot fire again in the same Pump.
bool TWindowSystem::FireTimer(std::uint64_t until) {
  std::uint64_t now = GetTickCount64();
  std::uint64_t limit = std::min(now, until);
  TTimer* next = nullptr;
  for (TTimer& t : timers_)
    if (t.Due <= limit && (!next || t.Due < next->Due)) next = &t;
  if (!next) return false;
  // A timer does not catch up on ticks it missed: the next one is due an interval from now.
  next->Due = now + next->Interval;
  // Window and id are copied before Dispatch because the WM_TIMER handler may call SetTimer or
  // KillTimer. That can move or erase the element next points to.
  HWND window = next->Window;
  std::uintptr_t id = next->Id;
  TQueueItem item;
  item.Kind = TQueueItem::Message;
  item.Window = window;
  item.Msg = WM_TIMER;
  item.WParam = id;
  Dispatch(item);
  return true;
}

// --- The loop ---------------------------------------------------------------

bool TWindowSystem::ProcessOne(std::uint64_t until) {
  // Posted items come before painting, so a burst of messages is handled before the next repaint.
  // Each call does one unit of work and reports whether it did any.
  TQueueItem item;
  if (TakeQueued(item)) {
    Dispatch(item);
    return true;
  }
  if (NeedsPainting()) {
    PaintAll();
    return true;
  }
  // Input the window system holds goes before timers, so a timer due at every
  // turn cannot shut the user out.
  if (backend_) {
    backend_->PollEvents();
    if (TakeQueued(item)) {
      Dispatch(item);
      return true;
    }
  }
  return FireTimer(until);
}

void TWindowSystem::WaitForWork() {
  // Any pending work returns at once. Otherwise it blocks in the backend until an event arrives or
  // the next timer is due; -1 means no timeout.
  if (HasQueued() || quit_ || NeedsPainting()) return;
  int timeout = -1;
  if (auto due = NextTimerDue()) {
    std::uint64_t now = GetTickCount64();
    // Example: next due 1500, now 1200 gives a 300 ms wait. The value is clamped so it fits an
    // int.
    timeout = *due <= now ? 0 : int(std::min<std::uint64_t>(*due - now, 0x7FFFFFFF));
    if (timeout == 0) return;
  }
  RequireBackend().WaitForEvents(timeout);
}

void TWindowSystem::Pump() {
  // until is fixed when Pump starts. Timers that come due during the pump are left for the next
  // one, so a short-interval timer cannot keep this loop running forever.
  std::uint64_t until = GetTickCount64();
  while (ProcessOne(until)) {
  }
}

// With a fake clock it steps time to each due timer in turn and pumps, so each firing happens at
// its own time. Example: ms 100, a 30 ms timer due at now+30 fires at 30, 60 and 90; the next due
// (120) is beyond target, so the clock moves the last 10 ms and pumps once more. With the real
// clock it only pumps once and does not wait.
void TWindowSystem::AdvanceTime(std::uint64_t ms) {
  if (!FakeClockInstalled()) {
    Pump();
    return;
  }
  std::uint64_t target = GetTickCount64() + ms;
  Pump();
  for (;;) {
    auto due = NextTimerDue();
    if (!due || *due > target) break;
    std::uint64_t now = GetTickCount64();
    if (*due > now) AdvanceFakeClock(*due - now);
    Pump();
  }
  std::uint64_t now = GetTickCount64();
  if (target > now) AdvanceFakeClock(target - now);
  Pump();
}

void TWindowSystem::Dispatch(TQueueItem& item) {
  // Goes up once for each dispatched item, whatever its kind.
  ++generation_;
  try {
    switch (item.Kind) {
      case TQueueItem::Message: DispatchMessage(item.Window, item.Msg, item.WParam, item.LParam); break;
      case TQueueItem::Pointer: RoutePointer(item.Window, item.PointerData); break;
      case TQueueItem::Key: RouteKey(item.Window, item.KeyData); break;
      case TQueueItem::Drop: RouteDrop(item.Window, item.Pos, item.Files); break;
      // A window disabled behind a modal dialog takes no close from the window manager either.
      case TQueueItem::Close:
        if (IsWindowEnabled(item.Window)) Send(item.Window, WM_CLOSE, 0, 0);
        break;
    }
  } catch (...) {
    // An exception from any handler goes to OnException when one is set. Otherwise it leaves the
    // loop.
    if (!OnException) throw;
    OnException();
  }
}

void TWindowSystem::DispatchMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Key and char messages are first offered as CN_ notifications. The plain message is sent only
  // if no one took them.
  if (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR && IsKeyMessage(window, msg, wParam, lParam)) return;
  Send(window, msg, wParam, lParam);
}

// The key message goes first to the control as a CN_ notification; an answer
// other than 0 means the control (or its form, as a dialog key) took it.
bool TWindowSystem::IsKeyMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // While a window holds the mouse capture, key messages go to it instead of the window named. A
  // handle with no control gets no notification.
  HWND target = capture_ ? capture_ : window;
  if (!ControlOf(target)) return false;
  return Send(target, CN_BASE + msg, wParam, lParam) != 0;
}

// --- Input ------------------------------------------------------------------

void TWindowSystem::PointerEvent(TWindowId window, const TPointerInput& input) {
  // Backend input is only queued here. It is routed later by Dispatch, in order with posted
  // messages.
  TQueueItem item;
  item.Kind = TQueueItem::Pointer;
  item.Window = window;
  item.PointerData = input;
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.push_back(std::move(item));
}

void TWindowSystem::KeyEvent(TWindowId window, const TKeyInput& input) {
  TQueueItem item;
  item.Kind = TQueueItem::Key;
  item.Window = window;
  item.KeyData = input;
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.push_back(std::move(item));
}

void TWindowSystem::FilesDropped(TWindowId window, TPoint pos, const std::vector<std::string>& files) {
  TQueueItem item;
  item.Kind = TQueueItem::Drop;
  item.Window = window;
  item.Pos = pos;
  item.Files = files;
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.push_back(std::move(item));
}

void TWindowSystem::CloseRequested(TWindowId window) {
  TQueueItem item;
  item.Kind = TQueueItem::Close;
  item.Window = window;
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.push_back(std::move(item));
}

// The backend reports the client rectangle; the frame insets are added to get the outer one.
// Example: client (100,100,500,400) with insets (4,30,4,4) gives outer (96,70,504,404).
void TWindowSystem::Configured(TWindowId window, const TRect& client, TWindowMode mode) {
  TWinControl* c = ControlOf(window);
  if (!c) return;
  TRect f = c->FrameInsets();
  TRect outer = Rect(client.Left - f.Left, client.Top - f.Top, client.Right + f.Right, client.Bottom + f.Bottom);
  c->WindowConfigured(outer, mode);
}

// Repeated activation of the same window is ignored. On deactivation, focus that lies inside this
// top-level window is cleared, which sends WM_KILLFOCUS before WM_ACTIVATE.
void TWindowSystem::ActiveChanged(TWindowId window, bool active) {
  TWinControl* c = ControlOf(window);
  if (!c) return;
  if (active) {
    if (activeWindow_ == window) return;
    activeWindow_ = window;
    // Keys released while another program had the keyboard.
    ReleaseKeysNotHeld();
    c->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  } else {
    if (activeWindow_ == window) activeWindow_ = 0;
    if (TWinControl* f = ControlOf(focus_); f && f->TopLevel() == c) SetFocusWindow(0);
    c->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  }
}

void TWindowSystem::Exposed(TWindowId window, const TRect& area) {
  // Only top-level windows have TopLevelData. The area is added to their pending paint region for
  // PaintAll.
  if (TWinControl* c = ControlOf(window); c && c->TopLevelData()) c->TopLevelData()->AddPending(area);
}

void TWindowSystem::CaptureLost(TWindowId window) {
  // Capture is dropped only if the capturing control's top-level window is the one that lost it.
  if (TWinControl* c = ControlOf(capture_); c && c->TopLevel()->handle_ == window) SetCaptureWindow(0);
}

TWinControl* TWindowSystem::ActiveWindowControl() const { return ControlOf(activeWindow_); }

void TWindowSystem::ReleaseKeysNotHeld() {
  if (!backend_) return;
  // The current NumLock state is used so keypad keys map as RouteKey recorded them and compare
  // equal.
  const bool numLock = GetKeyState(VK_NUMLOCK) & 1;
  std::vector<std::uint16_t> held;
  for (const TKeyInput& key : backend_->HeldKeys()) held.push_back(LayerKey(key, numLock));
  keyboard_detail::ReleaseKeysNotHeld(held);
}

// The old window gets WM_KILLFOCUS with the new handle. Its handler may move focus again, and the
// focus_ == window check then skips WM_SETFOCUS for the superseded window.
void TWindowSystem::SetFocusWindow(HWND window) {
  if (focus_ == window) return;
  HWND old = focus_;
  focus_ = window;
  if (old && Target(old)) Send(old, WM_KILLFOCUS, window, 0);
  if (window && focus_ == window && Target(window)) Send(window, WM_SETFOCUS, old, 0);
}

// The backend only knows top-level windows, so capture is set there. Any handle with no control or
// no top-level handle releases it. WM_CAPTURECHANGED carries the new window in lParam.
void TWindowSystem::SetCaptureWindow(HWND window) {
  if (capture_ == window) return;
  HWND old = capture_;
  capture_ = window;
  if (!window) captureControl_ = nullptr;
  if (backend_) {
    TWinControl* c = ControlOf(window);
    if (c && c->TopLevel()->handle_) {
      backend_->SetCapture(c->TopLevel()->handle_);
    } else {
      backend_->ReleaseCapture();
    }
  }
  if (old && Target(old)) Send(old, WM_CAPTURECHANGED, 0, LPARAM(window));
}

TControl* TWindowSystem::CaptureControl() const {
  TWinControl* w = ControlOf(capture_);
  // A graphic child counts as holding capture only while its parent is still the capture window.
  // Otherwise the capture window itself is returned.
  if (w && captureControl_ && captureControl_->Parent() == w) return captureControl_;
  return w;
}

// A non-windowed control captures through its parent window, and captureControl_ remembers the
// child. Without a parent nothing captures. Handle() may create the parent's window.
void TWindowSystem::SetCaptureControl(TControl* control) {
  SetCaptureWindow(0);
  captureControl_ = nullptr;
  if (!control) return;
  TWinControl* w = dynamic_cast<TWinControl*>(control);
  if (!w) {
    if (!control->Parent()) return;
    w = control->Parent();
  }
  HWND h = w->Handle();
  SetCaptureWindow(h);
  if (w != control) captureControl_ = control;
}

// Clears the pointers that would otherwise dangle once the control is gone.
void TWindowSystem::ControlDestroyed(TControl* control) {
  if (mouseControl_ == control) mouseControl_ = nullptr;
  if (captureControl_ == control) captureControl_ = nullptr;
}

void TWindowSystem::TopLevelCreated(TWinControl* top) { topLevels_.push_back(top); }

void TWindowSystem::TopLevelDestroyed(TWinControl* top) {
  topLevels_.erase(std::remove(topLevels_.begin(), topLevels_.end(), top), topLevels_.end());
}

// The windowed control under a surface point of a top-level window: disabled
// windows take no pointer input, their parent gets it.
TWinControl* TWindowSystem::WindowAt(TWinControl* top, TPoint surface) const {
  // Descends from the top-level window. A point outside c's client area (its non-client part)
  // returns c. Otherwise the children are checked top-most first, skipping hidden ones and those
  // without a window.
  TWinControl* c = top;
  for (;;) {
    TWinControl* next = nullptr;
    TPoint co = c->ClientOriginInSurface();
    TPoint client{surface.X - co.X, surface.Y - co.Y};
    if (!PtInRect(c->ClientRect(), client)) return c;
    for (auto it = c->controls_.rbegin(); it != c->controls_.rend(); ++it) {
      auto* w = dynamic_cast<TWinControl*>(*it);
      if (!w || !w->Showing() || !w->HandleAllocated()) continue;
      if (!PtInRect(w->BoundsRect(), client)) continue;
      next = w;
      break;
    }
    // A disabled child stops the descent, so its parent gets the input.
    if (!next || !next->Enabled()) return c;
    c = next;
  }
}

// The screen position of the top-level window's client corner: its outer left/top plus the frame
// insets.
TPoint TWindowSystem::SurfaceScreenOrigin(TWinControl* top) const {
  TRect f = top->FrameInsets();
  return Point(top->Left() + f.Left, top->Top() + f.Top);
}

TWinControl* TWindowSystem::TopLevelAt(TPoint screen) const {
  // Popups lie above the forms; later windows above earlier ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = topLevels_.rbegin(); it != topLevels_.rend(); ++it) {
      TWinControl* t = *it;
      TTopLevel* d = t->TopLevelData();
      if (!d || !d->Shown || d->Mode == TWindowMode::Minimized) continue;
      if ((pass == 0) != (d->Kind == TWindowKind::Popup)) continue;
      TPoint o = SurfaceScreenOrigin(t);
      TPoint p{screen.X - o.X, screen.Y - o.Y};
      TRect f = t->FrameInsets();
      // The hit test uses a client-sized rectangle in surface coordinates. A window region
      // restricts it further.
      if (!PtInRect(Rect(0, 0, t->Width() - f.Left - f.Right, t->Height() - f.Top - f.Bottom), p)) continue;
      if (d->Region && !d->Region->Contains(p.X, p.Y)) continue;
      return t;
    }
  }
  return nullptr;
}

HWND TWindowSystem::WindowFromScreen(TPoint screen) const {
  TWinControl* top = TopLevelAt(screen);
  if (!top) return 0;
  TPoint o = SurfaceScreenOrigin(top);
  TWinControl* w = WindowAt(top, Point(screen.X - o.X, screen.Y - o.Y));
  return w ? w->handle_ : 0;
}

void TWindowSystem::UpdateMouseControl() {
  TControl* control = nullptr;
  if (pointerInside_) control = FindDragTarget(cursorPos_, true);
  // While something holds capture, only the capture control itself gets CM_MOUSELEAVE or
  // CM_MOUSEENTER. mouseControl_ is still updated.
  if (control == mouseControl_) return;
  TControl* capture = CaptureControl();
  TControl* old = mouseControl_;
  if (old && (!capture || old == capture)) old->Perform(CM_MOUSELEAVE);
  mouseControl_ = control;
  if (control && (!capture || control == capture)) control->Perform(CM_MOUSEENTER);
}

void TWindowSystem::UpdateCursor() {
  if (!backend_ || !Screen) return;
  TControl* c = CaptureControl();
  if (!c) c = mouseControl_;
  if (!c) return;
  // The screen's cursor wins unless it is crDefault. Then the control and its parents are asked in
  // turn, and crArrow is the fallback.
  TCursor cursor = Screen->Cursor();
  for (TControl* p = c; cursor == crDefault && p; p = p->Parent()) cursor = p->Cursor();
  if (cursor == crDefault) cursor = crArrow;
  TWinControl* top = c->IsWindowed() ? static_cast<TWinControl*>(c)->TopLevel()
                                     : (c->Parent() ? c->Parent()->TopLevel() : nullptr);
  if (!top || !top->HandleAllocated()) return;
  const TCursorImage& image = Screen->CursorImage(cursor);
  // The last image id and window are cached, so the backend is called only when either changes.
  if (image.Id == cursorShown_ && top->handle_ == cursorWindow_) return;
  cursorShown_ = image.Id;
  cursorWindow_ = top->handle_;
  backend_->SetCursor(top->handle_, image);
}

void TWindowSystem::RoutePointer(TWindowId window, const TPointerInput& input) {
  TWinControl* top = ControlOf(window);
  if (!top || !top->TopLevelData()) return;
  TPoint o = SurfaceScreenOrigin(top);
  // input.Pos is in the top-level window's surface coordinates.
  TPoint screen{o.X + input.Pos.X, o.Y + input.Pos.Y};
  bool left = input.Modifiers & kmLeftButton;
  bool right = input.Modifiers & kmRightButton;
  bool middle = input.Modifiers & kmMiddleButton;
  // Modifiers carry the button states from before the event. For a press or release, the changed
  // button takes its new state.
  if (input.Action == TPointerAction::Down || input.Action == TPointerAction::Up) {
    bool down = input.Action == TPointerAction::Down;
    if (input.Button == TPointerButton::Left) left = down;
    if (input.Button == TPointerButton::Right) right = down;
    if (input.Button == TPointerButton::Middle) middle = down;
  }
  keyboard_detail::SetMouseButtons(left, right, middle);
  keyboard_detail::SyncModifiers(input.Modifiers & kmShift, input.Modifiers & kmControl, input.Modifiers & kmAlt);

  if (input.Action == TPointerAction::Leave) {
    pointerInside_ = false;
    UpdateMouseControl();
    if (Application) Application->CancelHint();
    return;
  }
  pointerInside_ = true;
  cursorPos_ = screen;
  // The filter sees pointer input before the disabled check and before routing. Taking it still
  // updates the mouse-over control.
  if (filter_ && filter_->PointerInput(window, screen, input)) {
    UpdateMouseControl();
    return;
  }
  if (WindowDisabled(top)) return;

  WPARAM keys = 0;
  if (left) keys |= MK_LBUTTON;
  if (right) keys |= MK_RBUTTON;
  if (middle) keys |= MK_MBUTTON;
  if (input.Modifiers & kmShift) keys |= MK_SHIFT;
  if (input.Modifiers & kmControl) keys |= MK_CONTROL;

  if (input.Action == TPointerAction::Wheel || input.Action == TPointerAction::HWheel) {
    // The wheel goes to the focused window, else to the window under the pointer. lParam carries
    // screen coordinates.
    HWND target = focus_ ? focus_ : WindowFromScreen(screen);
    if (!target) return;
    UINT msg = input.Action == TPointerAction::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    if (Application) Application->CancelHint();
    Send(target, msg, MAKEWPARAM(int(keys), input.Delta), MAKELPARAM(screen.X, screen.Y));
    return;
  }

  TWinControl* target = nullptr;
  // Under capture every pointer event goes to the capture window, even outside it. A scroll bar
  // being dragged takes it before that.
  if (capture_) {
    target = ControlOf(capture_);
    if (target && ScrollBarTracking(target)) {
      ScrollBarPointer(target, screen, input);
      return;
    }
  } else {
    target = WindowAt(top, input.Pos);
  }
  if (!target) return;
  TPoint client = target->ScreenToClient(screen);
  // Outside the client area, and without capture, the event is non-client input.
  if (!capture_ && !PtInRect(target->ClientRect(), client)) {
    // The non-client area: scroll bars take the pointer there.
    if (input.Action == TPointerAction::Down && Application) Application->CancelHint();
    NonClientPointer(target, screen, input);
    UpdateMouseControl();
    UpdateCursor();
    return;
  }

  UINT msg = WM_MOUSEMOVE;
  if (input.Action == TPointerAction::Down || input.Action == TPointerAction::Up) {
    bool down = input.Action == TPointerAction::Down;
    UINT base = input.Button == TPointerButton::Left ? WM_LBUTTONDOWN
                : input.Button == TPointerButton::Right ? WM_RBUTTONDOWN
                                                        : WM_MBUTTONDOWN;
    // Release is base+1 and double-click base+2, following the WM_ button message order.
    msg = down ? base : base + 1;
    if (down) {
      std::uint64_t now = GetTickCount64();
      // A double-click needs: the same window and button, a press within the double-click time, no
      // more than 2 px of movement on each axis, and CS_DBLCLKS on the class. After a double-click
      // lastClick_ is cleared, so a third click starts afresh.
      bool dbl = lastClick_.Window == target->handle_ && lastClick_.Button == base &&
                 now - lastClick_.Time <= GetDoubleClickTime() && std::abs(lastClick_.Pos.X - screen.X) <= 2 &&
                 std::abs(lastClick_.Pos.Y - screen.Y) <= 2 && (target->ClassStyle() & CS_DBLCLKS);
      if (dbl) {
        msg = base + 2;
        lastClick_ = TClick{};
      } else {
        lastClick_ = TClick{target->handle_, base, now, screen};
      }
      if (Application) Application->CancelHint();
      // Pressing in a normal top-level window that is not active asks the backend to activate it.
      // Popup windows are not activated.
      if (top->TopLevelData()->Kind == TWindowKind::Normal && activeWindow_ != top->handle_) RequireBackend().Activate(top->handle_);
    }
  }
  Send(target->handle_, msg, keys, MAKELPARAM(client.X, client.Y));
  UpdateMouseControl();
  UpdateCursor();
}

bool TWindowSystem::WindowDisabled(TWinControl* top) { return (top->WindowStyle() & WS_DISABLED) || !top->Enabled(); }

void TWindowSystem::RouteKey(TWindowId window, const TKeyInput& input) {
  // The NumLock state comes with each event and decides how keypad keys map.
  std::uint16_t vk = LayerKey(input, input.NumLock);
  bool keypad = input.Keypad;
  keyboard_detail::SetToggle(VK_NUMLOCK, input.NumLock);
  bool modifier = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
  // A modifier key's own event does not sync modifiers. RecordKey records its state instead.
  if (!modifier) {
    keyboard_detail::SyncModifiers(input.Modifiers & kmShift, input.Modifiers & kmControl, input.Modifiers & kmAlt);
  }
  TKeyData data;
  bool extended = false;
  data.ScanCode = keyboard_detail::ScanCodeOf(vk, keypad, input.RightSide, extended);
  data.Extended = extended;
  data.PreviousDown = keyboard_detail::RecordKey(vk, input.Down);
  // A release always reports the key as previously down.
  if (!input.Down) data.PreviousDown = true;
  data.Released = !input.Down;
  bool alt = GetKeyState(VK_MENU) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  data.Alt = alt;
  LPARAM keyData = data.Pack();
  // Alt without Ctrl (and F10) makes system keys, as menus use them.
  bool system = (alt && !ctrl) || vk == VK_F10;
  UINT msg = input.Down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

  // A keyboard hook that answers non-zero swallows the key entirely.
  if (CallHookChain(WH_KEYBOARD, HC_ACTION, vk, keyData) != 0) return;
  if (Application && input.Down) Application->CancelHint();

  std::uint32_t ch = 0;
  if (input.Down && input.Char) {
    ch = input.Char;
    // Ctrl+letter becomes its control code, for example 'a' (0x61) & 0x1F = 1. Other characters
    // with Ctrl give no char, except Enter, Esc, Backspace and Tab.
    if (ctrl && !alt) {
      if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
        ch &= 0x1F;
      } else if (ch != '\r' && ch != 27 && ch != '\b' && ch != '\t') {
        ch = 0;
      }
    }
  }
  if (filter_ && filter_->KeyInput(msg, vk, keyData, ch)) return;

  // Keys go to the focused window, else to the top-level window the event came for.
  HWND target = focus_;
  if (!target) {
    TWinControl* top = ControlOf(window);
    target = top && top->HandleAllocated() ? top->handle_ : 0;
  }
  if (!target || !Target(target)) return;
  // A taken CN_ notification sends neither the char nor the key message.
  if (IsKeyMessage(target, msg, vk, keyData)) return;
  // The char is pushed to the front before the key message is sent. It is therefore dispatched
  // next, ahead of anything queued earlier.
  if (ch) {
    TQueueItem item;
    item.Kind = TQueueItem::Message;
    item.Window = target;
    item.Msg = system ? WM_SYSCHAR : WM_CHAR;
    item.WParam = ch;
    item.LParam = keyData;
    PushFront(std::move(item));
  }
  Send(target, msg, vk, keyData);
}

void TWindowSystem::RouteDrop(TWindowId window, TPoint pos, const std::vector<std::string>& files) {
  TWinControl* top = ControlOf(window);
  if (!top || !top->TopLevelData()) return;
  TWinControl* w = WindowAt(top, pos);
  while (w && !(w->WindowExStyle() & WS_EX_ACCEPTFILES)) w = w->Parent();
  if (!w) return;
  TPoint o = SurfaceScreenOrigin(top);
  TPoint client = w->ScreenToClient(Point(o.X + pos.X, o.Y + pos.Y));
  // The drop point is given in the receiving window's client coordinates.
  HDROP drop = CreateDropHandle(files, client);
  // The drop lives for the message: a window that never calls DragFinish leaks nothing.
  try {
    Send(w->Handle(), WM_DROPFILES, WPARAM(drop), 0);
  } catch (...) {
    DragFinish(drop);
    throw;
  }
  DragFinish(drop);
}

void TWindowSystem::NonClientPointer(TWinControl* window, TPoint screen, const TPointerInput& input) {
  // Non-client pointer input is handled only by the scroll-bar code.
  ScrollBarPointer(window, screen, input);
}
