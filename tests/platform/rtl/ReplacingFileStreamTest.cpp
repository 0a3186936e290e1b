// Saving over a file as a user would try it: links, read-only files, mode, owner and group,
// hard links, folders that take no new file, long names, a disk without room for two copies or
// for another file, saves abandoned or killed halfway, and a file system without unnamed files or
// a system without /proc. Cases that only an ordinary user sees run as one (a throwaway user when
// the tests run as root).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestSupport.h"

namespace {

// Saves Text to Name as the writers do; "" or the error's message.
std::string Save(const std::string& Name, const std::string& Text) {
  try {
    TReplacingFileStream file(Name);
    file.WriteBuffer(Text.data(), std::int64_t(Text.size()));
    file.Commit();
    return {};
  } catch (const Exception& e) {
    return e.Message();
  }
}

void PlainWrite(const std::string& Name, const std::string& Text) {
  std::ofstream out(Name, std::ios::binary | std::ios::trunc);
  out << Text;
}

std::string Contents(const std::string& Name) {
  std::string data;
  return ReadWholeFile(Name, data) ? data : "<unreadable>";
}

struct stat StatOf(const std::string& Name) {
  struct stat st {};
  ::lstat(Name.c_str(), &st);
  return st;
}

// Temporary files left in Folder.
int Leftovers(const std::string& Folder) {
  int n = 0;
  for (const TFolderEntry& e : ListFolder(Folder)) n += e.Name.rfind(".pixolen-", 0) == 0;
  return n;
}

// The descriptors this process holds open, found without /proc; a save's take the lowest free
// numbers, far below 1024.
std::set<int> OpenDescriptors() {
  std::set<int> open;
  for (int fd = 0; fd < 1024; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) open.insert(fd);
  return open;
}

// Collects what went wrong where gtest's assertions cannot report (a child process).
struct TChecks {
  std::string Text;
  void operator()(bool Ok, const std::string& What) {
    if (!Ok) Text += What + "\n";
  }
};

// A folder the ordinary user owns, inside a TempDir it may pass through.
std::string UserFolder(const TempDir& Dir, const std::string& Name) {
  const std::string folder = Dir.File(Name) + "/";
  CreateDir(folder);
  if (CanPrepareForOrdinaryUser()) {
    ::chmod(Dir.Path().c_str(), 0755);
    ::chown(folder.c_str(), OrdinaryUser().Uid, OrdinaryUser().Gid);
  }
  return folder;
}

// A file of the given owner, group and mode (owner and group only as root).
void Prepare(const std::string& Name, const std::string& Text, mode_t Mode, uid_t Uid, gid_t Gid) {
  PlainWrite(Name, Text);
  if (CanPrepareForOrdinaryUser()) ::chown(Name.c_str(), Uid, Gid);
  ::chmod(Name.c_str(), Mode);
}

}  // namespace

TEST(ReplacingFileStream, TheTargetChangesOnlyOnCommit) {
  TempDir dir;
  const std::string target = dir.File("picture.jpg");
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  ::chmod(target.c_str(), 0640);
  {
    TReplacingFileStream file(target);
    file.WriteBuffer("new data", 8);
    EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);  // the new contents have no name yet
  }
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);

  {
    TReplacingFileStream file(target);
    file.WriteBuffer("new data", 8);
    file.Commit();
    EXPECT_FALSE(file.InPlace());
  }
  EXPECT_EQ(Contents(target), "new data");
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
  EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);  // the old file's permissions
}

TEST(ReplacingFileStream, AFolderThatIsNotThereRaisesWithTheTargetsName) {
  TempDir dir;
  const std::string target = dir.File("missing/picture.jpg");
  try {
    TReplacingFileStream file(target);
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + target + "\". " + SysErrorMessage(ENOENT));
  }
}

