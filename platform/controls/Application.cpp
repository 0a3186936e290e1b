/*
 * Implements the application object around a hidden window whose timer drives the hint machinery.
 * It also runs the message loop over the window system, routes exceptions to listeners or a
 * message box, and has a session that brings the process-wide Screen, Mouse and Application up and
 * down. Mouse messages reach HintMouseMessage, which arms a show timer for the control under the
 * pointer. When that timer expires, ActivateHint shows the hint and rearms the timer either to
 * hide it or to rebuild it. CancelHint and ControlDestroyed clear hintControl_, so a pending timer
 * never acts on a control that is gone. TApplicationEvents listeners register in events_: they are
 * called after the application's own idle and hint handlers, but for exceptions the first listener
 * with a handler takes precedence over OnException.
 */
#include "platform/controls/Application.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/Screen.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"

// Set and cleared only by TControlsSession; TApplicationEvents checks it, so listeners made
// outside a session are simply not registered.
TApplication* Application = nullptr;

namespace {
// Id of the one timer on the application window; WndProc acts only on WM_TIMER messages carrying
// this id.
constexpr std::uintptr_t kHintTimer = 1;
// The pointer's height below its hot spot: hints open this far below the pointer.
constexpr int kCursorHeightMargin = 20;
// What is shown for an exception that carries no text.
constexpr const char* kUnknownException = "Unknown exception";
}  // namespace

// With no '|' both halves are the whole hint: "Save|Saves the file" gives "Save" here and "Saves
// the file" from GetLongHint, while plain "Save" gives "Save" from both.
std::string GetShortHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // Must be set before SetShowHint(true) below, which calls it to make the hint window; showHint_
  // starts false so that call is not a no-op.
  hintWindowClass_ = HintWindowClassOf<THintWindow>();
  handle_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  // The executable's name without directory or extension, e.g. "/opt/app/editor.bin" gives
  // "editor".
  title_ = ChangeFileExt(ExtractFileName(ExecutableFileName()), "");
  SetShowHint(true);
}

TApplication::~TApplication() {
  // The timer is killed before the owned components go, so no hint timer fires into a
  // half-destroyed application. The hint window was made with this object as owner, so
  // DestroyComponents frees it and only the pointer is cleared here.
  Destroying();
  StopHintTimer();
  DestroyComponents();
  hintWindow_ = nullptr;
  DeallocateHWnd(handle_);
}

std::string TApplication::ExeName() const { return ExecutableFileName(); }

void TApplication::SetIcon(std::vector<TIconImage> value) {
  icon_ = std::move(value);
  // Only windows already made that belong to forms receive the icon here.
  TWindowSystem& ws = WindowSystem();
  for (TWinControl* top : ws.TopLevels())
    if (dynamic_cast<TCustomForm*>(top) && top->HandleAllocated()) ws.RequireBackend().SetIcon(top->Handle(), icon_);
}

void TApplication::WndProc(TMessage& message) {
  // Only the hint timer is handled; every other message is left as it came.
  if (message.Msg == WM_TIMER && message.WParam == kHintTimer) {
    HintTimerExpired();
    return;
  }
}

