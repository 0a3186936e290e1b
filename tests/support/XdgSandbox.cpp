/*
 * Gives the test a private desktop: HOME and the XDG variables point into a fresh TempDir through
 * ScopedEnv objects that restore them when the sandbox goes, and files below it are written and
 * read with the platform file helpers.
 */
#include "tests/support/XdgSandbox.h"

#include <stdlib.h>

#include <stdexcept>

#include "platform/rtl/Files.h"

TXdgSandbox::TXdgSandbox() {
  const std::pair<const char*, std::string> variables[] = {
      {"HOME", Path("home")},
      {"XDG_CONFIG_HOME", Path("config")},
      {"XDG_CONFIG_DIRS", Path("etc1") + ":" + Path("etc2")},
      {"XDG_DATA_HOME", Path("data")},
      {"XDG_DATA_DIRS", Path("share1") + ":" + Path("share2")},
      {"XDG_CURRENT_DESKTOP", ""}};
  // XDG_CURRENT_DESKTOP gets a ScopedEnv only so its old value is saved and restored; it is then
  // unset.
  for (const auto& [name, value] : variables) env_.push_back(std::make_unique<ScopedEnv>(name, value));
  ::unsetenv("XDG_CURRENT_DESKTOP");
  // Only home/ exists from the start; other folders appear when Write makes them.
  ForceDirectories(Path("home"));
}

TXdgSandbox::~TXdgSandbox() = default;

void TXdgSandbox::Write(const std::string& relative, const std::string& text) const {
  const std::string file = Path(relative);
  if (!ForceDirectories(ExtractFileDir(file)) || !WriteFileAtomically(file, text))
    throw std::runtime_error("cannot write " + file);
}

std::string TXdgSandbox::Read(const std::string& relative) const {
  std::string text;
  // A missing or unreadable file gives "".
  return ReadWholeFile(Path(relative), text) ? text : std::string();
}

void TXdgSandbox::InstallApplication(const std::string& relative, const std::string& program) const {
  // %f in Exec makes the opened file the program's argument; Name is the desktop file's own name.
  Write(relative, "[Desktop Entry]\nType=Application\nName=" + ExtractFileName(relative) + "\nExec=" + program +
                      " %f\n");
}
