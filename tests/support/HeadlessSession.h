// A controls session on the headless backend for tests: the screen, the
// application and the loop run on a backend without display, the fake clock
// is installed, and the driver plays the user. Taken down at the end of the
// test with every form the application owns.
#pragma once

#include <memory>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/controls/Application.h"

class TBitmap;

class THeadlessSession {
 public:
  explicit THeadlessSession(bool fakeClock = true);
  ~THeadlessSession();
  THeadlessSession(const THeadlessSession&) = delete;
  THeadlessSession& operator=(const THeadlessSession&) = delete;

  THeadlessBackend& Backend() { return backend_; }
  // The screen of a private X server: one monitor of this size, its work area the whole of it.
  void UseBareScreen(int width, int height);
  THeadlessDriver& Driver() { return driver_; }

 private:
  bool fakeClock_;
  THeadlessBackend backend_;
  THeadlessDriver driver_{backend_};
  std::unique_ptr<TControlsSession> session_;
};

// The screen as an X server shows the headless windows: `desktop` where no
// window is, then every visible window in the order they were made (the
// later on top), each cut to its shape.
std::unique_ptr<TBitmap> ComposeScreen(const THeadlessBackend& backend, int width, int height, TColor desktop);
