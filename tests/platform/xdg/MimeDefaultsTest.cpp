/*
 * Tests the default-application lookup, the desktop-file search and the updates to the user's
 * list. A TXdgSandbox installs desktop files and writes mimeapps.list files into sandbox config
 * and data folders. LookupOrder runs DefaultApplication for image/png over a table of list
 * placements and desktop names and, where the case allows, compares the answer with xdg-mime query
 * default in the same environment. Other tests check how FindDesktopFile maps ids to vendor
 * subfolders, that UpdateUserMimeApps writes through a symlinked list, and that the lock and every
 * write fail when the config folder is a plain file.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/xdg/MimeAppsList.h"
#include "platform/xdg/MimeDefaults.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XdgSandbox.h"

namespace {

// Makes the ids the image/png entry of a default group; for example, "a.desktop;" gives one entry
// that names a.desktop.
std::string DefaultsOf(const std::string& ids) { return "[Default Applications]\nimage/png=" + ids + "\n"; }

// What xdg-utils answers in the same environment.
std::string XdgMimeDefault(const std::string& type) {
  // Trailing newlines are stripped from the output, so the answer compares directly with
  // DefaultApplication.
  std::string out;
  EXPECT_EQ(RunProgram({"xdg-mime", "query", "default", type}, &out), 0);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

TEST(MimeDefaults, LookupOrder) {
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Lists;  // sandbox path, its ids for image/png
    const char* Desktops;                                    // XDG_CURRENT_DESKTOP, or null
    const char* Expected;
    // False for the cases where xdg-mime's answer is not compared.
    bool XdgMimeAgrees = true;
  };
  // As the case names show, config is the user's config, etc1 and etc2 are config dirs, data is
  // the user's data, and share1 and share2 are system data; a desktop's own list comes before the
  // plain one in the same folder, and an id that is not installed is passed over.
  const Case cases[] = {
      {"nothing listed", {}, nullptr, ""},
      {"the user's config over the system data",
       {{"config/mimeapps.list", "a.desktop;"}, {"share1/applications/mimeapps.list", "b.desktop;"}}, nullptr,
       "a.desktop"},
      {"an id not installed is skipped for the next file",
       {{"config/mimeapps.list", "missing.desktop;"}, {"etc1/mimeapps.list", "b.desktop;a.desktop;"}}, nullptr,
       "b.desktop"},
      // xdg-mime reads only the first id of each list; the rules go on to the next one.
      {"an id not installed is skipped for the next in its list",
       {{"config/mimeapps.list", "gone.desktop;b.desktop;a.desktop;"}}, nullptr, "b.desktop", false},
      {"config dirs before the user's data",
       {{"data/applications/mimeapps.list", "a.desktop;"}, {"etc2/mimeapps.list", "c.desktop;"}}, nullptr,
       "c.desktop"},
      {"the user's data before the system data",
       {{"share1/applications/mimeapps.list", "b.desktop;"}, {"data/applications/mimeapps.list", "a.desktop;"}},
       nullptr, "a.desktop"},
      {"the desktop's own list first",
       {{"config/mimeapps.list", "a.desktop;"}, {"config/pixo-mimeapps.list", "c.desktop;"}}, "Pixo", "c.desktop"},
      {"every desktop of the session, in order",
       {{"config/mimeapps.list", "a.desktop;"}, {"config/pixo-mimeapps.list", "c.desktop;"}}, "Other:PIXO",
       "c.desktop"},
      {"a desktop's list of a later folder loses to an earlier folder",
       {{"config/mimeapps.list", "a.desktop;"}, {"etc1/pixo-mimeapps.list", "c.desktop;"}}, "Pixo", "a.desktop"},
      {"another desktop's list is not read", {{"config/other-mimeapps.list", "c.desktop;"}}, "Pixo", ""},
      {"an id in a vendor folder", {{"config/mimeapps.list", "vendor-app.desktop;"}}, nullptr, "vendor-app.desktop"},
  };
  for (const Case& c : cases) {
    TXdgSandbox s;
    // a is installed in share1, b in share2 and c in the user's data, and vendor/app.desktop gives
    // the id vendor-app.desktop; missing.desktop and gone.desktop are never installed.
    s.InstallApplication("share1/applications/a.desktop", "/bin/true");
    s.InstallApplication("share2/applications/b.desktop", "/bin/true");
    s.InstallApplication("data/applications/c.desktop", "/bin/true");
    s.InstallApplication("share2/applications/vendor/app.desktop", "/bin/true");
    // Only the default group counts.
    s.Write("config/mimeapps.list", "[Added Associations]\nimage/png=a.desktop;\n");
    for (const auto& [file, ids] : c.Lists) s.Write(file, DefaultsOf(ids));
    // When the case names no desktops, the variable is removed outright instead of being left
    // empty.
    ScopedEnv desktops("XDG_CURRENT_DESKTOP", c.Desktops ? c.Desktops : "");
    if (!c.Desktops) ::unsetenv("XDG_CURRENT_DESKTOP");
    // "Other:PIXO" shows that the session's desktops are split on ':' and matched in lowercase
    // against pixo-mimeapps.list.
    EXPECT_EQ(DefaultApplication("image/png"), c.Expected) << c.What;
    if (c.XdgMimeAgrees) {
      EXPECT_EQ(XdgMimeDefault("image/png"), c.Expected) << c.What << " (xdg-mime)";
    }
  }
}

TEST(MimeDefaults, FindsInstalledDesktopFiles) {
  TXdgSandbox s;
  s.InstallApplication("share2/applications/kde4/dolphin-viewer.desktop", "/bin/true");
  s.InstallApplication("data/applications/a.desktop", "/bin/true");
  s.InstallApplication("share1/applications/a.desktop", "/bin/true");
  // a.desktop exists in both data and share1, and the user's data folder wins.
  EXPECT_EQ(FindDesktopFile("a.desktop"), s.Path("data/applications/a.desktop"));
  // The '-' in the id stands for the kde4/ subfolder, so kde4-dolphin-viewer.desktop finds
  // kde4/dolphin-viewer.desktop.
  EXPECT_EQ(FindDesktopFile("kde4-dolphin-viewer.desktop"), s.Path("share2/applications/kde4/dolphin-viewer.desktop"));
  // An id that holds '/' is not found.
  EXPECT_EQ(FindDesktopFile("kde4-dolphin/viewer.desktop"), "");
  EXPECT_EQ(FindDesktopFile("b.desktop"), "");
  // A folder is not a desktop file, and an id cannot climb out of applications/.
  ASSERT_TRUE(ForceDirectories(s.Path("share1/applications/dir.desktop")));
  EXPECT_EQ(FindDesktopFile("dir.desktop"), "");
  s.InstallApplication("share1/x.desktop", "/bin/true");
  // "..-x.desktop" would map to ../x.desktop, which does exist in share1, yet it must not be
  // found.
  EXPECT_EQ(FindDesktopFile("..-x.desktop"), "");
}

TEST(MimeDefaults, UserChangesFollowALinkedList) {
  TXdgSandbox s;
  s.Write("dotfiles/mimeapps.list", "# mine\n");
  ASSERT_TRUE(ForceDirectories(s.Path("config")));
  // config/mimeapps.list is made a symlink into dotfiles.
  ASSERT_EQ(::symlink(s.Path("dotfiles/mimeapps.list").c_str(), s.Path("config/mimeapps.list").c_str()), 0);
  TMimeAppsLock lock;
  // UpdateUserMimeApps takes the lock as a parameter, so the lock must be held first.
  ASSERT_TRUE(lock.Locked());
  ASSERT_TRUE(UpdateUserMimeApps(lock, [](TMimeAppsList& l) { l.PutFirst("image/png", "ours.desktop"); }));
  // The edit lands in the link's target, with a blank line before the new group.
  EXPECT_EQ(s.Read("dotfiles/mimeapps.list"), "# mine\n\n[Default Applications]\nimage/png=ours.desktop;\n");
  char target[4096] = {};
  // readlink still succeeding shows that the link was not replaced by a regular file.
  EXPECT_GT(::readlink(s.Path("config/mimeapps.list").c_str(), target, sizeof target - 1), 0);
}

TEST(MimeDefaults, ChangesFailWithoutAPlaceToWrite) {
  TXdgSandbox s;
  // A plain file named config blocks the creation of the config folder.
  s.Write("config", "a file where the config folder should be");
  TMimeAppsLock lock;
  // The lock cannot be taken, and each write given that lock then fails too.
  EXPECT_FALSE(lock.Locked());
  EXPECT_FALSE(UpdateUserMimeApps(lock, [](TMimeAppsList& l) { l.PutFirst("image/png", "ours.desktop"); }));
  EXPECT_FALSE(WriteUserFile(lock, UserDesktopFile("ours.desktop"), "x"));
  // Nothing is created, and the blocking file keeps its content.
  EXPECT_FALSE(FileExists(UserDesktopFile("ours.desktop")));
  EXPECT_EQ(s.Read("config"), "a file where the config folder should be");
}
