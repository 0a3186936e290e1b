/*
 * Measures available memory for the storage threshold and hands out blocks that carry their
 * origin. TaggedAlloc writes a tag byte in front of each block, and TaggedFree reads it to choose
 * between free and the pool's release. AvailablePhysicalMemory prefers MemAvailable from
 * /proc/meminfo and falls back to sysinfo.
 */
#include "engine/base/Memory.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LargeBlocks.h"

Int64 DefaultMemoryThreshold = -1;
std::string EngineTempFolder;

namespace {

constexpr std::size_t LargeBlock = 1048576;

// MemAvailable of /proc/meminfo in bytes, or -1 when it cannot be read.
Int64 MemAvailableFromProc() {
  // The "e" mode opens the file close-on-exec under glibc.
  std::FILE* f = std::fopen("/proc/meminfo", "re");
  if (!f) return -1;
  char line[256];
  Int64 result = -1;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long kb;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
      // Saturates at the Int64 maximum instead of letting kb·1024 overflow.
      result = kb > std::uint64_t(std::numeric_limits<Int64>::max()) / 1024 ? std::numeric_limits<Int64>::max()
                                                                           : Int64(kb * 1024);
      break;
    }
  }
  std::fclose(f);
  return result;
}

}  // namespace

Int64 AvailablePhysicalMemory() {
  Int64 avail = MemAvailableFromProc();
  if (avail >= 0) return avail;
  struct sysinfo si;
  if (::sysinfo(&si) != 0) return 0;
  // The fallback is free plus buffer RAM, scaled by mem_unit; 0 when sysinfo fails.
  return Int64((std::uint64_t(si.freeram) + si.bufferram) * si.mem_unit);
}

Int64 ResolveMemoryThreshold() {
  if (DefaultMemoryThreshold != -1) return DefaultMemoryThreshold;
  Int64 avail = AvailablePhysicalMemory();
  // Example: 8 GB available gives a threshold of 4 GB; an unknown (0) figure gives 33554432.
  return avail == 0 ? 33554432 : avail / 2;
}

Byte* TaggedAlloc(std::size_t n) {
  // Keeps n + 4 from wrapping to a small size.
  if (n > std::numeric_limits<std::size_t>::max() - 4) OutOfMemoryError();
  Byte* block = nullptr;
  Byte tag = 0;
  // Large requests never try the heap; a failed malloc leaves block null and falls through to the
  // pool.
  if (n < LargeBlock) block = static_cast<Byte*>(std::malloc(n + 4));
  if (!block) {
    block = static_cast<Byte*>(GlobalAllocZeroed(n + 4));
    tag = 1;
  }
  if (!block) OutOfMemoryError();
  block[0] = tag;
  // The caller gets the address just past the tag; TaggedFree steps back one byte, so it must be
  // given exactly this pointer.
  return block + 1;
}

void TaggedFree(Byte*& Block) {
  if (!Block) return;
  Byte* start = Block - 1;
  if (start[0] != 0) {
    void* global = start;
    GlobalFreeAndNil(global);
  } else {
    std::free(start);
  }
  Block = nullptr;
}

void* GlobalAllocZeroed(std::size_t n) { return AllocateZeroedBlock(n); }

void GlobalFreeAndNil(void*& Block) {
  std::free(Block);
  Block = nullptr;
}

void InitializeMemorySettings() { DefaultMemoryThreshold = -1; }
