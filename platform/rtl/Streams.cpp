/*
 * Implements the stream types. TStream builds Size, whole-buffer transfers and copying from the
 * three virtual calls Read, Write and Seek. THandleStream maps those calls onto a POSIX
 * descriptor, and TFileStream opens a named file and stands in for share modes with flock locks.
 * TMemoryStream and TStringStream keep their bytes in a vector or string, with their own position
 * that may be set anywhere: reads outside the data return 0, and writes past the end grow the
 * buffer. TMemoryStream::SaveToFile writes through TReplacingFileStream.
 */
#include "platform/rtl/Streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"

std::int64_t TStream::Size() {
  // Seeking to the end gives the size. The old position is restored afterwards, so Size leaves the
  // stream where it was.
  std::int64_t pos = Seek(0, soCurrent);
  std::int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::SetSize(std::int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A count of 0 or less does nothing and never raises. Any short Read, whether from end of data
  // or an error, becomes EReadError.
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // A count of 0 rewinds the source and copies all of it; an empty source copies nothing and
  // returns 0.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr std::int64_t kChunk = 64 * 1024;
  // The buffer holds at most 64 KiB whatever the total. Example: 150000 bytes move as 65536, 65536
  // and 18928.
  std::vector<std::uint8_t> buf(std::size_t(std::min(count, kChunk)));
  std::int64_t left = count;
  while (left > 0) {
    std::int64_t n = std::min(left, kChunk);
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return count;
}

std::int64_t THandleStream::Read(void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* p = static_cast<std::uint8_t*>(buffer);
  // read may return fewer bytes than asked, so it loops. EINTR is retried, while 0 (end of file)
  // or an error ends the loop with the bytes done so far, which ReadBuffer then reports as short.
  while (done < count) {
    ssize_t n = ::read(handle_, p + done, std::size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* p = static_cast<const std::uint8_t*>(buffer);
  // Same loop for writing: an error such as a full disk stops it short, and WriteBuffer raises
  // EWriteError on the shortfall.
  while (done < count) {
    ssize_t n = ::write(handle_, p + done, std::size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(handle_, off_t(offset), whence);
  // Any lseek failure is returned as -1, not raised.
  return r < 0 ? -1 : std::int64_t(r);
}

void THandleStream::SetSize(std::int64_t newSize) {
  std::int64_t pos = Position();
  if (::ftruncate(handle_, off_t(newSize)) != 0)
    throw EStreamError(Format("Stream size cannot be changed. %s", SysErrorMessage(errno)));
  // The position is kept unless it now lies past the new end, in which case it moves to the end.
  if (pos > newSize) Seek(newSize, soBeginning);
}

namespace {

int OpenFlags(std::uint16_t mode) {
  // Truncated only once its lock is held: a refused create must not empty the file.
  if ((mode & 0xFF00) == fmCreate) return O_RDWR | O_CREAT;
  switch (mode & 3) {
    case fmOpenWrite:
      return O_WRONLY;
    case fmOpenReadWrite:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// The advisory lock that stands for a share mode; 0 for none.
int ShareLock(std::uint16_t mode) {
  if ((mode & 0xFF00) == fmCreate) return LOCK_EX;
  switch (mode & 0xF0) {
    case fmShareExclusive:
    case fmShareDenyRead:
      return LOCK_EX;
    case fmShareDenyWrite:
      return LOCK_SH;
    default:
      return 0;
  }
}

}  // namespace

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : THandleStream(-1), fileName_(fileName) {
  bool creating = (mode & 0xFF00) == fmCreate;
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor out of programs this process executes. The 0666 mode is
    // reduced by the umask and matters only when the file is created.
    fd = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  // errno is saved now because the calls below may overwrite it.
  int err = errno;
  if (fd >= 0) {
    int lock = ShareLock(mode);
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      // A folder opens for reading here but holds no bytes (its size reads as 2^63 - 1): it is no file.
      err = EISDIR;
      ::close(fd);
      fd = -1;
    } else if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
      err = EBUSY;
      ::close(fd);
      fd = -1;
    } else if (creating && ::ftruncate(fd, 0) != 0) {
      err = errno;
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    std::string reason = err == EBUSY
                             ? "The process cannot access the file because it is being used by another process"
                             : SysErrorMessage(err);
    if (creating) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName, reason));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName, reason));
  }
  handle_ = fd;
  // Only files opened for reading, not created or writable ones, are reported to TFileOpenWatch.
  if (!creating && (mode & 3) == fmOpenRead) TFileOpenWatch::Opened(fd, fileName);
}

TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  std::int64_t size = Size();
  if (count <= 0 || position_ < 0 || position_ >= size) return 0;
  std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, std::size_t(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  // A negative position, or one whose sum with count would overflow, writes nothing and returns 0.
  if (count <= 0 || position_ < 0 || count > std::numeric_limits<std::int64_t>::max() - position_) return 0;
  std::int64_t end = position_ + count;
  if (end > Size()) {
    try {
      // Growth reserves at least a quarter more than the current capacity, so many small writes do
      // not reallocate each time. Example: capacity 1000 written to end 1001 reserves 1250. Any
      // gap between the old end and position_ is zero-filled by resize.
      if (std::size_t(end) > data_.capacity())
        data_.reserve(std::max<std::size_t>(std::size_t(end), data_.capacity() + data_.capacity() / 4));
      data_.resize(std::size_t(end));
    } catch (const std::bad_alloc&) {
      // An allocation failure leaves as OutOfMemoryError instead of std::bad_alloc.
      OutOfMemoryError();
    }
  }
  std::memcpy(data_.data() + position_, buffer, std::size_t(count));
  position_ = end;
  return count;
}

// Positions are not clamped: Read returns 0 outside the data, and Write fills any gap with zeros.
std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning:
      position_ = offset;
      break;
    case soCurrent:
      position_ += offset;
      break;
    case soEnd:
      position_ = Size() + offset;
      break;
  }
  return position_;
}

void TMemoryStream::SetSize(std::int64_t newSize) {
  // A negative size empties the stream, and a position past the new end moves to it.
  if (newSize < 0) newSize = 0;
  try {
    data_.resize(std::size_t(newSize));
  } catch (const std::bad_alloc&) {
    OutOfMemoryError();
  }
  if (position_ > newSize) position_ = newSize;
}

void TMemoryStream::Clear() {
  data_.clear();
  // shrink_to_fit asks the vector to release its memory, which clear alone does not.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  // The source is read from its start whatever its position, and a source shorter than its Size
  // raises EReadError. This stream ends up positioned at 0.
  source.SetPosition(0);
  std::int64_t n = source.Size();
  SetSize(n);
  if (n > 0) source.ReadBuffer(data_.data(), n);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  // Deny-write takes a shared lock, so opening fails while another flock user holds an exclusive
  // one.
  TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

void TMemoryStream::SaveToStream(TStream& target) { target.WriteBuffer(data_.data(), Size()); }

void TMemoryStream::SaveToFile(const std::string& fileName) {
  // Commit runs only after every byte is written. If WriteBuffer raises, the stream is destroyed
  // uncommitted and its temporary file goes, leaving the old file as it was.
  TReplacingFileStream f(fileName);
  SaveToStream(f);
  f.Commit();
}

std::int64_t TStringStream::Read(void* buffer, std::int64_t count) {
  std::int64_t size = Size();
  if (count <= 0 || position_ >= size || position_ < 0) return 0;
  std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, std::size_t(n));
  position_ += n;
  return n;
}

std::int64_t TStringStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0 || position_ < 0 || count > std::numeric_limits<std::int64_t>::max() - position_) return 0;
  // A gap left by a position past the end is filled with zero bytes by resize.
  std::size_t end = std::size_t(position_ + count);
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, std::size_t(count));
  position_ += count;
  return count;
}

std::int64_t TStringStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
  position_ = base + offset;
  return position_;
}

void TStringStream::SetSize(std::int64_t newSize) {
  // A negative size empties the string; a position past the new end moves to it.
  data_.resize(std::size_t(std::max<std::int64_t>(newSize, 0)));
  if (position_ > newSize) position_ = newSize;
}
