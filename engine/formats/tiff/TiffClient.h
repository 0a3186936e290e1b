// libtiff over the engine's streams: a TIFF read from part of a stream (its offsets counted from
// the part's start) or written at a stream's position. The handle keeps libtiff's errors to
// itself instead of printing them, ignores its warnings, and caps each of its allocations at
// the readers' limits. Stream errors never cross libtiff's frames: a stream that raises ends the
// data there, which libtiff reports as a failed read or write.
#pragma once

#include <tiffio.h>

#include <cstdarg>
#include <memory>
#include <string>

#include "engine/base/NumericHelpers.h"
#include "platform/rtl/Streams.h"

class TTiffClient {
 public:
  // Length bytes from the stream's position (-1: up to its end). Null when they hold no TIFF.
  static std::unique_ptr<TTiffClient> OpenRead(TStream& Stream, Int64 Length);
  // A new TIFF written from the stream's position, little-endian or big-endian.
  static std::unique_ptr<TTiffClient> OpenWrite(TStream& Stream, bool LittleEndian);
  ~TTiffClient();
  TTiffClient(const TTiffClient&) = delete;
  TTiffClient& operator=(const TTiffClient&) = delete;

  TIFF* Tiff() const { return tiff_; }
  // libtiff reported an error, or the stream failed.
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  // Bytes of the TIFF: the part read, or what has been written.
  Int64 Size() const { return size_; }
  // The stream position just past the TIFF.
  Int64 End() const { return base_ + size_; }
  // Writes what libtiff still holds and closes the handle; false when anything failed.
  bool Close();

  // The procedures libtiff calls.
  tmsize_t ReadProc(void* Buffer, tmsize_t Count);
  tmsize_t WriteProc(const void* Buffer, tmsize_t Count);
  toff_t SeekProc(toff_t Offset, int Whence);
  void Fail(const char* Module, const char* Format, va_list Arguments);

 private:
  TTiffClient(TStream& Stream, bool Writing) : stream_(Stream), writing_(Writing) {}
  bool Open(const char* Mode);

  TStream& stream_;
  bool writing_;
  TIFF* tiff_ = nullptr;
  Int64 base_ = 0;
  Int64 size_ = 0;
  Int64 position_ = 0;
  bool failed_ = false;
  std::string error_;
};
