/*
 * Turns message boxes, MessageDlg, ShowMessage and the Open and Save dialogs into backend
 * requests. Each call fills a request, resolves its owner to a top-level window handle (falling
 * back to the main form), and runs it inside a TModalScope. That scope tells the application a
 * modal loop started and, afterwards, that it finished, and it releases keys that are no longer
 * held. The file dialog runs in a loop: after each backend answer the default extension is added,
 * and a missing file or a refused overwrite shows a message box and asks again. Only an accepted
 * choice is stored back on the dialog.
 */
#include "platform/controls/Dialogs.h"

#include "platform/backend/Backend.h"
#include "platform/controls/Application.h"
#include "platform/controls/ControlTypes.h"
#include "platform/controls/Form.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The backend's dialogs are modal: the program's windows wait behind them.
struct TModalScope {
  // Hints are cancelled as the modal loop starts, so none stays up over the dialog.
  TModalScope() {
    if (Application) Application->ModalStarted();
    if (Application) Application->CancelHint();
  }
  ~TModalScope() {
    if (Application) Application->ModalFinished();
    // The dialog had the keyboard: a key released there is released.
    WindowSystem().ReleaseKeysNotHeld();
  }
};

TWindowId OwnerWindow(HWND owner) {
  // A known control's owner is its top-level window, so a box asked for by a child still sits over
  // its form; an unknown handle falls back to the main form if that has a window, and to 0
  // otherwise.
  if (TWinControl* c = FindControl(owner)) return c->TopLevel()->Handle();
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
    return Application->MainForm()->Handle();
  return 0;
}
}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  TMessageBoxRequest r;
  r.Owner = OwnerWindow(owner);
  r.Text = text;
  r.Caption = caption;
  // Any type value other than the five listed pairs, MB_OK among them, gives a single OK button.
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: r.Buttons = TMessageButtons::OkCancel; break;
    case MB_ABORTRETRYIGNORE: r.Buttons = TMessageButtons::AbortRetryIgnore; break;
    case MB_YESNOCANCEL: r.Buttons = TMessageButtons::YesNoCancel; break;
    case MB_YESNO: r.Buttons = TMessageButtons::YesNo; break;
    case MB_RETRYCANCEL: r.Buttons = TMessageButtons::RetryCancel; break;
    default: r.Buttons = TMessageButtons::Ok; break;
  }
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: r.Icon = TMessageIcon::Error; break;
    case MB_ICONQUESTION: r.Icon = TMessageIcon::Question; break;
    case MB_ICONEXCLAMATION: r.Icon = TMessageIcon::Warning; break;
    case MB_ICONASTERISK: r.Icon = TMessageIcon::Information; break;
    default: r.Icon = TMessageIcon::None; break;
  }
  // The default-button field shifted down by 8 bits: a field of 0x200 gives 2.
  r.DefaultButton = int((flags & MB_DEFMASK) >> 8);
  // Opened after the request is built, so the modal bracket covers only the backend call.
  TModalScope modal;
  return int(WindowSystem().RequireBackend().RunMessageBox(r));
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  // Both tables are indexed by type; kCaptions has no mtCustom entry and is read only for the
  // other four types, while kIcons ends in 0, so mtCustom gets no icon.
  static const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirmation"};
  static const UINT kIcons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  std::string caption = type == mtCustom ? (Application ? Application->Title() : std::string()) : kCaptions[type];
  UINT flags = kIcons[type];
  // True when buttons * b gives back all of b, that is, when every button in the list was asked
  // for.
  auto has = [&](std::initializer_list<TMsgDlgBtn> set) {
    TMsgDlgButtons b(set);
    return (buttons * b) == b;
  };
  // Tested from the largest set down, so {mbYes, mbNo, mbCancel} gives Yes/No/Cancel rather than
  // matching Yes/No first; buttons outside the matched set, such as mbAll or mbHelp, are dropped,
  // and if nothing matches the box gets OK.
  if (has({mbYes, mbNo, mbCancel})) {
    flags |= MB_YESNOCANCEL;
  } else if (has({mbYes, mbNo})) {
    flags |= MB_YESNO;
  } else if (has({mbAbort, mbRetry, mbIgnore})) {
    flags |= MB_ABORTRETRYIGNORE;
  } else if (has({mbRetry, mbCancel})) {
    flags |= MB_RETRYCANCEL;
  } else if (has({mbOK, mbCancel})) {
    flags |= MB_OKCANCEL;
  } else {
    flags |= MB_OK;
  }
  HWND owner = Application && Application->MainForm() && Application->MainForm()->HandleAllocated()
                   ? Application->MainForm()->Handle()
                   : 0;
  return MessageBox(owner, message, caption, flags);
}

