// Saving over a file the way desktop toolkits replace one: the new contents go to a temporary
// file beside the target, which is renamed over it only when the writer says the result is
// complete, so a save that fails halfway leaves the old file as it was and no partial file.
// The temporary file has no name until then (O_TMPFILE), so a save abandoned in any way, the
// program killed among them, leaves nothing behind; at Commit it is linked under a fresh name
// through /proc/self/fd and that name renamed over the target. Where the file system has no
// unnamed files, or /proc cannot reach the unnamed one (not mounted, as in some containers and
// chroots: found before anything is written), the temporary file is named from the start and
// removed when the save is abandoned.
// Where a plain write would behave differently, the plain write wins:
// - a symbolic link is followed (through any chain of links) and the file it names replaced,
//   so the link stays a link; a dangling link gets the file it names;
// - a target that a plain write would refuse (read-only, not the user's, a folder) is refused
//   with the system's reason, before anything is written;
// - the new file keeps the old one's mode, owner and group;
// - the file is written in place when a temporary file would break something or the folder
//   refuses one while the file itself is writable: the target has other hard links, its owner
//   or group cannot be given to a new file, or its folder takes no new file. This is the one
//   way a failed save can leave a partial file under the old name.
// A disk without room for the new file beside the old one fails the save: the temporary file
// goes and the old file stays as it was.
// A save begun inside a TReplacingSaveScope never writes over the file the scope keeps.
// The temporary name is short (".pixolen-" and eight characters), so any valid name saves.
// A named temporary file is left behind only when the program ends without unwinding while it
// has that name: from its opening on where it is named from the start, else between the link
// and the rename at Commit. A save that fails closes every descriptor it opened.
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

// Raised by a replacing save whose target is the file a TReplacingSaveScope keeps:
// 'Cannot create file "%s". It is a file this save keeps'.
PX_DECLARE_EXCEPTION(EFKeptFile, EFCreateError);

// While it lives, the replacing saves begun on the calling thread (not those of other threads)
// keep Kept, a file held open so that no other file can take its device and inode:
// - A target that is Kept, by any of its names or links, is refused with EFKeptFile and nothing
//   of it is written. It is looked at where the file is written: when the target is opened
//   (before and after the open) and again right before the rename that puts the new file in its
//   place, so a link or a rename that made the target Kept since the caller last looked is
//   caught. The instant between that last look and the rename is left: rename(2) replaces
//   whatever the name holds then, and Linux has no rename that replaces a name only while it is
//   a given file. A file written in place is the one opened and looked at, whatever becomes of
//   its names later.
// - The system's reason of the first write that failed is noted: a writer that meets a full disk
//   only stops, and its caller would otherwise have nothing to tell.
// Scopes nest; the innermost one rules.
class TReplacingSaveScope {
 public:
  explicit TReplacingSaveScope(const THeldFile& Kept);
  ~TReplacingSaveScope();
  TReplacingSaveScope(const TReplacingSaveScope&) = delete;
  TReplacingSaveScope& operator=(const TReplacingSaveScope&) = delete;

  // The text of the first failed write's system error (as SysErrorMessage gives it); "" when no
  // write failed.
  const std::string& WriteFailure() const { return writeFailure_; }

 private:
  friend class TReplacingFileStream;
  const THeldFile& kept_;
  std::string writeFailure_;
  TReplacingSaveScope* outer_ = nullptr;
};

class TReplacingFileStream : public THandleStream {
 public:
  // Raises EFCreateError 'Cannot create file "%s". %s' naming FileName with the system's reason,
  // with nothing left open.
  explicit TReplacingFileStream(const std::string& FileName);
  // Without Commit the temporary file goes; a file written in place keeps what was written.
  ~TReplacingFileStream() override;
  TReplacingFileStream(const TReplacingFileStream&) = delete;
  TReplacingFileStream& operator=(const TReplacingFileStream&) = delete;

  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  // Flushes the file and renames it over the target (or closes the file written in place);
  // raises EFCreateError when that fails.
  void Commit();
  const std::string& FileName() const { return fileName_; }
  // The file replaced: FileName with its symbolic links followed.
  const std::string& TargetName() const { return targetName_; }
  bool InPlace() const { return inPlace_; }

 private:
  // Opens the target and the file written: the temporary file, or the target itself in place.
  void Open();
  // Opens a new temporary file in the target's folder with the target's mode, owner and group,
  // unnamed where the file system allows and Commit can link it; false (nothing left behind)
  // when one cannot be had with them.
  bool OpenTemporary(const struct stat* Old);
  // Gives the unnamed temporary file a fresh name beside the target; false with errno set.
  bool NameTemporary();
  // Raises EFKeptFile when File is the file the thread's save scope keeps.
  void RefuseKept(const struct stat& File) const;
  void TruncateTarget();
  // Closes what is open and removes the temporary file unless committed.
  void Abandon();

  std::string fileName_;
  std::string targetName_;
  std::string tempName_;  // the temporary file's name while it has one
  int target_ = -1;  // the existing target, open for writing; -1 for a new file
  bool inPlace_ = false;
  bool truncated_ = false;
  bool committed_ = false;
};
