/*
 * Wraps POSIX calls for file and folder tests, folder creation, path-name arithmetic on '/',
 * wildcard matching, folder listing and whole-file reads and writes. THeldFile owns one descriptor
 * and the identity fstat gives it. TFileOpenWatch objects form a per-thread stack through
 * innermostWatch. Opened gives the innermost watch a duplicate of a stream's descriptor, and Take
 * unlocks it and hands it over as a THeldFile.
 */
#include "platform/rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"

bool FileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TFileIdentity FileIdentityOf(const std::string& name) {
  struct stat st;
  if (name.empty() || ::stat(name.c_str(), &st) != 0) return {};
  return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), true};
}

bool SameFile(const TFileIdentity& a, const TFileIdentity& b) {
  return a.Known && b.Known && a.Device == b.Device && a.Inode == b.Inode;
}

bool SameFile(const std::string& a, const std::string& b) { return SameFile(FileIdentityOf(a), FileIdentityOf(b)); }

THeldFile::THeldFile(int Fd) : fd_(Fd) {
  struct stat st;
  // The identity comes from the descriptor, not a name, so it stays that of the file actually held
  // even after its name leads elsewhere.
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) identity_ = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), true};
}

THeldFile::~THeldFile() {
  if (fd_ >= 0) ::close(fd_);
}

THeldFile::THeldFile(THeldFile&& Other) noexcept : fd_(std::exchange(Other.fd_, -1)), identity_(Other.identity_) {
  Other.identity_ = {};
}

THeldFile& THeldFile::operator=(THeldFile&& Other) noexcept {
  if (this != &Other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(Other.fd_, -1);
    identity_ = std::exchange(Other.identity_, {});
  }
  return *this;
}

namespace {
thread_local TFileOpenWatch* innermostWatch = nullptr;
}  // namespace

// Pushes this watch. The destructor pops it by restoring outer_, which keeps the stack right only
// when watches end in the reverse order of their creation, as scoped objects do.
TFileOpenWatch::TFileOpenWatch(std::string Name) : name_(std::move(Name)), outer_(innermostWatch) {
  innermostWatch = this;
}

TFileOpenWatch::~TFileOpenWatch() {
  innermostWatch = outer_;
  if (fd_ >= 0) ::close(fd_);
}

THeldFile TFileOpenWatch::Take() {
  // flock locks belong to the open file description that duplicated descriptors share, so
  // unlocking through this duplicate releases the lock the stream took.
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  // fd_ becomes -1, so the destructor closes nothing and a second Take returns an empty THeldFile.
  return THeldFile(std::exchange(fd_, -1));
}

void TFileOpenWatch::Opened(int Fd, const std::string& Name) {
  TFileOpenWatch* watch = innermostWatch;
  // Only the innermost watch is asked, only until it holds something, and the names must match
  // byte for byte. A failed duplicate leaves fd_ at -1, so a later open can still be caught.
  if (watch && watch->fd_ < 0 && Name == watch->name_) watch->fd_ = ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
}

bool DirectoryExists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& name) { return ::mkdir(name.c_str(), 0777) == 0; }

bool ForceDirectories(const std::string& name) {
  std::string dir = ExcludeTrailingPathDelimiter(name);
  if (dir.empty() || DirectoryExists(dir)) return !dir.empty() || name == "/";
  std::string parent = ExtractFileDir(dir);
  // Example: for "a/b/c/" the trimmed "a/b/c" has parent "a/b", which is forced first and in turn
  // forces "a". A relative top level has an empty parent and is not recursed into, and a parent
  // equal to dir stops at the root.
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  // The second test accepts a folder that appeared between the existence check and mkdir.
  return CreateDir(dir) || DirectoryExists(dir);
}

bool RemoveDir(const std::string& name) { return ::rmdir(name.c_str()) == 0; }

