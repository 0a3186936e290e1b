// An advisory lock on a lock file, held for the life of the object: exclusive
// for writers (the file is created when missing), shared for readers (only an
// existing file is locked). Programs that change a shared file take it around
// their read-change-replace, so none loses another's change.
#pragma once

#include <string>

class TFileLock {
 public:
  TFileLock(const std::string& name, bool exclusive);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  bool Locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
