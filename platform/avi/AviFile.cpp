/*
 * Reads the video stream of an AVI file and hands its frames out as DIBs. Open walks the RIFF
 * parts, keeping the first usable video stream's header and format, every movi list and the first
 * part's idx1. It builds a frame table from idx1, or by walking the movi lists when idx1 fails or
 * the file has several parts. GetFrame reads a frame's chunk and then takes one of three paths: it
 * prefixes the chunk with the header ReadFormat built, decodes it as MJPEG, or replays RLE frames
 * into a byte-per-pixel buffer that it then packs. Reads are bounded by the stream size, and a
 * frame with no data shows the nearest earlier frame that has some.
 */
#include "platform/avi/AviFile.h"

#include <algorithm>
#include <cstring>

#include "platform/avi/AviMjpeg.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

// Packs the four characters little-endian, in the order they appear in the file, so U32 of a chunk
// header compares directly against these constants.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
  return std::uint32_t(Byte(a)) | std::uint32_t(Byte(b)) << 8 | std::uint32_t(Byte(c)) << 16 |
         std::uint32_t(Byte(d)) << 24;
}
constexpr std::uint32_t kRiff = FourCC('R', 'I', 'F', 'F'), kList = FourCC('L', 'I', 'S', 'T');
constexpr std::uint32_t kAvi = FourCC('A', 'V', 'I', ' '), kAvix = FourCC('A', 'V', 'I', 'X');
constexpr std::uint32_t kHdrl = FourCC('h', 'd', 'r', 'l'), kStrl = FourCC('s', 't', 'r', 'l');
constexpr std::uint32_t kStrh = FourCC('s', 't', 'r', 'h'), kStrf = FourCC('s', 't', 'r', 'f');
constexpr std::uint32_t kMovi = FourCC('m', 'o', 'v', 'i'), kRec = FourCC('r', 'e', 'c', ' ');
constexpr std::uint32_t kIdx1 = FourCC('i', 'd', 'x', '1'), kVids = FourCC('v', 'i', 'd', 's');
constexpr std::uint32_t kMjpg = FourCC('M', 'J', 'P', 'G'), kMjpgLower = FourCC('m', 'j', 'p', 'g');
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME of an idx1 entry
// A stream format larger than a header with masks and a full colour table is not a picture's.
constexpr std::uint32_t kMaxFormatSize = 4096;

std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
void Put32(Byte* p, std::uint32_t v) {
  p[0] = Byte(v), p[1] = Byte(v >> 8), p[2] = Byte(v >> 16), p[3] = Byte(v >> 24);
}

// Reads Count bytes at Pos when they all lie inside the stream.
bool ReadAt(TStream& Stream, std::int64_t Size, std::int64_t Pos, void* Buffer, std::int64_t Count) {
  // Testing Pos > Size - Count avoids computing Pos + Count, so a huge count cannot overflow.
  if (Pos < 0 || Count < 0 || Pos > Size - Count) return false;
  Stream.SetPosition(Pos);
  return Stream.Read(Buffer, Count) == Count;
}

// The next chunk of a list: its id, its size and where its data begin and end (cut to End).
struct TChunk {
  std::uint32_t Id = 0, Size = 0;
  std::int64_t Data = 0, DataEnd = 0, Next = 0;
};

// A full 8-byte header must fit before End. DataEnd is clipped to End, so a chunk claiming more
// than its parent holds cannot be read past it. Next uses the claimed size plus a pad byte for odd
// sizes: a 5-byte chunk at 100 has data at 108..113 and the next header at 114.
bool NextChunk(TStream& Stream, std::int64_t FileSize, std::int64_t Pos, std::int64_t End, TChunk& Chunk) {
  Byte h[8];
  if (Pos > End - 8 || !ReadAt(Stream, FileSize, Pos, h, 8)) return false;
  Chunk.Id = U32(h);
  Chunk.Size = U32(h + 4);
  Chunk.Data = Pos + 8;
  Chunk.DataEnd = std::min<std::int64_t>(Chunk.Data + Chunk.Size, End);
  Chunk.Next = Chunk.Data + Chunk.Size + (Chunk.Size & 1);
  return true;
}

}  // namespace

TAviFile::TAviFile(std::unique_ptr<TStream> Stream) : stream_(std::move(Stream)), size_(stream_->Size()) {}

TAviFile::~TAviFile() = default;

std::unique_ptr<TAviFile> TAviFile::Open(std::unique_ptr<TStream> Stream) {
  // Returns null for a null stream, for a file without usable video, and when any parsing step
  // throws.
  if (!Stream) return nullptr;
  std::unique_ptr<TAviFile> file(new TAviFile(std::move(Stream)));
  try {
    if (!file->ReadHeaders()) return nullptr;
    // idx1 lists the first RIFF part only; a file of several parts is walked.
    if (file->movis_.size() > 1 || !file->IndexFromIdx1()) file->IndexFromMovi();
  } catch (const std::exception&) {
    return nullptr;
  }
  return file;
}

