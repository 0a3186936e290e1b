/*
 * Connects libtiff to a TStream through client procedures. OpenRead and OpenWrite record where the
 * TIFF begins and, for reading, how many bytes it may use, then open libtiff with this object as
 * the handle. Each libtiff read, write, seek and size request comes back through the callbacks to
 * the member procedures, which keep their own position and set the stream's before each access.
 * Errors from libtiff or the stream set failed_ and keep the first message; Close flushes a
 * written file and reports failure, and a client dropped without Close refuses further writes.
 */
#include "engine/formats/tiff/TiffClient.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/ReaderLimits.h"

namespace {

// libtiff's largest single allocation: one byte for each pixel of the largest picture read.
constexpr tmsize_t MaxLibraryAllocation = tmsize_t(MaxReaderPixels);

// The handle is the client passed to TIFFClientOpenExt in Open.
TTiffClient* ClientOf(thandle_t Handle) { return static_cast<TTiffClient*>(Handle); }

tmsize_t ReadCallback(thandle_t Handle, void* Buffer, tmsize_t Count) { return ClientOf(Handle)->ReadProc(Buffer, Count); }
tmsize_t WriteCallback(thandle_t Handle, void* Buffer, tmsize_t Count) {
  return ClientOf(Handle)->WriteProc(Buffer, Count);
}
toff_t SeekCallback(thandle_t Handle, toff_t Offset, int Whence) { return ClientOf(Handle)->SeekProc(Offset, Whence); }
// The stream belongs to the caller and stays open.
int CloseCallback(thandle_t) { return 0; }
toff_t SizeCallback(thandle_t Handle) { return toff_t(ClientOf(Handle)->Size()); }
// Returning 0 refuses a mapping, so libtiff reads through ReadCallback.
int MapCallback(thandle_t, void**, toff_t*) { return 0; }
void UnmapCallback(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* Client, const char* Module, const char* Format, va_list Arguments) {
  static_cast<TTiffClient*>(Client)->Fail(Module, Format, Arguments);
  // A non-zero answer keeps libtiff from also calling its global handler.
  return 1;
}

// Warnings are dropped and do not mark the client failed.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TOptionsFree {
  void operator()(TIFFOpenOptions* Options) const { TIFFOpenOptionsFree(Options); }
};

}  // namespace

std::unique_ptr<TTiffClient> TTiffClient::OpenRead(TStream& Stream, Int64 Length) {
  std::unique_ptr<TTiffClient> client(new TTiffClient(Stream, false));
  try {
    client->base_ = Stream.Position();
    // A start past the end gives 0 rather than a negative size.
    const Int64 left = std::max<Int64>(0, Stream.Size() - client->base_);
    // A negative Length means the rest of the stream; a larger one is cut to what is left: 5000
    // with 3000 left gives 3000.
    client->size_ = Length < 0 ? left : std::min(Length, left);
  } catch (...) {
    // A stream that throws while asked its position or size gives no client.
    return nullptr;
  }
  // "m": read through the procedures, never a mapping.
  if (!client->Open("rm")) return nullptr;
  return client;
}

std::unique_ptr<TTiffClient> TTiffClient::OpenWrite(TStream& Stream, bool LittleEndian) {
  std::unique_ptr<TTiffClient> client(new TTiffClient(Stream, true));
  try {
    client->base_ = Stream.Position();
  } catch (...) {
    return nullptr;
  }
  // "l" and "b" choose little or big-endian byte order.
  if (!client->Open(LittleEndian ? "wl" : "wb")) return nullptr;
  return client;
}

bool TTiffClient::Open(const char* Mode) {
  std::unique_ptr<TIFFOpenOptions, TOptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return false;
  // One allocation may not exceed the pixel count of the largest picture the readers accept.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), MaxLibraryAllocation);
  // this becomes the handler's user data, so OnError can reach Fail.
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, this);
  tiff_ = TIFFClientOpenExt("", Mode, this, ReadCallback, WriteCallback, SeekCallback, CloseCallback, SizeCallback,
                            MapCallback, UnmapCallback, options.get());
  return tiff_ != nullptr;
}

TTiffClient::~TTiffClient() {
  // Without Close a written TIFF is left unfinished; its stream must not hear of it.
  failed_ = true;
  if (tiff_) TIFFClose(tiff_);
}

bool TTiffClient::Close() {
  // A failed flush makes the answer false; the handle is still closed.
  if (writing_ && !TIFFFlush(tiff_)) failed_ = true;
  TIFF* tiff = tiff_;
  // Cleared so the destructor does not close the handle again.
  tiff_ = nullptr;
  const bool ok = !failed_;
  TIFFClose(tiff);
  return ok;
}

tmsize_t TTiffClient::ReadProc(void* Buffer, tmsize_t Count) {
  // Limited to the window: a read at or past size_ gives 0, the end of data.
  const Int64 n = std::clamp<Int64>(size_ - position_, 0, Count);
  if (n == 0) return 0;
  Int64 got = 0;
  try {
    // Positioned on every read because seeks move only position_.
    stream_.SetPosition(base_ + position_);
    got = stream_.Read(Buffer, n);
  } catch (...) {
    failed_ = true;
    // -1 reports the failure to libtiff.
    return -1;
  }
  position_ += got;
  return tmsize_t(got);
}

tmsize_t TTiffClient::WriteProc(const void* Buffer, tmsize_t Count) {
  // A reading client, or one failed or being destroyed, writes nothing.
  if (!writing_ || failed_) return -1;
  Int64 written = 0;
  try {
    stream_.SetPosition(base_ + position_);
    written = stream_.Write(Buffer, Count);
  } catch (...) {
    written = -1;
  }
  if (written != Count) {
    failed_ = true;
    return -1;
  }
  position_ += written;
  // size_ follows the furthest byte written, so SEEK_END finds the written end.
  size_ = std::max(size_, position_);
  return tmsize_t(written);
}

toff_t TTiffClient::SeekProc(toff_t Offset, int Whence) {
  // SEEK_SET, or any other Whence, counts from base_.
  const Int64 origin = Whence == SEEK_CUR ? position_ : Whence == SEEK_END ? size_ : 0;
  // libtiff hands negative offsets over as large unsigned ones.
  Int64 target = 0;
  // Read as signed, offsets come back negative: SEEK_CUR from 100 with 2^64 - 8 gives 92. A target
  // before the start, or an overflow, gives -1 and keeps position_.
  if (__builtin_add_overflow(origin, Int64(Offset), &target) || target < 0) return toff_t(-1);
  position_ = target;
  return toff_t(position_);
}

void TTiffClient::Fail(const char* Module, const char* Format, va_list Arguments) {
  failed_ = true;
  // Only the first message is kept; later errors still mark the client failed.
  if (!error_.empty()) return;
  char text[512];
  // Longer messages are cut to the 512 bytes.
  std::vsnprintf(text, sizeof text, Format, Arguments);
  error_ = std::string(Module ? Module : "") + ": " + text;
}
