/*
 * Keeps a bitmap's data in a temporary file whose name is unlinked as soon as it is created, so
 * only the open descriptor keeps the file alive. The stream class does whole positioned reads and
 * writes, retrying on EINTR and raising on an error or a zero-byte transfer. TMXORVFileBuffer owns
 * one stream and lends out heap copies of file ranges as blocks. A block mapped with BlockWrite
 * reaches the file only when it is released, and WriteRows and CopyTo flush every block first.
 */
#include "engine/bitmap/FileBuffer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Memory.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Retries only on EINTR; O_EXCL and O_NOFOLLOW make the open fail with -1 when the name already
// exists or is a link.
int CreatePrivateFile(const std::string& name) {
  int fd;
  do fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// CopyTo's pass size: 2.5 MiB is copied as 1 MiB, 1 MiB and 0.5 MiB.
constexpr Int64 CopyChunk = 1048576;

}  // namespace

TMXORVTemporaryFileStream::TMXORVTemporaryFileStream(const std::string& FileName)
    : THandleStream(CreatePrivateFile(FileName)) {
  if (handle_ < 0) throw EInOutError("Unable to create " + FileName);
  ::unlink(FileName.c_str());
}

TMXORVTemporaryFileStream::~TMXORVTemporaryFileStream() { ::close(handle_); }

void TMXORVTemporaryFileStream::ReadAt(Int64 Offset, void* Buffer, Int64 Count) {
  auto* p = static_cast<Byte*>(Buffer);
  Int64 done = 0;
  while (done < Count) {
    // pread may return less than asked, hence the loop; a return of 0 (end of file) raises like an
    // error.
    ssize_t n = ::pread(handle_, p + done, std::size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EReadError("Stream read error");
    done += n;
  }
}

void TMXORVTemporaryFileStream::WriteAt(Int64 Offset, const void* Buffer, Int64 Count) {
  const auto* p = static_cast<const Byte*>(Buffer);
  Int64 done = 0;
  while (done < Count) {
    ssize_t n = ::pwrite(handle_, p + done, std::size_t(Count - done), off_t(Offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError("Stream write error");
    done += n;
  }
}

void TMXORVTemporaryFileStream::WriteRunsAt(Int64 Offset, const Byte* const* Runs, Integer Count, Int64 Bytes) {
  std::vector<iovec> parts;
  for (Integer first = 0; first < Count;) {
    // Batches hold at most IOV_MAX runs: with an IOV_MAX of 1024, 2500 runs go as 1024, 1024 and
    // 452, the second batch starting at Offset + 1024 x Bytes.
    const Integer n = std::min<Integer>(Count - first, IOV_MAX);
    parts.clear();
    for (Integer i = first; i < first + n; ++i) parts.push_back(iovec{const_cast<Byte*>(Runs[i]), std::size_t(Bytes)});
    // A short write leaves the rest of the batch: the parts written are dropped, the one cut
    // short is shortened, and the call repeats.
    iovec* next = parts.data();
    int left = int(parts.size());
    Int64 at = Offset + Int64(first) * Bytes;
    while (left > 0) {
      const ssize_t done = ::pwritev(handle_, next, left, off_t(at));
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) throw EWriteError("Stream write error");
      at += done;
      // With Bytes 100 and three parts, a return of 150 drops the first part and trims the second
      // to its last 50 bytes.
      for (std::size_t k = std::size_t(done); k > 0;) {
        const std::size_t step = std::min(k, next->iov_len);
        next->iov_base = static_cast<Byte*>(next->iov_base) + step;
        next->iov_len -= step;
        k -= step;
        if (next->iov_len == 0) ++next, --left;
      }
    }
    first += n;
  }
}

TMXORVFileBuffer::~TMXORVFileBuffer() { Close(); }

bool TMXORVFileBuffer::Open(const std::string& Prefix, Int64 Size) {
  // stream_ is set only after SetSize succeeds, so a failure frees the stream and leaves the
  // buffer closed.
  Close();
  std::string name;
  MakeTempFileName(Prefix, EngineTempFolder.empty() ? GetTempDir() : EngineTempFolder, name);
  try {
    auto stream = std::make_unique<TMXORVTemporaryFileStream>(name);
    stream->SetSize(Size);
    stream_ = std::move(stream);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TMXORVFileBuffer::Close() noexcept {
  if (!stream_) return;
  blocks_.clear();
  stream_.reset();
}

Byte* TMXORVFileBuffer::MapBlock(Byte Access, Int64 Offset, Int64 Size) {
  // A negative Size gives an empty block and no read.
  std::unique_ptr<Byte[]> block(new Byte[std::size_t(std::max<Int64>(Size, 0))]);
  if (stream_ && (Access & BlockRead)) stream_->ReadAt(Offset, block.get(), Size);
  Byte* address = block.get();
  blocks_.push_back(TBlockRecord{Offset, Size, std::move(block), Access});
  return address;
}

Integer TMXORVFileBuffer::IndexOfBlock(const Byte* Block) const {
  // The most recently mapped block is the one usually released.
  for (std::size_t i = blocks_.size(); i-- > 0;)
    if (blocks_[i].Block.get() == Block) return Integer(i);
  return -1;
}

void TMXORVFileBuffer::ReleaseBlock(Byte* Block) {
  Integer index = IndexOfBlock(Block);
  if (index < 0) throw EListError(Format("List index out of bounds (%d)", index));
  // The record is moved out before the erase so the buffer survives for the write-back; if WriteAt
  // raises, the block is already unlisted and is freed during unwinding.
  TBlockRecord record = std::move(blocks_[std::size_t(index)]);
  blocks_.erase(blocks_.begin() + index);
  if (stream_ && (record.Access & BlockWrite)) stream_->WriteAt(record.Offset, record.Block.get(), record.Size);
}

void TMXORVFileBuffer::FlushAll() {
  if (!stream_) return;
  while (!blocks_.empty()) ReleaseBlock(blocks_.back().Block.get());
}

void TMXORVFileBuffer::WriteRows(Int64 Offset, const Byte* const* Rows, Integer Count, Int64 RowBytes) {
  if (!stream_) return;
  // Blocks reach the file before the rows, so where they overlap the rows win.
  FlushAll();
  stream_->WriteRunsAt(Offset, Rows, Count, RowBytes);
}

void TMXORVFileBuffer::CopyTo(TMXORVFileBuffer& Target, Int64 Position, Int64 Count) {
  if (!IsOpen() || !Target.IsOpen()) return;
  FlushAll();
  Target.FlushAll();
  std::unique_ptr<Byte[]> buffer(new Byte[CopyChunk]);
  for (Int64 done = 0; done < Count;) {
    Int64 chunk = std::min(Count - done, CopyChunk);
    stream_->ReadAt(Position + done, buffer.get(), chunk);
    Target.stream_->WriteAt(Position + done, buffer.get(), chunk);
    done += chunk;
  }
}
