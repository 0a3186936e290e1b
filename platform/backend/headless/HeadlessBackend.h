// A window system without a display, for tests. Windows exist as records with
// their geometry, state and the pixels last presented to them; input comes
// from THeadlessDriver, which presses the keys of the backend's keyboard; file
// dialogs and message boxes are answered by responders the test queues, and
// while one runs it has the keyboard; the screen is a list of monitors the test
// may replace (one 1920 x 1080 monitor with a 40-pixel task bar at the bottom
// by default).
//
// Waiting never hangs a test: with the fake clock installed a wait with a
// timeout moves the clock by that timeout at once; a wait that nothing can end
// (no timer, no queued idle action, no other thread) throws EHeadlessStall.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

// The program waits for input that the test never gives.
class EHeadlessStall : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class THeadlessBackend : public IWindowBackend {
 public:
  struct TWindow {
    TWindowTraits Traits;
    std::string Title;
    TRect Client;
    TRect NormalClient;  // the client area to restore to from maximized or minimized
    TWindowMode State = TWindowMode::Normal;
    bool Visible = false;
    bool Enabled = true;
    bool Modal = false;
    bool AcceptsFiles = false;
    std::vector<TRect> Shape;
    std::vector<TIconImage> Icon;
    TCursorImage Cursor;
    // The pixels last presented, 0x00RRGGBB as the surface's bytes give them, Width * Height.
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
  };

  using TFileResponder = std::function<bool(const TFileDialogRequest&, TFileDialogResult&)>;
  using TBoxResponder = std::function<TMessageAnswer(const TMessageBoxRequest&)>;

  THeadlessBackend();
  ~THeadlessBackend() override;

  void SetHost(IBackendHost* host) override { host_ = host; }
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
  void SetCapture(TWindowId window) override { capture_ = window; }
  void ReleaseCapture() override { capture_ = 0; }
  void AcceptFiles(TWindowId window, bool accept) override;
  std::vector<TMonitorInfo> Monitors() override { return monitors_; }
  TPoint CursorPos() override { return cursorPos_; }
  std::vector<TKeyInput> HeldKeys() override;
  bool RunFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) override;
  TMessageAnswer RunMessageBox(const TMessageBoxRequest& request) override;
  void Beep() override { ++beeps_; }
  void WaitForEvents(int timeoutMs) override;
  void Wake() override;
  // The driver delivers every event as it happens: nothing ever waits.
  void PollEvents() override {}

  // --- What tests and the driver see and steer.
  IBackendHost* Host() const { return host_; }
  const TWindow* Window(TWindowId window) const;
  std::vector<TWindowId> WindowIds() const;  // in creation order
  TWindowId ActiveWindow() const { return active_; }
  TWindowId CaptureWindow() const { return capture_; }
  void SetMonitors(std::vector<TMonitorInfo> monitors) { monitors_ = std::move(monitors); }
  void SetCursorPos(TPoint p) { cursorPos_ = p; }
  // The keyboard: the keys held down, each with whether it is a keypad key.
  void HoldKey(std::uint16_t vk, bool keypad, bool held);
  bool KeyHeld(std::uint16_t vk) const { return heldKeys_.count(vk) != 0; }
  // A file dialog or message box is running: keys go to it, not to the program's windows.
  bool NativeDialogShown() const { return nativeDialogShown_; }
  // Another program takes the keyboard: the active window is no longer active.
  void ActivateOtherProgram();
  int Beeps() const { return beeps_; }
  std::uint64_t PresentCount() const { return presents_; }
  std::uint64_t PresentedPixels() const { return presentedPixels_; }

  // Responders answer the dialogs in the order they were queued. A dialog
  // without a responder is cancelled (message boxes give their default button).
  void AnswerFileDialog(TFileResponder responder) { fileResponders_.push_back(std::move(responder)); }
  void AnswerMessageBox(TBoxResponder responder) { boxResponders_.push_back(std::move(responder)); }
  const std::vector<TFileDialogRequest>& FileDialogs() const { return fileDialogs_; }
  const std::vector<TMessageBoxRequest>& MessageBoxes() const { return messageBoxes_; }

  // Actions run one at a time when the program's loop waits for input, for
  // driving modal loops (ShowModal, popup menus) from a test.
  void WhenIdle(std::function<void()> action) { idle_.push_back(std::move(action)); }
  bool HasIdleActions() const { return !idle_.empty(); }

  // Writes the window's presented pixels to a PNG file (for a failing test);
  // outside the window's shape the pixels are transparent.
  bool SavePng(TWindowId window, const std::string& fileName) const;

 private:
  TWindow& Get(TWindowId window);
  TRect MaximizedClient(const TWindow& w) const;

  IBackendHost* host_ = nullptr;
  std::map<TWindowId, TWindow> windows_;
  std::vector<TWindowId> order_;
  TWindowId active_ = 0;
  TWindowId capture_ = 0;
  std::vector<TMonitorInfo> monitors_;
  TPoint cursorPos_;
  std::map<std::uint16_t, bool> heldKeys_;
  bool nativeDialogShown_ = false;
  int beeps_ = 0;
  std::uint64_t presents_ = 0;
  std::uint64_t presentedPixels_ = 0;
  std::deque<TFileResponder> fileResponders_;
  std::deque<TBoxResponder> boxResponders_;
  std::vector<TFileDialogRequest> fileDialogs_;
  std::vector<TMessageBoxRequest> messageBoxes_;
  std::deque<std::function<void()>> idle_;
  std::uint64_t simulatedIdleMs_ = 0;
  std::mutex wakeMutex_;
  std::condition_variable wakeCond_;
  bool woken_ = false;
};
