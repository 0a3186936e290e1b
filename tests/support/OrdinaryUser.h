// Running a piece of a test as an ordinary user: root may write anything, so what a plain write
// refuses to other users shows only when the work runs as one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

struct TOrdinaryUser {
  uid_t Uid = 0;
  gid_t Gid = 0;         // the primary group
  gid_t OtherGroup = 0;  // a further group the user belongs to; 0 when there is none
  gid_t ForeignGroup = 0;  // a group the user does not belong to; 0 when none can be used
};

// As root: a throwaway user (ids 61000 and up, in two groups of its own); otherwise this user.
TOrdinaryUser OrdinaryUser();
// True when files can be given to the ordinary user's ids (this process is root).
bool CanPrepareForOrdinaryUser();

// Runs Body in a child process as OrdinaryUser(). Body returns "" when everything went as it
// should, else what went wrong; that text is returned, or what stopped the child.
std::string RunAsOrdinaryUser(const std::function<std::string()>& Body);
// The same in a private mount namespace, with a tmpfs of Bytes mounted at Folder (root, or a
// user namespace where the system allows one), holding at most Files files and folders (its own
// folder counts) when Files is not 0; "unavailable: ..." when it cannot be made.
std::string RunWithSmallDisk(const std::string& Folder, long Bytes, const std::function<std::string()>& Body,
                             long Files = 0);
// The same in a private mount namespace with an empty tmpfs over /proc, as in a container or a
// chroot without /proc: /proc/self is not there; "unavailable: ..." when it cannot be made.
std::string RunWithoutProc(const std::function<std::string()>& Body);
// The same where every open of an unnamed file (O_TMPFILE) is refused with EOPNOTSUPP, as on a
// file system that has none (a seccomp filter on the child); "unavailable: ..." when the filter
// cannot be set.
std::string RunWithoutUnnamedFiles(const std::function<std::string()>& Body);
// The same where, right before the Count-th open of Path (that very string, from 1) by any
// thread of the child, Step runs on a thread of its own while the opening thread waits: the open
// then finds what Step left at Path. The child's opens go through a seccomp supervisor;
// "unavailable: ..." when the kernel cannot hand them to one.
std::string RunWithStepBeforeOpen(const std::string& Path, int Count, const std::function<void()>& Step,
                                  const std::function<std::string()>& Body);

// While it lives, the calling thread is refused what a file's mode refuses, also as root: root's
// power to read, write and search past the mode (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is set
// aside for this thread only, and given back when it goes. Threads started meanwhile begin
// without it. An ordinary user's thread is unchanged.
class TFileModesObeyed {
 public:
  TFileModesObeyed();
  ~TFileModesObeyed();
  TFileModesObeyed(const TFileModesObeyed&) = delete;
  TFileModesObeyed& operator=(const TFileModesObeyed&) = delete;
  // "" when the power is set aside, else what refused it.
  const std::string& Error() const { return error_; }

 private:
  std::uint32_t savedEffective_[2] = {0, 0};
  bool changed_ = false;
  std::string error_;
};
