// The command line's picture: read beside the window's making and showing, then opened as any
// picture is, with its transition.
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "app/PictureReadAhead.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Files.h"

void Tmainvwer::OpenStartupImage(const std::string& path) {
  startupRead_ = ReadAhead(path);
  startupRead_->PostWhenRead(Handle(), PXM_STARTUPREAD);
}

void Tmainvwer::StartupImageRead() {
  // Another picture opened meanwhile has dropped the read.
  if (!startupRead_) return;
  // Copied: the read, which holds the path, goes while the picture opens.
  const std::string path = startupRead_->Path();
  try {
    OpenImage(path);
  } catch (...) {
    // Refused before its load: the read is not wanted any more.
    startupRead_.reset();
    throw;
  }
}

THeldFile Tmainvwer::ReadPicture(TMxOrvkCoreMK& io, const std::string& path) {
  // The read serves its own file once; any other load drops it.
  const std::unique_ptr<TPictureReadAhead> ahead = std::move(startupRead_);
  if (ahead && ahead->Path() == path) return ahead->HandTo(io);
  // The file the load opens, not the one the name led to a moment before.
  TFileOpenWatch watch(path);
  io.LoadFromFile(path);
  return watch.Take();
}
