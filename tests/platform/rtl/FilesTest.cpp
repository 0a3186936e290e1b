#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TestSupport.h"

TEST(Files, NameHelpers) {
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
    const char* changed;  // ChangeFileExt(name, ".jpg")
  } cases[] = {
      {"a/b/c.png", "a/b/", "a/b", "c.png", ".png", "a/b/c.jpg"},
      {"c.png", "", "", "c.png", ".png", "c.jpg"},
      {"/c", "/", "/", "c", "", "/c.jpg"},
      {"a.b/c", "a.b/", "a.b", "c", "", "a.b/c.jpg"},
      {"a/.hidden", "a/", "a", ".hidden", ".hidden", "a/.jpg"},
      {"a/b/", "a/b/", "a/b", "", "", "a/b/.jpg"},
      {"archive.tar.gz", "", "", "archive.tar.gz", ".gz", "archive.tar.jpg"},
      {"name.", "", "", "name.", ".", "name.jpg"},
      {"", "", "", "", "", ".jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFilePath(c.name), c.path);
    EXPECT_EQ(ExtractFileDir(c.name), c.dir);
    EXPECT_EQ(ExtractFileName(c.name), c.file);
    EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    EXPECT_EQ(ChangeFileExt(c.name, ".jpg"), c.changed);
  }
  EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a//"), "a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(ChangeFileExt("a/b.png", ""), "a/b");
}

TEST(Files, ExpandFileName) {
  EXPECT_EQ(ExpandFileName("/a/b/../c/./d"), "/a/c/d");
  EXPECT_EQ(ExpandFileName("/a//b"), "/a/b");
  EXPECT_EQ(ExpandFileName("/.."), "/");
  EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("/a/.."), "/");
  TempDir dir;
  std::string saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir.Path()));
  std::string here = GetCurrentDir();  // the temporary folder may lie behind a link
  EXPECT_EQ(ExpandFileName("x/../y.png"), here + "/y.png");
  EXPECT_EQ(ExpandFileName("."), here);
  ASSERT_TRUE(SetCurrentDir(saved));
}

TEST(Files, MatchesMask) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.png", "*.png", true},   {"A.PNG", "*.png", true},   {"a.png", "*.psd", false},
      {"abc", "a?c", true},       {"ac", "a?c", false},       {"", "*", true},
      {"abc", "", false},         {"a.b.c", "*.c", true},     {"x", "*x*", true},
      {"aaa", "a*a*a", true},     {"ab", "a*b*c", false},     {"photo.png.bak", "*.png", false},
      {"a", "a**", true},         {"abc", "*?", true},        {"", "?", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(Files, FoldersAndFiles) {
  TempDir dir;
  EXPECT_TRUE(ForceDirectories(dir.File("a/b/c/")));
  EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
  EXPECT_TRUE(ForceDirectories(dir.File("a/b")));  // existing is fine
  EXPECT_FALSE(CreateDir(dir.File("a")));          // one level, and only when new
  ASSERT_TRUE(WriteFileAtomically(dir.File("a/file"), "12345"));
  EXPECT_FALSE(ForceDirectories(dir.File("a/file/sub")));
  EXPECT_TRUE(FileExists(dir.File("a/file")));
  EXPECT_FALSE(FileExists(dir.File("a")));
  EXPECT_FALSE(DirectoryExists(dir.File("a/file")));
  EXPECT_EQ(FileSizeOf(dir.File("a/file")), 5);
  EXPECT_EQ(FileSizeOf(dir.File("none")), -1);
  ASSERT_TRUE(WriteFileAtomically(dir.File("a/.dot"), ""));

  auto entries = ListFolder(dir.File("a"));
  std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.Name < y.Name; });
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, ".dot");
  EXPECT_TRUE(entries[0].IsHidden);
  EXPECT_EQ(entries[1].Name, "b");
  EXPECT_TRUE(entries[1].IsDirectory);
  EXPECT_EQ(entries[2].Name, "file");
  EXPECT_FALSE(entries[2].IsDirectory || entries[2].IsHidden);
  EXPECT_TRUE(ListFolder(dir.File("none")).empty());

  EXPECT_TRUE(RenameFile(dir.File("a/file"), dir.File("moved")));
  EXPECT_TRUE(DeleteFile(dir.File("moved")));
  EXPECT_FALSE(DeleteFile(dir.File("moved")));
  EXPECT_FALSE(RemoveDir(dir.File("a/b")));  // not empty
  EXPECT_TRUE(RemoveDir(dir.File("a/b/c")));

  {
    ScopedEnv tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(GetTempDir(), "/var/tmp/");
  }
  EXPECT_EQ(ExtractFileName(ExecutableFileName()), "rtl_tests");
}

