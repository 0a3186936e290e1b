// Which application opens a MIME type, by the XDG MIME-apps rules, and the
// user's own choice of it.
//
// Lookup: the [Default Applications] entries of mimeapps.list in
// $XDG_CONFIG_HOME, each of $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications
// and each of $XDG_DATA_DIRS/applications, every folder's
// "<desktop>-mimeapps.list" (for each desktop of $XDG_CURRENT_DESKTOP)
// before its mimeapps.list. The first listed id whose desktop file is
// installed wins.
//
// Changes go to the user's files only ($XDG_CONFIG_HOME/mimeapps.list,
// $XDG_DATA_HOME/applications/), under an exclusive lock that every writer
// of this program takes: each change re-reads the file and replaces it
// through a temporary file, so no reader sees half a file and two programs
// lose none of each other's changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/FileLock.h"

class TMimeAppsList;

// The mimeapps.list files of the lookup, first first (they need not exist).
std::vector<std::string> MimeAppsListFiles();
// The installed desktop file of an id, from $XDG_DATA_HOME and $XDG_DATA_DIRS
// (applications/, where an id "vendor-app.desktop" may also be
// "vendor/app.desktop"); "" when there is none or the id is not valid.
std::string FindDesktopFile(std::string_view id);
// The id of the type's default application; "" when none is installed.
std::string DefaultApplication(std::string_view mimeType);

// The user's mimeapps.list and the path of a desktop file of the user's
// (neither need exist); "" when the home folder cannot be found.
std::string UserMimeAppsList();
std::string UserDesktopFile(std::string_view id);

// The lock every change takes; a change made without it is refused.
class TMimeAppsLock {
 public:
  // Takes the lock on $XDG_CONFIG_HOME/pixolen/mimeapps.lock, waiting for another holder.
  TMimeAppsLock();
  bool Locked() const { return lock_ && lock_->Locked(); }

 private:
  std::unique_ptr<TFileLock> lock_;
};

// Applies change to the user's mimeapps.list as it is now and writes the
// result (a link is followed to the file it names). False when it cannot be
// read or written; the file then stays as it was.
bool UpdateUserMimeApps(const TMimeAppsLock& lock, const std::function<void(TMimeAppsList&)>& change);
// Writes data to a file of the user's (a desktop file, an icon), creating
// its folders, through a temporary file renamed over it. False on failure.
bool WriteUserFile(const TMimeAppsLock& lock, const std::string& path, const std::string& data);
