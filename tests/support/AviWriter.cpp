/*
 * Builds AVI files in memory from a TAviRecipe. The first RIFF AVI part holds an hdrl list with
 * the main header, an optional audio stream ahead of the one video stream, then a movi list of
 * frame chunks and an optional idx1 index. Frames beyond FramesInFirstPart go into an AVIX RIFF
 * part. EncodeRle separately produces 8-bit or 4-bit RLE bitmap data, optionally as a delta
 * against a previous frame using skip codes. Integers are written little-endian through Put16 and
 * Put32, and Chunk and List work out the sizes and padding.
 */
#include "tests/support/AviWriter.h"

#include <algorithm>

namespace {

void Put32(std::vector<Byte>& Out, std::uint32_t V) {
  // Low byte first, as RIFF stores integers.
  for (int i = 0; i < 4; ++i) Out.push_back(Byte(V >> (8 * i)));
}
void Put16(std::vector<Byte>& Out, std::uint32_t V) {
  Out.push_back(Byte(V));
  Out.push_back(Byte(V >> 8));
}
void Append(std::vector<Byte>& Out, const std::vector<Byte>& More) { Out.insert(Out.end(), More.begin(), More.end()); }

// The size field leaves out the 8-byte header and the pad byte; odd data gets one zero byte, so 5
// bytes of data take 8 + 5 + 1 = 14 bytes.
std::vector<Byte> Chunk(std::uint32_t Id, const std::vector<Byte>& Data) {
  std::vector<Byte> out;
  Put32(out, Id);
  Put32(out, std::uint32_t(Data.size()));
  Append(out, Data);
  if (Data.size() & 1) out.push_back(0);
  return out;
}

// "LIST" (or "RIFF"), its size, its type, its content.
std::vector<Byte> List(std::uint32_t Kind, std::uint32_t Type, const std::vector<Byte>& Content) {
  std::vector<Byte> out;
  Put32(out, Kind);
  // The size counts the 4-byte type plus the content, but not the Kind and size fields themselves.
  Put32(out, std::uint32_t(Content.size() + 4));
  Put32(out, Type);
  Append(out, Content);
  return out;
}

constexpr std::uint32_t kList = AviFourCC('L', 'I', 'S', 'T'), kRiff = AviFourCC('R', 'I', 'F', 'F');

// Length is in Scale/Rate units, and the last four 16-bit values are the frame rectangle, with
// left and top 0.
std::vector<Byte> StreamHeader(std::uint32_t Type, std::uint32_t Handler, const TAviRecipe& R, std::uint32_t Length) {
  std::vector<Byte> h;
  Put32(h, Type);
  Put32(h, Handler);
  Put32(h, 0);  // flags
  Put32(h, 0);  // priority, language
  Put32(h, 0);  // initial frames
  Put32(h, R.Scale);
  Put32(h, R.Rate);
  Put32(h, 0);  // start
  Put32(h, Length);
  Put32(h, 0);           // suggested buffer size
  Put32(h, 0xFFFFFFFF);  // quality
  Put32(h, 0);           // sample size
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, std::uint32_t(R.Width));
  Put16(h, std::uint32_t(R.Height));
  return h;
}

// A 40-byte bitmap info header, followed by the words of R.Masks and then the palette entries
// exactly as given; the palette's entry count fills one header field.
std::vector<Byte> VideoFormat(const TAviRecipe& R) {
  std::vector<Byte> f;
  Put32(f, 40);
  Put32(f, std::uint32_t(R.Width));
  // TopDown stores the height negated, so a Height of 16 is written as 0xFFFFFFF0.
  Put32(f, std::uint32_t(R.TopDown ? -R.Height : R.Height));
  Put16(f, 1);
  Put16(f, std::uint32_t(R.BitCount));
  Put32(f, R.Compression);
  Put32(f, 0);
  Put32(f, 0);
  Put32(f, 0);
  Put32(f, std::uint32_t(R.Palette.size()));
  Put32(f, 0);
  for (std::uint32_t m : R.Masks) Put32(f, m);
  for (const auto& c : R.Palette) f.insert(f.end(), c.begin(), c.end());
  return f;
}

}  // namespace

