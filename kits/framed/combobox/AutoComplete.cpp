// Completion in the editable styles: what has been typed is looked up as a
// prefix of the items; a match shows the whole item with the part not typed
// selected, so the next character replaces it.
#include "kits/framed/combobox/ComboBox.h"
#include "kits/framed/combobox/Quiet.h"
#include "kits/framed/combobox/Utf8Text.h"
#include "platform/controls/Keyboard.h"

namespace {
// Character codes that WM_CHAR delivers for Ctrl-C, Ctrl-V and Ctrl-X. Control letters map to 1
// through 26, so C is 3, V is 22 and X is 24.
constexpr WPARAM kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;
}  // namespace

// Filters messages before the inherited handler sees them. A case that returns without calling
// passOn swallows the message.
void TMxCustomComboBox::ComboWndProc(TMessage& message, HWND comboWindow,
                                     const std::function<void(TMessage&)>& defaultProc) {
  auto passOn = [&](TMessage& m) { TCustomComboBox::ComboWndProc(m, comboWindow, defaultProc); };
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (readOnly_) return;
      // A click restarts completion from the text as shown, so typing continues from there.
      if (message.Msg == WM_LBUTTONDOWN && autoComplete_ && Style() == csDropDown) search_ = Text();
      break;
    case WM_CUT:
    case WM_PASTE:
      if (!autoComplete_) break;
      if (!allowEdit_) return;
      // The base handles the cut or paste first, so Text() already holds the result when
      // completion runs on it with no key.
      passOn(message);
      search_ = Text();
      EditSearchKey(search_, 0);
      return;
    case WM_KEYDOWN:
      // Set on every key-down, so this is true only while Enter is closing an open list.
      enterClosed_ = message.WParam == VK_RETURN && DroppedDown();
      if (autoComplete_ && EditKeyDown(message)) return;
      break;
    case WM_SYSKEYDOWN:
      if (!autoComplete_) break;
      // The character produced by this Alt combination is handed unchanged to the base by
      // EditChar.
      passNextChar_ = true;
      if (readOnly_ && message.WParam != VK_F4) return;
      break;
    case WM_CHAR:
      if (!autoComplete_) break;
      EditChar(message, passOn, defaultProc);
      return;
    default: break;
  }
  passOn(message);
}

// True when the key is swallowed.
bool TMxCustomComboBox::EditKeyDown(TMessage& message) {
  switch (message.WParam) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
      // Paging and arrow keys move through the list. TextChanged then skips the change they cause,
      // and completion starts afresh.
      suppressNext_ = true;
      search_.clear();
      return readOnly_;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT: search_ = Text(); return false;
    case VK_INSERT: return !allowEdit_;
    // search_ mirrors the text after the deletion. Either the selection is removed, or, with
    // nothing selected, the character at the caret is removed.
    case VK_DELETE: {
      search_ = Text();
      const std::size_t start = std::min(std::size_t(SelStart()), search_.size());
      const std::size_t end = SelLength() > 0 ? std::min(start + std::size_t(SelLength()), search_.size())
                                              : NextCharEnd(search_, start);
      search_.erase(start, end - start);
      const bool allSelected = SelStart() == 0 && SelLength() == int(Text().size());
      // When editing is not allowed, the key is swallowed unless the whole text is selected.
      return !allowEdit_ && !allSelected;
    }
    case VK_F4: return readOnly_;
    default: return false;
  }
}

void TMxCustomComboBox::EditChar(TMessage& message, const std::function<void(TMessage&)>& passOn,
                                 const std::function<void(TMessage&)>& defaultProc) {
  // This is the character of an Alt combination flagged in ComboWndProc.
  if (passNextChar_) {
    passNextChar_ = false;
    passOn(message);
    return;
  }
  if (readOnly_) {
    if (message.WParam == kCtrlC) passOn(message);
    return;
  }
  switch (message.WParam) {
    case '\b': EditBackspace(message, passOn); return;
    case '\r':
      // Enter accepts the open list's item. enterPressed_ makes TextChanged keep search_ rather
      // than retake Text().
      if (DroppedDown()) DoSelEndOk();
      enterPressed_ = true;
      passOn(message);
      return;
    case kCtrlV:
    case kCtrlX:
      // Cutting and pasting complete the new text (WM_CUT and WM_PASTE above).
      if (allowEdit_) passOn(message);
      return;
    // Escape closes an open list through the base. Otherwise it quietly clears the item and the
    // search, then raises Click, Change and the key-press event.
    case 27:
      if (DroppedDown()) {
        passOn(message);
        return;
      }
      {
        TQuiet quiet(*this);
        SetItemIndex(-1);
      }
      search_.clear();
      Click();
      Change();
      {
        char key = 27;
        KeyPress(key);
      }
      return;
    default: break;
  }
  // Bytes from 32 to 255 go through completion, and every other code goes to the base.
  if (message.WParam >= 32 && message.WParam <= 255) {
    EditCharacter(message, defaultProc);
    return;
  }
  passOn(message);
}