bool DeleteFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool RenameFile(const std::string& oldName, const std::string& newName) {
  return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

std::int64_t FileSizeOf(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? std::int64_t(st.st_size) : -1;
}

std::string ExtractFilePath(const std::string& name) {
  std::size_t i = name.find_last_of('/');
  return i == std::string::npos ? std::string() : name.substr(0, i + 1);
}

std::string ExtractFileDir(const std::string& name) {
  std::size_t i = name.find_last_of('/');
  if (i == std::string::npos) return std::string();
  return i == 0 ? std::string("/") : name.substr(0, i);
}

std::string ExtractFileName(const std::string& name) {
  std::size_t i = name.find_last_of('/');
  return i == std::string::npos ? name : name.substr(i + 1);
}

std::string ExtractFileExt(const std::string& name) {
  // Searching for the last dot or slash means a dot in a folder name is not taken: "a.b/c" gives
  // "" and "x.tar.gz" gives ".gz".
  std::size_t i = name.find_last_of("./");
  return i != std::string::npos && name[i] == '.' ? name.substr(i) : std::string();
}

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  std::size_t i = name.find_last_of("./");
  if (i == std::string::npos || name[i] != '.') return name + ext;
  return name.substr(0, i) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& name) {
  return !name.empty() && name.back() == '/' ? name : name + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& name) {
  std::string r = name;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

std::string ExpandFileName(const std::string& name) {
  std::string full = !name.empty() && name[0] == '/' ? name : IncludeTrailingPathDelimiter(GetCurrentDir()) + name;
  std::vector<std::string> parts;
  std::size_t i = 0;
  // Splitting runs one past the last '/' so the final part is seen. Empty and "." parts are
  // dropped, and ".." drops the part before it but never goes above the root. Example:
  // "/a/./b/../c/" gives parts a and c, rebuilt as "/a/c/".
  while (i <= full.size()) {
    std::size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string r;
  for (const auto& p : parts) r += "/" + p;
  // GCC 12 at -O2 inlines this assignment of a literal into a memcpy it then reports as maybe
  // overlapping (-Wrestrict); a literal never overlaps the string's own buffer, so the warning
  // is a false alarm of the compiler's, silenced here alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  if (r.empty()) r = "/";
#pragma GCC diagnostic pop
  // A trailing '/' in the input is kept, except on the root itself.
  if (full.size() > 1 && full.back() == '/' && r != "/") r += "/";
  return r;
}

std::string GetCurrentDir() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool SetCurrentDir(const std::string& name) { return ::chdir(name.c_str()) == 0; }

std::string GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = t && *t ? t : "/tmp";
  return IncludeTrailingPathDelimiter(dir);
}

std::string ExecutableFileName() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminating NUL, so the string is built from the n bytes it reports.
  return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

namespace {
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool Match(const char* n, const char* m) {
  // Iterative matcher with one backtrack point for '*'.
  const char* starM = nullptr;
  const char* starN = nullptr;
  while (*n) {
    if (*m == '*') {
      starM = m++;
      starN = n;
    } else if (*m == '?' || (*m && Lower(*m) == Lower(*n))) {
      ++m;
      ++n;
    } else if (starM) {
      // On a mismatch after a '*', that star swallows one more character of the name and the rest
      // of the mask is retried. Example: "a*c" against "abcbc" retries at "cbc", then fails at
      // "bc", and matches at the final "c".
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (*m == '*') ++m;
  return *m == 0;
}
}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) { return Match(name.c_str(), mask.c_str()); }

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
  std::vector<TFolderEntry> out;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return out;
  std::string base = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    TFolderEntry entry;
    entry.Name = n;
    entry.IsHidden = n[0] == '.';
    // DirectoryExists follows links, so a link to a folder is listed as a folder.
    entry.IsDirectory = DirectoryExists(base + n);
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

bool WriteFileAtomically(const std::string& name, const std::string& data) {
  try {
    TReplacingFileStream file(name);
    file.WriteBuffer(data.data(), std::int64_t(data.size()));
    file.Commit();
    return true;
  } catch (const Exception&) {
    // errno still holds the system's reason.
    return false;
  }
}

bool ReadWholeFile(const std::string& name, std::string& data) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // data is cleared only after the open succeeds, so a file that cannot be opened leaves it
  // untouched. A read error keeps what was read so far.
  data.clear();
  char buf[65536];
  bool ok = true;
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    data.append(buf, std::size_t(n));
  }
  ::close(fd);
  return ok;
}
