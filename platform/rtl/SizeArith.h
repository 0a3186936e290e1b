// Sizes computed from numbers that outside input supplies (widths, heights, counts, lengths),
// which can be anything a header field holds. Each operation gives -1 when an operand is
// negative or the exact result does not fit in 63 bits, and -1 passes through a chain of them,
// so a reader checks the final size once: -1, like any size beyond its data, is a refusal.
#pragma once

#include <cstdint>

inline std::int64_t SizeMul(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  return a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r) ? -1 : r;
}

inline std::int64_t SizeAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  return a < 0 || b < 0 || __builtin_add_overflow(a, b, &r) ? -1 : r;
}