bool TAviFile::ReadHeaders() {
  bool video = false;
  std::int64_t part = 0;
  for (bool first = true;; first = false) {
    Byte h[12];
    // The first part must be RIFF AVI and later ones RIFF AVIX. The walk stops at the first header
    // that does not match or cannot be read.
    if (!ReadAt(*stream_, size_, part, h, 12) || U32(h) != kRiff || U32(h + 8) != (first ? kAvi : kAvix)) break;
    const std::int64_t end = std::min<std::int64_t>(part + 8 + U32(h + 4), size_);
    TChunk c;
    for (std::int64_t pos = part + 12; NextChunk(*stream_, size_, pos, end, c); pos = c.Next) {
      Byte type[4];
      if (c.Id == kList && c.Size >= 4 && ReadAt(*stream_, size_, c.Data, type, 4)) {
        if (U32(type) == kHdrl && first) {
          int number = 0;
          TChunk s;
          // The search stops at the first stream list that yields usable video. At most 100 lists
          // are tried, since the stream number must fit the two digits of a chunk id.
          for (std::int64_t at = c.Data + 4; !video && NextChunk(*stream_, size_, at, c.DataEnd, s); at = s.Next) {
            Byte listType[4];
            if (s.Id != kList || s.Size < 4 || !ReadAt(*stream_, size_, s.Data, listType, 4) || U32(listType) != kStrl)
              continue;
            video = ReadStreamList(s.Data + 4, s.DataEnd, number++);
            if (number > 99) break;
          }
        } else if (U32(type) == kMovi) {
          // idx1 offsets may count from this type field, so its position is kept.
          if (first) moviStart_ = c.Data;
          movis_.emplace_back(c.Data + 4, c.DataEnd);
        }
      } else if (c.Id == kIdx1 && first) {
        idx1_ = c.Data;
        idx1Size_ = c.DataEnd - c.Data;
      }
    }
    // Without video in the first part, the file is rejected before any later part is read.
    if (first && !video) return false;
    // The next part starts after the declared size and its pad byte, not after the clipped end.
    part += 8 + std::int64_t(U32(h + 4)) + (U32(h + 4) & 1);
  }
  return video;
}

// Keeps the last strh of at least 48 bytes and the last strf of at most kMaxFormatSize bytes. A
// failed format read empties the format, which rejects the stream.
bool TAviFile::ReadStreamList(std::int64_t Pos, std::int64_t End, int Number) {
  Byte strh[48] = {};
  bool haveHeader = false;
  std::vector<Byte> format;
  TChunk c;
  for (std::int64_t at = Pos; NextChunk(*stream_, size_, at, End, c); at = c.Next) {
    if (c.Id == kStrh && c.Size >= 48) {
      haveHeader = ReadAt(*stream_, size_, c.Data, strh, 48);
    } else if (c.Id == kStrf && c.Size <= kMaxFormatSize) {
      format.resize(c.Size);
      if (!ReadAt(*stream_, size_, c.Data, format.data(), c.Size)) format.clear();
    }
  }
  if (!haveHeader || U32(strh) != kVids || format.empty()) return false;
  info_.Handler = U32(strh + 4);
  info_.Flags = U32(strh + 8);
  info_.Scale = U32(strh + 20);
  info_.Rate = U32(strh + 24);
  info_.Start = U32(strh + 28);
  info_.Length = U32(strh + 32);
  info_.SuggestedBufferSize = U32(strh + 36);
  info_.Quality = U32(strh + 40);
  info_.SampleSize = U32(strh + 44);
  // Number 7 gives the id "07", which matches data chunks named 07db or 07dc.
  chunkId_[0] = char('0' + Number / 10);
  chunkId_[1] = char('0' + Number % 10);
  return ReadFormat(format);
}