void TMxCustomComboBox::EditBackspace(TMessage& message, const std::function<void(TMessage&)>& passOn) {
  // Works on a copy; search_ takes its value only at the end.
  std::string t = search_;
  if (t.empty()) {
    InvalidKeyBeep();
  } else {
    const std::size_t caret = std::size_t(std::max(SelStart(), 0));
    if (caret < t.size()) {
      if (SelLength() > 0 && allowEdit_) {
        std::string text = Text();
        text.erase(std::min(caret, text.size()), std::size_t(SelLength()));
        {
          TQuiet quiet(*this);
          SetTextQuiet(text);
          SetItemIndex(-1);
        }
        SetSelStart(int(caret));
      } else if (SelLength() == 0 && allowEdit_ && caret > 0) {
        const std::size_t from = PreviousCharStart(t, caret);
        t.erase(from, caret - from);
      }
    } else {
      // The caret is at or past the typed part, so the completed tail is selected. For example,
      // typing "ap" shows "apple" with "ple" selected and the caret at 2; backspace drops the last
      // typed byte, leaving "a".
      t.erase(PreviousCharStart(t, t.size()));
    }
    Change();
    // Emptying the search clears the item and raises the events with '\b'.
    if (t.empty()) {
      {
        TQuiet quiet(*this);
        SetItemIndex(-1);
        if (keepSearchCase_) SetText("");
      }
      search_.clear();
      Click();
      Change();
      char key = '\b';
      KeyPress(key);
    }
  }
  search_ = t;
  // If the shortened text still completes, the backspace is consumed. Otherwise the base applies
  // it.
  if (!EditSearchKey(t, '\b')) passOn(message);
}

void TMxCustomComboBox::EditCharacter(TMessage& message, const std::function<void(TMessage&)>& defaultProc) {
  char key = char(message.WParam);
  // The key-press handler may change the character, or cancel it by setting it to 0.
  KeyPress(key);
  if (key == 0) return;
  message.WParam = WPARAM(Byte(key));
  if (Byte(key) < 32) {
    defaultProc(message);
    return;
  }
  const std::size_t caret = std::min(std::size_t(std::max(SelStart(), 0)), search_.size());
  // The selected, completed part is replaced. With "ap" typed and "ple" selected, a 'p' gives
  // "app".
  if (SelLength() > 0) search_.erase(caret, std::size_t(SelLength()));
  const std::string old = search_;
  search_.insert(caret, 1, key);
  // The key-press event has been raised for this character already.
  if (EditSearchKey(search_, 0)) return;
  // With no match, an editable box restores the typed text and caret and lets the default
  // procedure insert the character. A box that cannot be edited beeps and keeps the old search.
  if (allowEdit_) {
    SetTextQuiet(old);
    SetSelStart(int(caret));
    defaultProc(message);
  } else {
    InvalidKeyBeep();
    search_ = old;
  }
}

// Nothing typed completes to nothing: an emptied edit stays empty instead of
// showing the first item.
bool TMxCustomComboBox::EditSearchKey(const std::string& text, char key) {
  const int before = ItemIndex();
  const int i = text.empty() ? -1 : FindItemPrefix(text);
  if (i < 0) return false;
  const std::string& item = Items()->Strings(i);
  {
    TQuiet quiet(*this);
    if (keepSearchCase_) {
      // Keeps the letters as typed and appends the rest of the item. For example, "AP" with item
      // "apple" gives "APple".
      SetTextQuiet(text + item.substr(std::min(text.size(), item.size())));
    } else {
      // Resetting to -1 first makes the selection change even when i is already the selected item.
      SetItemIndex(-1);
      SetItemIndex(i);
    }
  }
  Click();
  Change();
  if (key) KeyPress(key);
  // Selects the completed part so the next character replaces it.
  SetSelStart(int(text.size()));
  SetSelLength(int(Text().size()) - int(text.size()));
  // DoMatch is raised only when the matched item changed.
  if (ItemIndex() != before) DoMatch();
  return true;
}

void TMxCustomComboBox::TextChanged() {
  // Reacts only to user edits: not inside TQuiet, not after list navigation, not while the list is
  // dropped down, and only in csDropDown.
  if (autoComplete_ && quiet_ == 0 && !suppressNext_ && !DroppedDown() && Style() == csDropDown) {
    if (enterPressed_) {
      enterPressed_ = false;
    } else {
      search_ = Text();
    }
    const int i = search_.empty() ? -1 : FindItemPrefix(search_);
    if (i >= 0) {
      {
        TQuiet quiet(*this);
        SetItemIndex(i);
      }
      SetSelStart(int(search_.size()));
      SetSelLength(int(Text().size()) - int(search_.size()));
    }
  }
  // Cleared at the first change outside TQuiet, so suppressNext_ covers one change only.
  if (quiet_ == 0) suppressNext_ = false;
}
