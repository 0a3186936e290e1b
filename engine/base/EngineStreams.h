// The engine's stream classes: one that only counts, one over a caller's memory, a read-only
// buffered wrapper, and strings on streams.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Stores nothing; measures what would be written.
class TNulStream : public TStream {
 public:
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  // From the end, a positive Offset counts back: Position := Size - Offset.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return size_; }
  void SetSize(Int64) override {}

 private:
  Int64 position_ = 0;
  Int64 size_ = 0;
};

// Reads a block the caller keeps; writes store nothing and the size never changes.
class TMXORVMemStream : public TStream {
 public:
  TMXORVMemStream(const void* Buffer, Int64 Size) : data_(static_cast<const Byte*>(Buffer)), size_(Size) {}
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return size_; }
  void SetSize(Int64) override {}
  const Byte* Memory() const { return data_; }

 private:
  const Byte* data_;
  Int64 size_;
  Int64 position_ = 0;
};

// Reads a stream through a buffer, from the position it had when the wrapper was made, and no
// further than the size it had then. Writing raises.
class TMXORVBufferedReadStream : public TStream {
 public:
  TMXORVBufferedReadStream(TStream& Stream, Integer BufferSize);
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  // From the end, a positive Offset counts back: Position := Size - Offset.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return size_; }
  // Replaces the buffer and refills it.
  void SetBufferSize(Integer BufferSize);
  Integer BufferSize() const { return bufferSize_; }
  // Reads one buffer from the wrapped stream at Position.
  void Refill();

 private:
  TStream& stream_;
  Int64 size_;
  Int64 position_;
  std::unique_ptr<Byte[]> buffer_;
  Integer bufferSize_ = 0;
  Integer filled_ = 0;
  Integer next_ = 0;
};

// A 32-bit length, then the bytes.
void WriteLStrToStream(TStream& Stream, const std::string& S);
// A length of the stream's own bytes: one that is negative or runs past the end of the stream
// raises EReadError, so a damaged file never sizes the string.
void ReadLStrFromStream(TStream& Stream, std::string& S);
// The bytes of S, then CR LF.
void WriteLineToStream(TStream& Stream, const std::string& S);
