#include "kits/office/menus/ShortCutText.h"

#include <cctype>

#include "platform/controls/Keyboard.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The keyboard layout's name of a key: first character as it is, the rest in
// lower case, and the character after the first "(" in upper case.
std::string KeyName(std::uint16_t vk) {
  LPARAM data = LPARAM(MapVirtualKey(vk, MAPVK_VK_TO_VSC)) << 16;
  const bool plain = vk == VK_BACK || vk == VK_RETURN || vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
  if (!plain) data |= 0x01000000;
  char buffer[256];
  const int n = GetKeyNameText(data, buffer, 255);
  std::string name(buffer, std::size_t(n > 0 ? n : 0));
  if (name.size() > 1) name = name.substr(0, 1) + LowerCase(name.substr(1));
  const std::size_t open = name.find('(');
  if (open != std::string::npos && open + 1 < name.size())
    name[open + 1] = char(std::toupper(static_cast<unsigned char>(name[open + 1])));
  return name;
}
}  // namespace

std::string ShortCutText(TShortCut shortCut, bool international) {
  if (!international) {
    const std::string text = ShortCutToText(shortCut);
    return shortCut & scWin ? kWinKeyPrefix + text : text;
  }
  std::string text = KeyName(std::uint16_t(shortCut & 0xFF));
  if (shortCut & scShift) text = KeyName(VK_SHIFT) + "+" + text;
  if (shortCut & scCtrl) text = KeyName(VK_CONTROL) + "+" + text;
  if (shortCut & scAlt) text = KeyName(VK_MENU) + "+" + text;
  return text;
}
