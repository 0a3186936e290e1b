/*
 * Checks TRegistry, which keeps each root key in a text file named after the root, in a registry
 * folder under XDG_CONFIG_HOME that the fixture points at a temporary folder. An object holds an
 * open key path: paths starting with a backslash are absolute, others relative to it, and names
 * match without regard to case. Every call must work on the file as it is now, so other objects,
 * threads and processes see each change and concurrent writers lose nothing. Failures raise
 * ERegistryException with fixed texts or return false.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"

namespace {

const char kMainWindow[] = "Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window";

class RegistryTest : public ::testing::Test {
 protected:
  // The folder the store files are expected in; the trailing slash lets file names be appended.
  std::string StoreFolder() const { return dir_.File("pixolen/registry/"); }

  TempDir dir_;
  // config_ is built after dir_ and destroyed before it, so the variable never names a folder that
  // is gone.
  ScopedEnv config_{"XDG_CONFIG_HOME", dir_.Path()};
};

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Passes only for an ERegistryException with exactly this text.
void ExpectRegistryError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no ERegistryException, expected " << message;
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace

TEST_F(RegistryTest, ValuesPersistAcrossObjects) {
  {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    // Without the create flag a missing key is not opened; with it the key and its parents are
    // made.
    EXPECT_FALSE(reg.OpenKey(kMainWindow, false));
    ASSERT_TRUE(reg.OpenKey(kMainWindow, true));
    EXPECT_EQ(reg.CurrentPath(), kMainWindow);
    reg.WriteInteger("Left", 100);
    reg.WriteInteger("Top", -20);
    reg.WriteBool("Maximized", true);
    reg.WriteString("", "default text");
    reg.WriteString("Name", "caf\xC3\xA9 \"quoted\" back\\slash\nnew line");
    const unsigned char bytes[] = {0, 1, 0xFE, 0xFF};
    reg.WriteBinaryData("Blob", bytes, sizeof bytes);
    // A null pointer with length 0 stores an empty binary value.
    reg.WriteBinaryData("Nothing", nullptr, 0);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kMainWindow));
  EXPECT_EQ(reg.ReadInteger("Left"), 100);
  EXPECT_EQ(reg.ReadInteger("Top"), -20);
  EXPECT_TRUE(reg.ReadBool("Maximized"));
  EXPECT_EQ(reg.ReadString(""), "default text");
  EXPECT_EQ(reg.ReadString("Name"), "caf\xC3\xA9 \"quoted\" back\\slash\nnew line");
  unsigned char buf[8] = {};
  // The stored size, 4, is returned and only that much of the larger buffer is filled.
  EXPECT_EQ(reg.ReadBinaryData("Blob", buf, sizeof buf), 4);
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + 4), (std::vector<unsigned char>{0, 1, 0xFE, 0xFF}));
  EXPECT_EQ(reg.ReadBinaryData("Nothing", buf, 0), 0);

  EXPECT_EQ(reg.GetDataType("Left"), rdInteger);
  EXPECT_EQ(reg.GetDataType("Name"), rdString);
  EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
  EXPECT_EQ(reg.GetDataType("absent"), rdUnknown);
  // Integers report 4 bytes and binary values their length; strings count their NUL, so the 12
  // characters of "default text" give 13.
  EXPECT_EQ(reg.GetDataSize("Left"), 4);
  EXPECT_EQ(reg.GetDataSize(""), 13);  // with the terminating NUL
  EXPECT_EQ(reg.GetDataSize("Blob"), 4);
  EXPECT_EQ(reg.GetDataSize("absent"), -1);
  TStringList names;
  reg.GetValueNames(names);
  // Value names come back in first-write order, the default value as "".
  EXPECT_EQ(Lines(names), (std::vector<std::string>{"Left", "Top", "Maximized", "", "Name", "Blob", "Nothing"}));

  // The store is a readable text file.
  std::string text;
  ASSERT_TRUE(ReadWholeFile(StoreFolder() + "HKEY_CURRENT_USER.reg", text));
  // Values appear as "Name"=type:data: -20 as its 32-bit two's complement ffffffec, quotes and
  // backslashes escaped by a backslash, a line break as \x0a, bytes as lower-case hex pairs.
  EXPECT_NE(text.find("[Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window]\n\"Left\"=dword:00000064\n"
                      "\"Top\"=dword:ffffffec\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("@=\"default text\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Name\"=\"caf\xC3\xA9 \\\"quoted\\\" back\\\\slash\\x0anew line\"\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\"Blob\"=hex:00,01,fe,ff\n\"Nothing\"=hex:\n"), std::string::npos) << text;
}

// The first spelling of a key or value is kept; later writes in another case update that entry.
TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Marlox", true));
  reg.WriteInteger("Width", 1);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\marlox\\Sub", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Marlox\\Sub");
  ASSERT_TRUE(reg.OpenKey("\\software\\MARLOX", false));
  EXPECT_EQ(reg.ReadInteger("WIDTH"), 1);
  reg.WriteInteger("width", 2);
  TStringList list;
  reg.GetValueNames(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Width"}));
  EXPECT_EQ(reg.ReadInteger("Width"), 2);
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\MARLOX\\SUB"));
  EXPECT_TRUE(reg.KeyExists("sub"));  // relative to the open key
  // Closing makes the root the base for relative paths, so "sub" is then looked up under the root.
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(reg.KeyExists("sub"));  // now relative to the root
}

TEST_F(RegistryTest, RelativeAndAbsolutePaths) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("A", true));
  ASSERT_TRUE(reg.OpenKey("B\\C", true));
  EXPECT_EQ(reg.CurrentPath(), "A\\B\\C");
  // A leading backslash starts from the root and a trailing one is dropped.
  ASSERT_TRUE(reg.OpenKey("\\X\\", true));
  EXPECT_EQ(reg.CurrentPath(), "X");
  EXPECT_TRUE(reg.CreateKey("Y"));  // created below X, X stays open
  EXPECT_EQ(reg.CurrentPath(), "X");
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_TRUE(reg.OpenKey("\\", false));  // the root itself
  EXPECT_EQ(reg.CurrentPath(), "");
  TStringList keys;
  reg.GetKeyNames(keys);
  EXPECT_EQ(Lines(keys), (std::vector<std::string>{"A", "X"}));
  ASSERT_TRUE(reg.OpenKey("A", false));
  reg.GetKeyNames(keys);
  EXPECT_EQ(Lines(keys), (std::vector<std::string>{"B"}));
}

// Type mismatches, including a buffer too small for the bytes, raise "Invalid data type"; absent
// values raise "Failed to get data" for integer, bool and binary reads.
TEST_F(RegistryTest, ReadsOfAbsentValuesAndOtherTypes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteString("s", "text");
  reg.WriteInteger("i", 7);
  const char data[] = "xy";
  reg.WriteBinaryData("b", data, 2);
  char buf[16];
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* error;
  } cases[] = {
      {"ReadString of a DWORD", [&] { reg.ReadString("i"); }, "Invalid data type for 'i'"},
      {"ReadString of bytes", [&] { reg.ReadString("b"); }, "Invalid data type for 'b'"},
      {"ReadInteger of a string", [&] { reg.ReadInteger("s"); }, "Invalid data type for 's'"},
      {"ReadBool of bytes", [&] { reg.ReadBool("b"); }, "Invalid data type for 'b'"},
      {"ReadBinaryData of a DWORD", [&] { reg.ReadBinaryData("i", buf, 16); }, "Invalid data type for 'i'"},
      {"ReadBinaryData into too small a buffer", [&] { reg.ReadBinaryData("b", buf, 1); },
       "Invalid data type for 'b'"},
      {"ReadInteger of nothing", [&] { reg.ReadInteger("none"); }, "Failed to get data for 'none'"},
      {"ReadBool of nothing", [&] { reg.ReadBool("none"); }, "Failed to get data for 'none'"},
      {"ReadBinaryData of nothing", [&] { reg.ReadBinaryData("none", buf, 16); },
       "Failed to get data for 'none'"},
      {"ReadInteger of the default value", [&] { reg.ReadInteger(""); }, "Failed to get data for ''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRegistryError(c.read, c.error);
  }
  // ReadString of an absent value returns "" instead of raising.
  EXPECT_EQ(reg.ReadString("none"), "");
  EXPECT_FALSE(reg.ValueExists("none"));
  reg.CloseKey();
  EXPECT_EQ(reg.ReadString("s"), "");  // with no key open every value is absent
  ExpectRegistryError([&] { reg.ReadInteger("i"); }, "Failed to get data for 'i'");
}

TEST_F(RegistryTest, WritesThatCannotBeDone) {
  TRegistry reg;
  // With no key open nothing can be written.
  ExpectRegistryError([&] { reg.WriteString("Left", "x"); }, "Failed to set data for 'Left'");
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteInteger("v", 1);
  // The object's access stays KEY_ALL_ACCESS, so writes and deletes fail on this key while a
  // create from the root still works.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\K"));
  EXPECT_EQ(reg.Access(), KEY_ALL_ACCESS);  // only the opened key is read-only
  ExpectRegistryError([&] { reg.WriteString("", "x"); }, "Failed to set data for ''");
  EXPECT_FALSE(reg.DeleteValue("v"));
  EXPECT_EQ(reg.ReadInteger("v"), 1);
  EXPECT_FALSE(reg.OpenKey("Sub", true));  // a read-only key cannot have keys created below it
  ExpectRegistryError([&] { reg.CreateKey("Sub"); }, "Failed to create key Sub");
  EXPECT_TRUE(reg.CreateKey("\\K\\Sub"));  // from the root it can

  // Opened with KEY_READ, the object refuses writes on every key.
  TRegistry readOnly(KEY_READ);
  ASSERT_TRUE(readOnly.OpenKey("K", false));
  ExpectRegistryError([&] { readOnly.WriteInteger("v", 2); }, "Failed to set data for 'v'");

  // The key was deleted meanwhile by someone else.
  ASSERT_TRUE(reg.OpenKey("\\K", false));
  // Another object deletes the key; the open one must then see the value gone and must not
  // recreate the key by writing.
  EXPECT_TRUE(TRegistry().DeleteKey("K"));
  EXPECT_FALSE(reg.ValueExists("v"));
  ExpectRegistryError([&] { reg.WriteInteger("v", 3); }, "Failed to set data for 'v'");
  EXPECT_FALSE(TRegistry().KeyExists("K"));  // the write did not bring it back
}

TEST_F(RegistryTest, AnUnwritableStoreRefusesChanges) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteInteger("v", 1);
  // Replace the store's folder by a plain file: nothing can be written there,
  // whoever runs the test.
  ASSERT_TRUE(RenameFile(ExcludeTrailingPathDelimiter(StoreFolder()), dir_.File("saved")));
  // With the folder moved aside and a plain file in its place, writes, creates and deletes all
  // fail whoever runs the test; the trailing slash is dropped so the folder's own path is used.
  ASSERT_TRUE(WriteFileAtomically(ExcludeTrailingPathDelimiter(StoreFolder()), "not a folder"));
  ExpectRegistryError([&] { reg.WriteInteger("v", 2); }, "Failed to set data for 'v'");
  EXPECT_FALSE(reg.OpenKey("\\New", true));
  ExpectRegistryError([&] { reg.CreateKey("\\New"); }, "Failed to create key \\New");
  EXPECT_FALSE(reg.DeleteKey("\\K"));
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeys) {
  TRegistry reg;
  // "\\AB" shares a prefix with "A\\B" and "\\A\\B2" is a sibling, so deletion must match whole
  // path parts.
  for (const char* key : {"\\A\\B\\C\\D", "\\A\\B2", "\\A\\B\\E", "\\AB"}) {
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("here", key);
  }
  reg.CloseKey();
  EXPECT_TRUE(reg.DeleteKey("a\\b"));
  for (const char* gone : {"A\\B", "A\\B\\C", "A\\B\\C\\D", "A\\B\\E"}) EXPECT_FALSE(reg.KeyExists(gone)) << gone;
  for (const char* kept : {"A", "A\\B2", "AB"}) EXPECT_TRUE(reg.KeyExists(kept)) << kept;
  // Deleting a key already gone, or the root, returns false.
  EXPECT_FALSE(reg.DeleteKey("A\\B"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // the root stays
  ASSERT_TRUE(reg.OpenKey("A", false));
  EXPECT_TRUE(reg.DeleteKey("B2"));  // relative to the open key
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_TRUE(TRegistry().KeyExists("AB"));
}

TEST_F(RegistryTest, DeleteValueAndDefaultValue) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(".png", true));
  reg.WriteString("Content Type", "image/png");
  reg.WriteString("", "MarloxPixolen1.png");
  // The default value deletes once; it then reads as "", while other values are untouched.
  EXPECT_TRUE(reg.DeleteValue(""));
  EXPECT_FALSE(reg.DeleteValue(""));
  EXPECT_EQ(reg.ReadString(""), "");
  EXPECT_EQ(reg.ReadString("content type"), "image/png");
}

TEST_F(RegistryTest, RootsAreSeparateStores) {
  TRegistry reg;
  // Each root has its own file, and switching roots closes the current key.
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKey(".png", true));
  reg.WriteString("", "pngfile");
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentPath(), "");  // changing the root closed the key
  EXPECT_FALSE(reg.KeyExists(".png"));
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_TRUE(reg.KeyExists(".png"));
  EXPECT_TRUE(FileExists(StoreFolder() + "HKEY_CLASSES_ROOT.reg"));
  reg.SetRootKey(0x80000002u);  // a root this store does not keep
  EXPECT_FALSE(reg.OpenKey("Software", true));
}

// Lines may end in CRLF; what cannot be read is skipped: a value before any header, a dword
// without eight hex digits, bad or trailing-comma hex, an unterminated string, a header without
// ']'. Escaped backslashes and percent escapes in key names are decoded, as "%5d" and "%25"
// becoming ']' and '%' shows.
TEST_F(RegistryTest, ReadsAHandEditedStore) {
  ASSERT_TRUE(ForceDirectories(StoreFolder()));
  ASSERT_TRUE(WriteFileAtomically(StoreFolder() + "HKEY_CURRENT_USER.reg",
                                  "; edited by hand\r\n"
                                  "\"Orphan\"=dword:00000001\r\n"
                                  "[Software\\App]\r\n"
                                  "\"Good\"=dword:0000002a\r\n"
                                  "\"Short\"=dword:2a\r\n"
                                  "\"BadHex\"=hex:0g\r\n"
                                  "\"Trailing\"=hex:01,\r\n"
                                  "\"Open\"=\"no end\r\n"
                                  "\"Path\"=expand:\"%HOME%\\\\pics\"\r\n"
                                  "[Odd%5dName%25]\r\n"
                                  "@=\"x\"\r\n"
                                  "[Broken\r\n"
                                  "\"Lost\"=\"y\"\r\n"));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\App", false));
  EXPECT_EQ(reg.ReadInteger("Good"), 42);
  for (const char* bad : {"Short", "BadHex", "Trailing", "Open"}) EXPECT_FALSE(reg.ValueExists(bad)) << bad;
  EXPECT_EQ(reg.GetDataType("Path"), rdExpandString);
  EXPECT_EQ(reg.ReadString("Path"), "%HOME%\\pics");
  ASSERT_TRUE(reg.OpenKey("\\Odd]Name%", false));
  EXPECT_EQ(reg.ReadString(""), "x");
  EXPECT_FALSE(reg.KeyExists("\\Broken"));
  // The result is ignored; the root is opened only to show the value before any header landed
  // nowhere.
  reg.OpenKey("\\", false);
  EXPECT_FALSE(reg.ValueExists("Orphan"));
}

TEST_F(RegistryTest, ChangesOfOtherObjectsAreSeen) {
  TRegistry reader, writer;
  ASSERT_TRUE(writer.OpenKey("K", true));
  ASSERT_TRUE(reader.OpenKey("K", false));
  // Each write must be visible to the reader's very next read.
  for (int i = 0; i < 5; ++i) {
    writer.WriteInteger("v", i);
    EXPECT_EQ(reader.ReadInteger("v"), i);
  }
}

// Each thread uses its own object; each write must merge into the file as it is then, or values of
// the other thread would be missing from the 120 expected.
TEST_F(RegistryTest, TwoThreadsWritingLoseNothing) {
  constexpr int kEach = 60;
  auto writeMany = [](const std::string& prefix) {
    TRegistry reg;
    // ASSERT_TRUE here only ends this thread's function.
    ASSERT_TRUE(reg.OpenKey("Shared", true));
    for (int i = 0; i < kEach; ++i) reg.WriteInteger(prefix + IntToStr(i), i);
  };
  std::thread a(writeMany, "a"), b(writeMany, "b");
  a.join();
  b.join();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Shared", false));
  TStringList names;
  reg.GetValueNames(names);
  EXPECT_EQ(names.Count(), 2 * kEach);
  for (int i = 0; i < kEach; ++i) {
    EXPECT_EQ(reg.ReadInteger("a" + IntToStr(i)), i);
    EXPECT_EQ(reg.ReadInteger("b" + IntToStr(i)), i);
  }
}

// Each child writes its 60 values and reports through its exit code: 0 on success, 2 if the key
// would not open, 3 for any exception. _exit skips atexit handlers and stdio flushing copied from
// the parent.
TEST_F(RegistryTest, TwoProcessesWritingLoseNothing) {
  constexpr int kEach = 60;
  std::vector<pid_t> children;
  for (const char* prefix : {"p", "q"}) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      try {
        TRegistry reg;
        if (!reg.OpenKey("Shared", true)) code = 2;
        for (int i = 0; i < kEach && code == 0; ++i) reg.WriteInteger(prefix + IntToStr(i), i);
      } catch (...) {
        code = 3;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Shared", false));
  for (int i = 0; i < kEach; ++i) {
    EXPECT_TRUE(reg.ValueExists("p" + IntToStr(i))) << i;
    EXPECT_TRUE(reg.ValueExists("q" + IntToStr(i))) << i;
  }
  // No temporary files are left behind.
  TStringList names;
  // Only the store file and its lock file may remain, sorted so their order is fixed.
  for (const auto& e : ListFolder(StoreFolder())) names.Add(e.Name);
  names.Sort();
  EXPECT_EQ(Lines(names), (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.reg"}));
}
