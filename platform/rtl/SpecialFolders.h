// The shell's special folders in the desktop's own terms (the XDG base and
// user folders).
#pragma once

#include <string>

constexpr int CSIDL_PERSONAL = 0x05;       // XDG documents folder, else $HOME
constexpr int CSIDL_APPDATA = 0x1A;        // $XDG_CONFIG_HOME, else ~/.config
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;  // $XDG_DATA_HOME, else ~/.local/share
constexpr int CSIDL_WINDOWS = 0x24;        // /usr
constexpr int CSIDL_SYSTEM = 0x25;         // /usr/lib
constexpr int CSIDL_MYPICTURES = 0x27;     // XDG pictures folder, else ~/Pictures
constexpr int CSIDL_PROFILE = 0x28;        // $HOME

// The folder's path without a trailing delimiter; false for an unknown id or
// when the home folder cannot be found. The folder need not exist.
bool GetSpecialFolder(int csidl, std::string& path);
