/*
 * Checks TIniFile against files written into a temporary folder. Reads must trim, strip matching
 * quotes and ignore case in names, and the first of two same-named sections wins. Writes are
 * checked against the exact text left on disk: untouched lines stay, CRLF endings become LF, and
 * the old file is replaced by renaming a new one over it. A failed write must raise
 * EIniFileException with "Unable to write to " plus the file name and leave the file as it was.
 * The file is expected to be read afresh on each call, so objects sharing it see each other's
 * changes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <tuple>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Read(const std::string& name) {
  std::string data;
  EXPECT_TRUE(ReadWholeFile(name, data)) << name;
  return data;
}

// ASSERT_TRUE returns from Put alone, not from the calling test, so a failed write is reported but
// the test goes on.
void Put(const std::string& name, const std::string& data) { ASSERT_TRUE(WriteFileAtomically(name, data)); }

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

// Passes only for an EIniFileException with exactly this text; no exception adds a failure, and an
// exception of another type escapes and fails the test.
void ExpectWriteError(const std::function<void()>& f, const std::string& fileName) {
  try {
    f();
    ADD_FAILURE() << "no EIniFileException";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + fileName);
  }
}

// Holds CRLF endings, a comment, a key before any section, padded names and values, quoted values,
// a commented-out key, a line without '=', an empty value, a padded section name, and a second
// section differing from the first only in case.
const char kSample[] =
    "; settings\r\n"
    "orphan=before any section\r\n"
    "[Option]\r\n"
    "  VBgColor =  3  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    ";Hidden=1\r\n"
    "no equals sign here\r\n"
    "Empty=\r\n"
    "\r\n"
    "[ init ]\r\n"
    "Val=TRUE\r\n"
    "[OPTION]\r\n"
    "VBgColor=9\r\n"
    "Later=only in the second\r\n";

}  // namespace

TEST(IniFile, ReadsWithTheProfileRules) {
  TempDir dir;
  Put(dir.File("a.ini"), kSample);
  TIniFile ini(dir.File("a.ini"));
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Option", "VBgColor", "3"},   // trimmed; the first of two same-named sections wins
      {"option", "vbgcolor", "3"},   // names ignore case
      {"Option", "Quoted", "  spaced  "},
      {"Option", "Single", "x"},
      {"Option", "Mismatched", "\"x'"},
      {"Option", ";Hidden", "def"},  // comments hold no keys
      {"Option", "Empty", ""},
      {"Option", "Later", "def"},
      {"Init", "Val", "TRUE"},       // section names are trimmed too
      {"", "orphan", "def"},
      {"Missing", "Val", "def"},
  };
  // The section and key go into the failure message so a failing row can be told apart.
  for (const auto& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.want) << c.section << "/" << c.key;
  // A file that does not exist reads as empty: the default comes back and nothing is raised.
  EXPECT_EQ(TIniFile(dir.File("none.ini")).ReadString("Option", "VBgColor", "d"), "d");
}

TEST(IniFile, NumbersAndBooleansFallBackToTheDefault) {
  TempDir dir;
  // Decimal with blanks around it and hexadecimal with "$" or "0x" both parse, so "$1F" and "0x1f"
  // give 31. Values that are empty, have trailing letters, are 2147483648 (one past the largest
  // 32-bit int) or hold a fraction give the default 77.
  Put(dir.File("n.ini"),
      "[N]\na=12\nb= -5 \nc=$1F\nd=0x1f\ne=abc\nf=\ng=12abc\nh=2147483648\ni=1.5\nj=TRUE\nk=0\nl=2\nm=1E3\n");
  TIniFile ini(dir.File("n.ini"));
  struct Case {
    const char* key;
    int want;
  } ints[] = {{"a", 12}, {"b", -5}, {"c", 31}, {"d", 31}, {"e", 77}, {"f", 77},
              {"g", 77}, {"h", 77}, {"i", 77}, {"zz", 77}};
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("N", c.key, 77), c.want) << c.key;

  // ReadBool follows the integer rules: 12 and 2 are true, 0 is false, and text like "TRUE" that
  // is no integer yields the default, whichever it is.
  EXPECT_TRUE(ini.ReadBool("N", "a", false));
  EXPECT_TRUE(ini.ReadBool("N", "l", false));
  EXPECT_FALSE(ini.ReadBool("N", "k", true));
  EXPECT_TRUE(ini.ReadBool("N", "j", true));  // "TRUE" is not a number: the default
  EXPECT_FALSE(ini.ReadBool("N", "j", false));
  EXPECT_TRUE(ini.ReadBool("N", "zz", true));

  // A fraction or an exponent is accepted, so "1E3" reads as 1000; text and empty values give the
  // default.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "i", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "m", 0), 1000);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "e", 2.5), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f", 2.5), 2.5);

  // Written values read back as text: booleans as "1" and "0", floats in shortest form, 1e20
  // spelled "1E20".
  ini.WriteInteger("W", "i", -42);
  ini.WriteBool("W", "t", true);
  ini.WriteBool("W", "f", false);
  ini.WriteFloat("W", "x", 0.1);
  ini.WriteFloat("W", "y", 1e20);
  EXPECT_EQ(ini.ReadString("W", "i", ""), "-42");
  EXPECT_EQ(ini.ReadString("W", "t", ""), "1");
  EXPECT_EQ(ini.ReadString("W", "f", ""), "0");
  EXPECT_EQ(ini.ReadString("W", "x", ""), "0.1");
  EXPECT_EQ(ini.ReadString("W", "y", ""), "1E20");
}

// A new section is appended after a blank line, in the order of its first write, and a new key
// goes at the end of its section.
TEST(IniFile, FirstRunCreatesTheFileInOrder) {
  TempDir dir;
  TIniFile ini(dir.File("pxn1settings.ini"));
  ini.WriteString("Init", "Val", "TRUE");
  ini.WriteInteger("Option", "VBgColor", 1);
  ini.WriteInteger("Option", "TransDefColor", 0);
  ini.WriteInteger("Option", "TransSshColor", 5);
  ini.WriteInteger("Option", "TransDurColor", 2);
  ini.WriteString("Option", "BakAsoPNG", "");
  EXPECT_EQ(Read(dir.File("pxn1settings.ini")),
            "[Init]\nVal=TRUE\n\n[Option]\nVBgColor=1\nTransDefColor=0\nTransSshColor=5\nTransDurColor=2\n"
            "BakAsoPNG=\n");
  ini.WriteString("init", "VAL", "FALSE");  // updates in place, keeping the file's spelling
  // The first 19 characters are "[Init]\n" (7), "Val=FALSE\n" (10), the blank line and the next
  // "[", so only the first section and its boundary are checked.
  EXPECT_EQ(Read(dir.File("pxn1settings.ini")).substr(0, 19), "[Init]\nVal=FALSE\n\n[");
}

// Only the written line is rebuilt: "  VBgColor =  3  " becomes "VBgColor=4", while every other
// line, even the one without '=', stays and only loses its CR.
TEST(IniFile, RewritesKeepEverythingElse) {
  TempDir dir;
  Put(dir.File("a.ini"), kSample);
  TIniFile ini(dir.File("a.ini"));
  ini.WriteString("option", "vbgcolor", "4");
  ini.WriteString("Option", "New", "n");     // at the end of the first [Option], before its blank line
  // "Init" matches "[ init ]" because section names are trimmed; "Extra" matches nothing and is
  // appended at the end after a blank line.
  ini.WriteString("Init", "Added", "a");
  ini.WriteString("Extra", "K", "v");
  EXPECT_EQ(Read(dir.File("a.ini")),
            "; settings\n"
            "orphan=before any section\n"
            "[Option]\n"
            "VBgColor=4\n"
            "Quoted=\"  spaced  \"\n"
            "Single='x'\n"
            "Mismatched=\"x'\n"
            ";Hidden=1\n"
            "no equals sign here\n"
            "Empty=\n"
            "New=n\n"
            "\n"
            "[ init ]\n"
            "Val=TRUE\n"
            "Added=a\n"
            "[OPTION]\n"
            "VBgColor=9\n"
            "Later=only in the second\n"
            "\n"
            "[Extra]\n"
            "K=v\n");
}

// Each listing call replaces the list's contents, as the dropped "stale" shows. Sections are
// listed once, in their first spelling and trimmed, and the key before any section makes no entry.
TEST(IniFile, SectionListsAndDeletion) {
  TempDir dir;
  Put(dir.File("a.ini"), kSample);
  TIniFile ini(dir.File("a.ini"));
  TStringList list;
  list.Add("stale");
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"Option", "init"}));
  // Keys come only from the first section of that name, skipping comments and lines without '=',
  // so "Later" is absent.
  ini.ReadSection("OPTION", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"VBgColor", "Quoted", "Single", "Mismatched", "Empty"}));
  ini.ReadSectionValues("Option", list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"VBgColor=3", "Quoted=  spaced  ", "Single=x",
                                                   "Mismatched=\"x'", "Empty="}));
  EXPECT_TRUE(ini.SectionExists("INIT"));
  EXPECT_FALSE(ini.SectionExists("Nope"));
  EXPECT_TRUE(ini.ValueExists("Option", "empty"));  // an empty value still exists
  EXPECT_FALSE(ini.ValueExists("Option", "Later"));

  // EraseSection removes each section of that name with all its lines, comment and blank line
  // included; lines before the first section stay.
  ini.DeleteKey("Option", "Quoted");
  ini.EraseSection("Option");  // both sections of that name go, with their lines
  EXPECT_EQ(Read(dir.File("a.ini")), "; settings\norphan=before any section\n[ init ]\nVal=TRUE\n");
  // Removing the last key keeps the "[ init ]" header, so ReadSections still lists it while
  // SectionExists says no.
  ini.DeleteKey("Init", "Val");
  EXPECT_FALSE(ini.SectionExists("Init"));  // a section without keys does not count
  ini.ReadSections(list);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"init"}));
}

// Nothing is cached: the reader sees another object's write and a change made outside both
// objects.
TEST(IniFile, EveryCallSeesTheFileAsItIsNow) {
  TempDir dir;
  std::string name = dir.File("a.ini");
  TIniFile reader(name), writer(name);
  EXPECT_EQ(reader.ReadInteger("S", "k", -1), -1);
  writer.WriteInteger("S", "k", 1);
  EXPECT_EQ(reader.ReadInteger("S", "k", -1), 1);
  Put(name, "[S]\nk=2\n");
  EXPECT_EQ(reader.ReadInteger("S", "k", -1), 2);
  writer.UpdateFile();
}

// A changed inode and a folder holding one entry show the temporary file was renamed over the old
// one.
TEST(IniFile, WritesReplaceTheFileWhole) {
  TempDir dir;
  std::string name = dir.File("a.ini");
  Put(name, "[S]\nk=1\n");
  struct stat before, after;
  ASSERT_EQ(::stat(name.c_str(), &before), 0);
  TIniFile(name).WriteString("S", "k", "2");
  ASSERT_EQ(::stat(name.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed over the old one
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);  // and no temporary left behind
}

TEST(IniFile, FailedWritesRaiseAndChangeNothing) {
  TempDir dir;
  // A missing folder is not created.
  std::string inMissing = dir.File("missing/a.ini");
  // The parent folder is missing; the write must fail rather than create it.
  ExpectWriteError([&] { TIniFile(inMissing).WriteString("S", "k", "v"); }, inMissing);
  EXPECT_FALSE(DirectoryExists(dir.File("missing")));

  // A folder that is a file, which fails for every user.
  Put(dir.File("plain"), "x");
  std::string underFile = dir.File("plain/a.ini");
  // A path component is a regular file, so nothing can be created below it.
  ExpectWriteError([&] { TIniFile(underFile).WriteInteger("S", "k", 1); }, underFile);

  // A read-only file stays as it was, for root too.
  std::string readOnly = dir.File("ro.ini");
  Put(readOnly, "[S]\nk=1\n");
  // The folder stays writable, so only the file's own mode can make these fail; both a write and
  // an erase must raise, leaving the text and later reads unchanged.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  TIniFile ro(readOnly);
  ExpectWriteError([&] { ro.WriteString("S", "k", "2"); }, readOnly);
  ExpectWriteError([&] { ro.EraseSection("S"); }, readOnly);
  EXPECT_EQ(Read(readOnly), "[S]\nk=1\n");
  EXPECT_EQ(ro.ReadInteger("S", "k", 0), 1);

  // Keys and sections that would not read back as themselves.
  std::string name = dir.File("a.ini");
  // After the first write makes "[S]\nk=1\n", each later write would add a line break, a header, a
  // second '=', a comment or a broken header, and must be refused before anything is written.
  TIniFile ini(name);
  ini.WriteString("S", "k", "1");
  for (auto [section, key, value] : {std::tuple{"S", "k", "1\n[Evil]\nx=1"}, std::tuple{"S", "[Evil]", "1"},
                                     std::tuple{"S", "a=b", "1"}, std::tuple{"S", ";k", "1"},
                                     std::tuple{"S]x", "k", "1"}, std::tuple{"S\r", "k", "1"}})
    ExpectWriteError([&] { ini.WriteString(section, key, value); }, name);
  EXPECT_EQ(Read(name), "[S]\nk=1\n");
}

// The size limit makes writing the new file fail part way. The catch sits inside the block so the
// limit's destructor lifts it before the old file is read back and the folder checked for a
// leftover temporary.
TEST(IniFile, AWriteStoppedHalfWayLeavesTheOldFile) {
  TempDir dir;
  std::string name = dir.File("a.ini");
  Put(name, "[S]\nk=1\n");
  bool raised = false;
  {
    const ScopedFileSizeLimit limit(32);  // the new file cannot grow past this
    ASSERT_TRUE(limit.Active());
    try {
      TIniFile(name).WriteString("S", "k", std::string(100, 'v'));
    } catch (const EIniFileException& e) {
      raised = e.Message() == "Unable to write to " + name;
    }
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(Read(name), "[S]\nk=1\n");
  EXPECT_EQ(ListFolder(dir.Path()).size(), 1u);
}

TEST(IniFile, ReadOnlyFolderRefusesWrites) {
  // Root may write anywhere, so only other users can check this.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: read-only folders do not stop writes";
  TempDir dir;
  std::string locked = dir.File("locked/");
  ASSERT_TRUE(CreateDir(locked));
  // Mode 0555 stops non-root users from creating the temporary file there, hence the skip above.
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  ExpectWriteError([&] { TIniFile(locked + "a.ini").WriteString("S", "k", "v"); }, locked + "a.ini");
}