std::vector<Byte> MakeAvi(const TAviRecipe& R) {
  const std::uint32_t frames = std::uint32_t(R.Frames.size());
  // A negative R.Length means the frame count; any other value is written as given, even if it
  // does not match the frames.
  const std::uint32_t length = R.Length >= 0 ? std::uint32_t(R.Length) : frames;
  // Compression 0 or 3 counts as plain: the video chunks get a 'db' id and the handler 'DIB '; any
  // other value gets 'dc' and the compression code as the handler.
  const bool plain = R.Compression == 0 || R.Compression == 3;
  // With audio first, video is stream 1, so its chunk ids begin "01" and audio takes "00".
  const char number = R.AudioFirst ? '1' : '0';
  const std::uint32_t videoId = AviFourCC('0', number, 'd', plain ? 'b' : 'c');
  const std::uint32_t audioId = AviFourCC('0', '0', 'w', 'b');

  std::vector<Byte> avih;
  // Microseconds per frame, 1000000 * Scale / Rate, worked out in 64 bits; Scale 1 and Rate 25
  // give 40000, and a Rate of 0 writes 0 instead of dividing.
  Put32(avih, R.Rate ? std::uint32_t(1000000ull * R.Scale / R.Rate) : 0);
  Put32(avih, 0);
  Put32(avih, 0);
  // The flags word is 0x10 exactly when an idx1 index follows, and 0 otherwise.
  Put32(avih, R.Index == TAviRecipe::TIndex::None ? 0 : 0x10);
  Put32(avih, length);
  Put32(avih, 0);
  // The stream count is 2 with the audio stream and 1 without it.
  Put32(avih, R.AudioFirst ? 2 : 1);
  Put32(avih, 0);
  Put32(avih, std::uint32_t(R.Width));
  Put32(avih, std::uint32_t(R.Height));
  for (int i = 0; i < 4; ++i) Put32(avih, 0);
  std::vector<Byte> hdrl = Chunk(AviFourCC('a', 'v', 'i', 'h'), avih);
  if (R.AudioFirst) {
    std::vector<Byte> wave;
    Put16(wave, 1);
    Put16(wave, 1);
    Put32(wave, 8000);
    Put32(wave, 8000);
    Put16(wave, 1);
    Put16(wave, 8);
    Put16(wave, 0);
    // The audio stream header has no handler and a length of 0, but it still takes Scale, Rate and
    // the frame size from R.
    std::vector<Byte> strl = Chunk(AviFourCC('s', 't', 'r', 'h'), StreamHeader(AviFourCC('a', 'u', 'd', 's'), 0, R, 0));
    Append(strl, Chunk(AviFourCC('s', 't', 'r', 'f'), wave));
    Append(hdrl, List(kList, AviFourCC('s', 't', 'r', 'l'), strl));
  }
  const std::uint32_t handler = plain ? AviFourCC('D', 'I', 'B', ' ') : R.Compression;
  std::vector<Byte> strl = Chunk(AviFourCC('s', 't', 'r', 'h'), StreamHeader(AviFourCC('v', 'i', 'd', 's'), handler, R, length));
  Append(strl, Chunk(AviFourCC('s', 't', 'r', 'f'), VideoFormat(R)));
  Append(hdrl, List(kList, AviFourCC('s', 't', 'r', 'l'), strl));
  const std::vector<Byte> header = List(kList, AviFourCC('h', 'd', 'r', 'l'), hdrl);

  // The first part's chunks, each frame's offset counted from the "movi" type field.
  const std::uint32_t inFirst = R.FramesInFirstPart >= 0 ? std::min<std::uint32_t>(std::uint32_t(R.FramesInFirstPart), frames) : frames;
  auto moviContent = [&](std::uint32_t From, std::uint32_t To, std::vector<std::uint32_t>* Offsets) {
    std::vector<Byte> content;
    for (std::uint32_t i = From; i < To; ++i) {
      // With audio, a 10-byte audio chunk comes before each frame, and the frame offsets include
      // it.
      if (R.AudioFirst) Append(content, Chunk(audioId, std::vector<Byte>(10, 0x80)));
      std::vector<Byte> chunk = Chunk(videoId, R.Frames[i].Data);
      if (R.RecLists) {
        // content starts 4 bytes after the movi type field, and inside a rec list the video chunk
        // follows a 12-byte LIST header; so the first frame with no audio sits at 4, or at 16
        // within a rec list.
        if (Offsets) Offsets->push_back(std::uint32_t(4 + content.size() + 12));
        Append(content, List(kList, AviFourCC('r', 'e', 'c', ' '), chunk));
      } else {
        if (Offsets) Offsets->push_back(std::uint32_t(4 + content.size()));
        Append(content, chunk);
      }
    }
    return content;
  };
  std::vector<std::uint32_t> offsets;
  const std::vector<Byte> movi = List(kList, AviFourCC('m', 'o', 'v', 'i'), moviContent(0, inFirst, &offsets));
  // The file offset of the movi type field: the 12-byte RIFF header, the hdrl list, then the movi
  // LIST id and size.
  const std::uint32_t moviType = std::uint32_t(12 + header.size() + 8);
  std::vector<Byte> first = header;
  Append(first, movi);
  if (R.Index != TAviRecipe::TIndex::None) {
    std::vector<Byte> idx1;
    for (std::uint32_t i = 0; i < inFirst; ++i) {
      Put32(idx1, videoId);
      // Key frames get the flag 0x10, and other frames 0.
      Put32(idx1, R.Frames[i].Key ? 0x10 : 0);
      // Relative entries count from the movi type field; Absolute adds moviType to make them file
      // offsets.
      Put32(idx1, offsets[i] + (R.Index == TAviRecipe::TIndex::Absolute ? moviType : 0));
      Put32(idx1, std::uint32_t(R.Frames[i].Data.size()));
    }
    Append(first, Chunk(AviFourCC('i', 'd', 'x', '1'), idx1));
  }
  std::vector<Byte> file = List(kRiff, AviFourCC('A', 'V', 'I', ' '), first);
  // Frames past the first part go into an AVIX RIFF with its own movi list and no index.
  if (inFirst < frames)
    Append(file, List(kRiff, AviFourCC('A', 'V', 'I', 'X'),
                      List(kList, AviFourCC('m', 'o', 'v', 'i'), moviContent(inFirst, frames, nullptr))));
  return file;
}