void TApplication::FormDestroyed(TCustomForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::ControlDestroyed(TControl* control) {
  // Both pointers are compared separately, since the destroyed control may be the hint window, the
  // hinted control, or neither.
  if (static_cast<TControl*>(hintWindow_) == control) hintWindow_ = nullptr;
  if (hintControl_ == control) {
    hintControl_ = nullptr;
    hintActive_ = false;
    StopHintTimer();
    HideHint();
  }
}

// --- The loop ---------------------------------------------------------------

bool TApplication::ProcessMessage() {
  TWindowSystem& ws = WindowSystem();
  // A posted quit is honoured only once the queue is empty, so messages posted before Terminate
  // are still handled. Returning true keeps HandleMessage from going idle on that pass; a false
  // from ProcessOne makes it run the idle step.
  if (ws.QuitPosted() && !ws.HasQueued()) {
    ws.ClearQuit();
    terminated_ = true;
    return true;
  }
  return ws.ProcessOne(GetTickCount64());
}

void TApplication::ProcessMessages() {
  // The time is taken once at entry and passed to every ProcessOne call of this drain. On a quit,
  // terminated_ is set and draining continues until ProcessOne reports nothing more.
  std::uint64_t until = GetTickCount64();
  TWindowSystem& ws = WindowSystem();
  for (;;) {
    if (ws.QuitPosted() && !ws.HasQueued()) {
      ws.ClearQuit();
      terminated_ = true;
      continue;
    }
    if (!ws.ProcessOne(until)) break;
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) Idle();
}

void TApplication::Idle() {
  TWindowSystem& ws = WindowSystem();
  // The control under the pointer is refreshed first; if hints are on and the pointer is over none
  // of the controls, any pending or shown hint is cancelled.
  ws.UpdateMouseControl();
  if (showHint_ && !ws.MouseControl()) CancelHint();
  // Any idle handler may clear done to skip the wait. events_ is copied so that a handler which
  // creates or destroys a listener does not disturb the iteration. An exception from a handler is
  // reported, and the wait still follows done.
  bool done = true;
  try {
    if (OnIdle) OnIdle(this, done);
    for (TApplicationEvents* e : std::vector<TApplicationEvents*>(events_))
      if (e->OnIdle) e->OnIdle(this, done);
  } catch (...) {
    HandleCurrentException(this);
  }
  if (done) ws.WaitForWork();
}

void TApplication::Run() {
  // A main form that is already minimized goes through Minimize, so OnMinimize fires. Without a
  // main form the loop never starts.
  if (mainForm_ && showMainForm_) {
    if (mainForm_->WindowState() == wsMinimized) {
      Minimize();
    } else {
      mainForm_->SetVisible(true);
    }
  }
  if (!mainForm_) return;
  // Each message is wrapped on its own, so an exception is reported and the loop goes on. The loop
  // ends only when ProcessMessage sees the posted quit with nothing left queued.
  while (!terminated_) {
    try {
      HandleMessage();
    } catch (...) {
      HandleCurrentException(this);
    }
  }
}

// Only posts the quit; Terminated() becomes true later, once the queue has drained.
void TApplication::Terminate() { WindowSystem().PostQuit(0); }

void TApplication::Minimize() {
  if (mainForm_) mainForm_->SetWindowState(wsMinimized);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (mainForm_ && mainForm_->WindowState() == wsMinimized) mainForm_->SetWindowState(wsNormal);
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  if (mainForm_ && mainForm_->HandleAllocated()) SetForegroundWindow(mainForm_->Handle());
}

bool TApplication::Iconic() const { return mainForm_ && mainForm_->WindowState() == wsMinimized; }

// --- Errors -----------------------------------------------------------------

void TApplication::HandleException(TObject* sender, const Exception& e) {
  // EAbort is silent. The first listener that has OnException handles the error alone; the
  // application's OnException runs only when no listener has one, and the message box only when
  // neither exists.
  if (dynamic_cast<const EAbort*>(&e)) return;
  for (TApplicationEvents* ev : std::vector<TApplicationEvents*>(events_)) {
    if (ev->OnException) {
      ev->OnException(sender, e);
      return;
    }
  }
  if (OnException) {
    OnException(sender, e);
  } else {
    ShowException(e);
  }
}

void TApplication::HandleCurrentException(TObject* sender) {
  // Rethrows the exception in flight, so it must be called inside a catch block; non-platform
  // exceptions are wrapped into an Exception first.
  try {
    throw;
  } catch (const Exception& e) {
    HandleException(sender, e);
  } catch (const std::exception& e) {
    HandleException(sender, Exception(e.what()));
  } catch (...) {
    HandleException(sender, Exception(kUnknownException));
  }
}

void TApplication::ShowException(const Exception& e) {
  std::string text = e.Message();
  // A period is appended when the last byte sorts above '.': "Disk full" becomes "Disk full.",
  // while text ending in '.' or '!' is left alone. The unsigned cast makes bytes above 127 count
  // as above '.' too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  // The box is owned by the main form's window when it exists, else by no window.
  HWND owner = mainForm_ && mainForm_->HandleAllocated() ? mainForm_->Handle() : 0;
  return ::MessageBox(owner, text, caption, flags);
}

// --- Hints ------------------------------------------------------------------

void TApplication::SetShowHint(bool value) {
  // When turning hints off, CancelHint runs before the window is freed, so the timer is stopped
  // and the window hidden first.
  if (showHint_ == value) return;
  showHint_ = value;
  if (value) {
    hintWindow_ = hintWindowClass_(this);
    hintWindow_->SetColor(hintColor_);
  } else {
    CancelHint();
    if (hintWindow_) hintWindow_->Free();
    hintWindow_ = nullptr;
  }
}

void TApplication::SetHintColor(TColor value) {
  hintColor_ = value;
  if (hintWindow_) hintWindow_->SetColor(value);
}

namespace {
// The control whose hint applies: the nearest one up the parent chain that shows hints.
TControl* GetHintControl(TControl* control) {
  while (control && !control->ShowHint()) control = control->Parent();
  return control;
}
}  // namespace

void TApplication::HintMouseMessage(TControl* control, TMessage& message) {
  // The message carries client coordinates of control; they are turned into screen coordinates to
  // find the hint control actually under the pointer.
  TPoint screen = control->ClientToScreen(Point(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)));
  TControl* target = GetHintControl(FindDragTarget(screen, true));
  if (!target || !target->ShowHint()) {
    CancelHint();
    return;
  }
  // The timer is rearmed only when the pointer reaches another control or leaves the rectangle of
  // the hint already shown; moves inside it change nothing.
  if (target != hintControl_ || !PtInRect(hintCursorRect_, screen)) {
    bool wasActive = hintActive_;
    // Once a hint has been active, the short pause applies, so moving along a toolbar shows the
    // next hint quickly. The control may change the pause through the pointer passed with
    // CM_HINTSHOWPAUSE.
    int pause = wasActive ? hintShortPause_ : hintPause_;
    target->Perform(CM_HINTSHOWPAUSE, WPARAM(wasActive), LPARAM(&pause));
    CancelHint();
    // CancelHint cleared hintActive_; it is put back so that a further move before the timer fires
    // still picks the short pause.
    hintActive_ = wasActive;
    hintControl_ = target;
    StartHintTimer(pause, true);
  }
}

