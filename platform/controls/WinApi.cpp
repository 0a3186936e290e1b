/*
 * Implements Win32-style window functions over the platform's window system. Handles resolve to
 * controls through WindowSystem().ControlOf. For top-level windows, state is kept in TTopLevel
 * data and passed to the backend, while child windows use their control's properties. Utility
 * windows from AllocateHWnd are owned by a map in this file and pass each message to a stored
 * function. Deferred positioning queues SetWindowPos calls under an HDWP handle, and placements
 * are stored relative to the primary work area.
 */
#include "platform/controls/WinApi.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/controls/Application.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/controls/Screen.h"
#include "platform/controls/TopLevel.h"
#include "platform/controls/WinControl.h"
#include "platform/controls/WindowSystem.h"

namespace {
// Message target for a handle with no control behind it; an empty function makes it drop every
// message.
class TUtilityWindow : public TWindowTarget {
 public:
  explicit TUtilityWindow(std::function<void(TMessage&)> proc) : proc_(std::move(proc)) {}
  void WindowMessage(TMessage& message) override {
    if (proc_) proc_(message);
  }

 private:
  std::function<void(TMessage&)> proc_;
};

// Owns each utility window while its handle is registered; a function-local static is built on
// first use, whatever the order of static initialization.
std::map<HWND, std::unique_ptr<TUtilityWindow>>& UtilityWindows() {
  static std::map<HWND, std::unique_ptr<TUtilityWindow>> windows;
  return windows;
}

TWinControl* ControlOf(HWND window) { return WindowSystem().ControlOf(window); }

// The window's outer rectangle in screen coordinates.
TRect ScreenRect(TWinControl* c) {
  // A parentless control's bounds are already in screen coordinates; a child's top-left is mapped
  // through its parent's client area.
  if (!c->Parent()) return c->BoundsRect();
  TPoint o = c->Parent()->ClientToScreen(Point(c->Left(), c->Top()));
  return Bounds(o.X, o.Y, c->Width(), c->Height());
}
}  // namespace

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null handle fails here; any other handle is handed to the window system and reported as
  // posted.
  if (!window) return false;
  WindowSystem().Post(window, msg, wParam, lParam);
  return true;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WindowSystem().Send(window, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) { WindowSystem().PostQuit(exitCode); }

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT ms) {
  // Returns the caller's id on success, or 0 when the handle names no registered window.
  if (!WindowSystem().Target(window)) return 0;
  WindowSystem().SetTimer(window, id, ms);
  return id;
}

bool KillTimer(HWND window, std::uintptr_t id) { return WindowSystem().KillTimer(window, id); }

HWND GetFocus() { return WindowSystem().Focus(); }

HWND SetFocus(HWND window) {
  TWindowSystem& ws = WindowSystem();
  HWND old = ws.Focus();
  TWinControl* c = ControlOf(window);
  // A handle that is not a control leaves focus unchanged, but a null handle goes on and clears
  // the focus below.
  if (window && !c) return old;
  if (c) {
    // Focusing a window of another top-level window activates that one first.
    TWinControl* top = c->TopLevel();
    // Only a normal-kind window that is on screen and not already active is activated; other kinds
    // leave the active window alone.
    if (top->TopLevelData() && top->TopLevelData()->Kind == TWindowKind::Normal && ws.ActiveWindowControl() != top &&
        top->OnScreen()) {
      ws.RequireBackend().Activate(top->Handle());
    }
  }
  // Returns the previous focus window, read before any change.
  ws.SetFocusWindow(window);
  return old;
}

HWND GetCapture() { return WindowSystem().Capture(); }

HWND SetCapture(HWND window) {
  HWND old = WindowSystem().Capture();
  WindowSystem().SetCaptureWindow(window);
  return old;
}

bool ReleaseCapture() {
  // Clears capture whoever holds it, so it always succeeds.
  WindowSystem().SetCaptureWindow(0);
  return true;
}

HWND GetActiveWindow() {
  TWinControl* c = WindowSystem().ActiveWindowControl();
  return c ? c->Handle() : 0;
}

bool SetForegroundWindow(HWND window) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  c = c->TopLevel();
  // Activation is always of the top-level window that holds the control, and fails when that
  // window has no top-level data.
  if (!c->TopLevelData()) return false;
  WindowSystem().RequireBackend().Activate(c->Handle());
  return true;
}

bool IsWindow(HWND window) { return WindowSystem().Target(window) != nullptr; }

