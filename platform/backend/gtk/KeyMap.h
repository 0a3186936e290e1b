// The keys of an X keyboard as the window system's virtual keys. A key is
// named by the symbol it gives without modifiers (Shift+1 is still the key
// '1'); keypad keys by the symbol of the event, which follows NumLock, mapped
// to the code the key has with NumLock on.
#pragma once

#include <cstdint>

struct TKeyTranslation {
  std::uint16_t VirtualKey = 0;  // 0: a key the window system has no code for
  bool Keypad = false;
  bool RightSide = false;  // right Ctrl or Alt
};

// keyval: the key symbol of the event; unshifted: the symbol of the same key
// without modifiers in the event's layout.
TKeyTranslation TranslateKeyval(std::uint32_t keyval, std::uint32_t unshifted);

// The character a key types as the window system's WM_CHAR gives it: Enter,
// Tab, Backspace and Escape give their control codes, Delete and keys that
// type nothing give 0. `unicode` is the character of the event's key symbol.
std::uint32_t KeyCharacter(std::uint16_t virtualKey, std::uint32_t unicode);
