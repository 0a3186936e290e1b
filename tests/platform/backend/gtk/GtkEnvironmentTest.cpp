// The environment and the GTK backend: once the program has prepared its environment (while it
// had one thread), opening the display changes no variable, as the program's other threads ask
// the environment meanwhile; GDK still gets what it reads there, and the programs the viewer
// starts get the user's environment. Its own program: GTK opens the display once per process,
// and this test must see that first opening.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/gtk/GtkBackend.h"
#include "platform/rtl/Environment.h"
// After the other headers: Xlib's macros (None, Bool, Status) would break their names.
#include <gdk/gdkx.h>

namespace {
std::atomic<bool> watching{false};
std::mutex changesLock;
std::vector<std::string> changes;

void Note(const char* call, const char* name) {
  if (!watching) return;
  std::lock_guard<std::mutex> hold(changesLock);
  changes.push_back(std::string(call) + " " + (name ? name : ""));
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool HasEntry(const std::vector<char*>& environment, const std::string& name) {
  for (const char* entry : environment)
    if (entry && std::strncmp(entry, (name + "=").c_str(), name.size() + 1) == 0) return true;
  return false;
}
}  // namespace

// Every change of the process's environment passes here: the program exports these functions
// (ENABLE_EXPORTS), so the libraries' calls come here too.
extern "C" int setenv(const char* name, const char* value, int overwrite) noexcept {
  static const auto real = Real<int (*)(const char*, const char*, int)>("setenv");
  Note("setenv", name);
  return real(name, value, overwrite);
}
// GDK unsets DESKTOP_STARTUP_ID whether or not it is set; without it, nothing changes (glibc
// only reads the environment then).
extern "C" int unsetenv(const char* name) noexcept {
  static const auto real = Real<int (*)(const char*)>("unsetenv");
  if (getenv(name)) Note("unsetenv", name);
  return real(name);
}
extern "C" int putenv(char* entry) noexcept {
  static const auto real = Real<int (*)(char*)>("putenv");
  Note("putenv", entry);
  return real(entry);
}
extern "C" int clearenv() noexcept {
  static const auto real = Real<int (*)()>("clearenv");
  Note("clearenv", nullptr);
  return real();
}

// Started from a desktop launcher, the program finds the launcher's start-up notification id
// in its environment, which GDK takes out when it opens the display.
TEST(GtkEnvironment, OpeningTheDisplayChangesNoVariableOnceTheEnvironmentIsPrepared) {
  // A user's own GDK_GL would rule.
  unsetenv("GDK_GL");
  setenv("DESKTOP_STARTUP_ID", "pixolen-test_TIME42", 1);
  PrepareGtkEnvironment();
  EXPECT_STREQ(getenv("GDK_GL"), "disable");
  EXPECT_EQ(getenv("DESKTOP_STARTUP_ID"), nullptr);

  watching = true;
  {
    TGtkBackend backend;
    // GDK has the id all the same: the first window it maps ends the launcher's notification.
    const char* id = gdk_x11_display_get_startup_notification_id(gdk_display_get_default());
    EXPECT_STREQ(id, "pixolen-test_TIME42");
  }
  watching = false;
  std::string seen;
  for (const std::string& change : changes) seen += change + "; ";
  EXPECT_TRUE(changes.empty()) << seen;

  // What the program set for GDK stays out of the environment of the programs it starts.
  const std::vector<char*> forPrograms = EnvironmentForPrograms();
  EXPECT_FALSE(HasEntry(forPrograms, "GDK_GL"));
  EXPECT_TRUE(HasEntry(forPrograms, "DISPLAY"));
  EXPECT_EQ(forPrograms.back(), nullptr);
}
