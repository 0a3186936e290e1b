// The keyboard as the window system describes it: which keys are down (the
// layer tracks every key it delivers, so an auto-repeat is told from a first
// press, and drops the keys released where it could not see them), the toggled
// locks, scan codes and key names of the standard PC keyboard, and the key
// data (lParam) of key messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Messages.h"

using SHORT = std::int16_t;

// High bit set while the key is down; low bit the toggle of NumLock, CapsLock
// and ScrollLock (and of any key, flipping at every press).
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

enum : UINT { MAPVK_VK_TO_VSC = 0, MAPVK_VSC_TO_VK = 1, MAPVK_VK_TO_CHAR = 2 };
UINT MapVirtualKey(UINT code, UINT mapType);
// The key's name for key data with the scan code in bits 16-23 and the
// extended flag in bit 24 ("Enter", "Num 4", "A"); the length written.
int GetKeyNameText(LPARAM keyData, char* buffer, int size);

// The key data of a key message.
struct TKeyData {
  int RepeatCount = 1;
  int ScanCode = 0;
  bool Extended = false;
  bool Alt = false;
  bool PreviousDown = false;
  bool Released = false;
  LPARAM Pack() const;
};

namespace keyboard_detail {
// The scan code of a key and whether it is an extended (E0) key. Keypad keys
// share their scan codes with the navigation keys; only the dedicated
// navigation keys are extended.
int ScanCodeOf(std::uint16_t vk, bool keypad, bool rightSide, bool& extended);
// The navigation key a keypad key gives with NumLock off (the key itself otherwise).
std::uint16_t KeypadNavigationKey(std::uint16_t vk);
// Records a key going down or up; returns whether it was down before.
bool RecordKey(std::uint16_t vk, bool down);
// Records every key that is not among `held` as up (the mouse buttons keep their state): a
// key the keyboard no longer holds was released where the layer did not see it.
void ReleaseKeysNotHeld(const std::vector<std::uint16_t>& held);
// Sets the modifier keys to the state an event reports (a key released
// while another window had the focus is not missed).
void SyncModifiers(bool shift, bool control, bool alt);
void SetToggle(std::uint16_t vk, bool on);
void SetMouseButtons(bool left, bool right, bool middle);
void Reset();
}  // namespace keyboard_detail
