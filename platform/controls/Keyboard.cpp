/*
 * Keeps one 256-entry table of key states and answers window-system style queries from it.
 * GetKeyState reads its down and toggle bits. MapVirtualKey and GetKeyNameText look keys up in the
 * scan table, and TKeyData packs the data of key messages. The keyboard_detail functions are the
 * writers. RecordKey records each delivered key, while SyncModifiers, ReleaseKeysNotHeld,
 * SetToggle and SetMouseButtons correct the table from what events report. Navigation keys have no
 * scan entries of their own: kNavTable pairs each with the keypad key whose scan code it shares,
 * and the extended flag tells the two apart.
 */
#include "platform/controls/Keyboard.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Per key: bit 0 down, bit 1 toggled. Only the user-interface thread writes it.
std::array<std::uint8_t, 256> keys{};

struct TScanEntry {
  std::uint16_t Vk;
  std::uint8_t Scan;
  const char* Name;
};

// The standard PC keyboard, set 1 scan codes.
constexpr TScanEntry kScanTable[] = {
    {VK_ESCAPE, 0x01, "Esc"},       {'1', 0x02, "1"},          {'2', 0x03, "2"},          {'3', 0x04, "3"},
    {'4', 0x05, "4"},               {'5', 0x06, "5"},          {'6', 0x07, "6"},          {'7', 0x08, "7"},
    {'8', 0x09, "8"},               {'9', 0x0A, "9"},          {'0', 0x0B, "0"},          {VK_OEM_MINUS, 0x0C, "-"},
    {VK_OEM_PLUS, 0x0D, "="},       {VK_BACK, 0x0E, "Backspace"}, {VK_TAB, 0x0F, "Tab"},  {'Q', 0x10, "Q"},
    {'W', 0x11, "W"},               {'E', 0x12, "E"},          {'R', 0x13, "R"},          {'T', 0x14, "T"},
    {'Y', 0x15, "Y"},               {'U', 0x16, "U"},          {'I', 0x17, "I"},          {'O', 0x18, "O"},
    {'P', 0x19, "P"},               {VK_OEM_4, 0x1A, "["},     {VK_OEM_6, 0x1B, "]"},     {VK_RETURN, 0x1C, "Enter"},
    {VK_CONTROL, 0x1D, "Ctrl"},     {'A', 0x1E, "A"},          {'S', 0x1F, "S"},          {'D', 0x20, "D"},
    {'F', 0x21, "F"},               {'G', 0x22, "G"},          {'H', 0x23, "H"},          {'J', 0x24, "J"},
    {'K', 0x25, "K"},               {'L', 0x26, "L"},          {VK_OEM_1, 0x27, ";"},     {VK_OEM_7, 0x28, "'"},
    {VK_OEM_3, 0x29, "`"},          {VK_SHIFT, 0x2A, "Shift"}, {VK_OEM_5, 0x2B, "\\"},    {'Z', 0x2C, "Z"},
    {'X', 0x2D, "X"},               {'C', 0x2E, "C"},          {'V', 0x2F, "V"},          {'B', 0x30, "B"},
    {'N', 0x31, "N"},               {'M', 0x32, "M"},          {VK_OEM_COMMA, 0x33, ","}, {VK_OEM_PERIOD, 0x34, "."},
    {VK_OEM_2, 0x35, "/"},          {VK_MULTIPLY, 0x37, "Num *"}, {VK_MENU, 0x38, "Alt"}, {VK_SPACE, 0x39, "Space"},
    {VK_CAPITAL, 0x3A, "Caps Lock"}, {VK_F1, 0x3B, "F1"},      {VK_F2, 0x3C, "F2"},       {VK_F3, 0x3D, "F3"},
    {VK_F4, 0x3E, "F4"},            {VK_F5, 0x3F, "F5"},       {VK_F6, 0x40, "F6"},       {VK_F7, 0x41, "F7"},
    {VK_F8, 0x42, "F8"},            {VK_F9, 0x43, "F9"},       {VK_F10, 0x44, "F10"},     {VK_NUMLOCK, 0x45, "Num Lock"},
    {VK_SCROLL, 0x46, "Scroll Lock"}, {VK_NUMPAD7, 0x47, "Num 7"}, {VK_NUMPAD8, 0x48, "Num 8"}, {VK_NUMPAD9, 0x49, "Num 9"},
    {VK_SUBTRACT, 0x4A, "Num -"},   {VK_NUMPAD4, 0x4B, "Num 4"}, {VK_NUMPAD5, 0x4C, "Num 5"}, {VK_NUMPAD6, 0x4D, "Num 6"},
    {VK_ADD, 0x4E, "Num +"},        {VK_NUMPAD1, 0x4F, "Num 1"}, {VK_NUMPAD2, 0x50, "Num 2"}, {VK_NUMPAD3, 0x51, "Num 3"},
    {VK_NUMPAD0, 0x52, "Num 0"},    {VK_DECIMAL, 0x53, "Num Del"}, {VK_F11, 0x57, "F11"},  {VK_F12, 0x58, "F12"},
};