void TApplication::StartHintTimer(int ms, bool show) {
  StopHintTimer();
  hintTimerShows_ = show;
  hintTimerRunning_ = true;
  // The pause is raised to at least 1 ms, so a pause of 0 or less still goes through the timer (0
  // becomes 1).
  SetTimer(handle_, kHintTimer, UINT(std::max(ms, 1)));
}

void TApplication::StopHintTimer() {
  // The flag avoids KillTimer calls when no timer is running.
  if (!hintTimerRunning_) return;
  hintTimerRunning_ = false;
  KillTimer(handle_, kHintTimer);
}

void TApplication::HintTimerExpired() {
  // The kind is read and the timer stopped before acting, so each expiry acts once; ActivateHint
  // may then start a new timer.
  bool show = hintTimerShows_;
  StopHintTimer();
  if (show) {
    ActivateHint(WindowSystem().CursorPos());
  } else {
    HideHint();
  }
}

void TApplication::DoShowHint(std::string& hintStr, bool& canShow, THintInfo& info) {
  // The application's handler runs first, then every listener, each seeing the previous one's
  // changes to the text, flag and info; a listener runs even after an earlier one cleared canShow.
  if (OnShowHint) OnShowHint(hintStr, canShow, info);
  for (TApplicationEvents* e : std::vector<TApplicationEvents*>(events_))
    if (e->OnShowHint) e->OnShowHint(hintStr, canShow, info);
}

