/*
 * Binds ".png" and ".psd" to the program on an XDG desktop, gives those bindings back, and looks
 * up folders. Only those two extensions map to a MIME type: for any other, registering and
 * restoring do nothing and the queries answer empty. Registering writes a hidden desktop entry,
 * plus an icon when one is built in, and then puts that entry first for the MIME type in the
 * user's mimeapps list, all under one TMimeAppsLock. Restoring removes the entry from the list,
 * puts the saved one back first, and deletes the entry and its icon. Write failures raise
 * ERegistryException naming the file.
 */
#include "app/ShellAssociations.h"

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xdg/DesktopEntry.h"
#include "platform/xdg/MimeAppsList.h"
#include "platform/xdg/MimeDefaults.h"
#include "platform/xdg/XdgDirs.h"

namespace {

// SameText ignores case, so "PNG" and "png" both give image/png. The extension comes without its
// dot.
std::string MimeTypeOf(std::string_view ext) {
  if (SameText(ext, "png")) return "image/png";
  if (SameText(ext, "psd")) return "image/vnd.adobe.photoshop";
  return {};
}

[[noreturn]] void WriteFailed(const std::string& file) {
  throw ERegistryException(Format("Failed to set data for '%s'", file));
}

// With fileType "MarloxPixolen1.png" this gives <data home>/pixolen/icons/MarloxPixolen1.png.png.
// It is empty when there is no data home.
std::string IconPath(const std::string& fileType) {
  std::string data = XdgDataHome();
  return data.empty() ? std::string() : data + "/pixolen/icons/" + fileType + ".png";
}

// The program's picture for the icon, empty when the index names none or it is not built in.
std::string_view IconPicture(const std::string& iconIndex) {
  const char* name = iconIndex == "1" ? "PNGFILE" : iconIndex == "2" ? "PSDFILE" : nullptr;
  HRSRC resource = name ? FindResource(HInstance, name, RT_RCDATA) : nullptr;
  if (!resource) return {};
  return std::string_view(reinterpret_cast<const char*>(resource->Data), resource->Size);
}

}  // namespace

std::string GetExtensionFileType(const std::string& ext) {
  std::string mime = MimeTypeOf(ext);
  return mime.empty() ? std::string() : DefaultApplication(mime);
}

void RegisterFileAssociation(const std::string& ext, const std::string& exePath, const std::string& fileType,
                             const std::string& description, const std::string& iconIndex) {
  const std::string mime = MimeTypeOf(ext);
  if (mime.empty()) return;
  const std::string id = fileType + ".desktop";
  const std::string desktopFile = UserDesktopFile(id);
  // Fails before the lock is taken, so nothing is written for an id that cannot be a desktop file.
  if (!IsDesktopFileId(id) || desktopFile.empty()) WriteFailed(desktopFile);
  TMimeAppsLock lock;
  if (!lock.Locked()) WriteFailed(UserMimeAppsList());

  // The Icon key sits between Name and Exec only when a picture is built in. NoDisplay keeps the
  // entry out of application menus, and %f passes the opened file's path.
  std::vector<std::pair<std::string, std::string>> keys = {{"Type", "Application"}, {"Name", description}};
  if (std::string_view picture = IconPicture(iconIndex); !picture.empty()) {
    const std::string icon = IconPath(fileType);
    if (!WriteUserFile(lock, icon, std::string(picture))) WriteFailed(icon);
    keys.emplace_back("Icon", icon);
  }
  keys.emplace_back("Exec", QuoteExecArgument(exePath) + " %f");
  keys.emplace_back("MimeType", mime + ";");
  keys.emplace_back("NoDisplay", "true");
  std::string text;
  if (!FormatDesktopEntry(keys, text) || !WriteUserFile(lock, desktopFile, text)) WriteFailed(desktopFile);
  // The list last: until it names the new file the earlier binding stays in force.
  if (!UpdateUserMimeApps(lock, [&](TMimeAppsList& list) { list.PutFirst(mime, id); }))
    WriteFailed(UserMimeAppsList());
}

void RestoreFileAssociation(const std::string& ext, const std::string& savedFileType, const std::string& fileType) {
  const std::string mime = MimeTypeOf(ext);
  if (mime.empty()) return;
  const std::string id = fileType + ".desktop";
  // An earlier binding that is the program's own (its settings were lost while it was bound)
  // or that no desktop file could be named by gives nothing back.
  const bool giveBack = IsDesktopFileId(savedFileType) && savedFileType != id;
  TMimeAppsLock lock;
  const bool updated = UpdateUserMimeApps(lock, [&](TMimeAppsList& list) {
    // The program's own entry goes first, so the saved one can take the first place for the type.
    list.Remove(mime, id);
    if (giveBack) list.PutFirst(mime, savedFileType);
  });
  if (!updated) WriteFailed(UserMimeAppsList());
  // The list has already changed at this point, but files are deleted only for a valid id.
  if (!IsDesktopFileId(id)) return;
  DeleteFile(UserDesktopFile(id));
  DeleteFile(IconPath(fileType));
}

std::string GetAssociatedExecutable(const std::string& extKey) {
  // ".png" becomes "png" and then image/png; a key without the leading dot answers empty.
  if (extKey.empty() || extKey[0] != '.') return {};
  const std::string mime = MimeTypeOf(std::string_view(extKey).substr(1));
  if (mime.empty()) return {};
  const std::string file = FindDesktopFile(DefaultApplication(mime));
  std::string text, exec;
  if (file.empty() || !ReadWholeFile(file, text) || !DesktopEntryValue(text, "Exec", exec)) return {};
  // A bare name is the program $PATH finds, as the desktop starts it: the installed entry's
  // "pixolen" is this program when it runs from there.
  const std::string program = ExecProgram(exec);
  const std::string found = ProgramFile(program);
  return found.empty() ? program : found;
}

std::string GetSpecialFolderPath(int csidl) {
  std::string path;
  // Empty when the folder cannot be found.
  return GetSpecialFolder(csidl, path) ? path : std::string();
}

std::string GetFolderPath(int kind) {
  static constexpr int kFolders[] = {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_PROFILE, CSIDL_SYSTEM,
                                     CSIDL_WINDOWS, -1,                  CSIDL_PERSONAL, CSIDL_MYPICTURES};
  if (kind < 0 || kind >= int(std::size(kFolders))) return {};
  // Kinds 0 to 7 are accepted. Kind 5 is the temporary folder, so the -1 in its slot is never
  // looked up.
  return kind == 5 ? GetTempDir() : GetSpecialFolderPath(kFolders[kind]);
}
