#include "engine/formats/BoundedInput.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Int64 BufferSize = 64 * 1024;

}  // namespace

TBoundedInput::TBoundedInput(TStream& Stream, Int64 End)
    : stream_(Stream), bufferStart_(Stream.Position()), buffer_(new Byte[BufferSize]) {
  end_ = std::max(bufferStart_, std::min(End, Stream.Size()));
}

TBoundedInput::~TBoundedInput() {
  try {
    stream_.SetPosition(Position());
  } catch (...) {
    // A stream that cannot seek back stays where the reads left it.
  }
}

bool TBoundedInput::Refill() {
  bufferStart_ += filled_;
  next_ = filled_ = 0;
  const Int64 want = std::min(BufferSize, end_ - bufferStart_);
  if (want <= 0) return false;
  filled_ = std::max<Int64>(0, stream_.Read(buffer_.get(), want));
  if (filled_ < want) end_ = bufferStart_ + filled_;  // the stream ended before its size
  return filled_ > 0;
}

Int64 TBoundedInput::Read(Byte* Out, Int64 Count) {
  Int64 done = 0;
  while (done < Count) {
    if (next_ == filled_) {
      // Large reads go straight into Out once the buffer is empty.
      const Int64 rest = std::min(Count - done, Left());
      if (rest >= BufferSize) {
        bufferStart_ += filled_;
        next_ = filled_ = 0;
        const Int64 got = std::max<Int64>(0, stream_.Read(Out + done, rest));
        bufferStart_ += got;
        done += got;
        if (got < rest) end_ = bufferStart_;
        continue;
      }
      if (!Refill()) break;
    }
    const Int64 take = std::min(Count - done, filled_ - next_);
    std::memcpy(Out + done, buffer_.get() + next_, std::size_t(take));
    next_ += take;
    done += take;
  }
  return done;
}
