// TTimer: raises OnTimer every Interval milliseconds while Enabled, from the
// message loop of the user-interface thread. The ticks run on GetTickCount,
// so with the fake clock installed they follow the time a test advances. A
// tick that comes late does not come twice: the next one is an interval later.
#pragma once

#include "platform/controls/Components.h"
#include "platform/controls/Messages.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  UINT Interval() const { return interval_; }
  void SetInterval(UINT value);

  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMessage& message);

  bool enabled_ = true;
  UINT interval_ = 1000;
  HWND window_ = 0;
};
