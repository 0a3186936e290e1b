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
