/*
 * Bounded big-endian reading for the PSD parser and per-channel row decoding. TPsdInput tracks
 * position and a limit, and zero-fills and flags any read past it. PsdReadRowCounts fills a
 * TPsdRows with row counts. PsdLoadChannelBlock or PsdLoadChannelBlockAt then starts a channel,
 * and PsdReadRow unpacks rows through a refilled buffer. With ReadAt set, FillBlock seeks before
 * every refill, so several channels can share one stream.
 */
#include "engine/formats/psd/PsdInput.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Position and size are taken from the stream once; the limit starts at its end.
TPsdInput::TPsdInput(TStream& Stream) : stream_(Stream), pos_(Stream.Position()), size_(Stream.Size()) {
  limit_ = size_;
}

// Returning the old limit lets a section narrow it and restore it afterwards.
Int64 TPsdInput::SetLimit(Int64 End) {
  const Int64 old = limit_;
  limit_ = std::min(End, size_);
  return old;
}

void TPsdInput::ReadBytes(void* Buffer, Int64 Count) {
  if (Count <= 0) return;
  // Example: Count 4 with Left 1 reads one byte and zeroes three.
  const Int64 n = std::min(Count, Left());
  const Int64 got = n > 0 ? stream_.Read(Buffer, n) : 0;
  pos_ += got;
  if (got < Count) {
    std::memset(static_cast<Byte*>(Buffer) + got, 0, std::size_t(Count - got));
    overrun_ = true;
  }
}

void TPsdInput::SeekTo(Int64 Position) {
  if (Position > limit_ || Position < 0) {
    overrun_ = true;
    // A negative target stays put; one past the limit stops at the limit.
    Position = Position < 0 ? pos_ : limit_;
  }
  if (Position != pos_) pos_ = stream_.Seek(Position, soBeginning);
}

Byte PsdReadByte(TPsdInput& In) {
  Byte b = 0;
  In.ReadBytes(&b, 1);
  return b;
}

Word PsdReadWord(TPsdInput& In) {
  Byte b[2];
  In.ReadBytes(b, 2);
  return Word(b[0] << 8 | b[1]);
}

Integer PsdReadLong(TPsdInput& In) {
  Byte b[4];
  In.ReadBytes(b, 4);
  // Shifting Cardinals keeps b[0] << 24 from overflowing; the result is reinterpreted as signed.
  return Integer(Cardinal(b[0]) << 24 | Cardinal(b[1]) << 16 | Cardinal(b[2]) << 8 | b[3]);
}

Integer PsdUnpackBits(const Byte* Source, Integer SourceLen, Byte* Dest, Integer DestLen) {
  Integer s = 0, d = 0;
  // While a whole run of either kind fits both ways (a header and 128 bytes), it moves in
  // 16-byte pieces; the last piece may write a little past the run, bytes that the next runs
  // write again (or that stay past the count returned).
  while (s + 129 <= SourceLen && d + 128 <= DestLen) {
    // The signed cast makes header byte 0x80 the no-op -128.
    const Integer h = static_cast<signed char>(Source[s++]);
    if (h >= 0) {
      // Example: h = 4 copies 16 bytes but advances d and s by 5; the guards keep even h = 127's
      // 128 bytes inside both buffers.
      for (Integer k = 0; k <= h; k += 16) std::memcpy(Dest + d + k, Source + s + k, 16);
      d += h + 1;
      s += h + 1;
    } else if (h != -128) {
      const Byte v = Source[s++];
      for (Integer k = 0; k < 1 - h; k += 16) std::memset(Dest + d + k, v, 16);
      d += 1 - h;
    }
  }
  // The last runs, each whole, or the one that either end cuts, which ends the row.
  while (s < SourceLen && d < DestLen) {
    const Integer h = static_cast<signed char>(Source[s++]);
    if (h >= 0) {
      // A literal run is cut to what either buffer still holds.
      const Integer n = std::min({h + 1, SourceLen - s, DestLen - d});
      std::memcpy(Dest + d, Source + s, std::size_t(n));
      d += n;
      s += n;
    } else if (h != -128) {
      // A repeat header with no value byte after it ends the row.
      if (s >= SourceLen) break;
      const Integer n = std::min(1 - h, DestLen - d);
      std::memset(Dest + d, Source[s++], std::size_t(n));
      d += n;
    }
  }
  return d;
}

bool PsdReadRowCounts(TPsdInput& In, Integer Rows, Integer RawRowLen, TPsdRows& Data) {
  Data.Compression = PsdReadWord(In);
  Data.RowIndex = 0;
  Data.Short = false;
  // Unknown codes return before Counts is touched; Compression still holds the code for the
  // caller.
  if (Data.Compression > 1) return false;
  if (Data.Compression == 0) {
    Data.Counts.assign(std::size_t(Rows), Word(RawRowLen));
    return true;
  }
  // A table the file cannot hold is cut to what it holds; the rows past it read nothing.
  const Int64 rows = std::min<Int64>(Rows, In.Left() / 2);
  std::vector<Byte> raw(std::size_t(rows) * 2);
  In.ReadBytes(raw.data(), Int64(raw.size()));
  Data.Counts.resize(std::size_t(rows));
  for (std::size_t i = 0; i < Data.Counts.size(); ++i) Data.Counts[i] = Word(raw[2 * i] << 8 | raw[2 * i + 1]);
  if (rows < Rows) Data.Short = true;
  return true;
}

Int64 PsdCountedBytes(const TPsdRows& Data, std::size_t From, Integer Rows) {
  Int64 bytes = 0;
  // From past the table, or rows past it, add nothing.
  const std::size_t end = std::min(Data.Counts.size(), From + std::size_t(Rows));
  for (std::size_t i = From; i < end; ++i) bytes += Data.Counts[i];
  return bytes;
}

