// The GTK side of TGtkBackend, shared by the files of this folder: the window
// records, the signal handlers' way to the host, the grab, the cursor cache
// and the state of the wait.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/backend/Backend.h"
#include "platform/backend/gtk/WheelFolder.h"

struct TGtkContext;

struct TGtkWindow {
  TGtkContext* Context = nullptr;
  TWindowId Id = 0;
  TWindowTraits Traits;
  GtkWidget* Window = nullptr;  // the GtkWindow
  GtkWidget* Area = nullptr;    // its drawing area, the client area
  // The pixels last presented, in memory the X server shares where it can.
  cairo_surface_t* Image = nullptr;
  TRect Client;        // where the client area is, as known to the layer
  TRect NormalClient;  // where it returns to from maximized or minimized
  TWindowMode State = TWindowMode::Normal;
  // A state the program asked the window manager for, until the manager reports a state.
  std::optional<TWindowMode> Requested;
  bool Visible = false;
  bool Enabled = true;
  bool AcceptsFiles = false;
};

struct TGtkContext {
  IBackendHost* Host = nullptr;
  GdkDisplay* Display = nullptr;
  std::map<TWindowId, std::unique_ptr<TGtkWindow>> Windows;
  TWindowId Capture = 0;
  bool CaptureGrabbed = false;  // the grab waits for the window to map until set
  std::map<std::uint32_t, GdkCursor*> Cursors;
  TWheelFolder Wheel;
  TWheelFolder HWheel;
  // Counts the handlers that reached the host: a wait ends when it moves.
  std::uint64_t Deliveries = 0;
  std::atomic<bool> Woken{false};
  int NativeLoops = 0;  // native dialogs running their own loop
  bool Polling = false;
  // An exception thrown by the program inside a handler, carried past GTK's C frames.
  std::exception_ptr Pending;

  TGtkWindow* Find(TWindowId id) const;
  TGtkWindow& Get(TWindowId id) const;
  // Calls the host from a signal handler: marks the wait as ended and keeps
  // an exception from unwinding through GTK.
  void Deliver(const std::function<void(IBackendHost&)>& call);
  void RethrowPending();
  void TryGrab();
  bool WindowManaged() const;
};

// Brings the window forward and gives it the keys, stamped with the time of the input event being
// handled or, outside one, with the X server's time of the request.
void PresentWindow(GtkWidget* window);
// Moves and sizes the window so its client area is `client` (screen pixels).
void ApplyGeometry(TGtkWindow& w, const TRect& client);
// GtkEvents.cpp: the signal handlers of a new window.
void ConnectWindowSignals(TGtkWindow& w);
// GtkCursors.cpp
GdkCursor* CursorFor(TGtkContext& c, const TCursorImage& image);
void FreeCursors(TGtkContext& c);
// GtkIcons.cpp: the window's icon list from the layer's pictures (skipping broken ones).
void ApplyIcon(GtkWindow* window, const std::vector<TIconImage>& icon);
// GtkDialogs.cpp
bool RunGtkFileDialog(TGtkContext& c, const TFileDialogRequest& request, TFileDialogResult& result);
TMessageAnswer RunGtkMessageBox(TGtkContext& c, const TMessageBoxRequest& request);
