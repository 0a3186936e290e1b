/*
 * Checks how GDK key symbols become virtual-key codes and which character a key press delivers.
 * Each table row gives the symbol as pressed, the symbol the same key gives with no modifiers (0
 * when none is known), and the expected virtual key with its keypad and right-side flags. The
 * first test runs every row through TranslateKeyval. The second feeds KeyCharacter pairs of a
 * virtual key and a candidate character and checks what it keeps.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "platform/backend/VirtualKeys.h"
#include "platform/backend/gtk/KeyMap.h"

namespace {
// One translation case; a Vk of 0 means the symbol is expected to get no virtual key at all.
struct TCase {
  const char* What;
  std::uint32_t Keyval;
  std::uint32_t Unshifted;
  std::uint16_t Vk;
  bool Keypad;
  // The table sets this for right Ctrl and AltGr but expects it clear for right Shift.
  bool RightSide;
};

// The unshifted symbol settles the key where the pressed one cannot. '!' becomes '1' through
// GDK_KEY_1, and a Cyrillic letter becomes 'A' only when the key's unshifted symbol is a Latin a;
// with a Cyrillic symbol on both sides the result is 0. Keypad keys give the same code whether
// NumLock yields the digit or the navigation symbol, as with KP_7 and KP_Home both giving
// VK_NUMPAD7.
const TCase kCases[] = {
    {"a letter", GDK_KEY_a, GDK_KEY_a, 'A', false, false},
    {"a letter with Shift", GDK_KEY_A, GDK_KEY_a, 'A', false, false},
    {"a letter with CapsLock and no unshifted symbol", GDK_KEY_Q, 0, 'Q', false, false},
    {"a digit with Shift is the digit's key", GDK_KEY_exclam, GDK_KEY_1, '1', false, false},
    {"punctuation by its unshifted symbol", GDK_KEY_colon, GDK_KEY_semicolon, VK_OEM_1, false, false},
    {"Shift+Tab", GDK_KEY_ISO_Left_Tab, GDK_KEY_Tab, VK_TAB, false, false},
    {"F1", GDK_KEY_F1, GDK_KEY_F1, VK_F1, false, false},
    {"F12", GDK_KEY_F12, GDK_KEY_F12, VK_F12, false, false},
    {"Home", GDK_KEY_Home, GDK_KEY_Home, VK_HOME, false, false},
    {"Delete", GDK_KEY_Delete, GDK_KEY_Delete, VK_DELETE, false, false},
    {"Print is the snapshot key", GDK_KEY_Print, GDK_KEY_Print, VK_SNAPSHOT, false, false},
    {"keypad 7, NumLock on", GDK_KEY_KP_7, GDK_KEY_KP_Home, VK_NUMPAD7, true, false},
    {"keypad 7, NumLock off", GDK_KEY_KP_Home, GDK_KEY_KP_Home, VK_NUMPAD7, true, false},
    {"keypad 5, NumLock off", GDK_KEY_KP_Begin, GDK_KEY_KP_Begin, VK_NUMPAD5, true, false},
    {"keypad 0, NumLock off", GDK_KEY_KP_Insert, GDK_KEY_KP_Insert, VK_NUMPAD0, true, false},
    {"keypad point, NumLock off", GDK_KEY_KP_Delete, GDK_KEY_KP_Delete, VK_DECIMAL, true, false},
    {"keypad comma of some layouts", GDK_KEY_KP_Separator, GDK_KEY_KP_Separator, VK_DECIMAL, true, false},
    {"keypad Enter", GDK_KEY_KP_Enter, GDK_KEY_KP_Enter, VK_RETURN, true, false},
    {"keypad divide", GDK_KEY_KP_Divide, GDK_KEY_KP_Divide, VK_DIVIDE, true, false},
    {"left Ctrl", GDK_KEY_Control_L, GDK_KEY_Control_L, VK_CONTROL, false, false},
    {"right Ctrl", GDK_KEY_Control_R, GDK_KEY_Control_R, VK_CONTROL, false, true},
    {"AltGr", GDK_KEY_ISO_Level3_Shift, GDK_KEY_ISO_Level3_Shift, VK_MENU, false, true},
    {"right Shift is not extended", GDK_KEY_Shift_R, GDK_KEY_Shift_R, VK_SHIFT, false, false},
    {"a Cyrillic letter has no code of its own", GDK_KEY_Cyrillic_ef, GDK_KEY_Cyrillic_ef, 0, false, false},
    {"a Cyrillic letter on a Latin key", GDK_KEY_Cyrillic_ef, GDK_KEY_a, 'A', false, false},
    {"an unknown symbol", GDK_KEY_VoidSymbol, GDK_KEY_VoidSymbol, 0, false, false},
};
}  // namespace

TEST(GtkKeyMap, KeysTranslateToVirtualKeys) {
  for (const TCase& c : kCases) {
    // All rows run in one test, so each failure is labelled with its row's description.
    SCOPED_TRACE(c.What);
    TKeyTranslation t = TranslateKeyval(c.Keyval, c.Unshifted);
    EXPECT_EQ(t.VirtualKey, c.Vk);
    EXPECT_EQ(t.Keypad, c.Keypad);
    EXPECT_EQ(t.RightSide, c.RightSide);
  }
}

// Return and Tab give CR and tab even when 0 comes in, Backspace and Escape keep their codes, and
// Delete's 0x7F and other control codes such as 0x1F give 0. A keypad digit types only when a
// character comes with it.
TEST(GtkKeyMap, CharactersFollowTheWindowSystemsRules) {
  EXPECT_EQ(KeyCharacter('A', 'a'), std::uint32_t('a'));
  EXPECT_EQ(KeyCharacter('1', '!'), std::uint32_t('!'));
  EXPECT_EQ(KeyCharacter(VK_RETURN, 0), std::uint32_t('\r'));
  EXPECT_EQ(KeyCharacter(VK_TAB, 0), std::uint32_t('\t'));
  EXPECT_EQ(KeyCharacter(VK_BACK, 8), std::uint32_t('\b'));
  EXPECT_EQ(KeyCharacter(VK_ESCAPE, 27), 27u);
  EXPECT_EQ(KeyCharacter(VK_DELETE, 0x7F), 0u);
  EXPECT_EQ(KeyCharacter(VK_NUMPAD7, '7'), std::uint32_t('7'));
  EXPECT_EQ(KeyCharacter(VK_NUMPAD7, 0), 0u);  // NumLock off: a navigation key
  EXPECT_EQ(KeyCharacter(VK_F1, 0), 0u);
  EXPECT_EQ(KeyCharacter(0, 0xE9), 0xE9u);  // a letter without a key code still types
  EXPECT_EQ(KeyCharacter(0, 0x1F), 0u);
}