// Navigation keys share the keypad's scan codes; the dedicated ones are extended.
struct TNavEntry {
  std::uint16_t Vk;
  std::uint16_t Keypad;
  const char* Name;
};
// Each navigation key next to the keypad key whose scan table entry it borrows.
constexpr TNavEntry kNavTable[] = {
    {VK_INSERT, VK_NUMPAD0, "Insert"}, {VK_END, VK_NUMPAD1, "End"},     {VK_DOWN, VK_NUMPAD2, "Down"},
    {VK_NEXT, VK_NUMPAD3, "Page Down"}, {VK_LEFT, VK_NUMPAD4, "Left"},  {VK_CLEAR, VK_NUMPAD5, "Clear"},
    {VK_RIGHT, VK_NUMPAD6, "Right"},   {VK_HOME, VK_NUMPAD7, "Home"},   {VK_UP, VK_NUMPAD8, "Up"},
    {VK_PRIOR, VK_NUMPAD9, "Page Up"}, {VK_DELETE, VK_DECIMAL, "Delete"},
};

// Returns the first matching entry, or null for a key with no entry; callers turn null into 0.
const TScanEntry* FindVk(std::uint16_t vk) {
  for (const TScanEntry& e : kScanTable)
    if (e.Vk == vk) return &e;
  return nullptr;
}
}  // namespace

SHORT GetKeyState(int vk) {
  // Keys outside 0-255 read as up and untoggled.
  if (vk < 0 || vk > 255) return 0;
  std::uint8_t k = keys[std::size_t(vk)];
  // A key that is down and toggled gives 0x8001, so any down key reads as a negative SHORT.
  return SHORT(((k & 1) ? 0x8000 : 0) | ((k & 2) ? 1 : 0));
}

// Only the down bit, taken from the same table; the toggle is dropped.
SHORT GetAsyncKeyState(int vk) { return SHORT(GetKeyState(vk) & 0x8000); }

UINT MapVirtualKey(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC: {
      // Navigation keys become their keypad twin and VK_DIVIDE becomes the main '/' key, so both
      // give the shared scan code. The extended flag cannot be returned here.
      for (const TNavEntry& n : kNavTable)
        if (n.Vk == code) code = n.Keypad;
      if (code == VK_DIVIDE) code = VK_OEM_2;
      const TScanEntry* e = FindVk(std::uint16_t(code));
      return e ? e->Scan : 0;
    }
    case MAPVK_VSC_TO_VK:
      // Returns the first key with that scan code. Navigation keys never come back, as they have
      // no scan entries.
      for (const TScanEntry& e : kScanTable)
        if (e.Scan == code) return e.Vk;
      return 0;
    case MAPVK_VK_TO_CHAR:
      // Only capital letters, digits and space map to themselves; all other codes give 0.
      if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == VK_SPACE) return code;
      return 0;
    default:
      return 0;
  }
}

int GetKeyNameText(LPARAM keyData, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int scan = int((std::uintptr_t(keyData) >> 16) & 0xFF);
  bool extended = (std::uintptr_t(keyData) >> 24) & 1;
  const char* name = nullptr;
  for (const TScanEntry& e : kScanTable) {
    if (e.Scan != scan) continue;
    name = e.Name;
    // With the extended flag, a scan code shared with a keypad key names the navigation key.
    // Example: the scan code of VK_NUMPAD4 gives "Left" when extended and "Num 4" otherwise.
    // Enter, '/', Ctrl and Alt become their keypad or right-hand names.
    if (extended) {
      for (const TNavEntry& n : kNavTable)
        if (n.Keypad == e.Vk) name = n.Name;
      if (e.Vk == VK_RETURN) name = "Num Enter";
      if (e.Vk == VK_OEM_2) name = "Num /";
      if (e.Vk == VK_CONTROL) name = "Right Ctrl";
      if (e.Vk == VK_MENU) name = "Right Alt";
    }
    break;
  }
  // An unknown scan code writes an empty string and returns 0.
  if (!name) {
    buffer[0] = 0;
    return 0;
  }
  int n = int(std::strlen(name));
  // Truncates to fit the terminator. Example: size 4 and "Backspace" write "Bac" and return 3.
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, name, std::size_t(n));
  buffer[n] = 0;
  return n;
}