void TApplication::ActivateHint(TPoint cursorPos) {
  // The hint shows only if the pointer is still over the control that armed the timer.
  hintActive_ = false;
  THintInfo info;
  if (showHint_ && hintControl_ && hintControl_ == GetHintControl(FindDragTarget(cursorPos, true))) {
    info.HintControl = hintControl_;
    // The window opens below the pointer: a pointer at (300, 200) puts its top-left at (300, 220).
    // Without a Screen the width limit falls back to 1024.
    info.HintPos = Point(cursorPos.X, cursorPos.Y + kCursorHeightMargin);
    info.HintMaxWidth = Screen ? Screen->Width() : 1024;
    info.HintColor = hintColor_;
    // The whole client area is the default rectangle the pointer may roam in; the control may
    // narrow it, or set a reshow time, in its CM_HINTSHOW handling.
    info.CursorRect = hintControl_->ClientRect();
    info.CursorPos = hintControl_->ScreenToClient(cursorPos);
    info.HintStr = GetShortHint(hintControl_->Hint());
    info.HideTimeout = hintHidePause_;
    info.HintWindowClass = hintWindowClass_;
    // A non-zero CM_HINTSHOW result refuses the hint before any OnShowHint handler is asked.
    bool canShow = hintControl_->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
    if (canShow) DoShowHint(info.HintStr, canShow, info);
    // hintControl_ is tested again because a handler may have led to it being cleared through
    // ControlDestroyed.
    hintActive_ = canShow && hintControl_;
    if (hintActive_ && !info.HintStr.empty() && hintWindow_) {
      // The size comes out at the origin and is then moved to HintPos. The cursor rectangle is
      // stored in screen coordinates for HintMouseMessage.
      TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
      OffsetRect(r, info.HintPos.X, info.HintPos.Y);
      TPoint tl = hintControl_->ClientToScreen(info.CursorRect.TopLeft());
      TPoint br = hintControl_->ClientToScreen(info.CursorRect.BottomRight());
      hintCursorRect_ = Rect(tl.X, tl.Y, br.X, br.Y);
      hintWindow_->SetColor(info.HintColor);
      hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
      // A reshow time rebuilds the hint later, so its text can change; otherwise the timer hides
      // it after HideTimeout.
      if (info.ReshowTimeout > 0) {
        StartHintTimer(info.ReshowTimeout, true);
      } else {
        StartHintTimer(info.HideTimeout, false);
      }
      return;
    }
  }
  // Reached when the hint was refused, empty, or the pointer moved on: a requested reshow is still
  // honoured, otherwise the hint state is cleared.
  if (info.ReshowTimeout > 0) {
    StartHintTimer(info.ReshowTimeout, true);
  } else {
    CancelHint();
  }
}

void TApplication::HideHint() {
  // Hides only a visible window that agrees through ShouldHideHint; the hint control and timer are
  // left as they are.
  if (hintWindow_ && hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle()) &&
      hintWindow_->ShouldHideHint())
    ShowWindow(hintWindow_->Handle(), SW_HIDE);
}

void TApplication::CancelHint() {
  // Without a hint control there is nothing pending to cancel.
  if (!hintControl_) return;
  HideHint();
  hintControl_ = nullptr;
  hintActive_ = false;
  StopHintTimer();
}

// --- Application events -----------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
  // Registers only while an application exists. The destructor removes every occurrence of the
  // listener.
  if (Application) Application->events_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
  if (Application) {
    auto& list = Application->events_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// --- Session ----------------------------------------------------------------

TControlsSession::TControlsSession(IWindowBackend& backend) {
  // Screen, Mouse and Application are the process's: one session at a time.
  if (Application) throw std::logic_error("a controls session is already running");
  // The backend is installed before Screen, Mouse and Application are made, because the
  // application allocates its window in its constructor.
  SetWindowBackend(&backend);
  WindowSystem().Attach(&backend);
  Screen = new TScreen(nullptr);
  Mouse = new TMouse();
  Application = new TApplication(nullptr);
  // Exceptions escaping window-system callbacks are reported through the application; the check
  // covers the time after the application is gone.
  WindowSystem().OnException = [] {
    if (Application) Application->HandleCurrentException(Application);
  };
}

TControlsSession::~TControlsSession() {
  // Application stays set while the application is deleted, so listeners destroyed with its
  // components can still unregister from events_. Teardown runs in reverse of setup, and the
  // backend is detached last.
  TApplication* app = Application;
  app->Destroying();
  delete app;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  delete Mouse;
  Mouse = nullptr;
  WindowSystem().OnException = nullptr;
  WindowSystem().Attach(nullptr);
  SetWindowBackend(nullptr);
}
