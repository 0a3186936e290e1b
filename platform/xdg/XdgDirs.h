// The XDG base folders and the desktops of the session, as the XDG Base
// Directory rules give them. Paths come without a trailing '/'.
#pragma once

#include <string>
#include <vector>

// $XDG_CONFIG_HOME, else ~/.config; "" when the home folder cannot be found.
std::string XdgConfigHome();
// $XDG_DATA_HOME, else ~/.local/share; "" when the home folder cannot be found.
std::string XdgDataHome();
// $XDG_CONFIG_DIRS, else /etc/xdg; entries that are not absolute are dropped.
std::vector<std::string> XdgConfigDirs();
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share; entries that are not absolute are dropped.
std::vector<std::string> XdgDataDirs();
// The names in $XDG_CURRENT_DESKTOP, lower-cased, in their order.
std::vector<std::string> XdgCurrentDesktops();
