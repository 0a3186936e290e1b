// The shell's services: opening a document or web address with the desktop's
// default program, clipboard format names, and files dropped from a file
// manager onto a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Messages.h"
#include "platform/rtl/Types.h"

using HINSTANCE = std::intptr_t;

enum : HINSTANCE {
  SE_ERR_FNF = 2,
  SE_ERR_PNF = 3,
  SE_ERR_ACCESSDENIED = 5,
  SE_ERR_OOM = 8,
  SE_ERR_NOASSOC = 31,
};

// "open" (or an empty operation) starts xdg-open with the file or web address
// as its one argument, without a shell; the result is above 32 when it was
// started, otherwise an SE_ERR_* code. Other operations give SE_ERR_NOASSOC.
// A target that begins with '-' is a relative file name and goes as "./-...",
// so it can never read as an option.
HINSTANCE ShellExecute(HWND owner, const std::string& operation, const std::string& file, const std::string& parameters,
                       const std::string& directory, int showCommand);

// The id of a named clipboard format: the same name (case ignored) always
// gives the same id; ids count up from 0xC000 in the order names first come.
UINT RegisterClipboardFormat(const std::string& name);

// A drop of files: the handle that WM_DROPFILES carries, valid until
// DragFinish or the end of the message.
using HDROP = std::uintptr_t;
// Marks the window as taking dropped files (WS_EX_ACCEPTFILES).
void DragAcceptFiles(HWND window, bool accept);
// index 0xFFFFFFFF gives the number of files; otherwise the length of file
// `index`, copied into buffer (cut to size - 1 characters and ended by 0)
// when buffer is given. 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
std::string DragQueryFileName(HDROP drop, UINT index);
// The point of the drop in the target's client coordinates.
bool DragQueryPoint(HDROP drop, TPoint* point);
void DragFinish(HDROP drop);
// Made by the loop for each drop it hands to a window.
HDROP CreateDropHandle(const std::vector<std::string>& files, TPoint point);