// One file by any of its names, also once renamed; two files of the same contents, or a name
// that is not there, are not one.
TEST(Files, SameFile) {
  TempDir dir;
  ASSERT_TRUE(WriteFileAtomically(dir.File("a.png"), "picture"));
  ASSERT_TRUE(WriteFileAtomically(dir.File("copy.png"), "picture"));
  ASSERT_TRUE(CreateDir(dir.File("sub")));
  ASSERT_EQ(::symlink("../a.png", dir.File("sub/link.png").c_str()), 0);
  ASSERT_EQ(::link(dir.File("a.png").c_str(), dir.File("sub/hard.png").c_str()), 0);
  const struct {
    std::string Other;
    bool Same;
  } cases[] = {
      {dir.File("a.png"), true},           {dir.File("sub/link.png"), true}, {dir.File("sub/hard.png"), true},
      {dir.File("sub/../a.png"), true},    {dir.File(".//a.png"), true},     {dir.File("copy.png"), false},
      {dir.File("missing.png"), false},    {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Other);
    EXPECT_EQ(SameFile(dir.File("a.png"), c.Other), c.Same);
    EXPECT_EQ(SameFile(c.Other, dir.File("a.png")), c.Same);
  }
  EXPECT_FALSE(SameFile(dir.File("missing.png"), dir.File("missing.png")));
  // A file's identity stays with it through a rename; the name it had then leads to nothing.
  const TFileIdentity before = FileIdentityOf(dir.File("a.png"));
  ASSERT_TRUE(RenameFile(dir.File("a.png"), dir.File("renamed.png")));
  EXPECT_TRUE(SameFile(before, FileIdentityOf(dir.File("renamed.png"))));
  EXPECT_TRUE(SameFile(before, FileIdentityOf(dir.File("sub/hard.png"))));
  EXPECT_FALSE(FileIdentityOf(dir.File("a.png")).Known);
  EXPECT_FALSE(SameFile(before, FileIdentityOf(dir.File("copy.png"))));
}

