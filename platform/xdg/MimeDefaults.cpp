/*
 * Finds the desktop file id that opens a MIME type and writes the user's choice of it.
 * MimeAppsListFiles orders the candidate lists: config folders, then data folders' applications/,
 * each folder's desktop-specific lists ahead of its plain one. DefaultApplication parses each
 * readable list with TMimeAppsList and checks its ids through FindDesktopFile. Every write needs a
 * TMimeAppsLock whose Locked() is true. UpdateUserMimeApps re-reads the current list, applies the
 * change and writes the result through WriteFileAtomically; WriteUserFile writes other user files
 * the same way.
 */
#include "platform/xdg/MimeDefaults.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/rtl/Files.h"
#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/MimeAppsList.h"
#include "platform/xdg/XdgDirs.h"

namespace {

// The desktop file for the rest of an id in folder: the file itself, or for each '-' the
// rest after it in the subfolder named by what stands before it.
std::string FindBelow(const std::string& folder, std::string_view rest) {
  // The whole rest is tried first, then each dash in order. For "a-b-c.desktop" that means
  // folder/a/ with "b-c.desktop", then folder/a-b/ with "c.desktop". The recursion splits the
  // remaining dashes, and the first hit wins.
  std::string direct = folder + std::string(rest);
  if (FileExists(direct)) return direct;
  for (std::size_t dash = rest.find('-'); dash != std::string_view::npos; dash = rest.find('-', dash + 1)) {
    std::string_view vendor = rest.substr(0, dash);
    // A leading dash, or a vendor of "." or "..", would only point back at this folder or its
    // parent.
    if (vendor.empty() || vendor == "." || vendor == "..") continue;
    std::string sub = folder + std::string(vendor);
    if (!DirectoryExists(sub)) continue;
    std::string found = FindBelow(sub + "/", rest.substr(dash + 1));
    if (!found.empty()) return found;
  }
  return {};
}

// An empty data home gives "" rather than a path under the root folder.
std::string UserDataFile(std::string_view relative) {
  std::string home = XdgDataHome();
  return home.empty() ? std::string() : home + "/" + std::string(relative);
}

}  // namespace

std::vector<std::string> MimeAppsListFiles() {
  std::vector<std::string> folders;
  if (std::string config = XdgConfigHome(); !config.empty()) folders.push_back(config);
  for (const std::string& dir : XdgConfigDirs()) folders.push_back(dir);
  // Only the data folders get "/applications"; config folders hold their lists directly.
  if (std::string data = XdgDataHome(); !data.empty()) folders.push_back(data + "/applications");
  for (const std::string& dir : XdgDataDirs()) folders.push_back(dir + "/applications");
  const std::vector<std::string> desktops = XdgCurrentDesktops();
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    // With desktops {"gnome"}, a folder yields "<folder>/gnome-mimeapps.list" and then
    // "<folder>/mimeapps.list".
    for (const std::string& desktop : desktops) files.push_back(folder + "/" + desktop + "-mimeapps.list");
    files.push_back(folder + "/mimeapps.list");
  }
  return files;
}

std::string FindDesktopFile(std::string_view id) {
  // Ids that IsDesktopFileId rejects return "" before any path is built.
  if (!IsDesktopFileId(id)) return {};
  std::vector<std::string> roots;
  if (std::string data = XdgDataHome(); !data.empty()) roots.push_back(data);
  for (const std::string& dir : XdgDataDirs()) roots.push_back(dir);
  for (const std::string& root : roots) {
    std::string found = FindBelow(root + "/applications/", id);
    if (!found.empty()) return found;
  }
  return {};
}

std::string DefaultApplication(std::string_view mimeType) {
  for (const std::string& file : MimeAppsListFiles()) {
    std::string text;
    // Missing or unreadable lists are skipped, so later files still count.
    if (!ReadWholeFile(file, text)) continue;
    // An id without an installed desktop file is passed over, so the next id, or the next file,
    // can win.
    for (const std::string& id : TMimeAppsList(std::move(text)).DefaultApplications(mimeType))
      if (!FindDesktopFile(id).empty()) return id;
  }
  return {};
}

std::string UserMimeAppsList() {
  std::string config = XdgConfigHome();
  return config.empty() ? std::string() : config + "/mimeapps.list";
}

std::string UserDesktopFile(std::string_view id) { return UserDataFile("applications/" + std::string(id)); }

TMimeAppsLock::TMimeAppsLock() {
  std::string config = XdgConfigHome();
  // On failure lock_ stays null, so Locked() is false and every write below refuses.
  if (config.empty() || !ForceDirectories(config + "/pixolen")) return;
  lock_ = std::make_unique<TFileLock>(config + "/pixolen/mimeapps.lock", true);
}

bool UpdateUserMimeApps(const TMimeAppsLock& lock, const std::function<void(TMimeAppsList&)>& change) {
  std::string file = UserMimeAppsList();
  if (!lock.Locked() || file.empty()) return false;
  // A list kept elsewhere and linked here is read and replaced where it lies (the replacing
  // write follows the link); the link stays.
  std::string text;
  struct stat st;
  // stat succeeding means the file exists, and a failed read then aborts before anything is
  // written. A missing file leaves text empty, so change builds a new list.
  if (::stat(file.c_str(), &st) == 0 && !ReadWholeFile(file, text)) return false;
  TMimeAppsList list(std::move(text));
  change(list);
  // The config folder is created before the write, for a user who has none yet.
  return ForceDirectories(ExtractFileDir(file)) && WriteFileAtomically(file, list.Text());
}

bool WriteUserFile(const TMimeAppsLock& lock, const std::string& path, const std::string& data) {
  // The write is refused when the lock is not held or the path is empty.
  return lock.Locked() && !path.empty() && ForceDirectories(ExtractFileDir(path)) && WriteFileAtomically(path, data);
}
