/*
 * Serves LibRaw's data-stream calls from an engine stream, covering the span from the stream's
 * position at construction to its end, through a 64 KiB window. position_ is the library's own
 * offset. The window is refilled only when a read falls outside it, so a seek costs nothing until
 * the next read.
 */
#include "engine/formats/cameraraw/RawDataSource.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {
constexpr Int64 BufferSize = 65536;
}

TRawDataSource::TRawDataSource(TStream& Stream)
    : stream_(Stream), start_(Stream.Position()), size_(std::max<Int64>(0, Stream.Size() - start_)),
      buffer_(std::size_t(BufferSize)) {}

bool TRawDataSource::Fill() {
  try {
    bufferAt_ = position_;
    buffered_ = 0;
    // An exception from the engine stream ends the read as a short count instead of passing
    // through LibRaw.
    stream_.SetPosition(start_ + position_);
    const Int64 got = stream_.Read(buffer_.data(), std::min(BufferSize, size_ - position_));
    buffered_ = std::max<Int64>(0, got);
  } catch (const std::exception&) {
    buffered_ = 0;
  }
  return buffered_ > 0;
}

Int64 TRawDataSource::ReadBytes(Byte* Out, Int64 Count) {
  Int64 done = 0;
  while (done < Count && position_ < size_) {
    // The window covers bufferAt_ up to bufferAt_ + buffered_.
    if (position_ < bufferAt_ || position_ >= bufferAt_ + buffered_) {
      if (!Fill()) break;
    }
    const Int64 n = std::min(Count - done, bufferAt_ + buffered_ - position_);
    std::memcpy(Out + done, buffer_.data() + (position_ - bufferAt_), std::size_t(n));
    done += n;
    position_ += n;
  }
  return done;
}

int TRawDataSource::read(void* Buffer, size_t Size, size_t Count) {
  if (Size == 0 || Count == 0) return 0;
  const Int64 want = Int64(Size) * Int64(Count);
  // A product that overflows reads nothing.
  if (want / Int64(Size) != Int64(Count)) return 0;
  // With 4-byte items and 9 bytes read, the result is 3.
  const Int64 got = ReadBytes(static_cast<Byte*>(Buffer), want);
  // Whole items, the last one counted when it was begun, as the library's own sources count.
  return int((got + Int64(Size) - 1) / Int64(Size));
}

int TRawDataSource::seek(INT64 Offset, int Whence) {
  // Any Whence other than SEEK_SET or SEEK_CUR counts from the end. Positions are clamped into
  // 0..size_, and the call always reports success.
  Int64 to = Whence == SEEK_SET ? Offset : Whence == SEEK_CUR ? position_ + Offset : size_ + Offset;
  position_ = std::clamp<Int64>(to, 0, size_);
  return 0;
}

int TRawDataSource::get_char() {
  Byte b = 0;
  // Returns -1 at the end or when a refill fails, like EOF.
  return ReadBytes(&b, 1) == 1 ? b : -1;
}

char* TRawDataSource::gets(char* Line, int Size) {
  if (Size <= 0) return nullptr;
  int n = 0;
  // Works like fgets: stops after a newline or Size - 1 bytes, keeps the newline, and returns null
  // when nothing was read.
  while (n < Size - 1) {
    const int c = get_char();
    if (c < 0) break;
    Line[n++] = char(c);
    if (c == '\n') break;
  }
  Line[n] = 0;
  return n > 0 ? Line : nullptr;
}

int TRawDataSource::scanf_one(const char* Format, void* Value) {
  // Skips leading blanks; returns -1 when the data end first.
  int c = get_char();
  while (c >= 0 && std::strchr(" \t\r\n", c)) c = get_char();
  if (c < 0) return -1;
  std::string token;
  // The token ends at a blank, which is consumed, or after 64 characters.
  while (c >= 0 && !std::strchr(" \t\r\n", c) && token.size() < 64) {
    token += char(c);
    c = get_char();
  }
  // Whatever the process's locale: the data's numbers use a point.
  const char* first = token.data();
  const char* last = first + token.size();
  if (std::strcmp(Format, "%d") == 0) {
    int v = 0;
    if (std::from_chars(first, last, v).ec != std::errc()) return 0;
    *static_cast<int*>(Value) = v;
  } else if (std::strcmp(Format, "%f") == 0) {
    float v = 0;
    if (std::from_chars(first, last, v).ec != std::errc()) return 0;
    *static_cast<float*>(Value) = v;
  } else {
    // Only %d and %f are understood; any other format, or a token that does not begin with a
    // number, reads 0 items.
    return 0;
  }
  return 1;
}
