// A desktop of the test's own: HOME and every XDG folder under a fresh
// temporary folder, XDG_CURRENT_DESKTOP unset; the environment comes back
// when it goes. Programs the test runs (xdg-mime, xdg-open) see it too.
//
//   home/  config/ (XDG_CONFIG_HOME)  etc1/ etc2/ (XDG_CONFIG_DIRS)
//          data/ (XDG_DATA_HOME)      share1/ share2/ (XDG_DATA_DIRS)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

class TXdgSandbox {
 public:
  TXdgSandbox();
  ~TXdgSandbox();
  // A path below the sandbox's folder.
  std::string Path(const std::string& relative) const { return dir_.File(relative); }
  // Writes a file below the sandbox's folder, making its folders.
  void Write(const std::string& relative, const std::string& text) const;
  // Reads a file below the sandbox's folder; "" when it is missing.
  std::string Read(const std::string& relative) const;
  // Installs an application's desktop file (relative: "share1/applications/a.desktop") that
  // runs program. It claims no MIME type, so only a default list can choose it.
  void InstallApplication(const std::string& relative, const std::string& program) const;

 private:
  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};
