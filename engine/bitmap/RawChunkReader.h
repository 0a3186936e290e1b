// Bounded reading of raw bitmap records: from a memory block of known size, or from a stream
// (a decompression stream, say) of which at most a given number of bytes is taken.
#pragma once

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TRawChunkReader {
 public:
  // Bytes one after another from the start of Memory.
  TRawChunkReader(const void* Memory, Int64 Size);
  // Bytes from the stream's position on, never more than Limit of them.
  TRawChunkReader(TStream& Stream, Int64 Limit);

  // Count bytes into Buffer; false, with nothing taken, when fewer remain within the bound
  // (or the stream ends first, in which case what it gave is lost).
  bool ReadRawChunk(void* Buffer, Int64 Count);
  // Bytes that may still be read: exact for memory, the bound for a stream.
  Int64 Remaining() const { return remaining_; }

 private:
  const Byte* memory_ = nullptr;
  TStream* stream_ = nullptr;
  Int64 remaining_ = 0;
};