bool TAviFile::ReadFormat(const std::vector<Byte>& Format) {
  if (Format.size() < 40) return false;
  const std::uint32_t compression = U32(Format.data() + 16);
  if (compression == kMjpg || compression == kMjpgLower) {
    // MJPEG needs only the size; a negative height marks top-down and is checked as positive.
    const std::int64_t width = std::int32_t(U32(Format.data() + 4)), height = std::int32_t(U32(Format.data() + 8));
    codec_ = TCodec::Mjpeg;
    return ReaderSizeAllowed(width, height < 0 ? -height : height);
  }
  if (!ParseDibInfo(Format.data(), Format.size(), dib_) || !ReaderSizeAllowed(dib_.Width, dib_.Height)) return false;
  const bool rle = dib_.Compression == BI_RLE8 || dib_.Compression == BI_RLE4;
  codec_ = rle ? TCodec::Rle : TCodec::Plain;
  // Every frame's DIB starts with this header: RLE frames are handed on decoded, bottom row first.
  const bool fields = dib_.Compression == BI_BITFIELDS;
  const std::size_t colors = dib_.Colors.size();
  // The header holds 40 bytes, plus 12 for masks, plus 4 per colour: an 8-bit frame with 256
  // colours gets 1064 bytes.
  head_.assign(40 + (fields ? 12 : 0) + colors * 4, 0);
  Byte* h = head_.data();
  Put32(h, 40);
  Put32(h + 4, std::uint32_t(dib_.Width));
  Put32(h + 8, std::uint32_t(dib_.TopDown ? -dib_.Height : dib_.Height));
  h[12] = 1;
  h[14] = Byte(dib_.BitCount);
  Put32(h + 16, fields ? BI_BITFIELDS : BI_RGB);
  Put32(h + 20, std::uint32_t(DibStride(dib_) * dib_.Height));
  Put32(h + 32, std::uint32_t(colors));
  if (fields) {
    for (int i = 0; i < 3; ++i) Put32(h + 40 + 4 * i, dib_.Masks[i]);
  }
  for (std::size_t i = 0; i < colors; ++i) std::memcpy(h + 40 + 4 * i, &dib_.Colors[i], 4);
  return true;
}

void TAviFile::AddFrame(std::int64_t Offset, std::uint32_t Size, bool Key) {
  frames_.push_back(TFrameRef{Offset, Size, Key});
}

// Reads idx1 in blocks of 4096 sixteen-byte entries and keeps this stream's data chunks, up to
// MaxAviFrames. Returns false without a first-part movi or idx1, when no offset base fits, or when
// no frame is found.
bool TAviFile::IndexFromIdx1() {
  if (idx1_ < 0 || moviStart_ < 0) return false;
  const std::int64_t entries = idx1Size_ / 16;
  std::int64_t base = -1;
  std::vector<Byte> block;
  constexpr std::int64_t blockEntries = 4096;
  for (std::int64_t first = 0; first < entries && frames_.size() < MaxAviFrames; first += blockEntries) {
    const std::int64_t n = std::min(blockEntries, entries - first);
    block.resize(std::size_t(n * 16));
    if (!ReadAt(*stream_, size_, idx1_ + first * 16, block.data(), n * 16)) break;
    for (std::int64_t i = 0; i < n && frames_.size() < MaxAviFrames; ++i) {
      const Byte* e = block.data() + i * 16;
      const bool video = e[0] == chunkId_[0] && e[1] == chunkId_[1] &&
                         ((e[2] == 'd' && e[3] == 'b') || (e[2] == 'd' && e[3] == 'c'));
      if (!video) continue;
      const std::int64_t offset = U32(e + 8);
      if (base < 0) {
        // Offsets count from the "movi" type field, or, in some files, from the file's start.
        for (const std::int64_t candidate : {moviStart_, std::int64_t(0)}) {
          Byte id[4];
          if (ReadAt(*stream_, size_, candidate + offset, id, 4) && std::memcmp(id, e, 4) == 0) {
            base = candidate;
            break;
          }
        }
        if (base < 0) return false;
      }
      // Adding 8 skips the chunk header to its data. The entry's size is trusted here, and
      // ReadChunk checks it later.
      AddFrame(base + offset + 8, U32(e + 12), (U32(e + 4) & kKeyFrame) != 0);
    }
  }
  return !frames_.empty();
}

// Discards any frames idx1 gave and walks every movi list. Without an index, each RLE frame after
// the first is taken as a delta, while frames of other codecs are all key frames.
void TAviFile::IndexFromMovi() {
  frames_.clear();
  for (const auto& [start, end] : movis_) {
    TChunk c;
    for (std::int64_t pos = start; frames_.size() < MaxAviFrames && NextChunk(*stream_, size_, pos, end, c);) {
      Byte id[4];
      std::memcpy(id, &c.Id, 4);
      Byte type[4];
      if (c.Id == kList && c.Size >= 4 && ReadAt(*stream_, size_, c.Data, type, 4) && U32(type) == kRec) {
        pos = c.Data + 4;  // a "rec " list groups chunks: its contents continue the walk
        continue;
      }
      if (id[0] == Byte(chunkId_[0]) && id[1] == Byte(chunkId_[1]) && id[2] == 'd' && (id[3] == 'b' || id[3] == 'c'))
        AddFrame(c.Data, c.Size, frames_.empty() || codec_ != TCodec::Rle);
      pos = c.Next;
    }
  }
}

bool TAviFile::ReadChunk(const TFrameRef& Frame, std::vector<Byte>& Data) {
  // A chunk's size is the file's word: it must lie inside the file before it is believed.
  if (Frame.Offset < 0 || Frame.Offset > size_ - std::int64_t(Frame.Size)) return false;
  Data.resize(Frame.Size);
  return ReadAt(*stream_, size_, Frame.Offset, Data.data(), Frame.Size);
}