// A watch holds the file its stream read under its name, not the one the name leads to later:
// the file keeps its identity through a rename, a replacement and its deletion, and no new file
// takes its device and inode while it is held. The hold leaves no lock behind.
TEST(Files, AWatchHoldsTheFileItsStreamRead) {
  TempDir dir;
  const std::string name = dir.File("a.png");
  ASSERT_TRUE(WriteFileAtomically(name, "zero"));
  ASSERT_TRUE(WriteFileAtomically(dir.File("b.png"), "other"));
  THeldFile held;
  TFileIdentity first;
  {
    TFileOpenWatch watch(name);
    // Other names, writes and the reads of other threads are not its file.
    { TFileStream other(dir.File("b.png"), fmOpenRead | fmShareDenyWrite); }
    std::thread([&] { TFileStream elsewhere(name, fmOpenRead); }).join();
    ASSERT_TRUE(WriteFileAtomically(name, "first"));
    first = FileIdentityOf(name);
    { TFileStream write(name, fmOpenReadWrite); }
    { TFileStream read(name, fmOpenRead | fmShareDenyWrite); }
    // Only the first read is held.
    ASSERT_TRUE(WriteFileAtomically(name, "second"));
    { TFileStream again(name, fmOpenRead); }
    held = watch.Take();
  }
  ASSERT_TRUE(held.Held());
  EXPECT_TRUE(SameFile(held.Identity(), first));
  EXPECT_FALSE(SameFile(held.Identity(), FileIdentityOf(name)));
  // The share mode's lock went with the stream: another program may lock the file at once.
  {
    ASSERT_TRUE(WriteFileAtomically(dir.File("c.png"), "third"));
    THeldFile locked;
    {
      TFileOpenWatch watch(dir.File("c.png"));
      TFileStream read(dir.File("c.png"), fmOpenRead | fmShareDenyWrite);
      TFileOpenWatch inner(dir.File("d.png"));  // the innermost watch is told: not this one
      { TFileStream nested(dir.File("c.png"), fmOpenRead); }
      EXPECT_FALSE(inner.Take().Held());
    }
    {
      TFileOpenWatch watch(dir.File("c.png"));
      { TFileStream read(dir.File("c.png"), fmOpenRead | fmShareDenyWrite); }
      locked = watch.Take();
    }
    ASSERT_TRUE(locked.Held());
    const int other = ::open(dir.File("c.png").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << SysErrorMessage(errno);
    ::close(other);
  }
  // Deleted while held: new files get other inodes (ext4 would hand the number out at once).
  THeldFile deleted;
  {
    TFileOpenWatch watch(dir.File("b.png"));
    { TFileStream read(dir.File("b.png"), fmOpenRead); }
    deleted = watch.Take();
  }
  const TFileIdentity gone = deleted.Identity();
  ASSERT_TRUE(DeleteFile(dir.File("b.png")));
  for (int i = 0; i < 8; ++i) {
    const std::string fresh = dir.File("new" + std::to_string(i) + ".jpg");
    ASSERT_TRUE(WriteFileAtomically(fresh, "new"));
    EXPECT_FALSE(SameFile(gone, FileIdentityOf(fresh))) << fresh;
  }
  // Moved, the identity goes with it.
  THeldFile moved = std::move(deleted);
  EXPECT_FALSE(deleted.Held());
  EXPECT_FALSE(deleted.Identity().Known);
  EXPECT_TRUE(SameFile(moved.Identity(), gone));
}

TEST(Files, WriteFileAtomically) {
  TempDir dir;
  std::string name = dir.File("data");
  ASSERT_TRUE(WriteFileAtomically(name, "first"));
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(name, std::string("sec\0nd", 6)));
  std::string data;
  ASSERT_TRUE(ReadWholeFile(name, data));
  EXPECT_EQ(data, std::string("sec\0nd", 6));
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the old file's permissions carry over
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);

  ASSERT_TRUE(WriteFileAtomically(dir.File("plain"), "x"));
  errno = 0;
  EXPECT_FALSE(WriteFileAtomically(dir.File("plain/child"), "y"));  // the folder is a file
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(ReadWholeFile(dir.File("none"), data));
}

TEST(Files, WriteFileAtomicallyKeepsTheOldFileWhenAWriteFails) {
  // A file size limit stops the write half-way, for root too.
  TempDir dir;
  std::string name = dir.File("data");
  ASSERT_TRUE(WriteFileAtomically(name, "old"));
  bool written;
  int error;
  {
    const ScopedFileSizeLimit limit(16);
    ASSERT_TRUE(limit.Active());
    written = WriteFileAtomically(name, std::string(1000, 'n'));
    error = errno;
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EFBIG);
  std::string data;
  ASSERT_TRUE(ReadWholeFile(name, data));
  EXPECT_EQ(data, "old");
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);  // the half-written temporary is gone
}

TEST(Files, WriteFileAtomicallyInAReadOnlyFolderWritesOnlyAnExistingFile) {
  // As a plain write would: the file in place, while a new file is refused.
  TempDir dir;
  const std::string folder = dir.File("ro/");
  ASSERT_TRUE(CreateDir(folder));
  ASSERT_TRUE(WriteFileAtomically(folder + "data", "old"));
  if (CanPrepareForOrdinaryUser()) {
    ::chmod(dir.Path().c_str(), 0755);
    ::chown(folder.c_str(), OrdinaryUser().Uid, OrdinaryUser().Gid);
    ::chown((folder + "data").c_str(), OrdinaryUser().Uid, OrdinaryUser().Gid);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const std::string failures = RunAsOrdinaryUser([&] {
    std::string data, wrong;
    if (!WriteFileAtomically(folder + "data", "new") || !ReadWholeFile(folder + "data", data) || data != "new")
      wrong += "the existing file was not written\n";
    errno = 0;
    if (WriteFileAtomically(folder + "other", "new") || errno != EACCES) wrong += "a new file was not refused\n";
    return wrong;
  });
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(ListFolder(folder).size(), 1u);
}
