// The text of a menu item's shortcut: the window system's text ("Shift+Ctrl+S"),
// with "Win+" in front when the shortcut carries the Windows-key flag $0200;
// or, in the international form, the keyboard's own key names, modifiers in
// the order Alt, Control, Shift ("Alt+Ctrl+Shift+Delete"), without the flag.
#pragma once

#include <string>

#include "platform/controls/ControlTypes.h"

constexpr TShortCut scWin = 0x0200;
// The text in front of a shortcut with the Windows-key flag.
inline constexpr const char* kWinKeyPrefix = "Win+";

std::string ShortCutText(TShortCut shortCut, bool international);