bool IsWindowVisible(HWND window) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  // Top-level windows answer with the Shown flag that ShowWindow keeps; child windows answer with
  // whether they are on screen.
  if (c->TopLevelData()) return c->TopLevelData()->Shown;
  return c->OnScreen();
}

bool IsWindowEnabled(HWND window) {
  TWinControl* c = ControlOf(window);
  return c && !(c->WindowStyle() & WS_DISABLED);
}

bool EnableWindow(HWND window, bool enable) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  bool wasDisabled = (c->WindowStyle() & WS_DISABLED) != 0;
  // When the state already matches, the call returns the previous disabled state without sending
  // anything; enabling an enabled window returns false.
  if (wasDisabled == !enable) return wasDisabled;
  std::uint32_t style = c->WindowStyle();
  c->SetWindowStyle(enable ? (style & ~std::uint32_t(WS_DISABLED)) : (style | WS_DISABLED));
  // Disabling takes focus and capture away when they are held by the window or by any control
  // inside it, so input cannot stay in a disabled tree.
  if (!enable) {
    TWindowSystem& ws = WindowSystem();
    if (TWinControl* f = ControlOf(ws.Focus()); f && c->ContainsControl(f)) ws.SetFocusWindow(0);
    if (TWinControl* k = ControlOf(ws.Capture()); k && c->ContainsControl(k)) ws.SetCaptureWindow(0);
  }
  // Only top-level windows have a backend window to enable.
  if (c->TopLevelData()) WindowSystem().RequireBackend().SetEnabled(window, enable);
  c->Perform(WM_ENABLE, WPARAM(enable), 0);
  return wasDisabled;
}

bool ShowWindow(HWND window, int command) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  bool was = IsWindowVisible(window);
  TTopLevel* d = c->TopLevelData();
  // A child window only toggles Visible: any command other than SW_HIDE shows it, and mode and
  // activation do not apply.
  if (!d) {
    c->SetVisible(command != SW_HIDE);
    return was;
  }
  IWindowBackend& b = WindowSystem().RequireBackend();
  if (command == SW_HIDE) {
    // Hiding an already hidden window does nothing and sends no WM_SHOWWINDOW.
    if (!d->Shown) return was;
    d->Shown = false;
    TWindowSystem& ws = WindowSystem();
    if (TWinControl* f = ControlOf(ws.Focus()); f && c->ContainsControl(f)) ws.SetFocusWindow(0);
    if (TWinControl* k = ControlOf(ws.Capture()); k && c->ContainsControl(k)) ws.SetCaptureWindow(0);
    b.SetVisible(window, false, false);
    c->Perform(WM_SHOWWINDOW, 0, 0);
    return was;
  }
  // Starts from the current mode, so SW_SHOW keeps a maximized or minimized state; only
  // normal-kind windows activate by default.
  TWindowMode mode = d->Mode;
  bool activate = d->Kind == TWindowKind::Normal;
  switch (command) {
    case SW_SHOWNORMAL:
    case SW_RESTORE: mode = TWindowMode::Normal; break;
    case SW_SHOWMAXIMIZED: mode = TWindowMode::Maximized; break;
    // Minimizing never activates, whatever the kind.
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      mode = TWindowMode::Minimized;
      activate = false;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: activate = false; break;
    default: break;
  }
  // Only the first show repaints the whole window and sends WM_SHOWWINDOW. A shown window given
  // SW_SHOWNA changes only its mode, while SW_SHOW on a shown normal window activates it again
  // through SetVisible.
  bool showing = !d->Shown;
  d->Shown = true;
  if (showing) c->Invalidate();
  if (mode != d->Mode) b.SetState(window, mode);
  if (showing || activate) b.SetVisible(window, true, activate);
  if (showing) c->Perform(WM_SHOWWINDOW, 1, 0);
  return was;
}

bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  // Moving and sizing share one SetBounds call, with current values for the half the flags leave
  // out; SWP_NOMOVE with cx 200 and cy 100 keeps Left and Top and sets the size to 200x100.
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    int l = flags & SWP_NOMOVE ? c->Left() : x;
    int t = flags & SWP_NOMOVE ? c->Top() : y;
    int w = flags & SWP_NOSIZE ? c->Width() : cx;
    int h = flags & SWP_NOSIZE ? c->Height() : cy;
    c->SetBounds(l, t, w, h);
  }
  // Z-order changes only among siblings: HWND_TOPMOST counts as plain top, and a specific window
  // handle as insertAfter is ignored.
  if (!(flags & SWP_NOZORDER) && c->Parent()) {
    if (insertAfter == HWND_BOTTOM) {
      c->SendToBack();
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
      c->BringToFront();
    }
  }
  // Showing is done before hiding, so flags that ask for both leave the window hidden.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, flags & SWP_NOACTIVATE ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  if (flags & SWP_FRAMECHANGED) c->NonClientChanged();
  return true;
}

