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

// Where the picture of a headed stream lies: from the stream's position after the header up to
// End, with the stream put at End after the read when AtEndAfterRead.
struct TStreamData {
  Int64 End = 0;
  bool AtEndAfterRead = false;
};
// The header at the stream's position with Tag: false for another tag, fewer than 12 bytes or a
// length past the stream's end. Leaves the stream 12 bytes on.
bool LocateTaggedData(TStream& Stream, const char* Tag, TStreamData& Data);

// The stream up to End: reads stop there and Size answers it; positions are the stream's own.
// Readers so take the data a stream header names as if the stream ended with them.
class TStreamWindow : public TStream {
 public:
  TStreamWindow(TStream& Stream, Int64 End) : stream_(Stream), end_(End) {}
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void*, Int64) override { return 0; }
  // From the end, Offset counts from End.
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return end_; }

 private:
  TStream& stream_;
  Int64 end_;
};
