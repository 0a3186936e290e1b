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
