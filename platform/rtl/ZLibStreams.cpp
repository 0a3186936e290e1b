/*
 * Inflates zlib data on demand: each Read pulls compressed bytes from the source in 64 KiB chunks,
 * runs zlib's inflate straight into the caller's buffer and counts the inflated bytes against the
 * cap. When zlib reports the end of its data, unread input is handed back by seeking the source
 * backwards, and later reads return 0. Only the position query works among the other stream
 * operations; writing, sizing and moving raise EStreamError.
 */
#include "platform/rtl/ZLibStreams.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr std::size_t InputChunk = 64 * 1024;
}  // namespace

struct TDecompressionStream::TState {
  // Between reads z.next_in points into input, so the buffer has to live as long as the z_stream.
  z_stream z{};
  Byte input[InputChunk];
};

TDecompressionStream::TDecompressionStream(TStream& Source, std::int64_t OutputCap)
    : source_(Source), cap_(std::max<std::int64_t>(OutputCap, 0)), state_(std::make_unique<TState>()) {
  if (inflateInit(&state_->z) != Z_OK) throw EDecompressionError("Cannot start the zlib decompression");
}

TDecompressionStream::~TDecompressionStream() { inflateEnd(&state_->z); }

std::int64_t TDecompressionStream::Read(void* buffer, std::int64_t count) {
  z_stream& z = state_->z;
  auto* out = static_cast<Byte*>(buffer);
  std::int64_t got = 0;
  while (got < count && !ended_) {
    // New input is read only once zlib has used up the last chunk; a read of 0 or less marks the
    // source as ended.
    if (z.avail_in == 0 && !sourceEnded_) {
      const std::int64_t n = source_.Read(state_->input, std::int64_t(InputChunk));
      z.next_in = state_->input;
      z.avail_in = uInt(std::max<std::int64_t>(n, 0));
      sourceEnded_ = n <= 0;
    }
    // At the cap one more byte is asked for, into a byte of our own: if the data gives one,
    // it inflates past the cap.
    Byte probe;
    const bool atCap = total_ == cap_;
    // Room is bounded by what the caller still wants, what the cap allows and what avail_out can
    // hold: count 100, got 40, cap 1000 and total 990 give room 10.
    const std::int64_t room = atCap ? 1 : std::min<std::int64_t>({count - got, cap_ - total_, UINT_MAX});
    z.next_out = atCap ? &probe : out + got;
    z.avail_out = uInt(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::int64_t produced = room - z.avail_out;
    if (atCap && produced > 0) throw EDecompressionError("The compressed data inflates past its limit");
    got += produced;
    total_ += produced;
    if (rc == Z_STREAM_END) {
      ended_ = true;
      // What was read beyond the zlib data belongs to whoever reads the source next.
      if (z.avail_in > 0) source_.Seek(-std::int64_t(z.avail_in), soCurrent);
      z.avail_in = 0;
    } else if (rc == Z_BUF_ERROR) {
      if (sourceEnded_) throw EDecompressionError("The compressed data ends early");
    } else if (rc != Z_OK) {
      throw EDecompressionError(std::string("Damaged compressed data: ") + (z.msg ? z.msg : "zlib error"));
    }
  }
  return got;
}

std::int64_t TDecompressionStream::Write(const void*, std::int64_t) {
  throw EStreamError("Invalid stream operation");
}

std::int64_t TDecompressionStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == soCurrent) return total_;
  throw EStreamError("Invalid stream operation");
}

std::int64_t TDecompressionStream::Size() { throw EStreamError("Invalid stream operation"); }