TEST(ReplacingFileStream, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  TempDir dir;
  CreateDir(dir.File("a"));
  CreateDir(dir.File("b"));
  struct TCase {
    const char* Name;
    std::string Link;
    std::vector<std::pair<std::string, std::string>> Links;  // link, what it names
    std::string Target;
    bool TargetThere;
  } cases[] = {
      {"beside", dir.File("a/l1.jpg"), {{dir.File("a/l1.jpg"), "t1.jpg"}}, dir.File("a/t1.jpg"), true},
      {"relative, another folder", dir.File("a/l2.jpg"), {{dir.File("a/l2.jpg"), "../b/t2.jpg"}}, dir.File("b/t2.jpg"), true},
      {"absolute", dir.File("a/l3.jpg"), {{dir.File("a/l3.jpg"), dir.File("b/t3.jpg")}}, dir.File("b/t3.jpg"), true},
      {"a chain", dir.File("a/l4.jpg"), {{dir.File("a/l4.jpg"), "l5.jpg"}, {dir.File("a/l5.jpg"), "../b/t4.jpg"}},
       dir.File("b/t4.jpg"), true},
      {"dangling", dir.File("a/l6.jpg"), {{dir.File("a/l6.jpg"), "../b/t6.jpg"}}, dir.File("b/t6.jpg"), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const auto& [link, to] : c.Links) ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
    if (c.TargetThere) PlainWrite(c.Target, "old");
    EXPECT_EQ(Save(c.Link, "new"), "");
    for (const auto& [link, to] : c.Links) {
      EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
      char named[4096] = {};
      EXPECT_EQ(std::string(named, std::size_t(std::max<ssize_t>(::readlink(link.c_str(), named, sizeof named), 0))), to);
    }
    EXPECT_EQ(Contents(c.Target), "new");
    EXPECT_TRUE(S_ISREG(StatOf(c.Target).st_mode));
  }
  EXPECT_EQ(Leftovers(dir.File("a/")) + Leftovers(dir.File("b/")), 0);
  // Links naming each other give the system's reason.
  ::symlink("loop2", dir.File("a/loop1").c_str());
  ::symlink("loop1", dir.File("a/loop2").c_str());
  EXPECT_NE(Save(dir.File("a/loop1"), "new").find(SysErrorMessage(ELOOP)), std::string::npos);
}

TEST(ReplacingFileStream, WhatAPlainWriteRefusesIsRefused) {
  TempDir dir;
  const std::string folder = UserFolder(dir, "own");
  const TOrdinaryUser user = OrdinaryUser();
  Prepare(folder + "readonly.jpg", "old", 0444, user.Uid, user.Gid);
  CreateDir(folder + "folder.jpg");
  if (CanPrepareForOrdinaryUser()) Prepare(folder + "roots.jpg", "old", 0644, 0, 0);
  const std::string failures = RunAsOrdinaryUser([&] {
    TChecks check;
    const std::string refused = "Cannot create file \"" + folder + "readonly.jpg\". " + SysErrorMessage(EACCES);
    check(Save(folder + "readonly.jpg", "new") == refused, "a read-only file: " + refused);
    check(Contents(folder + "readonly.jpg") == "old", "the read-only file changed");
    check(Save(folder + "folder.jpg", "new").find(SysErrorMessage(EISDIR)) != std::string::npos, "a folder");
    if (CanPrepareForOrdinaryUser()) {
      check(Save(folder + "roots.jpg", "new").find(SysErrorMessage(EACCES)) != std::string::npos, "root's file");
      check(Contents(folder + "roots.jpg") == "old", "root's file changed");
    }
    check(Leftovers(folder) == 0, "a temporary file was left");
    return check.Text;
  });
  EXPECT_EQ(failures, "");
}