namespace {

// Bytes of the next Rows rows, as their counts say.
Int64 BlockBytes(const TPsdRows& Data, Integer Rows) { return PsdCountedBytes(Data, Data.RowIndex, Rows); }

// The channel of the next Rows rows, Left bytes of the stream available for it.
void LoadBlock(TPsdInput& In, Integer Rows, Int64 Left, TPsdRows& Data) {
  const Int64 bytes = BlockBytes(Data, Rows);
  Data.In = &In;
  Data.ChannelLeft = std::min(bytes, Left);
  if (Data.ChannelLeft < bytes) Data.Short = true;
  Data.BlockSize = Data.BlockPos = 0;
  // The buffer is allocated once and reused by later blocks.
  if (!Data.Block) Data.Block = std::make_unique_for_overwrite<Byte[]>(PsdRowBufferSize);
}

}  // namespace

void PsdLoadChannelBlock(TPsdInput& In, Integer Rows, TPsdRows& Data) {
  // -1 means FillBlock reads from wherever the stream stands.
  Data.ReadAt = -1;
  LoadBlock(In, Rows, In.Left(), Data);
}

void PsdSkipChannelBlock(TPsdInput& In, Integer Rows, TPsdRows& Data) {
  const Int64 bytes = BlockBytes(Data, Rows);
  const std::size_t end = Data.RowIndex + std::size_t(Rows);
  // The row index advances even past the table, as reading those rows would.
  if (bytes > In.Left() || end > Data.Counts.size()) Data.Short = true;
  Data.RowIndex = end;
  In.Skip(std::min(bytes, In.Left()));
}

bool PsdFirstRowsWhole(TPsdInput& In, const TPsdRows& Data, Integer Channels, Integer Rows, Integer RowLen) {
  const Int64 start = In.Position();
  Int64 at = start;  // where the channel's bytes start
  std::vector<Byte> packed;
  std::vector<Byte> row(static_cast<std::size_t>(RowLen));
  bool whole = true;
  for (Integer c = 0; c < Channels && whole; ++c) {
    const std::size_t first = Data.RowIndex + std::size_t(c) * std::size_t(Rows);
    // A missing count is -1 and makes the channel not whole.
    const Int64 n = first < Data.Counts.size() ? Data.Counts[first] : -1;
    if (n < 0 || n > In.Limit() - at) {
      whole = false;
    } else if (Data.Compression == 0) {
      whole = n >= RowLen;
    } else {
      packed.resize(std::size_t(n));
      In.SeekTo(at);
      In.ReadBytes(packed.data(), n);
      whole = PsdUnpackBits(packed.data(), Integer(n), row.data(), RowLen) == RowLen;
    }
    // The next channel's first row starts after all of this channel's counted bytes.
    at += PsdCountedBytes(Data, first, Rows);
  }
  In.SeekTo(start);
  return whole;
}

Int64 PsdLoadChannelBlockAt(TPsdInput& In, Int64 Start, Integer Rows, TPsdRows& Data) {
  Data.ReadAt = Start;
  // ReadAt makes every refill seek back to this channel's own position first.
  LoadBlock(In, Rows, std::max<Int64>(In.Limit() - Start, 0), Data);
  return Start + Data.ChannelLeft;
}

namespace {

// Makes N bytes of the channel stand at the buffer's position, or as many as are left.
std::size_t FillBlock(TPsdRows& Data, std::size_t N) {
  std::size_t have = Data.BlockSize - Data.BlockPos;
  if (have >= N || Data.ChannelLeft == 0) return std::min(have, N);
  // Unused bytes move to the front; a row's count, at most 65535, always fits with them.
  std::memmove(Data.Block.get(), Data.Block.get() + Data.BlockPos, have);
  const Int64 more = std::min<Int64>(Data.ChannelLeft, Int64(PsdRowBufferSize - have));
  if (Data.ReadAt >= 0) {
    Data.In->SeekTo(Data.ReadAt);
    Data.ReadAt += more;
  }
  Data.In->ReadBytes(Data.Block.get() + have, more);
  Data.ChannelLeft -= more;
  Data.BlockPos = 0;
  Data.BlockSize = have + std::size_t(more);
  return std::min(Data.BlockSize, N);
}

}  // namespace

const Byte* PsdReadRow(TPsdRows& Data, Byte* Row, Integer RowLen) {
  Data.RowWhole = false;
  if (Data.RowIndex >= Data.Counts.size() || !Data.Block) {
    ++Data.RowIndex;
    Data.Short = true;
    std::memset(Row, 0, std::size_t(RowLen));
    return Row;
  }
  const std::size_t n = Data.Counts[Data.RowIndex++];
  const std::size_t avail = FillBlock(Data, n);
  const Byte* src = Data.Block.get() + Data.BlockPos;
  Data.BlockPos += avail;
  if (avail < n) Data.Short = true;
  // A whole raw row is returned straight from the buffer, uncopied; it stays valid only until the
  // next refill.
  if (Data.Compression == 0 && avail >= std::size_t(RowLen)) {
    Data.RowWhole = true;
    return src;
  }
  Integer got;
  if (Data.Compression == 0) {
    got = Integer(avail);
    if (avail > 0) std::memcpy(Row, src, avail);
  } else {
    got = PsdUnpackBits(src, Integer(avail), Row, RowLen);
    // A PackBits row is whole only when all its counted bytes were there and they filled RowLen.
    Data.RowWhole = got == RowLen && avail == n;
  }
  if (got < RowLen) std::memset(Row + got, 0, std::size_t(RowLen - got));
  return Row;
}
