/*
 * Lists a folder's entries in a list box, filtered by file-type flags and a ';'-separated mask.
 * Setting the directory, mask or file type reloads the list unless the component is still loading,
 * and Loaded does that reload once loading ends. Folders show as "[name]", names sort without
 * regard to case with case breaking ties, and FileName joins the directory with the selected item.
 */
#include "platform/controls/FileListBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

TFileListBox::TFileListBox(TComponent* owner) : TCustomListBox(owner) {
  width_ = 145;
  // Kept without a trailing delimiter; ReadFileNames and FileName add one back.
  directory_ = ExcludeTrailingPathDelimiter(GetCurrentDir());
}

void TFileListBox::Loaded() {
  TCustomListBox::Loaded();
  ReadFileNames();
}

void TFileListBox::SetDirectory(const std::string& value) {
  // An empty value means ".", the current folder.
  std::string target = ExpandFileName(value.empty() ? std::string(".") : value);
  // This changes the process's current folder; on failure it throws with the errno message and
  // directory_ keeps its old value.
  if (!SetCurrentDir(target)) throw EInOutError(SysErrorMessage(errno));
  directory_ = ExcludeTrailingPathDelimiter(GetCurrentDir());
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

void TFileListBox::SetMask(const std::string& value) {
  if (mask_ == value) return;
  mask_ = value;
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

void TFileListBox::SetFileType(TFileType value) {
  if (fileType_ == value) return;
  fileType_ = value;
  if (!ComponentState().Contains(csLoading)) ReadFileNames();
}

namespace {
bool MatchesAnyMask(const std::string& name, const std::string& masks) {
  std::size_t start = 0;
  for (;;) {
    std::size_t semi = masks.find(';', start);
    std::string mask = Trim(masks.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    // Empty masks between semicolons are skipped, so an empty mask string matches nothing.
    if (!mask.empty() && MatchesMask(name, mask)) return true;
    if (semi == std::string::npos) return false;
    start = semi + 1;
  }
}
}  // namespace

void TFileListBox::ReadFileNames() {
  std::string base = IncludeTrailingPathDelimiter(directory_);
  std::vector<std::string> names;
  for (const TFolderEntry& e : ListFolder(directory_)) {
    if (e.IsHidden && !fileType_.Contains(ftHidden)) continue;
    struct stat st {};
    // Entries that stat cannot read are left out.
    if (::stat((base + e.Name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (fileType_.Contains(ftDirectory)) names.push_back("[" + e.Name + "]");
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    if (!MatchesAnyMask(e.Name, mask_)) continue;
    // The file's own mode, not access(): the answer must not depend on who runs the program.
    bool readOnly = (st.st_mode & S_IWUSR) == 0;
    // A read-only file needs ftReadOnly; any other file needs ftNormal or ftArchive.
    if (readOnly ? !fileType_.Contains(ftReadOnly) : !(fileType_.Contains(ftNormal) || fileType_.Contains(ftArchive)))
      continue;
    names.push_back(e.Name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    int c = CompareText(a, b);
    // "b" and "B" are equal without regard to case, so CompareStr orders them, which keeps the
    // ordering strict.
    return c != 0 ? c < 0 : CompareStr(a, b) < 0;
  });
  TStringList* items = Items();
  items->BeginUpdate();
  items->Clear();
  for (const std::string& n : names) items->Add(n);
  items->EndUpdate();
}

std::string TFileListBox::FileName() const {
  if (ItemIndex() < 0) return "";
  return IncludeTrailingPathDelimiter(directory_) + Items()->Strings(ItemIndex());
}

void TFileListBox::SetFileName(const std::string& value) {
  std::string name = ExtractFileName(value);
  int found = -1;
  // Only the name part is matched, without regard to case; with no match the index becomes -1 and
  // nothing is selected.
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items()->Strings(i), name)) {
      found = i;
      break;
    }
  SetItemIndex(found);
}

void TFileListBox::SelectByUser(int index) {
  TCustomListBox::SelectByUser(index);
  if (OnChange) OnChange(this);
}