TEST(ReplacingFileStream, ModeOwnerAndGroupStay) {
  // A group other than the user's first shows that the group stays (when the user has one).
  const TOrdinaryUser user = OrdinaryUser();
  const gid_t group = user.OtherGroup ? user.OtherGroup : user.Gid;
  TempDir dir;
  const std::string folder = UserFolder(dir, "own");
  Prepare(folder + "shared.png", "old", 0640, user.Uid, group);
  Prepare(folder + "script.png", "old", 0755, user.Uid, user.Gid);
  if (!CanPrepareForOrdinaryUser()) ::chown((folder + "shared.png").c_str(), user.Uid, group);
  const std::string failures = RunAsOrdinaryUser([&] {
    TChecks check;
    for (const char* name : {"shared.png", "script.png"}) {
      const std::string file = folder + name;
      const struct stat before = StatOf(file);
      check(Save(file, "new") == "", std::string(name) + ": not saved");
      const struct stat after = StatOf(file);
      check(Contents(file) == "new", std::string(name) + ": old contents");
      check(after.st_ino != before.st_ino, std::string(name) + ": written in place, not replaced");
      check((after.st_mode & 07777) == (before.st_mode & 07777), std::string(name) + ": mode changed");
      check(after.st_uid == before.st_uid && after.st_gid == before.st_gid, std::string(name) + ": owner changed");
    }
    return check.Text;
  });
  EXPECT_EQ(failures, "");
}

TEST(ReplacingFileStream, WhereOwnerOrGroupCannotBeGivenTheFileIsWrittenInPlace) {
  if (!CanPrepareForOrdinaryUser()) GTEST_SKIP() << "files of another owner or group need root to prepare";
  const TOrdinaryUser user = OrdinaryUser();
  TempDir dir;
  const std::string folder = UserFolder(dir, "own");
  Prepare(folder + "foreign-group.png", "old", 0664, user.Uid, user.ForeignGroup);
  Prepare(folder + "roots.png", "old", 0664, 0, user.OtherGroup);
  const std::string failures = RunAsOrdinaryUser([&] {
    TChecks check;
    for (const char* name : {"foreign-group.png", "roots.png"}) {
      const std::string file = folder + name;
      const struct stat before = StatOf(file);
      check(Save(file, "new") == "", std::string(name) + ": not saved");
      const struct stat after = StatOf(file);
      check(Contents(file) == "new", std::string(name) + ": old contents");
      check(after.st_ino == before.st_ino, std::string(name) + ": replaced by another file");
      check(after.st_uid == before.st_uid && after.st_gid == before.st_gid, std::string(name) + ": owner changed");
    }
    check(Leftovers(folder) == 0, "a temporary file was left");
    return check.Text;
  });
  EXPECT_EQ(failures, "");
}

TEST(ReplacingFileStream, HardLinksKeepSeeingOneFile) {
  TempDir dir;
  PlainWrite(dir.File("one.psd"), "old");
  ASSERT_EQ(::link(dir.File("one.psd").c_str(), dir.File("two.psd").c_str()), 0);
  EXPECT_EQ(Save(dir.File("one.psd"), "new contents"), "");
  EXPECT_EQ(Contents(dir.File("two.psd")), "new contents");
  EXPECT_EQ(StatOf(dir.File("one.psd")).st_ino, StatOf(dir.File("two.psd")).st_ino);
  EXPECT_EQ(StatOf(dir.File("one.psd")).st_nlink, 2u);
  // Shorter contents leave nothing of the old ones behind.
  EXPECT_EQ(Save(dir.File("two.psd"), "x"), "");
  EXPECT_EQ(Contents(dir.File("one.psd")), "x");
  EXPECT_EQ(Leftovers(dir.Path()), 0);
}

TEST(ReplacingFileStream, AFolderThatTakesNoNewFileStillTakesAWritableFile) {
  TempDir dir;
  const std::string folder = UserFolder(dir, "locked");
  const TOrdinaryUser user = OrdinaryUser();
  Prepare(folder + "kept.bmp", "old", 0644, user.Uid, user.Gid);
  ::chmod(folder.c_str(), 0555);
  const std::string failures = RunAsOrdinaryUser([&] {
    TChecks check;
    check(Save(folder + "kept.bmp", "new") == "", "the writable file was not saved");
    check(Contents(folder + "kept.bmp") == "new", "old contents");
    check(Save(folder + "new.bmp", "new").find(SysErrorMessage(EACCES)) != std::string::npos,
          "a new file in the folder was not refused");
    return check.Text;
  });
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(ListFolder(folder).size(), 1u);
}

