#include "platform/rtl/ReplacingFileStream.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

[[noreturn]] void CreateError(const std::string& FileName, const std::string& Reason) {
  throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName, Reason));
}

[[noreturn]] void CreateError(const std::string& FileName, int Error) { CreateError(FileName, SysErrorMessage(Error)); }

// FileName with its symbolic links followed, as opening it would follow them; a name that is
// not there (a new file, or the end of a dangling link) ends the chain.
std::string FollowLinks(const std::string& FileName) {
  std::string name = FileName;
  for (int hop = 0;; ++hop) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) {
      if (errno == ENOENT) return name;
      CreateError(FileName, errno);
    }
    if (!S_ISLNK(st.st_mode)) return name;
    if (hop == 40) CreateError(FileName, ELOOP);
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t n = ::readlink(name.c_str(), link.data(), link.size() - 1);
    if (n < 0) CreateError(FileName, errno);
    const std::string to(link.data(), std::size_t(n));
    name = !to.empty() && to[0] == '/' ? to : ExtractFilePath(name) + to;
  }
}

// A folder that takes no new file (EACCES), or a new file that cannot be given the old one's
// owner or group (EPERM): the only reasons a save goes on in place. Any other reason, above
// all a full disk, fails the save and leaves the old file as it was.
bool RefusedHere(int Error) { return Error == EACCES || Error == EPERM; }

// How a file system without unnamed files refuses O_TMPFILE (EISDIR: a kernel that predates it).
bool NoUnnamedFiles(int Error) { return Error == EOPNOTSUPP || Error == EISDIR || Error == EINVAL; }

// The name through which an unnamed file open as Fd can be linked.
std::string ProcEntry(int Fd) { return "/proc/self/fd/" + std::to_string(Fd); }

// Whether Commit can link the unnamed file open as Fd: its entry in /proc/self/fd must lead to
// it, which needs /proc mounted and showing this process (not so in some containers, chroots
// and sandboxes).
bool CanBeLinked(int Fd) {
  struct stat file, entry;
  return ::fstat(Fd, &file) == 0 && ::stat(ProcEntry(Fd).c_str(), &entry) == 0 && file.st_dev == entry.st_dev &&
         file.st_ino == entry.st_ino;
}

// Runs Make on fresh temporary names in Folder until one is not taken; that name, or "" with
// errno set when Make fails for another reason or no free name is found.
template <typename TMake>
std::string WithFreshName(const std::string& Folder, TMake Make) {
  static std::atomic<std::uint32_t> counter{0};
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  const std::uint64_t seed = std::uint64_t(::getpid()) << 32 ^
                             std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t v = seed + 0x9E3779B97F4A7C15ull * (counter++ + 1);
    std::string name = Folder + ".pixolen-";
    for (int i = 0; i < 8; ++i, v /= 36) name += kDigits[v % 36];
    if (Make(name)) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

thread_local TReplacingSaveScope* innermostScope = nullptr;

}  // namespace

TReplacingSaveScope::TReplacingSaveScope(const THeldFile& Kept) : kept_(Kept), outer_(innermostScope) {
  innermostScope = this;
}

TReplacingSaveScope::~TReplacingSaveScope() { innermostScope = outer_; }

void TReplacingFileStream::RefuseKept(const struct stat& File) const {
  const TReplacingSaveScope* scope = innermostScope;
  if (scope && SameFile(scope->kept_.Identity(), {std::uint64_t(File.st_dev), std::uint64_t(File.st_ino), true}))
    throw EFKeptFile(Format("Cannot create file \"%s\". It is a file this save keeps", fileName_));
}

TReplacingFileStream::TReplacingFileStream(const std::string& FileName)
    : THandleStream(-1), fileName_(FileName), targetName_(FollowLinks(FileName)) {
  // A constructor that raises runs no destructor: what it opened is closed here.
  try {
    Open();
  } catch (...) {
    Abandon();
    throw;
  }
}