bool GetWindowRect(HWND window, TRect* rect) {
  TWinControl* c = ControlOf(window);
  if (!c || !rect) return false;
  *rect = ScreenRect(c);
  return true;
}

bool GetClientRect(HWND window, TRect* rect) {
  TWinControl* c = ControlOf(window);
  if (!c || !rect) return false;
  *rect = c->ClientRect();
  return true;
}

bool ClientToScreen(HWND window, TPoint* point) {
  TWinControl* c = ControlOf(window);
  if (!c || !point) return false;
  *point = c->ClientToScreen(*point);
  return true;
}

bool ScreenToClient(HWND window, TPoint* point) {
  TWinControl* c = ControlOf(window);
  if (!c || !point) return false;
  *point = c->ScreenToClient(*point);
  return true;
}

// The erase argument is unused.
bool InvalidateRect(HWND window, const TRect* rect, bool) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  c->InvalidateRect(rect);
  return true;
}

bool UpdateWindow(HWND window) {
  TWinControl* c = ControlOf(window);
  if (!c) return false;
  c->Update();
  return true;
}

HWND GetParent(HWND window) {
  TWinControl* c = ControlOf(window);
  if (!c) return 0;
  if (c->Parent()) return c->Parent()->Handle();
  // A parentless control reports its ParentWindow handle instead.
  return c->ParentWindow();
}

HWND WindowFromPoint(TPoint point) { return WindowSystem().WindowFromScreen(point); }

HWND WindowFromDC(TCanvas* dc) {
  // Only control canvases map to a window; a graphic control's canvas resolves to its parent, and
  // the result is 0 while no handle is allocated.
  auto* canvas = dynamic_cast<TControlCanvas*>(dc);
  if (!canvas) return 0;
  TControl* control = canvas->Control();
  auto* window = dynamic_cast<TWinControl*>(control);
  if (!window) window = control->Parent();
  return window && window->HandleAllocated() ? window->Handle() : 0;
}

bool IsIconic(HWND window) {
  // The application's own handle answers from the Application's iconic state, not from a control.
  if (Application && window == Application->Handle()) return Application->Iconic();
  TWinControl* c = ControlOf(window);
  return c && c->TopLevelData() && c->TopLevelData()->Mode == TWindowMode::Minimized;
}

bool IsZoomed(HWND window) {
  TWinControl* c = ControlOf(window);
  return c && c->TopLevelData() && c->TopLevelData()->Mode == TWindowMode::Maximized;
}

namespace {
// Placements are in workspace coordinates: relative to the primary work area,
// so a panel at the top or left of the screen does not move a saved window.
TPoint WorkspaceOrigin() { return Screen ? Screen->WorkAreaRect().TopLeft() : Point(0, 0); }

// A place saved on a monitor that has gone since would leave the window out of sight: a rectangle
// that meets no work area moves into the nearest monitor's, keeping its size where it fits.
void KeepOnAMonitor(TRect& r) {
  // Any overlap with any monitor's work area leaves the rectangle as it is.
  if (!Screen || Screen->MonitorCount() == 0) return;
  TRect meet;
  for (int i = 0; i < Screen->MonitorCount(); ++i)
    if (IntersectRect(meet, r, Screen->Monitors(i)->WorkareaRect())) return;
  const TRect work = Screen->MonitorFromRect(r)->WorkareaRect();
  // Shrinking to the work area first keeps each clamp range valid, since std::clamp needs low <=
  // high.
  const int width = std::min(r.Width(), work.Width());
  const int height = std::min(r.Height(), work.Height());
  // With work area (0,0)-(1920,1080) and r = (3000,100)-(3800,700), left clamps to 1120 and top
  // stays 100, giving (1120,100)-(1920,700).
  const int left = std::clamp(r.Left, work.Left, work.Right - width);
  const int top = std::clamp(r.Top, work.Top, work.Bottom - height);
  r = Rect(left, top, left + width, top + height);
}
}  // namespace

bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  TWinControl* c = ControlOf(window);
  if (!c || !placement) return false;
  // The length is always reported as 44 and no flags are set.
  placement->length = 44;
  placement->flags = 0;
  TTopLevel* d = c->TopLevelData();
  if (d) {
    // Top-level windows report their remembered normal bounds, so a maximized or minimized window
    // still saves its restore rectangle; child windows report their current bounds.
    placement->rcNormalPosition = d->NormalBounds;
    placement->showCmd = !d->Shown ? SW_HIDE
                         : d->Mode == TWindowMode::Maximized ? SW_SHOWMAXIMIZED
                         : d->Mode == TWindowMode::Minimized ? SW_SHOWMINIMIZED
                                                              : SW_SHOWNORMAL;
  } else {
    placement->rcNormalPosition = c->BoundsRect();
    placement->showCmd = c->OnScreen() ? SW_SHOWNORMAL : SW_HIDE;
  }
  // Converts to workspace coordinates: with the work area starting at (0, 30), a window whose top
  // is at 130 is saved with top 100.
  TPoint o = WorkspaceOrigin();
  OffsetRect(placement->rcNormalPosition, -o.X, -o.Y);
  // Minimized and maximized positions are not tracked and are always reported as (-1, -1).
  placement->ptMinPosition = Point(-1, -1);
  placement->ptMaxPosition = Point(-1, -1);
  return true;
}

bool SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  TWinControl* c = ControlOf(window);
  if (!c || !placement) return false;
  TRect r = placement->rcNormalPosition;
  // Converts back from workspace to screen coordinates, then moves the rectangle onto a monitor if
  // it would be out of sight.
  TPoint o = WorkspaceOrigin();
  OffsetRect(r, o.X, o.Y);
  KeepOnAMonitor(r);
  TTopLevel* d = c->TopLevelData();
  c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // A visible window is never shown again or changed in mode here; it is only hidden on SW_HIDE. A
  // hidden top-level window is shown with the saved command, and a hidden child stays hidden.
  if (placement->showCmd == SW_HIDE || IsWindowVisible(window)) {
    if (placement->showCmd == SW_HIDE) ShowWindow(window, SW_HIDE);
  } else if (d) {
    ShowWindow(window, int(placement->showCmd));
  }
  return true;
}

int SetWindowRgn(HWND window, const TRegion* region, bool redraw) {
  TWinControl* c = ControlOf(window);
  if (!c) return 0;
  // Any window that resolves to a control reports 1 as success.
  c->SetWindowRegion(region, redraw);
  return 1;
}

std::intptr_t GetWindowLong(HWND window, int index) {
  TWinControl* c = ControlOf(window);
  switch (index) {
    case GWL_STYLE: return c ? std::intptr_t(c->WindowStyle()) : 0;
    case GWL_EXSTYLE: return c ? std::intptr_t(c->WindowExStyle()) : 0;
    // User data is looked up by handle in the window system, so it works even when the handle has
    // no control.
    case GWL_USERDATA: return WindowSystem().UserData(window);
    default: return 0;
  }
}

std::intptr_t SetWindowLong(HWND window, int index, std::intptr_t value) {
  // Unknown handles return 0 and change nothing; otherwise the old value is read before the write
  // and returned.
  if (!WindowSystem().Target(window)) return 0;
  std::intptr_t old = GetWindowLong(window, index);
  TWinControl* c = ControlOf(window);
  switch (index) {
    case GWL_STYLE:
      if (c) c->SetWindowStyle(std::uint32_t(value));
      break;
    case GWL_EXSTYLE:
      if (c) c->SetWindowExStyle(std::uint32_t(value));
      break;
    case GWL_USERDATA: WindowSystem().SetUserData(window, value); break;
    default: break;
  }
  return old;
}

bool GetCursorPos(TPoint* point) {
  if (!point) return false;
  *point = WindowSystem().CursorPos();
  return true;
}

// Returns fixed classic metrics. Screen-dependent values read Screen and fall back to a single
// 1024x768 display when there is none, and unknown indices return 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Screen ? Screen->Width() : 1024;
    case SM_CYSCREEN: return Screen ? Screen->Height() : 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CYSMCAPTION: return 15;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMONITORS: return Screen ? Screen->MonitorCount() : 1;
    case SM_XVIRTUALSCREEN: return Screen ? Screen->DesktopLeft() : 0;
    case SM_YVIRTUALSCREEN: return Screen ? Screen->DesktopTop() : 0;
    case SM_CXVIRTUALSCREEN: return Screen ? Screen->DesktopWidth() : 1024;
    case SM_CYVIRTUALSCREEN: return Screen ? Screen->DesktopHeight() : 768;
    case SM_CXFULLSCREEN: return Screen ? Screen->WorkAreaWidth() : 1024;
    // Takes one caption height of 19 off the work-area height; without a Screen the plain 768 is
    // returned.
    case SM_CYFULLSCREEN: return Screen ? Screen->WorkAreaHeight() - 19 : 768;
    case SM_REMOTESESSION: return 0;
    default: return 0;
  }
}

