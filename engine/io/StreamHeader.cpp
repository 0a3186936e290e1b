/*
 * Reads, writes and finds the 12-byte tagged headers, and lets a reader see only the data one
 * names. A writer calls BeginStreamHeader before its data and EndStreamHeader after it, passing
 * back the position the first call answered. A reader calls LocateTaggedData and then reads
 * through a TStreamWindow ending at the located End.
 */
#include "engine/io/StreamHeader.h"

#include <algorithm>
#include <cstring>

bool ReadStreamHeader(TStream& Stream, TStreamHeader& Header) {
  Byte bytes[StreamHeaderSize] = {};
  if (Stream.Read(bytes, StreamHeaderSize) != StreamHeaderSize) return false;
  Header.Tag.assign(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), 5));
  Header.Length = Cardinal(bytes[8]) | Cardinal(bytes[9]) << 8 | Cardinal(bytes[10]) << 16 | Cardinal(bytes[11]) << 24;
  return true;
}

Int64 BeginStreamHeader(TStream& Stream) {
  const Int64 start = Stream.Position();
  const Byte placeholder[StreamHeaderSize] = {};
  Stream.WriteBuffer(placeholder, StreamHeaderSize);
  return start;
}

void EndStreamHeader(TStream& Stream, Int64 Start, const char* Tag) {
  const Int64 end = Stream.Position();
  // Everything written since the placeholder, less the header itself: Start 100 and end 612 give a
  // length of 500.
  const Cardinal length = Cardinal(end - Start - StreamHeaderSize);
  Byte header[StreamHeaderSize] = {};
  std::memcpy(header, Tag, strnlen(Tag, 4));
  for (int i = 0; i < 4; ++i) header[8 + i] = Byte(length >> (8 * i));
  Stream.SetPosition(Start);
  Stream.WriteBuffer(header, StreamHeaderSize);
  Stream.SetPosition(end);
}

bool LocateTaggedData(TStream& Stream, const char* Tag, TStreamData& Data) {
  const Int64 start = Stream.Position();
  TStreamHeader header;
  if (!ReadStreamHeader(Stream, header) || header.Tag != Tag) return false;
  Data.End = start + StreamHeaderSize + Int64(header.Length);
  Data.AtEndAfterRead = true;
  return Data.End <= Stream.Size();
}

Int64 TStreamWindow::Read(void* Buffer, Int64 Count) {
  const Int64 left = end_ - stream_.Position();
  // At or past End the window answers 0 bytes, as a stream at its end would.
  return left > 0 ? stream_.Read(Buffer, std::min(Count, left)) : 0;
}

Int64 TStreamWindow::Seek(Int64 Offset, TSeekOrigin Origin) {
  if (Origin == soEnd) return stream_.Seek(end_ + Offset, soBeginning);
  return stream_.Seek(Offset, Origin);
}
