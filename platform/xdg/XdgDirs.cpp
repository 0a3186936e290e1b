/*
 * Supplies the base folders and desktop names that the MIME lookup and its writes use. The home
 * folders come from GetSpecialFolder. The search paths and desktops are split from colon-separated
 * environment variables.
 */
#include "platform/xdg/XdgDirs.h"

#include <cstdlib>

#include "platform/rtl/Files.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::vector<std::string> SplitColons(const char* value) {
  std::vector<std::string> parts;
  // A null (unset) variable reads as empty and gives no parts.
  std::string_view rest(value ? value : "");
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view part = rest.substr(0, colon);
    // Empty parts are dropped: "a::b:" gives {"a", "b"}.
    if (!part.empty()) parts.emplace_back(part);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return parts;
}

// A search path: the absolute entries of the variable, or the defaults when it has none.
std::vector<std::string> SearchPath(const char* variable, std::vector<std::string> defaults) {
  std::vector<std::string> dirs;
  for (std::string& dir : SplitColons(std::getenv(variable)))
    if (dir[0] == '/') dirs.push_back(dir == "/" ? dir : ExcludeTrailingPathDelimiter(dir));
  // Defaults are used only when no absolute entry remains, so XDG_DATA_DIRS="share" yields the
  // defaults.
  return dirs.empty() ? defaults : dirs;
}

std::string Special(int csidl) {
  std::string path;
  return GetSpecialFolder(csidl, path) ? path : std::string();
}

}  // namespace

std::string XdgConfigHome() { return Special(CSIDL_APPDATA); }

std::string XdgDataHome() { return Special(CSIDL_LOCAL_APPDATA); }

std::vector<std::string> XdgConfigDirs() { return SearchPath("XDG_CONFIG_DIRS", {"/etc/xdg"}); }

std::vector<std::string> XdgDataDirs() { return SearchPath("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"}); }

std::vector<std::string> XdgCurrentDesktops() {
  std::vector<std::string> names;
  // Lower-casing makes "ubuntu:GNOME" give {"ubuntu", "gnome"}, as the "<desktop>-mimeapps.list"
  // names use them.
  for (const std::string& name : SplitColons(std::getenv("XDG_CURRENT_DESKTOP"))) names.push_back(LowerCase(name));
  return names;
}
