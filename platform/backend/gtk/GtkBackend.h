// The window backend the program runs on: GTK 3 on an X display (XWayland on a
// Wayland desktop, since menus and hints are placed in screen coordinates).
// Every top-level window is a GtkWindow holding one drawing area; popups
// (menus, hints, drop-down lists) are override-redirect windows that never
// take the focus. Presented pixels are copied once into an image the X server
// shares with us (MIT-SHM where it offers it) and drawn from there, on
// Present and whenever the window is exposed.
//
// Waiting runs the GLib main loop of this thread: it blocks in poll() until an
// event, Wake (from any thread) or the timeout the layer's next timer asks
// for, in milliseconds. Pointer grabs follow SetCapture; keys arrive with the
// window system's virtual keys, and the keys held are read from the server's
// key map; smooth scrolling is folded into whole notches. Without a window
// manager (a bare X server) the backend itself carries out maximizing,
// minimizing and restoring.
//
// The only code that includes GTK is in this folder: the class keeps its GTK
// side behind a pointer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Backend.h"

struct TGtkContext;

// How the desktop knows the program's windows: the instance and class of
// WM_CLASS (the desktop entry's StartupWMClass names the class, so the
// desktop groups the windows with their launcher) and the icon its windows
// show, as PNG files of several sizes. Empty parts keep GTK's defaults.
struct TGtkProgram {
  std::string Name;
  std::string Class;
  std::vector<std::string_view> IconPngs;
};

// Puts into the environment what GTK reads there when the backend opens the display, and takes
// out what GTK would take out then. The environment may change only while the process has one
// thread: a program that starts threads before its backend calls this first, and the backend
// then changes nothing; otherwise the backend calls it. It acts once.
void PrepareGtkEnvironment();

class TGtkBackend : public IWindowBackend {
 public:
  // Opens the display named by $DISPLAY; Exception when it cannot.
  explicit TGtkBackend(const TGtkProgram& program = {});
  ~TGtkBackend() override;
  TGtkBackend(const TGtkBackend&) = delete;
  TGtkBackend& operator=(const TGtkBackend&) = delete;

  void SetHost(IBackendHost* host) override;
  void CreateWindow(TWindowId window, const TWindowTraits& traits) override;
  void DestroyWindow(TWindowId window) override;
  void SetTitle(TWindowId window, const std::string& title) override;
  void SetIcon(TWindowId window, const std::vector<TIconImage>& icon) override;
  void SetBounds(TWindowId window, const TRect& client) override;
  void SetState(TWindowId window, TWindowMode state) override;
  void SetVisible(TWindowId window, bool visible, bool activate) override;
  void SetEnabled(TWindowId window, bool enabled) override;
  void SetModal(TWindowId window, bool modal) override;
  void Activate(TWindowId window) override;
  void SetShape(TWindowId window, const std::vector<TRect>& shape) override;
  void Present(TWindowId window, const TPixels& surface, const TRect& area) override;
  void SetCursor(TWindowId window, const TCursorImage& cursor) override;
  void SetCapture(TWindowId window) override;
  void ReleaseCapture() override;
  void AcceptFiles(TWindowId window, bool accept) override;
  std::vector<TMonitorInfo> Monitors() override;
  TPoint CursorPos() override;
  std::vector<TKeyInput> HeldKeys() override;
  bool RunFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) override;
  TMessageAnswer RunMessageBox(const TMessageBoxRequest& request) override;
  void Beep() override;
  void WaitForEvents(int timeoutMs) override;
  void Wake() override;
  void PollEvents() override;

  // Returns once the X server has carried out every request made so far, so
  // what was presented is on the screen (for tests and benchmarks that look).
  void Sync();

 private:
  std::unique_ptr<TGtkContext> context_;
};
