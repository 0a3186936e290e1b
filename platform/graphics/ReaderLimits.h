// The largest pictures the readers decode, the engine's and the PNG graphic class's alike. A
// header beyond them is refused before anything is allocated, so a few bytes of a hostile file
// never make a reader ask for more than this.
#pragma once

#include "platform/rtl/Types.h"

constexpr Integer MaxReaderSide = 65535;
constexpr Int64 MaxReaderPixels = Int64(1) << 30;

inline bool ReaderSizeAllowed(Int64 Width, Int64 Height) {
  return Width > 0 && Height > 0 && Width <= MaxReaderSide && Height <= MaxReaderSide &&
         Width * Height <= MaxReaderPixels;
}