bool SystemParametersInfo(UINT action, UINT param, void* data, UINT) {
  // Keeps its value across calls for the whole process and starts true.
  static bool menuAnimation = true;
  switch (action) {
    case SPI_GETWORKAREA:
      if (!data) return false;
      *static_cast<TRect*>(data) = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1024, 768);
      return true;
    case SPI_GETMENUANIMATION:
      if (!data) return false;
      *static_cast<bool*>(data) = menuAnimation;
      return true;
    case SPI_SETMENUANIMATION:
      // The setting the program asks for; menus of this layer never animate.
      menuAnimation = data ? *static_cast<const bool*>(data) : param != 0;
      return true;
    case SPI_GETWHEELSCROLLLINES:
      if (!data) return false;
      *static_cast<UINT*>(data) = 3;
      return true;
    case SPI_GETMENUSHOWDELAY:
      if (!data) return false;
      *static_cast<UINT*>(data) = 400;
      return true;
    default: return false;
  }
}

bool MessageBeep(UINT) {
  // Without a backend no beep sounds, but success is still reported.
  if (IWindowBackend* b = WindowSystem().Backend()) b->Beep();
  return true;
}

UINT GetDoubleClickTime() { return 500; }

namespace {
// One queued SetWindowPos call, stored with its arguments as given.
struct TDeferredMove {
  HWND Window;
  HWND InsertAfter;
  int X, Y, Cx, Cy;
  UINT Flags;
};
std::map<HDWP, std::vector<TDeferredMove>>& Deferred() {
  static std::map<HDWP, std::vector<TDeferredMove>> lists;
  return lists;
}
}  // namespace

HDWP BeginDeferWindowPos(int) {
  // Handles start at 1 and only grow, so 0 stays free as the failure value of DeferWindowPos; the
  // count hint is ignored.
  static HDWP next = 1;
  HDWP h = next++;
  // Creating the empty list is what lets DeferWindowPos and EndDeferWindowPos recognise the
  // handle.
  Deferred()[h];
  return h;
}

HDWP DeferWindowPos(HDWP info, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto it = Deferred().find(info);
  // For an unknown or already ended handle, nothing is queued and 0 is returned.
  if (it == Deferred().end()) return 0;
  it->second.push_back(TDeferredMove{window, insertAfter, x, y, cx, cy, flags});
  return info;
}

bool EndDeferWindowPos(HDWP info) {
  auto it = Deferred().find(info);
  if (it == Deferred().end()) return false;
  // The list is taken out and the handle erased before the replay, so the handle is spent even
  // while the moves run, and ending it twice fails. The moves run in queue order, one SetWindowPos
  // each.
  std::vector<TDeferredMove> moves = std::move(it->second);
  Deferred().erase(it);
  for (const TDeferredMove& m : moves) SetWindowPos(m.Window, m.InsertAfter, m.X, m.Y, m.Cx, m.Cy, m.Flags);
  return true;
}

HWND AllocateHWnd(std::function<void(TMessage&)> proc) {
  // Registers the target with the window system under a new handle, then keeps ownership in
  // UtilityWindows under that handle.
  auto window = std::make_unique<TUtilityWindow>(std::move(proc));
  HWND h = WindowSystem().AddWindow(window.get());
  UtilityWindows()[h] = std::move(window);
  return h;
}

void DeallocateHWnd(HWND window) {
  auto it = UtilityWindows().find(window);
  // Handles that AllocateHWnd did not make, or that are already freed, are ignored; the target is
  // destroyed only after the window system has removed it.
  if (it == UtilityWindows().end()) return;
  WindowSystem().RemoveWindow(window);
  UtilityWindows().erase(it);
}

TWinControl* FindControl(HWND window) { return WindowSystem().ControlOf(window); }

// Finds the windowed control under the screen point, then the child control at that point in its
// client coordinates, falling back to the windowed control itself.
TControl* FindDragTarget(TPoint pos, bool allowDisabled) {
  TWinControl* window = FindControl(WindowFromPoint(pos));
  if (!window) return nullptr;
  if (TControl* c = window->ControlAtPos(window->ScreenToClient(pos), allowDisabled)) return c;
  return window;
}
