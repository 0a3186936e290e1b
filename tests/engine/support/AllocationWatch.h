// The bytes allocated while a hostile file is read, on any thread, where the sanitizers'
// allocator can tell: all together and the most at once.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator calls these hooks at every allocation (their runtime defines it;
// g++ ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, std::size_t),
                                                         void (*Free)(const volatile void*));
#define PX_WATCH_ALLOCATIONS 1
#endif

// Counts from Reset on; without a sanitizer both counts stay 0.
class TAllocationWatch {
 public:
  static void Reset() {
#ifdef PX_WATCH_ALLOCATIONS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&Seen, &Freed) != 0;
    EXPECT_TRUE(installed);
#endif
    total_ = 0;
    largest_ = 0;
  }
  static std::size_t Total() { return total_; }
  static std::size_t Largest() { return largest_; }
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
  }
  static void Freed(const volatile void*) {}
  static inline std::atomic<std::size_t> total_{0}, largest_{0};
};
