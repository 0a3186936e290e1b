#include "platform/rtl/Random.h"

#include <chrono>

namespace {
std::uint32_t seed = 0;

std::uint32_t Next() {
  seed = seed * 134775813u + 1u;
  return seed;
}
}  // namespace

void Randomize() {
  seed = std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

void SetRandSeed(std::uint32_t s) { seed = s; }

std::uint32_t RandSeed() { return seed; }

std::int32_t Random(std::int32_t range) {
  std::uint32_t r = Next();
  if (range <= 0) return 0;
  return std::int32_t((std::uint64_t(r) * std::uint32_t(range)) >> 32);
}

double Random() { return double(Next()) / 4294967296.0; }
