// Zero-filled blocks for pictures. Blocks of several megabytes ask the system to back them with
// large pages (transparent huge pages, where it hands them out on request): a picture then
// costs one page fault and one address-translation entry per 2 MB instead of per 4 KB, which
// walks through rows and down columns feel most.
#pragma once

#include <cstddef>

// Null when the system has no room; free with std::free.
void* AllocateZeroedBlock(std::size_t Bytes);
