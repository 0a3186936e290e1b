// The 12-byte header that JPEG, PCX and TIFF data carry inside a caller's stream when the IO
// component's StreamHeaders is on: a tag of up to four characters ending in a zero byte ("JFIF",
// "PCX2", "TIFF"), three reserved bytes written as zero, and the length of the data that
// follow, 32-bit little-endian. Several headed pictures can so follow one another in a stream.
#pragma once

#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

constexpr Integer StreamHeaderSize = 12;

struct TStreamHeader {
  std::string Tag;  // the first five bytes up to their first zero byte
  Cardinal Length = 0;
};

// Reads the 12 bytes at the stream's position; false when fewer are there.
bool ReadStreamHeader(TStream& Stream, TStreamHeader& Header);

// Writes 12 bytes to be filled in by EndStreamHeader; answers where they stand.
Int64 BeginStreamHeader(TStream& Stream);
// Writes the header at Start with Tag and the length of what was written after it, and goes
// back to the end.
void EndStreamHeader(TStream& Stream, Int64 Start, const char* Tag);
