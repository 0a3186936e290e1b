// What the viewer asks of a file before it opens it, and how it finds the
// file's entry in the folder list.
#pragma once

#include <string>

class TFileListBox;

// Raises one Exception naming the file (an absolute path) unless it is a file
// the folder list shows and the viewer can read: a regular file, not hidden,
// named ".png" or ".psd" (case ignored), that opens (else the platform's
// EFOpenError with the system's reason) and whose first bytes are of the
// format its name says; a PSD of a depth the reader does not decode (32 bits
// per channel) is named as such.
void CheckImageFile(const std::string& path);
// Makes the entry equal to name, byte for byte, current; none when there is none. The list's
// order ignores case, its entries do not: "A.png" and "a.png" are two files.
void SelectFileEntry(TFileListBox& list, const std::string& name);
