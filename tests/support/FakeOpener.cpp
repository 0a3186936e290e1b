/*
 * Puts a fake xdg-open into a private bin folder at the front of PATH for the object's lifetime.
 * Each run of it leaves one record file in the runs folder, and Runs collects those records once
 * every child program has ended.
 */
#include "tests/support/FakeOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/Deadline.h"

namespace {
// A missing or empty PATH falls back to /usr/bin:/bin, so the fake comes first and the usual tools
// stay reachable.
std::string PathWith(const std::string& folder) {
  const char* path = std::getenv("PATH");
  return folder + ":" + (path && *path ? path : "/usr/bin:/bin");
}
}  // namespace

// dir_.Path() is joined to "bin" and "runs/" without a slash, so it ends in one.
TFakeOpener::TFakeOpener() : path_("PATH", PathWith(dir_.Path() + "bin")) {
  std::filesystem::create_directories(dir_.File("bin"));
  std::filesystem::create_directories(dir_.File("runs"));
  const std::string script = dir_.File("bin/xdg-open");
  // Each run writes a record of its own and moves it into runs/ whole.
  std::ofstream(script) << "#!/bin/sh\n"
                           "record=$(mktemp \"" << dir_.Path() << "run.XXXXXX\") || exit 1\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record\"\n"
                           "mv \"$record\" \"" << dir_.Path() << "runs/\"\n";
  // Without the execute bits the fake could not run, so the fixture refuses to exist.
  if (::chmod(script.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + script + " runnable");
}

std::multiset<std::string> TFakeOpener::Runs() const {
  EXPECT_TRUE(WaitForChildProcesses()) << "a program the test started still runs after "
                                       << TestDeadline().count() << " ms";
  std::multiset<std::string> runs;
  // Record names come from mktemp and carry no order. The multiset keeps two runs with the same
  // arguments as two entries.
  for (const auto& record : std::filesystem::directory_iterator(dir_.File("runs"))) {
    std::ifstream in(record.path());
    std::stringstream text;
    text << in.rdbuf();
    runs.insert(text.str());
  }
  return runs;
}
