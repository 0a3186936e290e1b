// The window-system seam. The controls layer (platform/controls) keeps every
// control, message, focus rule and pixel itself; a backend only shows its
// top-level windows and reports what the user does to them.
//
// Responsibilities of a backend:
// - Top-level windows, one per form and one per popup (menus, hints, combo
//   lists). Each is known by the id the layer gives it (the layer's window
//   handle). Geometry is always the client area in screen pixels: window-manager
//   frames and title bars are the backend's business.
// - Presenting: the layer owns one 32-bit surface per window and paints it;
//   Present asks the backend to show a rectangle of it. The surface stays valid
//   and unchanged until the next Present or DestroyWindow of that window, so a
//   backend may keep the pointer to redraw exposed areas itself.
// - Input: pointer, wheel, keys and dropped files arrive at IBackendHost in
//   client coordinates of the window they happened in. Geometry and state
//   changes made by the user or the window manager arrive through Configured.
//   Keys that go elsewhere (a native dialog, another program) are not
//   reported; HeldKeys tells which keys the keyboard holds now.
// - Modal services: native file dialogs and message boxes, run synchronously.
//   While a native dialog runs its own loop, the backend calls
//   IBackendHost::Pump regularly (every few milliseconds at least) so the
//   program's timers and painting go on behind it.
// - Waiting: WaitForEvents blocks the user-interface thread until an event was
//   delivered, Wake was called or the timeout passed; no busy waiting. Wake may
//   be called from any thread. PollEvents delivers what the window system has
//   waiting without blocking, so a busy loop (ProcessMessages, a timer due at
//   every turn) still sees the user's input.
//
// Threading: every call except Wake comes from the user-interface thread; a
// backend calls IBackendHost only on that thread, either from inside
// WaitForEvents or synchronously from inside a call the layer made (a backend
// that applies a state change at once may report it through Configured before
// SetState returns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Types.h"

// The layer's handle of a top-level window.
using TWindowId = std::uintptr_t;

enum class TWindowKind {
  Normal,  // a form with a frame and a title bar (when the form has them)
  Popup,   // menus, hints, drop-down lists: no frame, never activated, above other windows
};

enum class TWindowMode { Normal, Minimized, Maximized };

// One size of a window's icon: Width * Height pixels, 0xAARRGGBB (not
// premultiplied), rows top-down.
struct TIconImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Argb;
};

struct TWindowTraits {
  TWindowKind Kind = TWindowKind::Normal;
  std::string Title;
  TRect Bounds;              // client area in screen pixels
  TWindowId Owner = 0;       // a dialog or popup stays above its owner; 0 for none
  bool Decorated = true;     // frame and title bar
  bool Resizable = true;     // the user may resize and maximize
  bool Minimizable = true;
  bool Closable = true;      // a close box; without one the manager offers no close either
  bool Topmost = false;
  bool ShowInTaskbar = true;
  std::vector<TIconImage> Icon;  // its sizes for the title bar and the task bar; none: the desktop's own
};

// A 32-bit surface: bytes blue, green, red, unused; Bits points at the top row,
// rows are Stride bytes apart (negative for a bottom-up surface).
struct TPixels {
  const std::uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  std::ptrdiff_t Stride = 0;
};

enum class TStdCursor {
  Arrow,
  IBeam,
  Wait,
  Cross,
  UpArrow,
  SizeNWSE,
  SizeNESW,
  SizeWE,
  SizeNS,
  SizeAll,
  No,
  Hand,
  AppStarting,
  Help,
  None,
  Custom,  // the image in TCursorImage
};

// A pointer shape. Id is unique for the life of the process, so a backend may
// cache what it builds from the picture.
struct TCursorImage {
  std::uint32_t Id = 0;
  TStdCursor Shape = TStdCursor::Arrow;
  int Width = 0;
  int Height = 0;
  int HotX = 0;
  int HotY = 0;
  std::vector<std::uint32_t> Argb;  // Width * Height pixels, 0xAARRGGBB, rows top-down
};

struct TMonitorInfo {
  TRect Bounds;
  TRect WorkArea;  // without panels and task bars
  bool Primary = false;
};

// Modifier and button state carried by input events.
enum : std::uint32_t {
  kmShift = 1,
  kmControl = 2,
  kmAlt = 4,
  kmLeftButton = 8,
  kmRightButton = 16,
  kmMiddleButton = 32,
};

enum class TPointerButton { Left, Right, Middle };

enum class TPointerAction {
  Move,
  Down,
  Up,
  Wheel,   // vertical wheel, Delta in 120ths of a notch, positive away from the user
  HWheel,  // horizontal wheel, positive to the right
  Leave,   // the pointer left the window
};

struct TPointerInput {
  TPointerAction Action = TPointerAction::Move;
  TPointerButton Button = TPointerButton::Left;  // Down and Up
  TPoint Pos;                                // client coordinates of the window
  int Delta = 0;                             // Wheel and HWheel; smooth scrolling folded into 120 per notch
  std::uint32_t Modifiers = 0;               // km* flags at the time of the event
};

struct TKeyInput {
  bool Down = true;
  // The window system's virtual-key code. Keys of the numeric keypad give the
  // keypad code they have with NumLock on (VK_NUMPAD0..VK_NUMPAD9, VK_DECIMAL,
  // VK_ADD, ...) with Keypad set; the layer turns them into navigation keys
  // when NumLock is off. Keypad Enter is VK_RETURN with Keypad set.
  std::uint16_t VirtualKey = 0;
  bool Keypad = false;
  bool NumLock = true;       // the NumLock state at the time of the event
  bool RightSide = false;    // right Ctrl or Alt (extended keys)
  std::uint32_t Char = 0;    // the Unicode character the key types, 0 for none
  std::uint32_t Modifiers = 0;
};

