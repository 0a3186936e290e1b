/*
 * Hands out exact-size chunks from a memory block or a stream while counting down a byte budget,
 * so no read passes the bound set at construction.
 */
#include "engine/bitmap/RawChunkReader.h"

#include <cstring>

TRawChunkReader::TRawChunkReader(const void* Memory, Int64 Size)
    : memory_(static_cast<const Byte*>(Memory)), remaining_(Memory && Size > 0 ? Size : 0) {}

TRawChunkReader::TRawChunkReader(TStream& Stream, Int64 Limit) : stream_(&Stream), remaining_(Limit > 0 ? Limit : 0) {}

bool TRawChunkReader::ReadRawChunk(void* Buffer, Int64 Count) {
  // A negative count or one beyond the budget fails before anything is copied; a failed stream
  // read empties the budget, so later reads fail too.
  if (Count < 0 || Count > remaining_) return false;
  if (Count == 0) return true;
  if (memory_) {
    std::memcpy(Buffer, memory_, std::size_t(Count));
    memory_ += Count;
  } else {
    auto* p = static_cast<Byte*>(Buffer);
    Int64 done = 0;
    while (done < Count) {
      const Int64 n = stream_->Read(p + done, Count - done);
      if (n <= 0) {
        remaining_ = 0;
        return false;
      }
      done += n;
    }
  }
  remaining_ -= Count;
  return true;
}