TEST(ReplacingFileStream, AnyValidNameSaves) {
  TempDir dir;
  const std::string name = dir.File(std::string(250, 'n') + ".png");
  PlainWrite(name, "old");
  EXPECT_EQ(Save(name, "new"), "");
  EXPECT_EQ(Contents(name), "new");
  EXPECT_EQ(Save(dir.File(std::string(251, 'm') + ".png"), "new"), "");
  EXPECT_EQ(Leftovers(dir.Path()), 0);
}

TEST(ReplacingFileStream, WithoutRoomForBothTheSaveFailsAndTheOldFileStays) {
  TempDir dir;
  const std::string disk = dir.File("disk/");
  ASSERT_TRUE(CreateDir(disk));
  const std::string failures = RunWithSmallDisk(disk, 64 * 1024, [&] {
    TChecks check;
    const std::string file = disk + "big.psd";
    const std::string old = std::string(20000, 'o') + std::string(20000, 'p');
    PlainWrite(file, old);
    const ino_t big = StatOf(file).st_ino;
    // A small file fits beside the old one: replaced whole.
    PlainWrite(disk + "small.psd", "old");
    const ino_t small = StatOf(disk + "small.psd").st_ino;
    check(Save(disk + "small.psd", "new") == "" && Contents(disk + "small.psd") == "new", "the small file");
    check(StatOf(disk + "small.psd").st_ino != small, "the small file was written in place");
    // A second big one, and one larger than the disk, do not fit beside the first: the save
    // fails and the old file stays as it was.
    for (const std::size_t size : {std::size_t(40000), std::size_t(100000)}) {
      const std::string what = std::to_string(size) + " bytes: ";
      check(Save(file, std::string(size, 'n')) != "", what + "reported success");
      check(Contents(file) == old, what + "the old file changed");
      check(StatOf(file).st_ino == big, what + "the old file was replaced");
      check(Leftovers(disk) == 0, what + "a temporary file was left");
    }
    return check.Text;
  });
  if (failures.rfind("unavailable", 0) == 0) GTEST_SKIP() << "no small disk can be mounted here: " << failures;
  EXPECT_EQ(failures, "");
  // A disk that takes no further file refuses the temporary file for want of room: each save
  // fails with that reason rather than going on in place, and leaves no descriptor open.
  const std::string full = RunWithSmallDisk(
      disk, 64 * 1024,
      [&] {
        TChecks check;
        const std::string file = disk + "only.psd";
        PlainWrite(file, "old");
        const std::set<int> open = OpenDescriptors();
        for (int i = 0; i < 10; ++i) {
          const std::string error = Save(file, "new");
          check(error.find(SysErrorMessage(ENOSPC)) != std::string::npos, "not refused for want of room: " + error);
        }
        check(Contents(file) == "old", "the old file changed");
        check(Leftovers(disk) == 0, "a temporary file was left");
        // Nothing a failed save opened stays open.
        check(OpenDescriptors() == open, "descriptors were left open");
        return check.Text;
      },
      2);
  EXPECT_EQ(full, "");
}

