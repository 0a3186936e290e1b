// Big-endian writes of a PSD document through a buffer, and the PackBits encoder of its rows.
// Lengths are reserved where they lie and patched once their part is complete, in the buffer
// while it still holds them and through the stream otherwise, so a document may be written at
// any position of a stream that can seek.
#pragma once

#include <memory>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TPsdOutput {
 public:
  // Writes from the stream's position on. Stream errors raise the stream's exceptions.
  explicit TPsdOutput(TStream& Stream);
  TPsdOutput(const TPsdOutput&) = delete;
  TPsdOutput& operator=(const TPsdOutput&) = delete;

  // Bytes from the document's start.
  Int64 Offset() const { return flushed_ + Int64(filled_); }

  void WriteByte(Byte Value);
  void WriteWord(Word Value);
  void WriteLong(Cardinal Value);
  void WriteBytes(const void* Data, std::size_t Count);
  // Count zero bytes; returns the offset of the first.
  Int64 Reserve(std::size_t Count);
  void PatchWord(Int64 At, Word Value);
  void PatchLong(Int64 At, Cardinal Value);
  // Count bytes at the offset At, which were written before.
  void PatchBytes(Int64 At, const void* Data, std::size_t Count);
  // Hands what the buffer holds to the stream.
  void Flush();

 private:
  static constexpr std::size_t BufferSize = 1 << 20;
  TStream& stream_;
  Int64 start_;        // the stream position of offset 0
  Int64 flushed_ = 0;  // bytes already in the stream
  std::unique_ptr<Byte[]> buffer_;
  std::size_t filled_ = 0;
};

// Room a packed row of Length bytes may need.
constexpr std::size_t PsdPackedRoom(std::size_t Length) { return Length + Length / 128 + 1; }

// PackBits as the document's rows are stored: runs of 4 to 128 equal bytes as a header
// 1 - length and the byte; everything else as literal runs of at most 128 bytes (header
// length - 1). The header -128 is never written. Out has room for PsdPackedRoom(Length);
// returns the packed length.
std::size_t PsdPackBitsRow(const Byte* Row, std::size_t Length, Byte* Out);
