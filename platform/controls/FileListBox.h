// The file list box: the names of the files of one folder that match a mask
// of one or more patterns ("*.psd;*.png", case ignored), sorted by name with
// case ignored (names equal but for case in byte order), one of them
// selected. Pointing it at a folder makes that folder the process's current
// directory, as the platform's does. Only regular files are listed (links
// to regular files count); hidden files ('.' names) only with ftHidden,
// folders only with ftDirectory (as "[name]"), read-only files (no write
// permission for the owner) only with ftReadOnly.
#pragma once

#include <string>

#include "platform/controls/ListBox.h"

enum TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileType = TSet<TFileAttr, 8>;

class TFileListBox : public TCustomListBox {
 public:
  explicit TFileListBox(TComponent* owner);

  // The folder, without trailing delimiter; setting it changes the current
  // directory and reads the folder (EInOutError when it cannot be entered).
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& value);
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& value);
  TFileType FileType() const { return fileType_; }
  void SetFileType(TFileType value);
  // The selected file with its folder; empty without a selection.
  std::string FileName() const;
  // Selects the entry equal to the name (case ignored), or none.
  void SetFileName(const std::string& value);
  // Reads the folder again.
  void ReadFileNames();

  TNotifyEvent OnChange;

 protected:
  void Loaded() override;
  void SelectByUser(int index) override;

 private:
  std::string directory_;
  std::string mask_ = "*.*";
  TFileType fileType_{ftNormal};
};
