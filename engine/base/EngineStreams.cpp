/*
 * Implements three streams and some string helpers. The first stream stores nothing and only
 * tracks position and size. The second reads from an external memory block. The third is a
 * read-only buffered stream that serves reads from a block refilled from a wrapped stream. The
 * helpers read and write length-prefixed strings and write CRLF-terminated lines.
 */
#include "engine/base/EngineStreams.h"

#include <cstring>

#include "platform/rtl/Exceptions.h"

// ---- TNulStream ----

Int64 TNulStream::Read(void*, Int64 Count) {
  // No bytes move: a read or a write only advances the position and grows the size to it, so the
  // stream measures what would be written.
  position_ += Count;
  if (position_ > size_) size_ = position_;
  return Count;
}

Int64 TNulStream::Write(const void*, Int64 Count) { return Read(nullptr, Count); }

Int64 TNulStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning:
      position_ = Offset;
      break;
    case soCurrent:
      position_ += Offset;
      break;
    case soEnd:
      // From the end, the offset is subtracted and the size is left as it is.
      return position_ = size_ - Offset;
  }
  if (position_ > size_) size_ = position_;
  return position_;
}

// ---- TMXORVMemStream ----

Int64 TMXORVMemStream::Read(void* Buffer, Int64 Count) {
  // A position outside 0..size reads nothing instead of failing.
  if (Count <= 0 || position_ < 0 || position_ >= size_) return 0;
  const Int64 n = std::min(Count, size_ - position_);
  std::memcpy(Buffer, data_ + position_, std::size_t(n));
  position_ += n;
  return n;
}

Int64 TMXORVMemStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning:
      position_ = Offset;
      break;
    case soCurrent:
      position_ += Offset;
      break;
    case soEnd:
      // soEnd adds Offset to the size. No position is clamped here; Read copes with any position
      // out of range.
      position_ = size_ + Offset;
      break;
  }
  return position_;
}

// ---- TMXORVBufferedReadStream ----

TMXORVBufferedReadStream::TMXORVBufferedReadStream(TStream& Stream, Integer BufferSize)
    : stream_(Stream), size_(Stream.Size()), position_(Stream.Position()) {
  // Size and position are taken once from the wrapped stream. Each refill then seeks the wrapped
  // stream to position_, so other code may move it between calls.
  SetBufferSize(BufferSize);
}

void TMXORVBufferedReadStream::SetBufferSize(Integer BufferSize) {
  buffer_.reset(new Byte[std::size_t(std::max<Integer>(BufferSize, 1))]);
  bufferSize_ = std::max<Integer>(BufferSize, 1);
  Refill();
}

void TMXORVBufferedReadStream::Refill() {
  stream_.SetPosition(position_);
  filled_ = Integer(std::max<Int64>(stream_.Read(buffer_.get(), bufferSize_), 0));
  next_ = 0;
}

Int64 TMXORVBufferedReadStream::Read(void* Buffer, Int64 Count) {
  // A request bigger than the buffer first enlarges the buffer to it, at most MaxInt bytes, and
  // that also refills it.
  if (Count > bufferSize_) SetBufferSize(Integer(std::min<Int64>(Count, MaxInt)));
  Byte* out = static_cast<Byte*>(Buffer);
  Int64 done = 0;
  while (done < Count && position_ < size_) {
    if (next_ >= filled_) {
      Refill();
      if (filled_ == 0) break;  // the wrapped stream holds less than it said
    }
    const Int64 n = std::min({Count - done, Int64(filled_ - next_), size_ - position_});
    std::memcpy(out + done, buffer_.get() + next_, std::size_t(n));
    next_ += Integer(n);
    position_ += n;
    done += n;
  }
  return done;
}

Int64 TMXORVBufferedReadStream::Write(const void*, Int64) {
  throw Exception("TMXORVBufferedReadStream cannot write!");
}

Int64 TMXORVBufferedReadStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 target = position_;
  switch (Origin) {
    case soBeginning:
      target = Offset;
      break;
    case soCurrent:
      target = position_ + Offset;
      break;
    case soEnd:
      target = size_ - Offset;
      break;
  }
  // Seeking to the current position keeps the buffered bytes; any other target discards them by
  // refilling from there.
  if (target != position_) {
    position_ = target;
    Refill();
  }
  return position_;
}

// ---- strings ----

void WriteLStrToStream(TStream& Stream, const std::string& S) {
  const std::int32_t length = std::int32_t(S.size());
  Stream.WriteBuffer(&length, 4);
  if (length) Stream.WriteBuffer(S.data(), length);
}

void ReadLStrFromStream(TStream& Stream, std::string& S) {
  std::int32_t length;
  Stream.ReadBuffer(&length, 4);
  // The 4-byte length, read in native byte order, must fit in what is left of the stream. A
  // corrupt length therefore raises before anything is allocated.
  if (length < 0 || length > Stream.Size() - Stream.Position()) throw EReadError("Stream read error");
  S.resize(std::size_t(length));
  if (length) Stream.ReadBuffer(S.data(), length);
}

void WriteLineToStream(TStream& Stream, const std::string& S) {
  if (!S.empty()) Stream.WriteBuffer(S.data(), Int64(S.size()));
  Stream.WriteBuffer("\r\n", 2);
}
