// Opening a picture (the command line, the Open dialog, a drop), stepping through the folder's
// list with a transition, and the slideshow.
#include <utility>

#include "app/ImageFiles.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/view/View.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/buttons/GlassButton.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Shell.h"
#include "platform/controls/Timers.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The view's AutoShrink on for a load and what follows it, off again however that ends: left
// on, every later update would snap the zoom back to the fitted one.
class TAutoShrinkScope {
 public:
  explicit TAutoShrinkScope(TMxOrvkCore& view) : view_(view) { view_.SetAutoShrink(true); }
  ~TAutoShrinkScope() { view_.SetAutoShrink(false); }
  TAutoShrinkScope(const TAutoShrinkScope&) = delete;
  TAutoShrinkScope& operator=(const TAutoShrinkScope&) = delete;

 private:
  TMxOrvkCore& view_;
};

// Names are bytes: "A.png" and "a.png" are two files.
bool Listed(TFileListBox& list, const std::string& name) {
  for (int i = 0; i < list.Items()->Count(); ++i)
    if (list.Items()->Strings(i) == name) return true;
  return false;
}

}  // namespace

THeldFile Tmainvwer::LoadPicture(const std::string& path) {
  const bool wasEnabled = tampil->Enabled();
  tampil->CaptureTransitionStart();
  tampil->SetEnabled(true);
  TMxOrvkCoreMK& io = *tampil->IOComponent();
  TMXORVBitmap* picture = io.Bitmap();
  const Cardinal allocations = picture->AllocationCount();
  try {
    THeldFile file = ReadPicture(io, path);
    // The PNG and PSD readers give the picture storage only once a row can be read: without it,
    // nothing of the file could be shown.
    if (io.Aborting() && io.Bitmap() == picture && picture->AllocationCount() == allocations)
      throw Exception(Format("Cannot show \"%s\": the PNG or PSD picture in it cannot be read.", path));
    return file;
  } catch (...) {
    tampil->SetEnabled(wasEnabled);
    throw;
  }
}

void Tmainvwer::OpenImage(const std::string& path) {
  CheckImageFile(path);
  const std::string folder = ExtractFilePath(path);
  const std::string name = ExtractFileName(path);
  TAutoShrinkScope shrink(*tampil);
  // The picture first: one that cannot be shown leaves the folder and its list as they were.
  THeldFile file = LoadPicture(path);
  if (folder != CurrentFolder) {
    btfull->SetEnabled(true);
    CurrentFolder = folder;
    CurrentFileName = name;
    pnloaded->SetCaption(CurrentFolder);
    PailLis->SetDirectory(CurrentFolder);
  } else if (!Listed(*PailLis, name)) {
    // Made since the folder was listed: the list is read again so that the picture is in it.
    PailLis->ReadFileNames();
  }
  // A folder that cannot be read (no read permission) lists nothing: its list then holds the
  // picture shown alone, so that steps show it again.
  if (!Listed(*PailLis, name)) {
    PailLis->Items()->Clear();
    PailLis->Items()->Add(name);
  }
  SelectFileEntry(*PailLis, name);
  shownFile_ = CurrentFolder + PailLis->Items()->Strings(PailLis->ItemIndex());
  shownFileHeld_ = std::move(file);
  tampil->PlayTransition(DefaultTransitionEffect, 300);
  ImageShown = true;
  UpdateZoomLabel();
  UpdateViewInfo();
  FocusView();
}

void Tmainvwer::btNewClick(TObject*) {
  THookPause pause(*FHook);
  StopSlideshow();
  if (dlgodi->Execute()) OpenImage(dlgodi->FileName());
}

void Tmainvwer::Dispatch(TMessage& message) {
  TForm::Dispatch(message);
  if (message.Msg == WM_DROPFILES) WMDropFiles(message);
  if (message.Msg == PXM_STARTUPREAD) StartupImageRead();
}

