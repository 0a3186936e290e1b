// The process-wide random generator, linear congruential over 32 bits: each
// draw steps the seed to seed * 134775813 + 1, so a seeded run draws the same
// numbers every time; tests seed it to make effects that draw random numbers
// reproducible.
#pragma once

#include <cstddef>
#include <cstdint>

void Randomize();                     // seeds from the clock
void SetRandSeed(std::uint32_t seed);
std::uint32_t RandSeed();
std::int32_t Random(std::int32_t range);  // 0 <= result < range; 0 when range <= 0
// The next count numbers of Random(range) into out, as count calls would draw them (the
// seed stays in a register meanwhile).
void RandomFill(std::int32_t range, std::int32_t* out, std::size_t count);
double Random();                          // 0 <= result < 1
