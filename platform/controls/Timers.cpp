/*
 * Drives TTimer through a utility window whose messages reach WndProc. Every change to Enabled or
 * Interval goes through UpdateTimer, which kills timer 1 and starts it again only when the timer
 * is enabled with a nonzero interval.
 */
#include "platform/controls/Timers.h"

#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  window_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  UpdateTimer();
}

TTimer::~TTimer() {
  enabled_ = false;
  UpdateTimer();
  DeallocateHWnd(window_);
}

void TTimer::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(UINT value) {
  if (interval_ == value) return;
  interval_ = value;
  UpdateTimer();
}

// Killing first means a new interval counts from now, not from the last tick.
void TTimer::UpdateTimer() {
  KillTimer(window_, 1);
  if (interval_ != 0 && enabled_) SetTimer(window_, 1, interval_);
}

void TTimer::Timer() {
  if (OnTimer) OnTimer(this);
}

void TTimer::WndProc(TMessage& message) {
  if (message.Msg != WM_TIMER) return;
  try {
    Timer();
  } catch (...) {
    // Without an Application there is no handler, so the exception leaves WndProc.
    if (!Application) throw;
    Application->HandleCurrentException(this);
  }
}
