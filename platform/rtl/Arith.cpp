/*
 * Implements MulDiv as a * b / c over a 64-bit product, worked on magnitudes, with the sign put
 * back last.
 */
#include "platform/rtl/Arith.h"

#include <limits>

#include "platform/rtl/Exceptions.h"

void InvalidFloatOperation() { throw EInvalidOp("Invalid floating point operation"); }

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  std::int64_t p = std::int64_t(a) * b;
  bool negative = (p < 0) != (c < 0);
  std::uint64_t up = p < 0 ? std::uint64_t(-(p + 1)) + 1 : std::uint64_t(p);
  std::uint64_t uc = c < 0 ? std::uint64_t(-(std::int64_t(c))) : std::uint64_t(c);
  // Adding half the divisor first rounds halves away from zero: 5 * 3 / 2 becomes (15 + 1) / 2 =
  // 8, and -5 * 3 / 2 gives -8.
  std::uint64_t q = (up + uc / 2) / uc;
  if (q > std::uint64_t(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0)) return -1;
  return negative ? std::int32_t(-std::int64_t(q)) : std::int32_t(q);
}
