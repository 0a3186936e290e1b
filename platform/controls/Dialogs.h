// Message boxes and the Open and Save dialogs, run by the window backend as
// modal dialogs of the program. The layer keeps the rules that must not
// depend on the backend: the filter's "description|patterns|..." form, the
// default extension, asking before overwriting a file, refusing a file that
// does not exist.
#pragma once

#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/controls/Components.h"
#include "platform/controls/Messages.h"

// The window system's message box: MB_* flags, an ID* answer.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn, 16>;

// A message box captioned by its type ("Warning", "Error", "Information",
// "Confirmation"; the application's title for mtCustom); answers mr*.
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// An information box with an OK button, captioned with the application's title.
void ShowMessage(const std::string& message);

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden,
};
using TOpenOptions = TSet<TOpenOption, 32>;

class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  virtual bool Execute() = 0;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
};

class TOpenDialog : public TCommonDialog {
 public:
  explicit TOpenDialog(TComponent* owner);
  bool Execute() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& v) { title_ = v; }
  // "description|patterns|description|patterns", patterns separated by ';'.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& v) { filter_ = v; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int v) { filterIndex_ = v; }
  // The file chosen last; before Execute, the name the dialog offers. The Save dialog's name
  // field starts empty unless the caller set a name since the last choice: offered again, a
  // chosen "x.jpg" would have its stem selected, and typing "again.jpg" over it would give
  // "again.jpg.jpg". It opens in the chosen file's folder all the same.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& v) {
    fileName_ = v;
    fileNameOffered_ = true;
  }
  const std::vector<std::string>& Files() const { return files_; }
  // The folder the dialog opens in; empty: the current folder (a file name with a folder wins).
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(const std::string& v) { initialDir_ = v; }
  // Added to a chosen name without extension ("jpg"; a leading "*." or "." is ignored).
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& v) { defaultExt_ = v; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions v) { options_ = v; }

 protected:
  bool DoExecute(bool save);

 private:
  std::string title_;
  std::string filter_;
  int filterIndex_ = 1;
  std::string fileName_;
  bool fileNameOffered_ = false;  // fileName_ is the caller's, not the last choice
  std::vector<std::string> files_;
  std::string initialDir_;
  std::string defaultExt_;
  TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
  bool Execute() override;
};

// The filter text split into its pairs; a pair without patterns is dropped.
std::vector<TFileFilter> ParseDialogFilter(const std::string& filter);
