/*
 * Reads the 26 header bytes and restores the stream position afterwards, even when the read
 * throws, so probing leaves the stream where the reader expects it.
 */
#include "engine/formats/psd/PsdProbe.h"

#include <cstring>

bool ProbePsd(TStream& Stream) {
  const Int64 start = Stream.Position();
  Byte h[26];
  Int64 got = 0;
  try {
    got = Stream.Read(h, sizeof h);
  } catch (...) {
    Stream.SetPosition(start);
    throw;
  }
  Stream.SetPosition(start);
  auto be16 = [&h](int at) { return h[at] << 8 | h[at + 1]; };
  return got == 26 && std::memcmp(h, "8BPS", 4) == 0 && be16(4) == 1 && be16(12) >= 1 && be16(12) <= 24 &&
         be16(22) >= 1 && be16(22) <= 16 && be16(24) <= 9;
}
