#include "platform/rtl/ReplacingFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

[[noreturn]] void CreateError(const std::string& FileName, int Error) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName, SysErrorMessage(Error)));
}

}  // namespace

TReplacingFileStream::TReplacingFileStream(const std::string& FileName) : THandleStream(-1), fileName_(FileName) {
  static std::atomic<std::uint32_t> counter{0};
  const std::string dir = ExtractFilePath(FileName);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempName_ = dir + "." + ExtractFileName(FileName) + "." + IntToStr(::getpid()) + "-" + IntToStr(counter++) + ".tmp";
    fd = ::open(tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) CreateError(FileName, errno);
  }
  if (fd < 0) CreateError(FileName, EEXIST);
  struct stat st;
  if (::stat(FileName.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  handle_ = fd;
}

TReplacingFileStream::~TReplacingFileStream() {
  if (handle_ >= 0) ::close(handle_);
  if (!committed_) ::unlink(tempName_.c_str());
}

void TReplacingFileStream::Commit() {
  int error = 0;
  if (::fsync(handle_) != 0) error = errno;
  if (::close(handle_) != 0 && !error) error = errno;
  handle_ = -1;
  if (!error && ::rename(tempName_.c_str(), fileName_.c_str()) != 0) error = errno;
  if (error) CreateError(fileName_, error);
  committed_ = true;
}