LPARAM TKeyData::Pack() const {
  // Masking keeps an oversized field out of its neighbours; a repeat count of 0x10001 packs as 1.
  std::uint32_t v = std::uint32_t(RepeatCount & 0xFFFF) | std::uint32_t(ScanCode & 0xFF) << 16;
  if (Extended) v |= 1u << 24;
  if (Alt) v |= 1u << 29;
  if (PreviousDown) v |= 1u << 30;
  if (Released) v |= 1u << 31;
  // Going through int32 makes a key-up (bit 31) negative, sign-extended wherever LPARAM is wider
  // than 32 bits.
  return LPARAM(std::int32_t(v));
}

namespace keyboard_detail {

int ScanCodeOf(std::uint16_t vk, bool keypad, bool rightSide, bool& extended) {
  extended = false;
  // A navigation key is extended only when it is not typed on the keypad, and then uses its keypad
  // twin's scan code. Example: VK_LEFT with keypad false gives extended and VK_NUMPAD4's code.
  for (const TNavEntry& n : kNavTable) {
    if (n.Vk == vk) {
      extended = !keypad;
      vk = n.Keypad;
      break;
    }
  }
  switch (vk) {
    case VK_DIVIDE:
      extended = true;
      return 0x35;
    // Enter is extended only on the keypad.
    case VK_RETURN:
      extended = keypad;
      return 0x1C;
    case VK_CONTROL:
    case VK_MENU:
      // Ctrl and Alt keep their table scan code, and the right-hand key is marked extended.
      extended = rightSide;
      break;
    // The Windows and Apps keys have no table entries, so fixed extended codes are returned.
    case VK_LWIN: extended = true; return 0x5B;
    case VK_RWIN: extended = true; return 0x5C;
    case VK_APPS: extended = true; return 0x5D;
    default: break;
  }
  const TScanEntry* e = FindVk(vk);
  return e ? e->Scan : 0;
}

std::uint16_t KeypadNavigationKey(std::uint16_t vk) {
  // The reverse of kNavTable; keys that are not keypad keys come back unchanged.
  for (const TNavEntry& n : kNavTable)
    if (n.Keypad == vk) return n.Vk;
  return vk;
}

bool RecordKey(std::uint16_t vk, bool down) {
  // Masking keeps any vk inside the table.
  std::uint8_t& k = keys[vk & 0xFF];
  // A true return on a key-down means the key was already held, which is an auto-repeat.
  bool was = k & 1;
  if (down) {
    // Repeats leave the toggle alone, because it flips only on the up-to-down change.
    if (!was) k ^= 2;  // every fresh press flips the toggle
    k |= 1;
  } else {
    k &= std::uint8_t(~1u);
  }
  return was;
}

void ReleaseKeysNotHeld(const std::vector<std::uint16_t>& held) {
  for (std::size_t vk = 0; vk < keys.size(); ++vk) {
    // The mouse buttons are skipped because SetMouseButtons keeps them. Only down bits are cleared
    // here; toggles remain.
    if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) continue;
    if (std::find(held.begin(), held.end(), vk) == held.end()) keys[vk] &= std::uint8_t(~1u);
  }
}

void SyncModifiers(bool shift, bool control, bool alt) {
  auto set = [](std::uint16_t vk, bool down) {
    // Unlike RecordKey, setting a modifier down here does not flip its toggle.
    if (down) {
      keys[vk] |= 1;
    } else {
      keys[vk] &= std::uint8_t(~1u);
    }
  };
  set(VK_SHIFT, shift);
  set(VK_CONTROL, control);
  set(VK_MENU, alt);
}

void SetToggle(std::uint16_t vk, bool on) {
  // Sets a lock's toggle directly without touching its down bit.
  if (on) {
    keys[vk & 0xFF] |= 2;
  } else {
    keys[vk & 0xFF] &= std::uint8_t(~2u);
  }
}

// The buttons share the key table, so GetKeyState answers for VK_LBUTTON, VK_RBUTTON and
// VK_MBUTTON too.
void SetMouseButtons(bool left, bool right, bool middle) {
  auto set = [](std::uint16_t vk, bool down) {
    if (down) {
      keys[vk] |= 1;
    } else {
      keys[vk] &= std::uint8_t(~1u);
    }
  };
  set(VK_LBUTTON, left);
  set(VK_RBUTTON, right);
  set(VK_MBUTTON, middle);
}

// Clears both down and toggle bits of every key.
void Reset() { keys.fill(0); }

}  // namespace keyboard_detail
