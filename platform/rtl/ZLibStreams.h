// A read-only stream that inflates zlib data (RFC 1950) read from another stream.
#pragma once

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

// Damaged zlib data, data that ends before its stream does, or output past the cap: a read
// error like any other of a stream.
PX_DECLARE_EXCEPTION(EDecompressionError, EReadError);

class TDecompressionStream : public TStream {
 public:
  // Inflates Source from its position on. Never gives more than OutputCap bytes: zlib data
  // that inflates past them raises EDecompressionError instead, so a few bytes of a hostile
  // file cannot make the reader run on through gigabytes. Source stays the caller's and must
  // outlive this stream; at the end of the zlib data its position is put back right behind it.
  TDecompressionStream(TStream& Source, std::int64_t OutputCap);
  ~TDecompressionStream() override;

  // Up to count inflated bytes; 0 once the zlib data has ended.
  std::int64_t Read(void* buffer, std::int64_t count) override;
  // Raises EStreamError: the stream is read-only.
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  // Only tells the position (the bytes inflated so far); any move raises EStreamError.
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  // Unknown before the end: raises EStreamError.
  std::int64_t Size() override;

  // True once the zlib data's end was read.
  bool Ended() const { return ended_; }

 private:
  struct TState;
  TStream& source_;
  std::int64_t cap_;
  std::int64_t total_ = 0;
  bool ended_ = false;
  bool sourceEnded_ = false;
  std::unique_ptr<TState> state_;
};