// A save that ends without Commit, by the stream's end or by the program killed while it writes,
// leaves the old file byte for byte and nothing else in the folder; a new file is not made.
TEST(ReplacingFileStream, AnAbandonedSaveLeavesTheOldFileAndNothingElse) {
  const std::string old = std::string(5000, 'o') + "\0\n" + std::string(5000, 'p');
  const std::string big(4 << 20, 'n');
  for (const bool killed : {false, true}) {
    for (const bool replacing : {true, false}) {
      SCOPED_TRACE(std::string(killed ? "killed" : "abandoned") + (replacing ? ", replacing" : ", a new file"));
      TempDir dir;
      const std::string target = dir.File("picture.jpg");
      if (replacing) PlainWrite(target, old);
      if (!killed) {
        TReplacingFileStream file(target);
        file.WriteBuffer(big.data(), std::int64_t(big.size()));
      } else {
        // A child writes, says so and waits; it is killed mid-save.
        int written[2];
        ASSERT_EQ(::pipe(written), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          try {
            TReplacingFileStream file(target);
            file.WriteBuffer(big.data(), std::int64_t(big.size()));
            (void)!::write(written[1], "w", 1);
            for (;;) ::pause();
          } catch (...) {
            ::_exit(1);
          }
        }
        ::close(written[1]);
        char said = 0;
        EXPECT_EQ(::read(written[0], &said, 1), 1);
        ::close(written[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      }
      std::vector<std::string> names;
      for (const TFolderEntry& e : ListFolder(dir.Path())) names.push_back(e.Name);
      EXPECT_EQ(names, replacing ? std::vector<std::string>{"picture.jpg"} : std::vector<std::string>{});
      if (replacing) {
        EXPECT_EQ(Contents(target), old);
      }
    }
  }
}

// Where the file system has no unnamed files, or the unnamed file could not be named at Commit
// because /proc is not mounted (some containers, chroots and sandboxes), the temporary file is
// named beside the target while it is written: a commit still replaces the target with its mode,
// a new file is still made, an abandoned save still leaves the old file and no temporary file, a
// hard-linked file is still written in place, and no descriptor stays open.
TEST(ReplacingFileStream, WhereTheUnnamedFileCannotBeHadOrNamedANamedOneDoesTheSame) {
  const struct {
    const char* Name;
    std::function<std::string(const std::function<std::string()>&)> Run;
  } systems[] = {{"no unnamed files", RunWithoutUnnamedFiles}, {"no /proc", RunWithoutProc}};
  std::string unavailable;
  for (const auto& system : systems) {
    SCOPED_TRACE(system.Name);
    TempDir dir;
    const std::string target = dir.File("picture.psd");
    PlainWrite(target, "old");
    ::chmod(target.c_str(), 0640);
    PlainWrite(dir.File("linked.psd"), "old");
    ASSERT_EQ(::link(dir.File("linked.psd").c_str(), dir.File("other.psd").c_str()), 0);
    const std::string failures = system.Run([&] {
      TChecks check;
      const std::set<int> open = OpenDescriptors();
      {
        TReplacingFileStream file(target);
        file.WriteBuffer("abandoned", 9);
        check(Leftovers(dir.Path()) == 1, "no named temporary file while writing");
      }
      check(Contents(target) == "old", "an abandoned save changed the file");
      check(Leftovers(dir.Path()) == 0, "an abandoned save left its temporary file");
      const ino_t before = StatOf(target).st_ino;
      const std::string replaced = Save(target, "new");
      check(replaced == "" && Contents(target) == "new", "not saved: " + replaced);
      check(StatOf(target).st_ino != before, "written in place, not replaced");
      check((StatOf(target).st_mode & 07777) == 0640, "the mode changed");
      const std::string made = Save(dir.File("fresh.psd"), "fresh");
      check(made == "" && Contents(dir.File("fresh.psd")) == "fresh", "a new file: " + made);
      check(Save(dir.File("linked.psd"), "both") == "" && Contents(dir.File("other.psd")) == "both", "the hard link");
      check(Leftovers(dir.Path()) == 0, "a temporary file was left");
      check(OpenDescriptors() == open, "descriptors were left open");
      return check.Text;
    });
    if (failures.rfind("unavailable", 0) == 0) {
      unavailable += std::string(system.Name) + " cannot be had here: " + failures + "\n";
      continue;
    }
    EXPECT_EQ(failures, "");
  }
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
}

// A save inside a scope never writes over the file the scope keeps, whatever name leads to it
// when the save opens its target or when it puts the new file in place: it is refused as such,
// the kept file's bytes and names stay, nothing is left open or beside the target. A link made
// to it at the last moment is replaced, not followed, so the file stays too; other files save as
// ever, also new ones made once the kept file is deleted.
TEST(ReplacingFileStream, AScopeKeepsItsFileWhereTheFileIsWritten) {
  using TStep = std::function<void(const std::string& Kept, const std::string& Target)>;
  const TStep none = [](const std::string&, const std::string&) {};
  const TStep hardLink = [](const std::string& Kept, const std::string& Target) {
    ASSERT_EQ(::link(Kept.c_str(), Target.c_str()), 0);
  };
  const TStep symbolicLink = [](const std::string& Kept, const std::string& Target) {
    ASSERT_EQ(::symlink(Kept.c_str(), Target.c_str()), 0);
  };
  const TStep rename = [](const std::string& Kept, const std::string& Target) {
    ASSERT_TRUE(RenameFile(Kept, Target));
  };
  const struct {
    const char* What;
    bool TargetExists;
    TStep BeforeOpen, BeforeCommit;
    bool Refused;
  } cases[] = {
      {"a hard link made before", false, hardLink, none, true},
      {"a symbolic link made before", false, symbolicLink, none, true},
      {"renamed to the name before", false, rename, none, true},
      {"renamed over another file before", true, rename, none, true},
      {"a hard link made while written", false, none, hardLink, true},
      {"renamed to the name while written", false, none, rename, true},
      {"renamed over another file while written", true, none, rename, true},
      {"a symbolic link made while written", false, none, symbolicLink, false},
      {"another file", true, none, none, false},
      {"a new file", false, none, none, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string kept = dir.File("a.png"), target = dir.File("out.jpg");
    PlainWrite(kept, "picture");
    if (c.TargetExists) PlainWrite(target, "other");
    const int fd = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const THeldFile held(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    const std::set<int> open = OpenDescriptors();
    std::string error;
    bool keptRaised = false;
    {
      const TReplacingSaveScope scope(held);
      try {
        c.BeforeOpen(kept, target);
        TReplacingFileStream file(target);
        file.WriteBuffer("new contents", 12);
        c.BeforeCommit(kept, target);
        file.Commit();
      } catch (const EFKeptFile& e) {
        keptRaised = true;
        error = e.Message();
      }
    }
    char bytes[16] = {};
    EXPECT_EQ(::pread(fd, bytes, sizeof bytes, 0), 7);
    EXPECT_EQ(std::string(bytes), "picture");
    EXPECT_EQ(OpenDescriptors(), open);
    ::close(fd);
    EXPECT_EQ(keptRaised, c.Refused);
    if (c.Refused) {
      EXPECT_EQ(error, "Cannot create file \"" + target + "\". It is a file this save keeps");
      if (!FileExists(kept)) {
        EXPECT_TRUE(SameFile(held.Identity(), FileIdentityOf(target)));
      }
    } else {
      EXPECT_EQ(Contents(target), "new contents");
      EXPECT_EQ(StatOf(target).st_mode & S_IFMT, unsigned(S_IFREG));
    }
    EXPECT_EQ(Leftovers(dir.Path()), 0);
  }
}

// The scope notes the system's reason of the first write that failed; a save that wrote whole
// notes nothing.
TEST(ReplacingFileStream, AScopeNotesWhyAWriteFailed) {
  TempDir dir;
  const THeldFile nothing;
  {
    const TReplacingSaveScope scope(nothing);
    EXPECT_EQ(Save(dir.File("whole.jpg"), std::string(1000, 'w')), "");
    EXPECT_EQ(scope.WriteFailure(), "");
  }
  std::string failure;
  std::int64_t written = 0;
  {
    const ScopedFileSizeLimit limit(16);
    ASSERT_TRUE(limit.Active());
    const TReplacingSaveScope scope(nothing);
    TReplacingFileStream file(dir.File("cut.jpg"));
    written = file.Write(std::string(1000, 'n').data(), 1000);
    failure = scope.WriteFailure();
  }
  EXPECT_EQ(written, 16);
  EXPECT_EQ(failure, SysErrorMessage(EFBIG));
  EXPECT_EQ(Leftovers(dir.Path()), 0);
  EXPECT_FALSE(FileExists(dir.File("cut.jpg")));
}
