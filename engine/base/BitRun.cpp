#include "engine/base/BitRun.h"

#include <algorithm>
#include <cstring>

void CopyBitRun(Byte* target, const Byte* source, Integer targetBit, Integer sourceBit, Integer count,
                Integer sourceBytes) {
  if (count < 1 || targetBit < 0 || sourceBit < 0) return;
  auto src = [&](Int64 i) -> unsigned { return i >= 0 && i < sourceBytes ? source[i] : 0u; };
  if (count % 8 == 0 && targetBit % 8 == 0 && sourceBit % 8 == 0) {
    Int64 from = sourceBit / 8, n = count / 8;
    Int64 avail = std::clamp<Int64>(Int64(sourceBytes) - from, 0, n);
    std::memmove(target + targetBit / 8, source + from, std::size_t(avail));
    std::memset(target + targetBit / 8 + avail, 0, std::size_t(n - avail));
    return;
  }
  const Int64 first = targetBit / 8, last = (Int64(targetBit) + count - 1) / 8;
  const Int64 d = Int64(sourceBit) - targetBit;
  auto put = [&](Int64 t) {
    Int64 s = t * 8 + d;                 // source bit that lands on the byte's first bit
    Int64 i = s >> 3;                    // floor, also for the masked bits before the run
    unsigned window = (src(i) << 8 | src(i + 1)) << (s & 7);
    unsigned value = (window >> 8) & 0xFF;
    unsigned mask = 0xFF;
    if (t == first) mask &= 0xFFu >> (targetBit % 8);
    if (t == last) mask &= 0xFFu << (7 - (Int64(targetBit) + count - 1) % 8);
    target[t] = Byte((target[t] & ~mask) | (value & mask));
  };
  // A move toward lower bits reads ahead of what it writes, a move toward higher bits behind:
  // walking in that direction keeps overlapping rows intact.
  if (d >= 0)
    for (Int64 t = first; t <= last; ++t) put(t);
  else
    for (Int64 t = last; t >= first; --t) put(t);
}

void FillBitRun(Byte* Row, Integer X1, Integer X2, bool Set) {
  if (X2 < X1) return;
  const Integer first = X1 / 8, last = X2 / 8;
  const Byte firstMask = Byte(0xFF >> (X1 % 8)), lastMask = Byte(0xFF << (7 - X2 % 8));
  auto apply = [&](Integer i, Byte mask) { Row[i] = Set ? Byte(Row[i] | mask) : Byte(Row[i] & ~mask); };
  if (first == last) {
    apply(first, Byte(firstMask & lastMask));
    return;
  }
  apply(first, firstMask);
  std::memset(Row + first + 1, Set ? 0xFF : 0, std::size_t(last - first - 1));
  apply(last, lastMask);
}
