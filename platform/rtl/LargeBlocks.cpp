#include "platform/rtl/LargeBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
}  // namespace

void* AllocateZeroedBlock(std::size_t Bytes) {
  // calloc hands out blocks this large as untouched pages of their own; the large pages they
  // wholly cover are asked for before the first touch. The advice is only advice: where the
  // system refuses it, the block stays as it is.
  void* block = std::calloc(Bytes, 1);
  if (block && Bytes >= 2 * LargePage) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1), end = (start + Bytes) & ~(LargePage - 1);
    if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
  return block;
}
