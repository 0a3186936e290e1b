/*
 * Resolves CSIDL folder ids to Linux paths. The home folder comes from $HOME or the password
 * database, and the XDG base folders from their variables or from defaults under home. The
 * documents and pictures folders come from user-dirs.dirs, with home-based fallbacks. Each
 * resolver reports failure through its bool result, and GetSpecialFolder strips the trailing
 * delimiter from whatever is found.
 */
#include "platform/rtl/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/rtl/Files.h"

namespace {

bool HomeFolder(std::string& home) {
  // An empty HOME counts as unset, and the password database is asked instead.
  const char* env = std::getenv("HOME");
  if (env && *env) {
    home = ExcludeTrailingPathDelimiter(env);
    return true;
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit; 16384 bytes is used then.
  std::vector<char> buf(size > 0 ? std::size_t(size) : 16384);
  passwd pw;
  passwd* found = nullptr;
  // A buffer too small for the entry makes getpwuid_r fail with ERANGE, which returns false
  // without retrying.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir ||
      !*found->pw_dir)
    return false;
  home = ExcludeTrailingPathDelimiter(found->pw_dir);
  return true;
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are to be ignored), otherwise the home folder's default.
bool BaseFolder(const char* variable, const char* homeDefault, std::string& path) {
  const char* env = std::getenv(variable);
  if (env && env[0] == '/') {
    path = env;
    return true;
  }
  std::string home;
  if (!HomeFolder(home)) return false;
  path = IncludeTrailingPathDelimiter(home) + homeDefault;
  return true;
}

// A user folder from user-dirs.dirs: lines XDG_<NAME>_DIR="$HOME/yyy" or
// XDG_<NAME>_DIR="/yyy" with yyy shell-escaped. The file is only read here,
// never given to a shell; any other form is ignored.
bool UserFolder(const std::string& name, const std::string& home, std::string& path) {
  std::string config;
  std::string data;
  if (!BaseFolder("XDG_CONFIG_HOME", ".config", config) || !ReadWholeFile(config + "/user-dirs.dirs", data))
    return false;
  const std::string prefix = "XDG_" + name + "_DIR=\"";
  std::size_t pos = 0;
  bool found = false;
  // Every line is examined, and a later valid match overwrites path, so the last one wins. Lines
  // with leading blanks, or comment lines, never match the prefix.
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    pos = end + 1;
    if (line.substr(0, prefix.size()) != prefix) continue;
    line.remove_prefix(prefix.size());
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    // $HOME is expanded only as the whole value or before a '/'. So "$HOMEX/a" is neither expanded
    // nor absolute, and it is ignored.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      path = home + value.substr(5);
      found = true;
    } else if (!value.empty() && value[0] == '/') {
      path = value;
      found = true;
    }
  }
  return found;
}

bool FolderFor(int csidl, std::string& path) {
  std::string home;
  switch (csidl) {
    case CSIDL_APPDATA:
      return BaseFolder("XDG_CONFIG_HOME", ".config", path);
    case CSIDL_LOCAL_APPDATA:
      return BaseFolder("XDG_DATA_HOME", ".local/share", path);
    case CSIDL_WINDOWS:
      path = "/usr";
      return true;
    case CSIDL_SYSTEM:
      path = "/usr/lib";
      return true;
    case CSIDL_PROFILE:
      return HomeFolder(path);
    case CSIDL_PERSONAL:
      if (!HomeFolder(home)) return false;
      if (!UserFolder("DOCUMENTS", home, path)) path = home;
      return true;
    case CSIDL_MYPICTURES:
      if (!HomeFolder(home)) return false;
      if (!UserFolder("PICTURES", home, path)) path = IncludeTrailingPathDelimiter(home) + "Pictures";
      return true;
    default:
      return false;
  }
}

}  // namespace

bool GetSpecialFolder(int csidl, std::string& path) {
  std::string found;
  // An empty result counts as not found. Example: XDG_CONFIG_HOME=/cfg/ yields "/cfg".
  if (!FolderFor(csidl, found) || found.empty()) return false;
  path = ExcludeTrailingPathDelimiter(found);
  return true;
}
