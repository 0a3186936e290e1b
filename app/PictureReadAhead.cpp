#include "app/PictureReadAhead.h"

#include <utility>

#include "app/ImageFiles.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Files.h"

namespace {
// The command line's read until a window takes it; only the program's first thread touches it.
std::unique_ptr<TPictureReadAhead> commandLineRead;
}  // namespace

TPictureReadAhead::TPictureReadAhead(std::string Path)
    : path_(std::move(Path)), bitmap_(std::make_unique<TMXORVBitmap>()) {
  InitializeEngine();
  // Where the view keeps its picture, so that handing it over moves it without a copy.
  bitmap_->SetLocation(ieTBitmap);
  io_ = std::make_unique<TMxOrvkCoreMK>(nullptr);
  io_->UseBitmap(bitmap_.get());
  // A reader reports its progress row by row: a stop asked for meanwhile ends the read there.
  io_->OnProgress = [this](TObject*, Integer) {
    if (stopping_) io_->SetAborting(1);
  };
  thread_ = std::thread([this] { Read(); });
}

TPictureReadAhead::~TPictureReadAhead() {
  stopping_ = true;
  io_->SetAborting(1);
  if (thread_.joinable()) thread_.join();
}

void TPictureReadAhead::Read() {
  try {
    // A file the viewer would refuse is not decoded; opening it raises the same error again.
    if (!stopping_) CheckImageFile(path_);
    TFileOpenWatch watch(path_);
    if (!stopping_) io_->LoadFromFile(path_);
    file_ = watch.Take();
  } catch (...) {
    error_ = std::current_exception();
  }
  std::lock_guard<std::mutex> hold(lock_);
  ended_ = true;
  if (window_) PostMessage(window_, message_, 0, 0);
}

void TPictureReadAhead::PostWhenRead(HWND Window, UINT Message) {
  std::lock_guard<std::mutex> hold(lock_);
  window_ = Window;
  message_ = Message;
  if (ended_) PostMessage(window_, message_, 0, 0);
}

THeldFile TPictureReadAhead::HandTo(TMxOrvkCoreMK& IO) {
  if (thread_.joinable()) thread_.join();
  if (error_) std::rethrow_exception(error_);
  IO.TakeLoad(*io_);
  return std::move(file_);
}

TCommandLinePicture::TCommandLinePicture() {
  if (ParamCount() >= 1) commandLineRead = std::make_unique<TPictureReadAhead>(ExpandFileName(ParamStr(1)));
}

TCommandLinePicture::~TCommandLinePicture() { commandLineRead.reset(); }

std::unique_ptr<TPictureReadAhead> ReadAhead(const std::string& Path) {
  if (commandLineRead && commandLineRead->Path() == Path) return std::move(commandLineRead);
  return std::make_unique<TPictureReadAhead>(Path);
}
