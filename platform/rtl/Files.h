// Files, folders and file names. Paths use '/'; a folder name with its
// trailing delimiter is what ExtractFilePath gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool FileExists(const std::string& name);       // a regular file (links followed)
bool DirectoryExists(const std::string& name);
bool CreateDir(const std::string& name);        // one level; false when it exists or fails
bool ForceDirectories(const std::string& name); // the whole tree; true when it exists afterwards
bool RemoveDir(const std::string& name);
bool DeleteFile(const std::string& name);
bool RenameFile(const std::string& oldName, const std::string& newName);
std::int64_t FileSizeOf(const std::string& name);  // -1 when absent
// Which file a name leads to, symbolic links followed: its device and inode, which stay with the
// file when it is renamed. Known is false when the name leads to nothing.
struct TFileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool Known = false;
};
TFileIdentity FileIdentityOf(const std::string& name);
// True when both are known and are one file.
bool SameFile(const TFileIdentity& a, const TFileIdentity& b);
// True when both names are there and name one file (the same device and inode), through
// symbolic links, hard links or any spelling of the path.
bool SameFile(const std::string& a, const std::string& b);

// A file kept open, so that it stays the file it was: while it is held no other file can take
// its device and inode, also once every name of it is gone (a file system hands a freed inode
// number to the next new file, ext4 at once). Empty when default-made.
class THeldFile {
 public:
  THeldFile() = default;
  // Takes Fd, an open descriptor, and closes it when it goes; Fd -1 holds nothing.
  explicit THeldFile(int Fd);
  ~THeldFile();
  THeldFile(THeldFile&& Other) noexcept;
  THeldFile& operator=(THeldFile&& Other) noexcept;
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Its device and inode, from the descriptor; not Known when nothing is held.
  const TFileIdentity& Identity() const { return identity_; }

 private:
  int fd_ = -1;
  TFileIdentity identity_;
};

// While it lives on a thread, the first file that a TFileStream opens there for reading under
// Name (exactly that string) is held as well, so that the caller learns which file a routine
// read by name (a load) even when another file took the name just before its open. Watches on
// one thread nest; the innermost one is told.
class TFileOpenWatch {
 public:
  explicit TFileOpenWatch(std::string Name);
  ~TFileOpenWatch();
  TFileOpenWatch(const TFileOpenWatch&) = delete;
  TFileOpenWatch& operator=(const TFileOpenWatch&) = delete;

  // The file seen opened, held; empty when none was (or it could not be held). Taken once the
  // stream that opened it is closed: the hold then gives up the advisory lock the stream's share
  // mode took, which the two shared.
  THeldFile Take();
  // Called by TFileStream when it has opened Fd for reading under Name on this thread.
  static void Opened(int Fd, const std::string& Name);

 private:
  std::string name_;
  int fd_ = -1;
  TFileOpenWatch* outer_ = nullptr;
};

std::string ExtractFilePath(const std::string& name);  // "a/b/c.png" -> "a/b/"
std::string ExtractFileDir(const std::string& name);   // "a/b/c.png" -> "a/b"
std::string ExtractFileName(const std::string& name);  // "c.png"
std::string ExtractFileExt(const std::string& name);   // ".png"; "" without a dot in the name
std::string ChangeFileExt(const std::string& name, const std::string& ext);
std::string IncludeTrailingPathDelimiter(const std::string& name);
std::string ExcludeTrailingPathDelimiter(const std::string& name);
// Absolute, with "." and ".." resolved by name (links are not followed).
std::string ExpandFileName(const std::string& name);

std::string GetCurrentDir();
bool SetCurrentDir(const std::string& name);

// The folder for temporary files ($TMPDIR or /tmp), with its trailing delimiter.
std::string GetTempDir();

// The running program's own file.
std::string ExecutableFileName();

// Wildcard match with '*' and '?', ASCII case ignored (as the file system's masks).
bool MatchesMask(const std::string& name, const std::string& mask);

struct TFolderEntry {
  std::string Name;
  bool IsDirectory = false;
  bool IsHidden = false;  // a name beginning with '.'
};
// The entries of a folder except "." and "..", in no particular order; empty when it cannot be read.
std::vector<TFolderEntry> ListFolder(const std::string& folder);

// Writes data to name through TReplacingFileStream: a temporary file in the
// same folder renamed over it, so readers see the old or the new file, never
// half of one, unless the file has to be written in place (see there).
// Returns false (with errno set) when any step fails; the old file then stays
// (in place: what a failed write left).
bool WriteFileAtomically(const std::string& name, const std::string& data);
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& name, std::string& data);
