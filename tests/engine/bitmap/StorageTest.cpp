#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/Memory.h"
#include "engine/bitmap/FileBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().string());
  return names;
}

std::string ReadAll(const std::string& name) {
  std::string data;
  ReadWholeFile(name, data);
  return data;
}

// Files may not grow past Bytes while it lives; writing past it fails instead of killing the process.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  sighandler_t oldHandler_;
};

class FileBufferTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv tmp{"TMPDIR", dir.Path()};
};

}  // namespace

TEST_F(FileBufferTest, OpenCreatesAPrivateFileThatCloseRemoves) {
  TMXORVFileBuffer buffer;
  EXPECT_FALSE(buffer.IsOpen());
  buffer.Close();  // never opened: nothing happens
  ASSERT_TRUE(buffer.Open("IMG", 100));
  EXPECT_TRUE(buffer.IsOpen());
  auto files = FilesIn(dir.Path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], buffer.FileName());
  std::string name = ExtractFileName(buffer.FileName());
  ASSERT_EQ(name.size(), 16u);
  EXPECT_EQ(name.substr(0, 4), "IMG-");
  EXPECT_EQ(name.substr(12), ".tmp");
  for (char c : name.substr(4, 8)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << name;
  EXPECT_EQ(FileSizeOf(buffer.FileName()), 100);
  struct stat st;
  ASSERT_EQ(::stat(buffer.FileName().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  buffer.Close();
  EXPECT_FALSE(buffer.IsOpen());
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST_F(FileBufferTest, EngineTempFolderIsUsedAsAPrefix) {
  TempDir other;
  std::string old = EngineTempFolder;
  EngineTempFolder = other.Path();
  {
    TMXORVFileBuffer buffer;
    ASSERT_TRUE(buffer.Open("IMG", 10));
    EXPECT_EQ(ExtractFilePath(buffer.FileName()), other.Path());
  }
  EXPECT_TRUE(FilesIn(other.Path()).empty());  // the destructor closes too
  EngineTempFolder = dir.Path() + "missing/";
  TMXORVFileBuffer buffer;
  EXPECT_FALSE(buffer.Open("IMG", 10));
  EXPECT_FALSE(buffer.IsOpen());
  EngineTempFolder = old;
}

TEST_F(FileBufferTest, TheStreamNeverOpensAnExistingFileOrALink) {
  std::string existing = dir.File("IMG-00000001.tmp");
  ASSERT_TRUE(WriteFileAtomically(existing, "keep"));
  try {
    TMXORVTemporaryFileStream s(existing);
    FAIL() << "opened an existing file";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Unable to create " + existing);
  }
  EXPECT_EQ(ReadAll(existing), "keep");
  std::string link = dir.File("IMG-00000002.tmp"), target = dir.File("target");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_THROW(TMXORVTemporaryFileStream s(link), EInOutError);
  EXPECT_FALSE(FileExists(target));
}

TEST_F(FileBufferTest, BlocksReadAndWriteByTheirAccess) {
  TMXORVFileBuffer buffer;
  ASSERT_TRUE(buffer.Open("IMG", 16));
  Byte* w = buffer.MapBlock(BlockWrite, 4, 4);
  std::memcpy(w, "abcd", 4);
  buffer.ReleaseBlock(w);
  EXPECT_EQ(ReadAll(buffer.FileName()), std::string(4, '\0') + "abcd" + std::string(8, '\0'));

  Byte* r = buffer.MapBlock(BlockRead, 4, 4);
  EXPECT_EQ(std::memcmp(r, "abcd", 4), 0);
  r[0] = 'X';
  buffer.ReleaseBlock(r);  // read-only: not written back
  EXPECT_EQ(ReadAll(buffer.FileName()).substr(4, 4), "abcd");

  // Two copies of one range are independent; the one released last wins.
  Byte* a = buffer.MapBlock(BlockRead | BlockWrite, 0, 2);
  Byte* b = buffer.MapBlock(BlockRead | BlockWrite, 0, 2);
  EXPECT_EQ(buffer.BlockCount(), 2);
  std::memcpy(a, "AA", 2);
  std::memcpy(b, "BB", 2);
  buffer.ReleaseBlock(b);
  buffer.ReleaseBlock(a);
  EXPECT_EQ(ReadAll(buffer.FileName()).substr(0, 2), "AA");

  Byte stray[4];
  EXPECT_THROW(buffer.ReleaseBlock(stray), EListError);
  Byte* last = buffer.MapBlock(BlockWrite, 12, 4);
  std::memcpy(last, "tail", 4);
  buffer.FlushAll();
  EXPECT_EQ(buffer.BlockCount(), 0);
  EXPECT_EQ(ReadAll(buffer.FileName()).substr(12), "tail");
}

TEST_F(FileBufferTest, ShortReadsAndWritesRaise) {
  TMXORVFileBuffer buffer;
  ASSERT_TRUE(buffer.Open("IMG", 16));
  EXPECT_THROW(buffer.MapBlock(BlockRead, 12, 8), EReadError);
  EXPECT_EQ(buffer.BlockCount(), 0);
  Byte* far = buffer.MapBlock(BlockWrite, 1 << 20, 4096);
  {
    ScopedFileSizeLimit limit(64 * 1024);
    EXPECT_THROW(buffer.ReleaseBlock(far), EWriteError);
  }
  EXPECT_EQ(buffer.BlockCount(), 0);
}

TEST_F(FileBufferTest, CopyToMovesWholeMegabytesAndTheRest) {
  const Int64 size = 2621440;  // two full passes of 1 MB and a half one
  TMXORVFileBuffer from, to;
  ASSERT_TRUE(from.Open("IMG", size));
  ASSERT_TRUE(to.Open("IMG", size));
  Byte* block = from.MapBlock(BlockWrite, 0, size);
  for (Int64 i = 0; i < size; ++i) block[i] = Byte(i * 7 + i / 1048576);
  // A block still mapped on either side is written back before the copy.
  Byte* pending = to.MapBlock(BlockWrite, 0, 4);
  std::memset(pending, 0xEE, 4);
  from.CopyTo(to, 0, size);
  EXPECT_EQ(from.BlockCount(), 0);
  EXPECT_EQ(to.BlockCount(), 0);
  std::string a = ReadAll(from.FileName()), b = ReadAll(to.FileName());
  ASSERT_EQ(Int64(a.size()), size);
  EXPECT_TRUE(a == b);
  TMXORVFileBuffer closed;
  from.CopyTo(closed, 0, size);  // nothing unless both are open
}

TEST_F(FileBufferTest, WriteRowsPutsEveryRowInPlaceAcrossManyCalls) {
  // More rows than one system call takes, each from its own place in memory, bottom row first
  // as a bitmap keeps them.
  constexpr Integer Rows = 2500, RowBytes = 5;
  std::vector<Byte> memory(std::size_t(Rows * RowBytes));
  std::vector<const Byte*> rows;
  for (Integer r = 0; r < Rows; ++r) {
    Byte* row = memory.data() + std::size_t((Rows - 1 - r) * RowBytes);
    for (Integer i = 0; i < RowBytes; ++i) row[i] = Byte(r * 3 + i);
    rows.push_back(row);
  }
  TMXORVFileBuffer buffer;
  ASSERT_TRUE(buffer.Open("IMG", 4 + Rows * RowBytes));
  // A block still mapped is written back first, so the rows land over it.
  std::memset(buffer.MapBlock(BlockWrite, 4, 8), 0xEE, 8);
  buffer.WriteRows(4, rows.data(), Rows, RowBytes);
  EXPECT_EQ(buffer.BlockCount(), 0);
  const std::string file = ReadAll(buffer.FileName());
  ASSERT_EQ(Integer(file.size()), 4 + Rows * RowBytes);
  for (Integer r = 0; r < Rows; ++r)
    for (Integer i = 0; i < RowBytes; ++i)
      ASSERT_EQ(Byte(file[std::size_t(4 + r * RowBytes + i)]), Byte(r * 3 + i)) << "row " << r;
}

TEST(TaggedAlloc, HeapBelowOneMegabyteAndTheZeroedPoolAbove) {
  Byte* small = TaggedAlloc(1048575);
  Byte* large = TaggedAlloc(1048576);
  EXPECT_EQ(small[-1], 0);
  EXPECT_EQ(large[-1], 1);
  EXPECT_EQ(large[0], 0);
  EXPECT_EQ(large[1048575], 0);
  small[1048574] = 1;
  TaggedFree(small);
  TaggedFree(large);
  EXPECT_EQ(small, nullptr);
  EXPECT_EQ(large, nullptr);
  TaggedFree(large);  // a cleared reference is left alone
  void* g = GlobalAllocZeroed(16);
  ASSERT_NE(g, nullptr);
  GlobalFreeAndNil(g);
  EXPECT_EQ(g, nullptr);
}

TEST(MemoryThreshold, AvailableMemoryIsA64BitFigure) {
  const Int64 avail = AvailablePhysicalMemory();
  EXPECT_GT(avail, 0);
  const Int64 old = DefaultMemoryThreshold;
  DefaultMemoryThreshold = -1;
  const Int64 automatic = ResolveMemoryThreshold();
  // Half of what the system has free now, never negative whatever the amount.
  EXPECT_GT(automatic, 0);
  EXPECT_NEAR(double(automatic), double(avail) / 2, double(avail) / 4);
  DefaultMemoryThreshold = Int64(5) << 32;
  EXPECT_EQ(ResolveMemoryThreshold(), Int64(5) << 32);
  DefaultMemoryThreshold = old;
}
