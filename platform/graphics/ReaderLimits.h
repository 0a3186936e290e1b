// The largest pictures the readers decode, the engine's and the PNG graphic class's alike. A
// header beyond them is refused before anything is allocated, so a few bytes of a hostile file
// never make a reader ask for more than this.
#pragma once

#include "platform/rtl/SizeArith.h"
#include "platform/rtl/Types.h"

constexpr Integer MaxReaderSide = 65535;
constexpr Int64 MaxReaderPixels = Int64(1) << 30;

inline bool ReaderSizeAllowed(Int64 Width, Int64 Height) {
  return Width > 0 && Height > 0 && Width <= MaxReaderSide && Height <= MaxReaderSide &&
         Width * Height <= MaxReaderPixels;
}

// A header is refused too when it promises more than its data could code at the format's best
// compression: deflate expands a byte into at most 1032, and a JPEG needs at least a bit for
// every 8 x 8 block of a scan (512 pixels a byte; arithmetic coding is given room above that).
constexpr Int64 MaxDeflateExpansion = 1032;
constexpr Int64 MaxJpegPixelsPerByte = 4096;

// Needed units (bytes or pixels) from Available bytes of data at PerByte units a byte at most;
// the small files whose headers and tables outweigh their data always pass.
inline bool ReaderDataCanFill(Int64 Needed, Int64 Available, Int64 PerByte) {
  if (Needed < 0 || Available < 0) return false;
  const Int64 most = SizeAdd(SizeMul(Available, PerByte), 65536);
  return most < 0 || Needed <= most;  // beyond 63 bits: more than any header can ask
}