void ShowMessage(const std::string& message) {
  HWND owner = Application && Application->MainForm() && Application->MainForm()->HandleAllocated()
                   ? Application->MainForm()->Handle()
                   : 0;
  // MB_OK alone carries no icon bits, so the box shows no icon.
  MessageBox(owner, message, Application ? Application->Title() : std::string(), MB_OK);
}

// "Images|*.jpg; *.png|All|*.*" splits at '|' into four parts, paired as (Images, "*.jpg; *.png")
// and (All, "*.*"), whose patterns, split at ';' and trimmed, give [*.jpg, *.png] and [*.*]. A
// last part without a partner is dropped, and an empty filter gives one part and so no pairs.
std::vector<TFileFilter> ParseDialogFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = filter.find('|', start);
    // A length of npos takes the rest of the string, so the last part is kept even without a
    // closing '|'.
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<TFileFilter> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter f;
    f.Description = parts[i];
    std::size_t s = 0;
    const std::string& p = parts[i + 1];
    for (;;) {
      std::size_t semi = p.find(';', s);
      std::string pattern = Trim(p.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
      if (!pattern.empty()) f.Patterns.push_back(pattern);
      if (semi == std::string::npos) break;
      s = semi + 1;
    }
    if (!f.Patterns.empty()) out.push_back(std::move(f));
  }
  return out;
}

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}

bool TOpenDialog::Execute() { return DoExecute(false); }
bool TSaveDialog::Execute() { return DoExecute(true); }

bool TOpenDialog::DoExecute(bool save) {
  std::string ext = defaultExt_;
  while (!ext.empty() && (ext[0] == '*' || ext[0] == '.')) ext.erase(0, 1);
  TFileDialogRequest request;
  request.Save = save;
  request.Owner = OwnerWindow(Application && Application->MainForm() && Application->MainForm()->HandleAllocated()
                                  ? Application->MainForm()->Handle()
                                  : 0);
  request.Title = title_;
  request.Filters = ParseDialogFilter(filter_);
  request.FilterIndex = filterIndex_;
  // Without a folder of its own the dialog opens in the current one, as the system's dialogs do.
  request.InitialDir = initialDir_.empty() ? GetCurrentDir() : initialDir_;
  // The Open dialog always offers the name; the Save dialog offers it only when SetFileName was
  // called after the last choice, and otherwise uses only the name's folder.
  if (!save || fileNameOffered_) {
    request.FileName = fileName_;
  } else if (!ExtractFileDir(fileName_).empty()) {
    request.InitialDir = ExtractFileDir(fileName_);
  }
  request.MultiSelect = !save && options_.Contains(ofAllowMultiSelect);
  if (OnShow) OnShow(this);
  TModalScope modal;
  for (;;) {
    TFileDialogResult result;
    // Seeded with the requested index, so it stays as asked if the backend leaves it alone.
    result.FilterIndex = request.FilterIndex;
    bool ok = WindowSystem().RequireBackend().RunFileDialog(request, result);
    // A cancel or an empty choice returns false and leaves files_, fileName_ and filterIndex_ as
    // they were.
    if (!ok || result.Files.empty()) {
      if (OnClose) OnClose(this);
      return false;
    }
    std::vector<std::string> files = result.Files;
    for (std::string& f : files)
      if (!ext.empty() && ExtractFileExt(f).empty() && !DirectoryExists(f)) f += "." + ext;
    bool again = false;
    // Open only: the first missing file brings up a warning and reopens the dialog.
    if (!save && options_.Contains(ofFileMustExist)) {
      for (const std::string& f : files) {
        if (!FileExists(f)) {
          MessageBox(request.Owner, f + "\nFile not found.\nPlease verify the correct file name was given.",
                     title_.empty() ? "Open" : title_, MB_OK | MB_ICONWARNING);
          again = true;
          break;
        }
      }
    }
    // Only the first file is checked, as the Save dialog never allows multiple selection.
    if (!again && save && options_.Contains(ofOverwritePrompt) && FileExists(files[0])) {
      int answer = MessageBox(request.Owner, files[0] + " already exists.\nDo you want to replace it?",
                              title_.empty() ? "Save As" : title_, MB_YESNO | MB_ICONWARNING);
      again = answer != IDYES;
    }
    if (again) {
      // Asked again with the name as the user gave it: with the default extension added, typing
      // over its selected stem would add the extension twice.
      request.FileName = result.Files[0];
      request.FilterIndex = result.FilterIndex;
      continue;
    }
    files_ = files;
    fileName_ = files[0];
    // Cleared so that the next Save opens with an empty name field in this file's folder.
    fileNameOffered_ = false;
    filterIndex_ = result.FilterIndex;
    // Unless ofNoChangeDir is set, the process's current folder moves to the chosen file's folder.
    if (!options_.Contains(ofNoChangeDir)) SetCurrentDir(ExtractFileDir(fileName_));
    if (OnClose) OnClose(this);
    return true;
  }
}
