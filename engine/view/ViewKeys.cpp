// The view's key and focus messages: special keys offered to the owner, focus changes and the
// double click that closes a polygon.
#include "engine/view/View.h"
#include "platform/controls/ControlTypes.h"

void TMxOrvkCoretampilvcl::WantSpecialKey(TMessage& Message) {
  TMxOrvkviewvcl::Dispatch(Message);
  if (!OnSpecialKey) return;
  bool handled = false;
  OnSpecialKey(this, Word(Message.WParam), KeyDataToShiftState(Message.LParam), handled);
  if (handled) Message.Result = 1;
}
