// The largest pictures the engine's readers decode. A header beyond them is refused (the
// aborting flag) before anything is allocated, so a few bytes of a hostile file never make
// the reader ask for gigabytes.
#pragma once

#include "platform/rtl/Types.h"

constexpr Integer MaxReaderSide = 65535;
constexpr Int64 MaxReaderPixels = Int64(1) << 30;

inline bool ReaderSizeAllowed(Int64 Width, Int64 Height) {
  return Width > 0 && Height > 0 && Width <= MaxReaderSide && Height <= MaxReaderSide &&
         Width * Height <= MaxReaderPixels;
}