void TReplacingFileStream::Open() {
  struct stat old;
  const bool exists = ::stat(targetName_.c_str(), &old) == 0;
  if (exists) {
    // A kept file is refused as such, also one the user may not write.
    RefuseKept(old);
    if (S_ISDIR(old.st_mode)) CreateError(fileName_, EISDIR);
    if (!S_ISREG(old.st_mode)) CreateError(fileName_, "Not a regular file");
    // Opened as a plain write would open it: a file the user may not write is refused here.
    target_ = ::open(targetName_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (target_ < 0 && errno == EACCES) target_ = ::open(targetName_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (target_ < 0) CreateError(fileName_, errno);
    ::fstat(target_, &old);
    // The file opened is the one written in place or replaced: another may have taken the name.
    RefuseKept(old);
  } else if (errno != ENOENT) {
    CreateError(fileName_, errno);
  }
  // Other names of the same file would keep the old contents after a rename.
  if (exists && old.st_nlink > 1) {
    handle_ = target_;
    inPlace_ = true;
    return;
  }
  const int error = OpenTemporary(exists ? &old : nullptr) ? 0 : errno;
  if (handle_ >= 0) return;
  if (!exists || !RefusedHere(error)) CreateError(fileName_, error);
  handle_ = target_;
  inPlace_ = true;
}

bool TReplacingFileStream::OpenTemporary(const struct stat* Old) {
  const std::string folder = ExtractFilePath(targetName_);
  // A new file is made as a plain write makes it; a replacement stays private until it has
  // the old file's owner and mode.
  const mode_t mode = Old ? 0600 : 0666;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  bool named = fd < 0 && NoUnnamedFiles(errno);
  // Decided before anything is written: an unnamed file Commit could not link gives way to a
  // named one.
  if (fd >= 0 && !CanBeLinked(fd)) {
    ::close(fd);
    fd = -1;
    named = true;
  }
  if (named) {
    tempName_ = WithFreshName(folder, [&](const std::string& name) {
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      return fd >= 0;
    });
  }
  if (fd < 0) return false;
  if (Old) {
    struct stat st;
    const bool owned = ::fstat(fd, &st) == 0 && st.st_uid == Old->st_uid && st.st_gid == Old->st_gid;
    // Owner first: a change of owner clears the set-id bits the mode then puts back.
    if ((!owned && ::fchown(fd, Old->st_uid, Old->st_gid) != 0) || ::fchmod(fd, Old->st_mode & 07777) != 0) {
      const int error = errno;
      ::close(fd);
      if (!tempName_.empty()) ::unlink(tempName_.c_str());
      tempName_.clear();
      errno = error;
      return false;
    }
  }
  handle_ = fd;
  return true;
}

bool TReplacingFileStream::NameTemporary() {
  // A link cannot replace a name: the file gets a fresh one, which the rename puts over the target.
  const std::string self = ProcEntry(handle_);
  tempName_ = WithFreshName(ExtractFilePath(targetName_), [&](const std::string& name) {
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
  return !tempName_.empty();
}

TReplacingFileStream::~TReplacingFileStream() { Abandon(); }

void TReplacingFileStream::Abandon() {
  // The reason of a failure that unwinds through here stays in errno.
  const int error = errno;
  if (handle_ >= 0 && handle_ != target_) ::close(handle_);
  if (target_ >= 0) ::close(target_);
  handle_ = target_ = -1;
  if (!committed_ && !tempName_.empty()) ::unlink(tempName_.c_str());
  errno = error;
}

void TReplacingFileStream::TruncateTarget() {
  if (truncated_) return;
  truncated_ = true;
  while (::ftruncate(handle_, 0) != 0 && errno == EINTR) {
  }
}

std::int64_t TReplacingFileStream::Write(const void* Buffer, std::int64_t Count) {
  if (InPlace()) TruncateTarget();
  const std::int64_t written = THandleStream::Write(Buffer, Count);
  TReplacingSaveScope* scope = innermostScope;
  if (written < Count && scope && scope->writeFailure_.empty()) scope->writeFailure_ = SysErrorMessage(errno);
  return written;
}

void TReplacingFileStream::Commit() {
  int error = 0;
  if (InPlace()) TruncateTarget();
  if (::fsync(handle_) != 0) error = errno;
  if (!InPlace()) {
    if (!error && tempName_.empty() && !NameTemporary()) error = errno;
    if (::close(handle_) != 0 && !error) error = errno;
    handle_ = -1;
    // The name's entry, which the rename replaces (a link there now is replaced, not followed).
    struct stat now;
    if (!error && ::lstat(targetName_.c_str(), &now) == 0) RefuseKept(now);
    if (!error && ::rename(tempName_.c_str(), targetName_.c_str()) != 0) error = errno;
  }
  if (error) CreateError(fileName_, error);
  committed_ = true;
}
