// The bytes allocated while a hostile file is read, on any thread, where the sanitizers'
// allocator can tell: all together, the largest block, and the most held at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator calls these hooks at every allocation (their runtime defines it;
// g++ ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, std::size_t),
                                                         void (*Free)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* Block);
#define PX_WATCH_ALLOCATIONS 1
#endif

// Counts from Reset on; without a sanitizer every count stays 0.
class TAllocationWatch {
 public:
  static void Reset() {
#ifdef PX_WATCH_ALLOCATIONS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&Seen, &Freed) != 0;
    EXPECT_TRUE(installed);
#endif
    total_ = 0;
    largest_ = 0;
    held_ = 0;
    peak_ = 0;
  }
  static std::size_t Total() { return total_; }
  static std::size_t Largest() { return largest_; }
  // The most held at once above what was held at Reset (blocks allocated before and freed after
  // count as given back).
  static std::size_t Peak() { return std::size_t(std::max<long long>(0, peak_)); }
  static bool Watched() {
#ifdef PX_WATCH_ALLOCATIONS
    return true;
#else
    return false;
#endif
  }

 private:
  static void Seen(const volatile void*, std::size_t Size) {
    total_ += Size;
    std::size_t was = largest_.load();
    while (Size > was && !largest_.compare_exchange_weak(was, Size)) {
    }
    const long long held = held_ += (long long)Size;
    long long peak = peak_.load();
    while (held > peak && !peak_.compare_exchange_weak(peak, held)) {
    }
  }
  static void Freed(const volatile void* Block) {
#ifdef PX_WATCH_ALLOCATIONS
    held_ -= (long long)__sanitizer_get_allocated_size(Block);
#else
    (void)Block;
#endif
  }
  static inline std::atomic<std::size_t> total_{0}, largest_{0};
  static inline std::atomic<long long> held_{0}, peak_{0};
};
