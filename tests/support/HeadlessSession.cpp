#include "tests/support/HeadlessSession.h"

#include "platform/rtl/Clock.h"

THeadlessSession::THeadlessSession(bool fakeClock) : fakeClock_(fakeClock) {
  if (fakeClock_) InstallFakeClock(1000000);
  session_ = std::make_unique<TControlsSession>(backend_);
}

THeadlessSession::~THeadlessSession() {
  session_.reset();
  if (fakeClock_) RemoveFakeClock();
}

void THeadlessSession::UseBareScreen(int width, int height) {
  TMonitorInfo screen;
  screen.Bounds = Rect(0, 0, width, height);
  screen.WorkArea = screen.Bounds;
  screen.Primary = true;
  backend_.SetMonitors({screen});
}
