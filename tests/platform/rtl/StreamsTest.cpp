/*
 * Exercises the memory, string and file streams through the shared TStream interface and through
 * their own members. TenByteStreams builds one of each over the same ten bytes, so the seek and
 * short-transfer tests run identical cases against all three, with SCOPED_TRACE naming the class
 * on failure. File tests work in a TempDir. ExpectMessage checks both the exception type and its
 * text, which includes the quoted file name and the system's reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ReadAll(const std::string& name) {
  std::string data;
  EXPECT_TRUE(ReadWholeFile(name, data));
  return data;
}

// An exception of another type is not caught here, so gtest reports it as a failure of the test.
template <class E>
void ExpectMessage(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// Every stream kind over the ten bytes "0123456789".
std::vector<std::unique_ptr<TStream>> TenByteStreams(const TempDir& dir) {
  std::vector<std::unique_ptr<TStream>> out;
  auto memory = std::make_unique<TMemoryStream>();
  memory->WriteBuffer("0123456789", 10);
  out.push_back(std::move(memory));
  out.push_back(std::make_unique<TStringStream>("0123456789"));
  EXPECT_TRUE(WriteFileAtomically(dir.File("ten"), "0123456789"));
  // The file stream opens the file written just before with fmOpenReadWrite, so it holds the same
  // ten bytes as the other two.
  out.push_back(std::make_unique<TFileStream>(dir.File("ten"), fmOpenReadWrite));
  return out;
}

}  // namespace

TEST(Streams, SeekFromEachOrigin) {
  TempDir dir;
  for (auto& s : TenByteStreams(dir)) {
    SCOPED_TRACE(s->ClassName());
    struct Case {
      std::int64_t offset;
      TSeekOrigin origin;
      std::int64_t want;
    } cases[] = {{3, soBeginning, 3}, {2, soCurrent, 5}, {-4, soCurrent, 1}, {0, soEnd, 10},
                 {-3, soEnd, 7},      {0, soCurrent, 7}, {0, soBeginning, 0}};
    for (auto c : cases) EXPECT_EQ(s->Seek(c.offset, c.origin), c.want) << c.offset << "/" << c.origin;
    EXPECT_EQ(s->Size(), 10);
    s->SetPosition(8);
    EXPECT_EQ(s->Position(), 8);
    char buf[4] = {};
    EXPECT_EQ(s->Read(buf, 4), 2);  // only what is left
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(s->Read(buf, 4), 0);
  }
}

TEST(Streams, ShortTransfersRaise) {
  TempDir dir;
  for (auto& s : TenByteStreams(dir)) {
    SCOPED_TRACE(s->ClassName());
    char buf[16];
    // From position 7 only three bytes remain, so ReadBuffer asking for four must raise, where
    // Read would return a short count.
    s->SetPosition(7);
    ExpectMessage<EReadError>([&] { s->ReadBuffer(buf, 4); }, "Stream read error");
    s->SetPosition(0);
    s->ReadBuffer(buf, 10);
    // Reading all ten bytes leaves the position at the end, where a zero-byte ReadBuffer still
    // succeeds.
    s->ReadBuffer(buf, 0);  // nothing asked, nothing raised at the end
  }
  ASSERT_TRUE(WriteFileAtomically(dir.File("ro"), "x"));
  TFileStream readOnly(dir.File("ro"), fmOpenRead);
  ExpectMessage<EWriteError>([&] { readOnly.WriteBuffer("abc", 3); }, "Stream write error");
}

TEST(Streams, MemoryStreamGrowsAndShrinks) {
  TMemoryStream m;
  m.WriteBuffer("abc", 3);
  m.Seek(5, soBeginning);  // past the end: the gap fills with zeros
  m.WriteBuffer("z", 1);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 6), std::string("abc\0\0z", 6));
  // 1000 writes of ten bytes from position 6 give 6 + 10000 = 10006 for both the size and the
  // position.
  for (int i = 0; i < 1000; ++i) m.WriteBuffer("0123456789", 10);
  EXPECT_EQ(m.Size(), 10006);
  EXPECT_EQ(m.Position(), 10006);
  m.SetSize(4);
  EXPECT_EQ(m.Position(), 4);  // the position follows a shrink
  // Growing from 4 to 8 keeps the position and zero-fills bytes 4 to 7, so the bytes cut by the
  // shrink do not come back.
  m.SetSize(8);
  EXPECT_EQ(m.Position(), 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 8), std::string("abc\0\0\0\0\0", 8));
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Position(), 0);
}

TEST(Streams, MemoryStreamPositionsOutsideTheData) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  char buf[4] = {};
  m.Seek(-3, soBeginning);  // a position before the start reads and writes nothing
  EXPECT_EQ(m.Read(buf, 4), 0);
  EXPECT_EQ(m.Write("x", 1), 0);
  // A start of INT64_MAX - 1 plus three bytes would pass INT64_MAX, so Write returns 0 and the
  // size stays 6 instead of wrapping.
  m.Seek(std::numeric_limits<std::int64_t>::max() - 1, soBeginning);
  EXPECT_EQ(m.Write("xyz", 3), 0);  // an end beyond 64 bits
  EXPECT_EQ(m.Size(), 6);
  TStringStream s("abc");
  s.Seek(std::numeric_limits<std::int64_t>::max() - 1, soBeginning);
  EXPECT_EQ(s.Write("xyz", 3), 0);
  EXPECT_EQ(s.DataString(), "abc");
}

TEST(Streams, CopyFrom) {
  TStringStream source("0123456789");
  source.SetPosition(6);
  TMemoryStream all;
  EXPECT_EQ(all.CopyFrom(source, 0), 10);  // 0 copies the whole source from its start
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.Memory()), 10), "0123456789");
  source.SetPosition(2);
  TStringStream part;
  EXPECT_EQ(part.CopyFrom(source, 3), 3);  // otherwise from the source's position
  EXPECT_EQ(part.DataString(), "234");
  source.SetPosition(8);
  // From position 8 only two of the five bytes asked for remain, so CopyFrom raises EReadError.
  EXPECT_THROW(part.CopyFrom(source, 5), EReadError);
  TStringStream empty;
  // An empty source with a count of 0 copies nothing and returns 0.
  EXPECT_EQ(part.CopyFrom(empty, 0), 0);

  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  TStringStream bigSource(big);
  TStringStream bigCopy;
  bigCopy.CopyFrom(bigSource, 0);  // more than one internal chunk
  EXPECT_EQ(bigCopy.DataString(), big);
}

TEST(FileStream, OpenModes) {
  TempDir dir;
  std::string name = dir.File("f.bin");
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer("hello world", 11);
  }
  EXPECT_EQ(ReadAll(name), "hello world");
  {
    TFileStream f(name, fmOpenWrite);
    f.WriteBuffer("J", 1);  // writes over, no truncation
    char c;
    EXPECT_EQ(f.Read(&c, 1), 0);  // write-only
  }
  EXPECT_EQ(ReadAll(name), "Jello world");
  {
    TFileStream f(name, fmOpenReadWrite);
    f.Seek(0, soEnd);
    f.WriteBuffer("!", 1);
    // The file holds "Jello world!" here; SetSize(5) cuts it, and the position, which was at the
    // end, moves down to the new size.
    f.SetSize(5);
    EXPECT_EQ(f.Position(), 5);
    EXPECT_EQ(f.FileName(), name);
  }
  EXPECT_EQ(ReadAll(name), "Jello");
  {
    TFileStream f(name, fmCreate);  // truncates
  }
  EXPECT_EQ(FileSizeOf(name), 0);
}

TEST(FileStream, FailuresNameTheFileAndTheReason) {
  TempDir dir;
  std::string missing = dir.File("missing.bin");
  // Constructing the temporary TFileStream inside the lambda is what raises.
  ExpectMessage<EFOpenError>([&] { TFileStream(missing, fmOpenRead); },
                             "Cannot open file \"" + missing + "\". No such file or directory");
  std::string noFolder = dir.File("no/such/folder.bin");
  ExpectMessage<EFCreateError>([&] { TFileStream(noFolder, fmCreate); },
                               "Cannot create file \"" + noFolder + "\". No such file or directory");
  // The same open failure is also caught as EFileStreamError.
  EXPECT_THROW(TFileStream(missing, fmOpenRead), EFileStreamError);
}

// A folder opens like no file at all (the system would open it for reading,
// with a size of 2^63 - 1), also as the source of a memory stream.
TEST(FileStream, AFolderIsNoFile) {
  TempDir dir;
  const std::string folder = dir.File("folder");
  ASSERT_TRUE(ForceDirectories(folder));
  const std::string refused = "Cannot open file \"" + folder + "\". Is a directory";
  // Each read share mode is refused with the same message, and the memory stream that failed to
  // load keeps a size of 0.
  for (int mode : {int(fmOpenRead), fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone})
    ExpectMessage<EFOpenError>([&] { TFileStream(folder, std::uint16_t(mode)); }, refused);
  TMemoryStream memory;
  ExpectMessage<EFOpenError>([&] { memory.LoadFromFile(folder); }, refused);
  EXPECT_EQ(memory.Size(), 0);
  ExpectMessage<EFCreateError>([&] { TFileStream(folder, fmCreate); },
                               "Cannot create file \"" + folder + "\". Is a directory");
}

TEST(FileStream, ShareModesConflict) {
  TempDir dir;
  std::string name = dir.File("shared.bin");
  ASSERT_TRUE(WriteFileAtomically(name, "keep me"));
  const std::string busy = "Cannot open file \"" + name +
                           "\". The process cannot access the file because it is being used by another process";
  {
    // While an exclusive holder is open, a later open fails even when it only reads with
    // deny-write sharing.
    TFileStream first(name, fmOpenReadWrite | fmShareExclusive);
    ExpectMessage<EFOpenError>([&] { TFileStream(name, fmOpenRead | fmShareDenyWrite); }, busy);
    ExpectMessage<EFOpenError>([&] { TFileStream(name, fmOpenRead | fmShareExclusive); }, busy);
  }
  {
    // Two deny-write readers can coexist, but while they are open an exclusive writer and fmCreate
    // both fail.
    TFileStream reader1(name, fmOpenRead | fmShareDenyWrite);
    TFileStream reader2(name, fmOpenRead | fmShareDenyWrite);  // readers share
    ExpectMessage<EFOpenError>([&] { TFileStream(name, fmOpenReadWrite | fmShareExclusive); }, busy);
    // Creating over a file others hold fails and leaves its contents alone.
    EXPECT_THROW(TFileStream(name, fmCreate), EFCreateError);
    EXPECT_EQ(ReadAll(name), "keep me");
  }
  TFileStream again(name, fmOpenReadWrite | fmShareExclusive);  // every lock went with its stream
}
