// Folders and temporary-file names of the engine.
#pragma once

#include <string>

#include "platform/rtl/Types.h"

bool IsDirectory(const std::string& Path);

// Creates Path and its missing parents. An empty path raises "Cannot Create Directory", and
// so does a relative single name (its parent is empty); the root counts as existing. A failure
// to create is not reported: callers test the folder afterwards.
void MakeDirectoryTree(const std::string& Path);

// Folder + Prefix + "-" + 8 upper-case hex digits of a random number below 2147483647 + ".tmp",
// drawn again while a file of that name exists. The digits come from a generator of the
// engine's own, so naming files never disturbs the seeded platform generator.
void MakeTempFileName(const std::string& Prefix, const std::string& Folder, std::string& Name);

// One candidate name of that form, without the existence test.
std::string TempFileNameCandidate(const std::string& Prefix, const std::string& Folder);
