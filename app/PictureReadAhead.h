// A picture read ahead of its showing: the check and the load that opening a file does
// (CheckImageFile, then the IO component's LoadFromFile), run on a thread of their own into an
// IO component and a bitmap that nothing else touches until HandTo gives the outcome to the
// view's IO component on the window's thread. The program reads the picture named on its
// command line this way while its window is made and shown.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/controls/Messages.h"
#include "platform/rtl/Files.h"

class TMXORVBitmap;
class TMxOrvkCoreMK;

class TPictureReadAhead {
 public:
  // Starts reading Path at once.
  explicit TPictureReadAhead(std::string Path);
  // A read still running is stopped; nothing of it is kept.
  ~TPictureReadAhead();
  TPictureReadAhead(const TPictureReadAhead&) = delete;
  TPictureReadAhead& operator=(const TPictureReadAhead&) = delete;

  const std::string& Path() const { return path_; }
  // Posts Message to Window once the read has ended; at once when it has already.
  void PostWhenRead(HWND Window, UINT Message);
  // Waits for the read's end, then raises what the check or the load raised, or gives IO the
  // picture, its record and the aborting flag as IO's own LoadFromFile(Path()) would have (see
  // TMxOrvkCoreMK::TakeLoad) and answers the file the load read, held (once).
  THeldFile HandTo(TMxOrvkCoreMK& IO);

 private:
  void Read();

  const std::string path_;
  std::unique_ptr<TMXORVBitmap> bitmap_;
  std::unique_ptr<TMxOrvkCoreMK> io_;
  THeldFile file_;
  std::exception_ptr error_;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  bool ended_ = false;
  HWND window_ = 0;
  UINT message_ = 0;
  std::thread thread_;
};

// The read of the command line's picture, started before anything else of the program so that
// decoding runs beside the window system's start; the main window takes it when it opens that
// picture. A read no window took is stopped with the scope.
class TCommandLinePicture {
 public:
  // Reads the first argument, taken from the current folder, when there is one.
  TCommandLinePicture();
  ~TCommandLinePicture();
  TCommandLinePicture(const TCommandLinePicture&) = delete;
  TCommandLinePicture& operator=(const TCommandLinePicture&) = delete;
};

// A read of Path: the command line's when it reads Path, else a new one.
std::unique_ptr<TPictureReadAhead> ReadAhead(const std::string& Path);
