/*
 * Tests TFileListBox against real files in a temporary directory: which entries pass the mask and
 * the file-type set, how the names sort, selection by file name, re-reading, and directories that
 * cannot be entered. SetDirectory also changes the process's working directory, so every test
 * keeps a TKeepCwd that restores it. NewList gives each test the same starting list: hidden,
 * parented to a form, masked to PSD and PNG names, and showing read-only and normal files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/controls/FileListBox.h"
#include "platform/controls/Form.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {
// Creates the file, or overwrites it, with a single byte.
void Touch(const std::string& name) { std::ofstream(name) << "x"; }

// Restores the current directory the list box changes.
class TKeepCwd {
 public:
  TKeepCwd() : cwd_(GetCurrentDir()) {}
  ~TKeepCwd() { SetCurrentDir(cwd_); }

 private:
  std::string cwd_;
};

// Copies the item strings in index order, so a test can compare the whole list in one check.
std::vector<std::string> Names(TFileListBox* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items()->Strings(i));
  return out;
}

TFileListBox* NewList(TForm* form) {
  auto* list = new TFileListBox(form);
  list->SetParent(form);
  // The list fills its items while hidden, so the tests never need to show the form.
  list->SetVisible(false);
  // The patterns are separated by ';' and match regardless of case.
  list->SetMask("*.psd;*.png");
  list->SetFileType(TFileType{ftReadOnly, ftNormal});
  return list;
}
}  // namespace

TEST(FileListBox, ListsMatchingRegularFilesByNameWithCaseIgnored) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  // Among these, c.txt and a.png.bak fail the mask and .hidden.png is hidden. The directory, the
  // link to a directory and the FIFO made below are also dropped, while link.png, a link to a
  // regular file, is listed.
  for (const char* n : {"b.png", "A.PSD", "a.png", "B.psd", "c.txt", ".hidden.png", "Zeta.Png", "_x.png", "10.png",
                        "9.png", "a.png.bak", "B.PNG"})
    Touch(dir.File(n));
  ASSERT_EQ(mkdir(dir.File("folder.png").c_str(), 0755), 0);
  ASSERT_EQ(symlink(dir.File("b.png").c_str(), dir.File("link.png").c_str()), 0);
  ASSERT_EQ(symlink(dir.File("folder.png").c_str(), dir.File("dirlink.png").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.File("pipe.png").c_str(), 0644), 0);
  auto* form = NewForm<TForm>(Application);
  TFileListBox* list = NewList(form);
  list->SetDirectory(dir.Path());
  // Letters compare as upper case (so '_' comes after them); names equal but for case keep byte order.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"10.png", "9.png", "a.png", "A.PSD", "B.PNG", "b.png", "B.psd",
                                                    "link.png", "Zeta.Png", "_x.png"}));
  // Both the working directory and Directory() hold the path without its trailing delimiter.
  EXPECT_EQ(GetCurrentDir(), ExcludeTrailingPathDelimiter(dir.Path()));
  EXPECT_EQ(list->Directory(), ExcludeTrailingPathDelimiter(dir.Path()));
}

TEST(FileListBox, FileTypeDecidesOnReadOnlyHiddenAndFolders) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  Touch(dir.File("rw.png"));
  Touch(dir.File("ro.png"));
  Touch(dir.File(".dot.png"));
  // Mode 0444 removes write permission, which is what makes ro.png count as read-only for
  // ftReadOnly.
  ASSERT_EQ(chmod(dir.File("ro.png").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  auto* form = NewForm<TForm>(Application);
  TFileListBox* list = NewList(form);
  list->SetMask("*.*");
  list->SetDirectory(dir.Path());
  struct TCase {
    TFileType Type;
    std::vector<std::string> Names;
  };
  // ftHidden adds dot-named files, ftReadOnly alone drops writable files, and ftDirectory adds
  // folders shown in brackets.
  const TCase cases[] = {
      {TFileType{ftReadOnly, ftNormal}, {"ro.png", "rw.png"}},
      {TFileType{ftNormal}, {"rw.png"}},
      {TFileType{ftReadOnly}, {"ro.png"}},
      {TFileType{ftNormal, ftHidden}, {".dot.png", "rw.png"}},
      {TFileType{ftNormal, ftDirectory}, {"rw.png", "[sub]"}},
  };
  for (const TCase& c : cases) {
    // Each SetFileType re-reads the directory, so no ReadFileNames call is needed between cases.
    list->SetFileType(c.Type);
    EXPECT_EQ(Names(list), c.Names);
  }
}

TEST(FileListBox, SelectionGivesTheFullNameAndReadingAgainSeesNewFiles) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  Touch(dir.File("one.png"));
  Touch(dir.File("two.psd"));
  auto* form = NewForm<TForm>(Application);
  TFileListBox* list = NewList(form);
  list->SetDirectory(dir.Path());
  EXPECT_EQ(list->FileName(), "");
  // Only the last path component is matched, ignoring case: "TWO.PSD" selects "two.psd" at index
  // 1, and FileName joins it to the list's directory.
  list->SetFileName("/elsewhere/TWO.PSD");
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->FileName(), dir.File("two.psd"));
  // A name that is not listed clears the selection to -1.
  list->SetFileName("three.png");
  EXPECT_EQ(list->ItemIndex(), -1);
  Touch(dir.File("three.png"));
  // A file created after the last read stays unlisted until ReadFileNames is called.
  EXPECT_EQ(list->Count(), 2);
  list->ReadFileNames();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"one.png", "three.png", "two.psd"}));
}

TEST(FileListBox, AFolderThatCannotBeEnteredFailsAndKeepsTheOldOne) {
  THeadlessSession s;
  TKeepCwd keep;
  TempDir dir;
  Touch(dir.File("one.png"));
  auto* form = NewForm<TForm>(Application);
  TFileListBox* list = NewList(form);
  list->SetDirectory(dir.Path());
  // A missing path and a regular file both throw EInOutError, leaving the directory and the items
  // as they were.
  EXPECT_THROW(list->SetDirectory(dir.File("missing")), EInOutError);
  EXPECT_THROW(list->SetDirectory(dir.File("one.png")), EInOutError);
  EXPECT_EQ(list->Directory(), ExcludeTrailingPathDelimiter(dir.Path()));
  EXPECT_EQ(Names(list), std::vector<std::string>{"one.png"});
  // A relative name is taken from the current directory.
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
  Touch(dir.File("sub/inner.png"));
  // The relative name resolves against the working directory, which the earlier SetDirectory set
  // to dir. Directory() then holds the full path.
  list->SetDirectory("sub");
  EXPECT_EQ(list->Directory(), dir.File("sub"));
  EXPECT_EQ(Names(list), std::vector<std::string>{"inner.png"});
}
