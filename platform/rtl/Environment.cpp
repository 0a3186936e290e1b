/*
 * Tracks the names this process adds to its environment, so EnvironmentForPrograms can hand
 * started programs the environment without them.
 */
#include "platform/rtl/Environment.h"

#include <stdlib.h>

#include <cstring>
#include <set>

extern char** environ;

namespace {
// Written while the process has one thread, read afterwards.
std::set<std::string>& OwnVariables() {
  static std::set<std::string> names;
  return names;
}
}  // namespace

void SetOwnEnvironmentVariable(const std::string& name, const std::string& value) {
  // A user's value wins and is never recorded, so it still reaches started programs.
  if (getenv(name.c_str())) return;
  setenv(name.c_str(), value.c_str(), 0);
  OwnVariables().insert(name);
}

std::string TakeEnvironmentVariable(const std::string& name) {
  const char* value = getenv(name.c_str());
  if (!value) return std::string();
  std::string taken = value;
  unsetenv(name.c_str());
  return taken;
}

std::vector<char*> EnvironmentForPrograms() {
  std::vector<char*> entries;
  for (char** e = environ; e && *e; ++e) {
    const char* equals = std::strchr(*e, '=');
    // An entry without '=' counts as a name in full.
    const std::string name = equals ? std::string(*e, std::size_t(equals - *e)) : std::string(*e);
    if (!OwnVariables().count(name)) entries.push_back(*e);
  }
  // The trailing null pointer ends the list, as exec-style calls expect.
  entries.push_back(nullptr);
  return entries;
}