std::vector<Byte> EncodeRle(const std::vector<Byte>& Indices, int Width, int Height, int Bits,
                            const std::vector<Byte>* Previous) {
  std::vector<Byte> out;
  // Indices is row-major, top row first, with Width entries per row.
  auto at = [&](int x, int y) { return Indices[std::size_t(y) * Width + x]; };
  // A pixel is skipped only when a previous frame is given and holds the same index there.
  auto same = [&](int x, int y) { return Previous && (*Previous)[std::size_t(y) * Width + x] == at(x, y); };
  auto rowSame = [&](int y) {
    for (int x = 0; x < Width; ++x)
      if (!same(x, y)) return false;
    return true;
  };
  // At 4 bits one index fills both nibbles of a run's colour byte, so 3 becomes 0x33.
  auto pair = [](Byte v, int Bits) { return Bits == 8 ? v : Byte(v << 4 | v); };
  for (int r = 0; r < Height;) {
    const int y = Height - 1 - r;  // stored bottom row first
    if (Previous && rowSame(y)) {
      // Counts the unchanged rows, at most 255 per delta code.
      int rows = 0;
      while (r + rows < Height && rows < 255 && rowSame(Height - 1 - r - rows)) ++rows;
      if (r + rows == Height) break;  // the end-of-bitmap code keeps the rest
      // The delta 0,2 with dx 0 moves down by rows lines; continue then skips that row's
      // end-of-line code.
      out.insert(out.end(), {0, 2, 0, Byte(rows)});
      r += rows;
      continue;
    }
    for (int x = 0; x < Width;) {
      if (same(x, y)) {
        int n = 0;
        while (x + n < Width && n < 255 && same(x + n, y)) ++n;
        // Skipped pixels that run to the row's end need no delta, since the end-of-line code
        // covers them.
        if (x + n == Width) break;
        // A delta of n pixels to the right within the row.
        out.insert(out.end(), {0, 2, Byte(n), 0});
        x += n;
        continue;
      }
      // An encoded run stops at 255, at a change of index, or at a pixel the previous frame
      // already has.
      int run = 1;
      while (x + run < Width && run < 255 && at(x + run, y) == at(x, y) && !same(x + run, y)) ++run;
      if (run >= 2) {
        out.insert(out.end(), {Byte(run), pair(at(x, y), Bits)});
        x += run;
        continue;
      }
      // Literal pixels up to the next run of two or a skipped pixel.
      int count = 1;
      // A literal stretch stops before two equal pixels that could start a run, or before a
      // skipped pixel.
      while (x + count < Width && count < 255 && !same(x + count, y) &&
             !(x + count + 1 < Width && at(x + count, y) == at(x + count + 1, y)))
        ++count;
      // Absolute mode needs at least 3 pixels, because counts 0 to 2 after a zero byte are escape
      // codes; so 1 or 2 literals are written as runs of length 1.
      if (count < 3) {
        for (int k = 0; k < count; ++k) out.insert(out.end(), {1, pair(at(x + k, y), Bits)});
      } else {
        out.insert(out.end(), {0, Byte(count)});
        std::vector<Byte> bytes;
        // 4-bit literals pack two pixels per byte, with the first in the high nibble.
        for (int k = 0; k < count; ++k) {
          if (Bits == 8)
            bytes.push_back(at(x + k, y));
          else if (k % 2 == 0)
            bytes.push_back(Byte(at(x + k, y) << 4));
          else
            bytes.back() |= at(x + k, y);
        }
        // Absolute data is padded to an even byte count; 5 pixels at 4 bits take 3 bytes, padded
        // to 4.
        if (bytes.size() & 1) bytes.push_back(0);
        Append(out, bytes);
      }
      x += count;
    }
    // End of line.
    out.insert(out.end(), {0, 0});
    ++r;
  }
  // End of bitmap.
  out.insert(out.end(), {0, 1});
  return out;
}