// Searches back from Index for the nearest chunk with data, so an empty frame shows the one before
// it.
bool TAviFile::LastWithData(std::uint32_t Index, std::uint32_t& Found) const {
  for (std::int64_t i = Index; i >= 0; --i) {
    if (frames_[std::size_t(i)].Size > 0) {
      Found = std::uint32_t(i);
      return true;
    }
  }
  return false;
}

bool TAviFile::GetFrame(std::uint32_t Index, std::vector<Byte>& Dib) {
  // Dib is empty after every failure, including an exception thrown by a decoder.
  Dib.clear();
  if (Index >= frames_.size()) return false;
  bool ok = false;
  try {
    switch (codec_) {
      case TCodec::Plain: ok = PlainFrame(Index, Dib); break;
      case TCodec::Rle: ok = RleFrame(Index, Dib); break;
      case TCodec::Mjpeg: ok = MjpegFrame(Index, Dib); break;
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Dib.clear();
  return ok;
}

bool TAviFile::PlainFrame(std::uint32_t Index, std::vector<Byte>& Dib) {
  std::uint32_t at = 0;
  std::vector<Byte> data;
  if (!LastWithData(Index, at) || !ReadChunk(frames_[at], data)) return false;
  // A chunk shorter than one whole picture (stride x height) is rejected, and any extra bytes are
  // dropped.
  const std::int64_t bytes = DibStride(dib_) * dib_.Height;
  if (std::int64_t(data.size()) < bytes) return false;
  Dib.reserve(head_.size() + std::size_t(bytes));
  Dib.assign(head_.begin(), head_.end());
  Dib.insert(Dib.end(), data.begin(), data.begin() + bytes);
  return true;
}

bool TAviFile::MjpegFrame(std::uint32_t Index, std::vector<Byte>& Dib) {
  std::uint32_t at = 0;
  std::vector<Byte> data;
  return LastWithData(Index, at) && ReadChunk(frames_[at], data) && MjpegFrameToDib(data.data(), data.size(), Dib);
}

// RLE frames draw over the previous picture, so a frame is rebuilt by replaying frames onto
// rleRows_, one byte per pixel.
bool TAviFile::RleFrame(std::uint32_t Index, std::vector<Byte>& Dib) {
  const int width = dib_.Width, height = dib_.Height;
  // Go on from the frame decoded last when no key frame lies between, else from the last key frame.
  std::int64_t start = rleFrame_ >= 0 && rleFrame_ <= std::int64_t(Index) ? rleFrame_ + 1 : -1;
  for (std::int64_t i = Index; start >= 0 && i >= start; --i) {
    if (frames_[std::size_t(i)].Key) start = -1;
  }
  if (start < 0) {
    start = 0;
    // The scan stops above 0, so frame 0 is the fallback start even when it is not marked key. The
    // buffer is zeroed for a fresh replay.
    for (std::int64_t i = Index; i > 0; --i) {
      if (frames_[std::size_t(i)].Key) {
        start = i;
        break;
      }
    }
    rleRows_.assign(std::size_t(width) * std::size_t(height), 0);
  }
  // Cleared first so that a failed read does not leave rleRows_ claiming a finished frame.
  rleFrame_ = -1;
  std::vector<Byte> data;
  for (std::int64_t f = start; f <= std::int64_t(Index); ++f) {
    const TFrameRef& frame = frames_[std::size_t(f)];
    if (frame.Size == 0) continue;
    if (!ReadChunk(frame, data)) return false;
    // Frames that end without their end-of-bitmap code keep what they drew, as players show them.
    Byte* rows = rleRows_.data();
    DecodeDibRle(data.data(), data.size(), dib_.BitCount, width, height,
                 [&](int y) { return rows + std::size_t(y) * std::size_t(width); });
  }
  rleFrame_ = Index;
  const std::int64_t stride = DibStride(dib_);
  Dib.assign(head_.size() + std::size_t(stride * height), 0);
  std::memcpy(Dib.data(), head_.data(), head_.size());
  for (int y = 0; y < height; ++y) {
    const Byte* in = rleRows_.data() + std::size_t(y) * std::size_t(width);
    Byte* out = Dib.data() + head_.size() + std::size_t(y) * std::size_t(stride);
    if (dib_.BitCount == 8) {
      std::memcpy(out, in, std::size_t(width));
    } else {
      // Dib was zero-filled, so OR assembles each byte. Even x goes to the high nibble, so pixels
      // 3 and 5 give 0x35.
      for (int x = 0; x < width; ++x) out[x >> 1] |= Byte((x & 1) ? in[x] & 15 : in[x] << 4);
    }
  }
  return true;
}
