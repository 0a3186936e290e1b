/*
 * Takes a whole-file flock on the named file for the object's lifetime; a failed open or lock
 * leaves fd_ at -1.
 */
#include "platform/rtl/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

TFileLock::TFileLock(const std::string& name, bool exclusive) {
  fd_ = exclusive ? ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)
                  : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  int r;
  // Retried when a signal interrupts the wait.
  do {
    r = ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}
