// Big-endian reads of a PSD document that never pass a limit: the stream's end, or a tighter
// end set for the section being read. A read past the limit yields zeros and marks the input
// as overrun, so the parsers stay simple and a damaged file is still told apart.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TPsdInput {
 public:
  explicit TPsdInput(TStream& Stream);

  TStream& Stream() { return stream_; }
  Int64 Position() const { return pos_; }
  Int64 StreamSize() const { return size_; }
  Int64 Limit() const { return limit_; }
  // Bytes from the position to the limit.
  Int64 Left() const { return limit_ > pos_ ? limit_ - pos_ : 0; }
  // The new limit, never past the stream's end; returns the one it replaces.
  Int64 SetLimit(Int64 End);
  // A read or seek went past the limit.
  bool Overrun() const { return overrun_; }
  void ClearOverrun() { overrun_ = false; }

  // Fewer than Count bytes before the limit: reads those, zeroes the rest, marks the overrun.
  void ReadBytes(void* Buffer, Int64 Count);
  // Positions past the limit stop at it and mark the overrun.
  void SeekTo(Int64 Position);
  void Skip(Int64 Count) { SeekTo(pos_ + Count); }

 private:
  TStream& stream_;
  Int64 pos_;
  Int64 size_;
  Int64 limit_;
  bool overrun_ = false;
};

Byte PsdReadByte(TPsdInput& In);
Word PsdReadWord(TPsdInput& In);
// Signed, as PSD lengths are read.
Integer PsdReadLong(TPsdInput& In);

// The compressed rows of one channel and the state of unpacking them. A channel's bytes are
// read through a buffer of a fixed size, refilled as rows use them up.
struct TPsdRows {
  Word Compression = 0;        // 0 raw, 1 PackBits; others are not decoded
  std::vector<Word> Counts;    // bytes of each row, native order
  std::size_t RowIndex = 0;    // the next row's count
  TPsdInput* In = nullptr;     // the channel's source
  Int64 ChannelLeft = 0;       // bytes of the channel still in the stream
  Int64 ReadAt = -1;           // where the channel's next bytes are, when channels are read side by side
  std::unique_ptr<Byte[]> Block;
  std::size_t BlockSize = 0;
  std::size_t BlockPos = 0;
  bool Short = false;          // a row had fewer bytes than its count said
  bool RowWhole = false;       // the last row read had all its bytes, unpacked to its length or more
};

// Bytes of a channel held at a time; a row's count (16 bits) always fits.
constexpr std::size_t PsdRowBufferSize = 256 * 1024;

// PackBits into Dest: a header 0..127 copies the next h + 1 bytes, -1..-127 repeats the next
// byte 1 - h times, -128 is nothing. Stops when Dest is full or the source is used up; returns
// the bytes produced. Bytes of Dest past those may be written as well. A row is whole when its
// bytes fill Dest: what its last run makes past Dest's end and any bytes after that are ignored,
// as ImageMagick and GIMP read such rows.
Integer PsdUnpackBits(const Byte* Source, Integer SourceLen, Byte* Dest, Integer DestLen);

// Compression codes 2 and 3 are ZIP, without and with prediction, which this reader does not
// decode; any code past them is none of the format's: the data are damaged.
inline bool PsdCompressionKnown(Word Code) { return Code <= 3; }

// Reads the compression code, then the row counts of Rows rows (from the file for PackBits,
// RawRowLen, at most 65535, each for raw data). False for a code this reader does not decode.
bool PsdReadRowCounts(TPsdInput& In, Integer Rows, Integer RawRowLen, TPsdRows& Data);
// Bytes of Rows rows from row From of the count table, as their counts say.
Int64 PsdCountedBytes(const TPsdRows& Data, std::size_t From, Integer Rows);
// Whether the first row of each of Channels channels of Rows rows (their counts in Data from its
// row index, the first channel's bytes at the stream's position) is in the data and unpacks to
// at least RowLen bytes; the stream's position is kept.
bool PsdFirstRowsWhole(TPsdInput& In, const TPsdRows& Data, Integer Channels, Integer Rows, Integer RowLen);
// Starts the channel of the next Rows rows: their bytes are read as the rows need them.
void PsdLoadChannelBlock(TPsdInput& In, Integer Rows, TPsdRows& Data);
// The same for a channel whose bytes start at Start, read from there whatever else the stream
// reads in between (several channels read row by row side by side). Returns where the
// channel's bytes end, as far as the stream holds them.
Int64 PsdLoadChannelBlockAt(TPsdInput& In, Int64 Start, Integer Rows, TPsdRows& Data);
// Steps over the channel of the next Rows rows without unpacking them, leaving Data as reading
// them would: the row index past them, Short when the stream holds fewer bytes than they count.
void PsdSkipChannelBlock(TPsdInput& In, Integer Rows, TPsdRows& Data);
// The next row of the block, unpacked into Row (RowLen bytes; what the data do not fill is 0).
// Returns where the row's bytes are: Row, or for whole raw rows the block itself. RowWhole
// tells whether the row was whole: all its counted bytes there, unpacked to at least RowLen.
const Byte* PsdReadRow(TPsdRows& Data, Byte* Row, Integer RowLen);
