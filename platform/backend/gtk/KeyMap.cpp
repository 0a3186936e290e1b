/*
 * Turns a GDK key symbol into a window-system virtual-key code by checking three tables in a fixed
 * order: keypad, right-side modifiers, then general keys. If none matches, it falls back to the
 * unmodified symbol for letters, digits, function keys and punctuation. KeyCharacter separately
 * turns the event's character into the value a character message carries. Both functions keep no
 * state.
 */
#include "platform/backend/gtk/KeyMap.h"

#include <gdk/gdkkeysyms.h>

#include "platform/backend/VirtualKeys.h"

namespace {
// Pairs one GDK keyval with the virtual-key code it maps to.
struct TKeyEntry {
  std::uint32_t Keyval;
  std::uint16_t Vk;
};

// Keypad symbols with NumLock on and off, both to the NumLock-on code.
constexpr TKeyEntry kKeypad[] = {
    {GDK_KEY_KP_0, VK_NUMPAD0},        {GDK_KEY_KP_1, VK_NUMPAD1},        {GDK_KEY_KP_2, VK_NUMPAD2},
    {GDK_KEY_KP_3, VK_NUMPAD3},        {GDK_KEY_KP_4, VK_NUMPAD4},        {GDK_KEY_KP_5, VK_NUMPAD5},
    {GDK_KEY_KP_6, VK_NUMPAD6},        {GDK_KEY_KP_7, VK_NUMPAD7},        {GDK_KEY_KP_8, VK_NUMPAD8},
    {GDK_KEY_KP_9, VK_NUMPAD9},        {GDK_KEY_KP_Insert, VK_NUMPAD0},   {GDK_KEY_KP_End, VK_NUMPAD1},
    {GDK_KEY_KP_Down, VK_NUMPAD2},     {GDK_KEY_KP_Page_Down, VK_NUMPAD3}, {GDK_KEY_KP_Left, VK_NUMPAD4},
    {GDK_KEY_KP_Begin, VK_NUMPAD5},    {GDK_KEY_KP_Right, VK_NUMPAD6},    {GDK_KEY_KP_Home, VK_NUMPAD7},
    {GDK_KEY_KP_Up, VK_NUMPAD8},       {GDK_KEY_KP_Page_Up, VK_NUMPAD9},  {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Separator, VK_DECIMAL}, {GDK_KEY_KP_Delete, VK_DECIMAL},  {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT}, {GDK_KEY_KP_Multiply, VK_MULTIPLY}, {GDK_KEY_KP_Divide, VK_DIVIDE},
    {GDK_KEY_KP_Enter, VK_RETURN},
};

// Shift+Tab's symbol ISO_Left_Tab also maps to VK_TAB. Both Shift keys and the left Ctrl and Alt
// give their plain codes without a side flag, because only the kRightKeys entries set RightSide.
constexpr TKeyEntry kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},     {GDK_KEY_Tab, VK_TAB},           {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_Clear, VK_CLEAR},        {GDK_KEY_Return, VK_RETURN},     {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},  {GDK_KEY_Escape, VK_ESCAPE},     {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},      {GDK_KEY_Page_Down, VK_NEXT},    {GDK_KEY_End, VK_END},
    {GDK_KEY_Home, VK_HOME},          {GDK_KEY_Left, VK_LEFT},         {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},        {GDK_KEY_Down, VK_DOWN},         {GDK_KEY_Select, VK_SELECT},
    {GDK_KEY_Print, VK_SNAPSHOT},     {GDK_KEY_Execute, VK_EXECUTE},   {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},      {GDK_KEY_Help, VK_HELP},         {GDK_KEY_Super_L, VK_LWIN},
    {GDK_KEY_Super_R, VK_RWIN},       {GDK_KEY_Menu, VK_APPS},         {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VK_SCROLL}, {GDK_KEY_Shift_L, VK_SHIFT},     {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},  {GDK_KEY_Alt_L, VK_MENU},        {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_semicolon, VK_OEM_1},    {GDK_KEY_equal, VK_OEM_PLUS},    {GDK_KEY_comma, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS},    {GDK_KEY_period, VK_OEM_PERIOD}, {GDK_KEY_slash, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3},        {GDK_KEY_bracketleft, VK_OEM_4}, {GDK_KEY_backslash, VK_OEM_5},
    {GDK_KEY_bracketright, VK_OEM_6}, {GDK_KEY_apostrophe, VK_OEM_7},
};

// Right Ctrl and Alt (AltGr included) are the extended ones.
constexpr TKeyEntry kRightKeys[] = {
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Meta_R, VK_MENU},
    {GDK_KEY_ISO_Level3_Shift, VK_MENU},
};

// Linear search that returns the first match. Callers test the result against 0 to mean no entry
// was found.
template <std::size_t N>
std::uint16_t Find(const TKeyEntry (&table)[N], std::uint32_t keyval) {
  for (const TKeyEntry& e : table)
    if (e.Keyval == keyval) return e.Vk;
  return 0;
}
}  // namespace

TKeyTranslation TranslateKeyval(std::uint32_t keyval, std::uint32_t unshifted) {
  TKeyTranslation t;
  // The keypad is matched on the event symbol. With NumLock on or off, the same key reaches the
  // same code, for example KP_1 and KP_End both give VK_NUMPAD1.
  if (std::uint16_t vk = Find(kKeypad, keyval)) {
    t.VirtualKey = vk;
    t.Keypad = true;
    return t;
  }
  // Right Ctrl, Alt, Meta and AltGr share the left-side codes and are told apart only by
  // RightSide.
  if (std::uint16_t vk = Find(kRightKeys, keyval)) {
    t.VirtualKey = vk;
    t.RightSide = true;
    return t;
  }
  // Keys whose symbol changes with Shift (Shift+Tab) are named by the event's symbol first.
  if (std::uint16_t vk = Find(kKeys, keyval)) {
    t.VirtualKey = vk;
    return t;
  }
  // An unshifted value of 0 falls back to the event symbol.
  std::uint32_t key = unshifted ? unshifted : keyval;
  if (key >= GDK_KEY_a && key <= GDK_KEY_z) {
    // Lowercase letters map to uppercase codes: GDK_KEY_c gives 'A' + 2 = 'C'.
    t.VirtualKey = std::uint16_t('A' + (key - GDK_KEY_a));
  } else if (key >= GDK_KEY_A && key <= GDK_KEY_Z) {
    // GDK's uppercase letter and digit keyvals equal their ASCII codes, which are also the
    // virtual-key codes, so they pass through unchanged.
    t.VirtualKey = std::uint16_t(key);
  } else if (key >= GDK_KEY_0 && key <= GDK_KEY_9) {
    t.VirtualKey = std::uint16_t(key);
  } else if (key >= GDK_KEY_F1 && key <= GDK_KEY_F24) {
    // F-key symbols are consecutive, so F5 gives VK_F1 + 4.
    t.VirtualKey = std::uint16_t(VK_F1 + (key - GDK_KEY_F1));
  } else {
    // Punctuation is matched by its unshifted symbol, so Shift+semicolon still gives VK_OEM_1. A
    // symbol found nowhere gives 0.
    t.VirtualKey = Find(kKeys, key);
  }
  return t;
}

std::uint32_t KeyCharacter(std::uint16_t virtualKey, std::uint32_t unicode) {
  switch (virtualKey) {
    // These keys return fixed codes whatever character the event carried.
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 27;
    case VK_DELETE: return 0;
    default: break;
  }
  // Other control characters and DEL type nothing: a unicode of 0x01 gives 0.
  if (unicode < 0x20 || unicode == 0x7F) return 0;
  return unicode;
}