void Tmainvwer::WMDropFiles(TMessage& message) {
  struct TFinish {
    HDROP Drop;
    ~TFinish() { DragFinish(Drop); }
  } finish{HDROP(message.WParam)};
  const std::string path = DragQueryFileName(finish.Drop, 0);
  // A folder has no file format, whatever its name says.
  const bool folder = DirectoryExists(path);
  const std::string ext = folder ? "" : LowerCase(ExtractFileExt(path));
  if (ext == ".png" || ext == ".psd") {
    OpenImage(path);
    return;
  }
  THookPause pause(*FHook);
  MessageDlg("The (" + ext + ") file format  is not supported by this viewer.", mtInformation, {mbOK}, 0);
}

void Tmainvwer::FocusView() {
  // Behind a modal box (a slide shown while the info box is up) the box keeps the keys; a
  // minimized window (a picture opening as the window comes back minimized) stays so.
  if (IsWindowEnabled(Handle()) && WindowState() != wsMinimized && tampil->CanFocus()) tampil->SetFocus();
}

void Tmainvwer::ShowEntry(int index, TransitionEffectCode effect, int durationMs) {
  // The entry becomes current before the check and the load, so the next step goes on past a
  // picture that cannot be shown; the file-name panel names the picture on screen.
  PailLis->SetItemIndex(index);
  const std::string file = CurrentFolder + PailLis->Items()->Strings(index);
  // Checked as an opened file is: the entry may have changed since the folder was listed, and a
  // name that is no longer a regular file (a named pipe) would block the window's thread.
  CheckImageFile(file);
  shownFileHeld_ = LoadPicture(file);
  shownFile_ = file;
  tampil->PlayTransition(effect, durationMs);
  ImageShown = true;
  UpdateZoomLabel();
}

void Tmainvwer::Step(int index) {
  TAutoShrinkScope shrink(*tampil);
  ShowEntry(index, DefaultTransitionEffect, 300);
  UpdateViewInfo();
  FocusView();
}

int Tmainvwer::NextIndex() const {
  const int i = PailLis->ItemIndex();
  return i < PailLis->Items()->Count() - 1 ? i + 1 : 0;
}

void Tmainvwer::btnextClick(TObject*) {
  if (ImageShown) Step(NextIndex());
}

void Tmainvwer::btprevClick(TObject*) {
  if (!ImageShown) return;
  const int i = PailLis->ItemIndex();
  Step(i > 0 ? i - 1 : PailLis->Items()->Count() - 1);
}

void Tmainvwer::JumptoFirst1Click(TObject*) {
  if (ImageShown) Step(0);
}

void Tmainvwer::JumptoLast1Click(TObject*) {
  if (ImageShown) Step(PailLis->Items()->Count() - 1);
}

void Tmainvwer::btfullClick(TObject*) {
  if (!ImageShown) return;
  if (btfull->Down()) {
    tampil->SetZoomFilter(rfLinear);
    tmre->SetEnabled(true);
  } else {
    tmre->SetEnabled(false);
    tampil->SetZoomFilter(rfFastLinear);
    tampil->SetAutoShrink(false);
  }
}

void Tmainvwer::ToggleSlideshow() {
  if (!btfull->Down()) {
    tampil->SetZoomFilter(rfLinear);
    tmre->SetEnabled(true);
    btfull->SetDown(true);
  } else {
    tmre->SetEnabled(false);
    btfull->SetDown(false);
    tampil->SetZoomFilter(rfFastLinear);
    tampil->SetAutoShrink(false);
  }
}

void Tmainvwer::tmreTimer(TObject*) {
  try {
    TAutoShrinkScope shrink(*tampil);
    SlideshowStep();
    UpdateViewInfo();
  } catch (...) {
    // The next slide might show, but an unattended slideshow would put up an error box every
    // four seconds for each picture it cannot show: one error, and the slideshow ends.
    StopSlideshow();
    throw;
  }
}

void Tmainvwer::SlideshowStep() {
  if (!ImageShown) return;
  ShowEntry(NextIndex(), SlideshowTransitionEffect, SlideshowTransitionMs);
  FocusView();
}
