/*
 * Checks how GetSpecialFolder maps CSIDL ids to folders taken from HOME, XDG_CONFIG_HOME,
 * XDG_DATA_HOME and a user-dirs.dirs file in the config folder. ScopedEnv sets each variable for
 * one test, and TempDir gives a scratch config folder. Results lose their trailing delimiter, and
 * unknown ids return false with the path left as it was.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/rtl/Files.h"
#include "platform/rtl/SpecialFolders.h"
#include "tests/support/TestSupport.h"

namespace {

// The path starts as a sentinel, so a call that returned true without setting it shows up as
// "untouched".
std::string Folder(int csidl) {
  std::string path = "untouched";
  EXPECT_TRUE(GetSpecialFolder(csidl, path)) << csidl;
  return path;
}

}  // namespace

TEST(SpecialFolders, FollowTheXdgVariables) {
  TempDir dir;
  ScopedEnv home("HOME", "/home/someone/");
  ScopedEnv config("XDG_CONFIG_HOME", dir.File("config/"));
  ScopedEnv data("XDG_DATA_HOME", "/data/share");
  EXPECT_EQ(Folder(CSIDL_APPDATA), dir.File("config"));  // no trailing delimiter
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), "/data/share");
  EXPECT_EQ(Folder(CSIDL_PROFILE), "/home/someone");
  EXPECT_EQ(Folder(CSIDL_SYSTEM), "/usr/lib");
  EXPECT_EQ(Folder(CSIDL_WINDOWS), "/usr");
  // Without user-dirs.dirs.
  EXPECT_EQ(Folder(CSIDL_PERSONAL), "/home/someone");
  EXPECT_EQ(Folder(CSIDL_MYPICTURES), "/home/someone/Pictures");

  // Once user-dirs.dirs exists under XDG_CONFIG_HOME it overrides the defaults: the documents
  // entry expands $HOME and unescapes the space, and the first pictures line stands because the
  // malformed second one is skipped.
  ASSERT_TRUE(ForceDirectories(dir.File("config")));
  ASSERT_TRUE(WriteFileAtomically(dir.File("config/user-dirs.dirs"),
                                  "# written by xdg-user-dirs-update\n"
                                  "XDG_DOCUMENTS_DIR=\"$HOME/My\\ Docs\"\n"
                                  "XDG_PICTURES_DIR=\"/srv/photos\"\n"
                                  "XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n"  // not a form the file may hold: ignored
                                  "XDG_MUSIC_DIR=\"$HOME/Music\"\n"));
  EXPECT_EQ(Folder(CSIDL_PERSONAL), "/home/someone/My Docs");
  EXPECT_EQ(Folder(CSIDL_MYPICTURES), "/srv/photos");
}

TEST(SpecialFolders, DefaultsUnderTheHomeFolder) {
  ScopedEnv home("HOME", "/home/u");
  // An empty XDG_CONFIG_HOME and a relative XDG_DATA_HOME both fall back to folders under HOME, as
  // an unset variable does.
  ScopedEnv config("XDG_CONFIG_HOME", "");
  ScopedEnv data("XDG_DATA_HOME", "relative/path");  // relative values are ignored
  EXPECT_EQ(Folder(CSIDL_APPDATA), "/home/u/.config");
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), "/home/u/.local/share");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Folder(CSIDL_APPDATA), "/home/u/.config");
}

TEST(SpecialFolders, UnknownIdsFail) {
  for (int id : {0, 0x06, 0x1B, 0x26, 0x29, -1}) {
    std::string path = "untouched";
    EXPECT_FALSE(GetSpecialFolder(id, path)) << id;
    EXPECT_EQ(path, "untouched");
  }
}