struct TFileFilter {
  std::string Description;
  std::vector<std::string> Patterns;  // "*.png"
};

struct TFileDialogRequest {
  bool Save = false;
  TWindowId Owner = 0;
  std::string Title;
  std::vector<TFileFilter> Filters;
  int FilterIndex = 1;  // 1-based, as the dialogs count
  std::string InitialDir;
  std::string FileName;
  bool MultiSelect = false;
};

struct TFileDialogResult {
  std::vector<std::string> Files;  // full paths
  int FilterIndex = 1;
};

enum class TMessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class TMessageIcon { None, Error, Question, Warning, Information };
// The answers carry the window system's numbers (IDOK = 1 ... IDNO = 7).
enum class TMessageAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct TMessageBoxRequest {
  TWindowId Owner = 0;
  std::string Text;
  std::string Caption;
  TMessageButtons Buttons = TMessageButtons::Ok;
  TMessageIcon Icon = TMessageIcon::None;
  int DefaultButton = 0;  // index into the buttons, left to right
};

// What the layer offers a backend.
class IBackendHost {
 public:
  virtual ~IBackendHost() = default;
  virtual void PointerEvent(TWindowId window, const TPointerInput& input) = 0;
  virtual void KeyEvent(TWindowId window, const TKeyInput& input) = 0;
  // The window's client area, in screen pixels, and its state after the user
  // or the window manager moved, resized, maximized, minimized or restored it.
  virtual void Configured(TWindowId window, const TRect& client, TWindowMode state) = 0;
  virtual void CloseRequested(TWindowId window) = 0;
  virtual void ActiveChanged(TWindowId window, bool active) = 0;
  // Part of the window was uncovered and the backend cannot redraw it from the
  // last presented surface; the layer presents it again.
  virtual void Exposed(TWindowId window, const TRect& area) = 0;
  virtual void FilesDropped(TWindowId window, TPoint pos, const std::vector<std::string>& files) = 0;
  // The pointer grab ended without the layer asking (another program took it).
  virtual void CaptureLost(TWindowId window) = 0;
  // Handles everything queued, runs the timers that are due and paints; never
  // blocks. For backends running a nested native loop, and for test drivers.
  virtual void Pump() = 0;
  // With the fake clock installed: moves it forward by ms, stopping at every
  // timer's due time to run it, then pumps. Test drivers use it.
  virtual void AdvanceTime(std::uint64_t ms) = 0;
};

class IWindowBackend {
 public:
  virtual ~IWindowBackend() = default;
  virtual void SetHost(IBackendHost* host) = 0;

  virtual void CreateWindow(TWindowId window, const TWindowTraits& traits) = 0;
  virtual void DestroyWindow(TWindowId window) = 0;
  virtual void SetTitle(TWindowId window, const std::string& title) = 0;
  // A Normal window's icon, the sizes a desktop picks from; an empty list gives the desktop's own.
  virtual void SetIcon(TWindowId window, const std::vector<TIconImage>& icon) = 0;
  // The client area in screen pixels. For a maximised or minimised window it
  // is the geometry the window returns to in the normal state; the current
  // geometry stays the window manager's.
  virtual void SetBounds(TWindowId window, const TRect& client) = 0;
  virtual void SetState(TWindowId window, TWindowMode state) = 0;
  virtual void SetVisible(TWindowId window, bool visible, bool activate) = 0;
  // A disabled window takes no input (the windows behind a modal dialog).
  virtual void SetEnabled(TWindowId window, bool enabled) = 0;
  // A modal dialog: the window manager keeps it above its owner and gives it
  // the focus a click on the owner would take.
  virtual void SetModal(TWindowId window, bool modal) = 0;
  virtual void Activate(TWindowId window) = 0;
  // The visible part of the window as rectangles in client coordinates; an
  // empty list restores the full rectangle.
  virtual void SetShape(TWindowId window, const std::vector<TRect>& shape) = 0;
  virtual void Present(TWindowId window, const TPixels& surface, const TRect& area) = 0;
  virtual void SetCursor(TWindowId window, const TCursorImage& cursor) = 0;
  // Pointer grab: while set, every pointer event goes to this window.
  virtual void SetCapture(TWindowId window) = 0;
  virtual void ReleaseCapture() = 0;
  virtual void AcceptFiles(TWindowId window, bool accept) = 0;

  virtual std::vector<TMonitorInfo> Monitors() = 0;
  virtual TPoint CursorPos() = 0;
  // The keys held down now, each named as its key event names it (VirtualKey, Keypad). The
  // layer counts every other key as released: its release may have gone to a native dialog or
  // to another program. A backend that cannot tell answers none.
  virtual std::vector<TKeyInput> HeldKeys() = 0;

  virtual bool RunFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) = 0;
  virtual TMessageAnswer RunMessageBox(const TMessageBoxRequest& request) = 0;
  virtual void Beep() = 0;

  // Blocks until an event was delivered to the host, Wake was called or
  // timeoutMs passed (-1: no timeout).
  virtual void WaitForEvents(int timeoutMs) = 0;
  virtual void Wake() = 0;
  // Delivers the events waiting now; never blocks.
  virtual void PollEvents() = 0;
};

// The backend the controls layer uses; set once by the program or the test.
IWindowBackend* WindowBackend();
void SetWindowBackend(IWindowBackend* backend);
