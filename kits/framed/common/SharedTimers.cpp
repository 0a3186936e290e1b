/*
 * Keeps one timer for every blinking control. The first JoinBlinkingControls creates the list and
 * its timer, and the last LeaveBlinkingControls frees both. On each tick the shared phase flips,
 * and each listed control is asked with CM_BLINKQUERY; a control that answers 1 is sent
 * CM_BLINKPHASE with the new phase.
 */
#include "kits/framed/common/SharedTimers.h"

#include <algorithm>

#include "platform/controls/Timers.h"

TMxBlinkingControlsList* BlinkingControls = nullptr;
int TypeAheadResetInterval = 1500;

TMxBlinkingControlsList::TMxBlinkingControlsList() : timer_(std::make_unique<TTimer>(nullptr)) {
  // phase_ starts true, so the first tick turns it off; both of the first two waits use
  // intervalOff_.
  timer_->SetInterval(intervalOff_);
  timer_->OnTimer = [this](TObject*) { Tick(); };
  timer_->SetEnabled(true);
}

TMxBlinkingControlsList::~TMxBlinkingControlsList() = default;

void TMxBlinkingControlsList::Add(TControl* control) {
  // Adding a control that is already listed does nothing, so each control gets one message per
  // tick.
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
}

void TMxBlinkingControlsList::Remove(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TMxBlinkingControlsList::Tick() {
  phase_ = !phase_;
  timer_->SetInterval(phase_ ? intervalOn_ : intervalOff_);
  // The loop runs over a copy, so a control that joins or leaves while it handles a message does
  // not disturb the iteration.
  const std::vector<TControl*> controls = controls_;
  for (TControl* c : controls) {
    if (c->Perform(CM_BLINKQUERY) == 1) c->Perform(CM_BLINKPHASE, phase_ ? 1 : 0);
  }
}

void JoinBlinkingControls(TControl* control) {
  if (!BlinkingControls) BlinkingControls = new TMxBlinkingControlsList;
  BlinkingControls->Add(control);
}

void LeaveBlinkingControls(TControl* control) {
  if (!BlinkingControls) return;
  BlinkingControls->Remove(control);
  if (BlinkingControls->GetCount() == 0) {
    delete BlinkingControls;
    BlinkingControls = nullptr;
  }
}
