// File associations and special folders in the desktop's own terms. An
// extension is bound to the program by a desktop file of the user's and the
// user's default application for the extension's MIME type (the XDG rules of
// platform/xdg), so that opening a file from a file manager or with xdg-open
// starts the program.
//
// Extensions: "png" is image/png and "psd" image/vnd.adobe.photoshop, case
// ignored; any other reads empty and binds nothing. A file type name T stands
// for the desktop file id "T.desktop" in $XDG_DATA_HOME/applications; its
// icon is written to $XDG_DATA_HOME/pixolen/icons/T.png.
#pragma once

#include <string>

// The id of the desktop file that opens the extension's type now; "" when none.
std::string GetExtensionFileType(const std::string& ext);
// Writes the file type's desktop file (Name the description, Icon the
// program's picture of iconIndex: "1" PNGFILE, "2" PSDFILE; Exec exePath and
// the file) and makes it the type's default, first in the user's list. A
// write that fails raises ERegistryException "Failed to set data for '%s'"
// naming the file; the earlier binding then stays in force.
void RegisterFileAssociation(const std::string& ext, const std::string& exePath, const std::string& fileType,
                             const std::string& description, const std::string& iconIndex);
// Takes the file type out of the type's default list, puts savedFileType
// first again (nothing when it is empty, the program's own, or not a valid
// desktop file id) and deletes the file type's desktop file and icon. A
// failed write of the list raises as RegisterFileAssociation does; a failed
// delete is not reported.
void RestoreFileAssociation(const std::string& ext, const std::string& savedFileType, const std::string& fileType);
// The program the extension (with its dot: ".png") opens with: the first word
// of the default desktop file's Exec, unquoted, a bare name as found on $PATH
// (as it stands when no folder there holds it); "" when there is none.
std::string GetAssociatedExecutable(const std::string& extKey);
// The special folder's path (platform/rtl/SpecialFolders.h); "" on failure.
std::string GetSpecialFolderPath(int csidl);
// By kind: 0 application data, 1 local application data, 2 profile, 3 system,
// 4 windows, 5 the temporary folder (with its trailing '/'), 6 documents,
// 7 pictures; "" for any other kind.
std::string GetFolderPath(int kind);
