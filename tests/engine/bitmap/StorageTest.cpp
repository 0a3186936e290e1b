#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Memory.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/FileBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/engine/support/EngineTestSupport.h"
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

// The whole file of an open buffer, read through its handle: the file has no name.
std::string Contents(TMXORVFileBuffer& Buffer) {
  const int handle = Buffer.Stream()->Handle();
  struct stat st;
  if (::fstat(handle, &st) != 0) return {};
  std::string data(std::size_t(st.st_size), '\0');
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t n = ::pread(handle, data.data() + done, data.size() - done, off_t(done));
    if (n <= 0) return data.substr(0, done);
    done += std::size_t(n);
  }
  return data;
}

// Sets EngineTempFolder for the life of a scope.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& Folder) : old_(EngineTempFolder) { EngineTempFolder = Folder; }
  ~ScopedTempFolder() { EngineTempFolder = old_; }

 private:
  std::string old_;
};

class FileBufferTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv tmp{"TMPDIR", dir.Path()};
};

}  // namespace

TEST_F(FileBufferTest, OpenMakesAPrivateFileWithoutANameThatCloseFrees) {
  TMXORVFileBuffer buffer;
  EXPECT_FALSE(buffer.IsOpen());
  buffer.Close();  // never opened: nothing happens
  ASSERT_TRUE(buffer.Open("IMG", 100));
  EXPECT_TRUE(buffer.IsOpen());
  // Made in the folder under a name of its own, which is gone at once.
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  const std::vector<std::string> open = OpenFilesIn(dir.Path());
  ASSERT_EQ(open.size(), 1u);
  std::string name = ExtractFileName(open[0]);
  ASSERT_EQ(name.size(), 26u);
  EXPECT_EQ(name.substr(0, 4), "IMG-");
  EXPECT_EQ(name.substr(12), ".tmp (deleted)");
  for (char c : name.substr(4, 8)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << name;
  struct stat st;
  ASSERT_EQ(::fstat(buffer.Stream()->Handle(), &st), 0);
  EXPECT_EQ(st.st_size, 100);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
  buffer.Close();
  EXPECT_FALSE(buffer.IsOpen());
  EXPECT_TRUE(OpenFilesIn(dir.Path()).empty());
}

TEST_F(FileBufferTest, EngineTempFolderIsUsedAsAPrefix) {
  TempDir other;
  {
    ScopedTempFolder folder(other.Path());
    TMXORVFileBuffer buffer;
    ASSERT_TRUE(buffer.Open("IMG", 10));
    EXPECT_EQ(OpenFilesIn(other.Path()).size(), 1u);
  }
  EXPECT_TRUE(OpenFilesIn(other.Path()).empty());  // the destructor closes too
  ScopedTempFolder missing(dir.Path() + "missing/");
  TMXORVFileBuffer buffer;
  EXPECT_FALSE(buffer.Open("IMG", 10));
  EXPECT_FALSE(buffer.IsOpen());
}

// A picture kept in a file (threshold 0) leaves no name in the temporary folder, here TMPDIR,
// while its rows read and write as before.
TEST_F(FileBufferTest, AFileBackedBitmapLeavesNoNameInTheTemporaryFolder) {
  ScopedTempFolder system("");
  ScopedThreshold file(0);
  {
    TMXORVBitmap b(600, 400, ie24RGB);
    ASSERT_EQ(b.Location(), ieFile);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
    EXPECT_EQ(OpenFilesIn(dir.Path()).size(), 1u);
    FillPattern(b);
    b.GetScanline(7)[5] = 0x99;
    for (Integer y = 0; y < b.Height(); ++y) {
      const std::vector<Byte> row = RowBytes(b, y);
      for (Integer i = 0; i < b.RowLen(); ++i)
        ASSERT_EQ(row[std::size_t(i)], y == 7 && i == 5 ? 0x99 : PatternByte(y, i)) << y << "," << i;
    }
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
  }
  EXPECT_TRUE(OpenFilesIn(dir.Path()).empty());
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
  EXPECT_EQ(Contents(buffer), std::string(4, '\0') + "abcd" + std::string(8, '\0'));

  Byte* r = buffer.MapBlock(BlockRead, 4, 4);
  EXPECT_EQ(std::memcmp(r, "abcd", 4), 0);
  r[0] = 'X';
  buffer.ReleaseBlock(r);  // read-only: not written back
  EXPECT_EQ(Contents(buffer).substr(4, 4), "abcd");

  // Two copies of one range are independent; the one released last wins.
  Byte* a = buffer.MapBlock(BlockRead | BlockWrite, 0, 2);
  Byte* b = buffer.MapBlock(BlockRead | BlockWrite, 0, 2);
  EXPECT_EQ(buffer.BlockCount(), 2);
  std::memcpy(a, "AA", 2);
  std::memcpy(b, "BB", 2);
  buffer.ReleaseBlock(b);
  buffer.ReleaseBlock(a);
  EXPECT_EQ(Contents(buffer).substr(0, 2), "AA");

  Byte stray[4];
  EXPECT_THROW(buffer.ReleaseBlock(stray), EListError);
  Byte* last = buffer.MapBlock(BlockWrite, 12, 4);
  std::memcpy(last, "tail", 4);
  buffer.FlushAll();
  EXPECT_EQ(buffer.BlockCount(), 0);
  EXPECT_EQ(Contents(buffer).substr(12), "tail");
}

TEST_F(FileBufferTest, ShortReadsAndWritesRaise) {
  TMXORVFileBuffer buffer;
  ASSERT_TRUE(buffer.Open("IMG", 16));
  EXPECT_THROW(buffer.MapBlock(BlockRead, 12, 8), EReadError);
  EXPECT_EQ(buffer.BlockCount(), 0);
  Byte* far = buffer.MapBlock(BlockWrite, 1 << 20, 4096);
  {
    const ScopedFileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.Active());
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
  std::string a = Contents(from), b = Contents(to);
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
  const std::string file = Contents(buffer);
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
