// The engine's block allocator, the memory figure behind the bitmaps' storage choice and
// the process-wide settings of file-backed storage.
#pragma once

#include <cstddef>
#include <string>

#include "platform/rtl/Types.h"

// Bytes of storage above which a new bitmap keeps its pixels in a temporary file;
// -1 (its start-up value) means half of AvailablePhysicalMemory, or 32 MB when that is 0.
extern Int64 DefaultMemoryThreshold;
// Folder of the temporary files, used as a prefix as it stands (with its trailing '/');
// empty means the system's temporary folder.
extern std::string EngineTempFolder;

// Memory the system can still hand out without swapping, in bytes; 0 when unknown.
Int64 AvailablePhysicalMemory();
// What DefaultMemoryThreshold gives a new bitmap.
Int64 ResolveMemoryThreshold();

// A block of n bytes after one tag byte: 0 for the heap (below 1 MB, not initialised),
// 1 for the zero-filled system pool (1 MB and more, or when the heap fails).
// Raises EOutOfMemory when no block can be had.
Byte* TaggedAlloc(std::size_t n);
// Frees a TaggedAlloc block and clears the reference; nothing for a null reference.
void TaggedFree(Byte*& Block);
// A zero-filled block of the system pool; null when there is none.
void* GlobalAllocZeroed(std::size_t n);
void GlobalFreeAndNil(void*& Block);

// Initialises the utilities module's start-up values (see InitializeEngine).
void InitializeMemorySettings();
