// Type-ahead in the list styles: typed characters build a prefix that
// selects the first item starting with it; a pause of TypeAheadResetInterval
// starts a new prefix.
#include "kits/framed/combobox/ComboBox.h"
#include "kits/framed/combobox/Utf8Text.h"
#include "kits/framed/common/SharedTimers.h"
#include "platform/controls/Timers.h"

bool TMxCustomComboBox::ListKeyDown(TMessage& message) {
  const WPARAM key = message.WParam;
  // Esc while dropped marks the Esc character that follows as having only closed the list. In
  // read-only mode every key is swallowed; navigation keys end the prefix but return false, so the
  // base still moves.
  if (key == VK_ESCAPE && DroppedDown()) escClosed_ = true;
  if (readOnly_) return true;
  switch (key) {
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: search_.clear(); break;
    default: break;
  }
  return false;
}

bool TMxCustomComboBox::ListChar(TMessage& message) {
  if (readOnly_) return true;
  const WPARAM ch = message.WParam;
  if (ch == '\b') {
    // An empty prefix beeps. Otherwise the last UTF-8 character is dropped, e.g. "ab" becomes "a";
    // if nothing is left, item 0 is selected and the prefix cleared.
    if (search_.empty()) {
      InvalidKeyBeep();
      ListSearchKey("", '\b');
      return true;
    }
    const std::string shorter = search_.substr(0, PreviousCharStart(search_, search_.size()));
    if (!shorter.empty()) {
      ListSearchKey(shorter, '\b');
    } else {
      SetItemIndex(0);
      Click();
      Change();
      search_.clear();
      char key = '\b';
      KeyPress(key);
    }
    return true;
  }
  if (ch == 27) {
    // An Esc that did not just close the list resets the selection to item 0.
    if (escClosed_) {
      escClosed_ = false;
    } else {
      SetItemIndex(0);
      Click();
      Change();
    }
    return true;
  }
  if (ch >= 32 && ch <= 255) {
    // A printable character extends the prefix and restarts the pause timer; typing_ makes any
    // tick meanwhile do nothing.
    typing_ = true;
    ListSearchKey(search_ + char(ch), char(ch));
    resetTimer_->SetEnabled(false);
    resetTimer_->SetInterval(UINT(TypeAheadResetInterval));
    resetTimer_->SetEnabled(true);
    typing_ = false;
    return true;
  }
  return false;
}

void TMxCustomComboBox::ListSearchKey(const std::string& text, char key) {
  const int i = FindItemPrefix(text);
  // With no match the box beeps and search_ keeps its old value, so the character is discarded;
  // with a match the prefix is stored, Click and Change fire, and the key goes on to KeyPress.
  if (i < 0) {
    InvalidKeyBeep();
    return;
  }
  SetItemIndex(i);
  search_ = text;
  Click();
  Change();
  KeyPress(key);
}

void TMxCustomComboBox::ResetTimerTick() {
  // Each pause fires once: the timer stops and the next character starts a new prefix.
  if (typing_) return;
  resetTimer_->SetEnabled(false);
  search_.clear();
}
