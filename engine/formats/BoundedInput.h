// The bytes of a stream from its position up to a limit, read through a buffer: the readers of
// the small raster formats take their headers and run-length data from it a byte at a time
// without a call into the stream for each, and never read past the limit.
#pragma once

#include <memory>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TBoundedInput {
 public:
  // From the stream's position up to End, an absolute position (the stream's size when that is
  // smaller).
  TBoundedInput(TStream& Stream, Int64 End);
  // Leaves the stream just past the last byte taken.
  ~TBoundedInput();
  TBoundedInput(const TBoundedInput&) = delete;
  TBoundedInput& operator=(const TBoundedInput&) = delete;

  // The next byte; false at the limit.
  bool Next(Byte& Value) {
    if (next_ == filled_ && !Refill()) return false;
    Value = buffer_[next_++];
    return true;
  }
  // Up to Count bytes; answers how many there were.
  Int64 Read(Byte* Out, Int64 Count);
  // The absolute position of the next byte, and the bytes left before the limit.
  Int64 Position() const { return bufferStart_ + next_; }
  Int64 Left() const { return end_ - Position(); }

 private:
  bool Refill();

  TStream& stream_;
  Int64 end_;
  Int64 bufferStart_;
  std::unique_ptr<Byte[]> buffer_;
  Int64 filled_ = 0;
  Int64 next_ = 0;
};
