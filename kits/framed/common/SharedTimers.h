// The kit's shared timing: the one timer that makes every blinking label
// blink in step, and the pause after which a combo box's type-ahead search
// starts afresh.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/Control.h"

class TTimer;

// CM_BLINKQUERY: answered 1 by a control that blinks. CM_BLINKPHASE: wParam
// is the new phase (1 on, 0 off).
enum : UINT { CM_BLINKQUERY = 0xB3E8, CM_BLINKPHASE = 0xB3E9 };

class TMxBlinkingControlsList : public TObject {
 public:
  TMxBlinkingControlsList();
  ~TMxBlinkingControlsList() override;

  void Add(TControl* control);
  void Remove(TControl* control);
  virtual int GetCount() const { return int(controls_.size()); }

  bool Phase() const { return phase_; }
  // Shared by every label; a new value counts from the next tick.
  Word IntervalOff() const { return intervalOff_; }
  void SetIntervalOff(Word value) { intervalOff_ = value; }
  Word IntervalOn() const { return intervalOn_; }
  void SetIntervalOn(Word value) { intervalOn_ = value; }

 private:
  void Tick();

  std::vector<TControl*> controls_;
  std::unique_ptr<TTimer> timer_;
  bool phase_ = true;
  Word intervalOff_ = 500;
  Word intervalOn_ = 500;
};

// The list of the labels alive, made with the first label and freed with the last.
extern TMxBlinkingControlsList* BlinkingControls;
void JoinBlinkingControls(TControl* control);
void LeaveBlinkingControls(TControl* control);

// Milliseconds after the last typed key before a type-ahead search starts afresh.
extern int TypeAheadResetInterval;
