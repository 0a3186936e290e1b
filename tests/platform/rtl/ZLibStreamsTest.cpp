/*
 * Checks that TDecompressionStream inflates zlib data from an underlying stream, with a cap on the
 * output size. The helpers build input that hardly compresses, pack it with compress2 at level 9,
 * and drain the stream in fixed-size pieces until Read returns 0. The tests vary the piece size
 * from one byte to a megabyte. They check that the source is left just past the zlib data, that
 * damaged, truncated or over-cap input throws EReadError, and that the stream only reads forward.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/ZLibStreams.h"

namespace {

// Bytes that hardly compress, so the zlib data spans several of the stream's input chunks.
std::string Noise(std::size_t n) {
  std::string s(n, '\0');
  // The fixed seed gives the same bytes on every run; the state wraps modulo 2^32 as unsigned
  // arithmetic, and each byte is the top 8 bits of the new state.
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  return s;
}

std::string Deflate(const std::string& plain) {
  // compressBound is the most compress2 can need, so the buffer is sized to it first and then
  // shrunk to the size that compress2 writes back into size.
  uLongf size = compressBound(uLong(plain.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                      uLong(plain.size()), 9),
            Z_OK);
  out.resize(size);
  return out;
}

// Everything the stream gives, read in pieces of Piece bytes.
std::string InflateAll(TDecompressionStream& z, std::int64_t Piece) {
  // The loop ends only when Read returns 0, so a failure must come out of Read as an exception
  // rather than as a short count.
  std::string out, buffer(std::size_t(Piece), '\0');
  while (std::int64_t n = z.Read(buffer.data(), Piece)) out.append(buffer, 0, std::size_t(n));
  return out;
}

}  // namespace

TEST(DecompressionStream, InflatesInAnyPieceSizeAndLeavesTheSourceBehindTheData) {
  // The 200000 noisy bytes keep the packed data large, and the 300000 repeated bytes then pack to
  // very little, so output far outruns input near the end.
  const std::string plain = Noise(200000) + std::string(300000, 'a');
  const std::string packed = Deflate(plain);
  // Pieces of 1 and 7 bytes split the output at odd points, while 1 << 20 asks for more than the
  // whole 500000-byte payload in one call.
  for (std::int64_t piece : {1, 7, 4096, 1 << 20}) {
    TStringStream source("head" + packed + "tail");
    // The four-byte "head" is skipped, so the stream must begin at the source's current position
    // rather than at zero.
    source.SetPosition(4);
    // The cap equals the exact payload size, so the data fits with nothing to spare.
    TDecompressionStream z(source, std::int64_t(plain.size()));
    ASSERT_EQ(InflateAll(z, piece), plain) << piece;
    EXPECT_TRUE(z.Ended());
    // Position counts decompressed bytes, not bytes taken from the source.
    EXPECT_EQ(z.Position(), std::int64_t(plain.size()));
    char tail[4];
    // Reading "tail" next shows that the source sits right after the zlib data, even though the
    // stream takes its input in chunks.
    source.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail") << piece;
  }
}

TEST(DecompressionStream, BadDataRaisesAReadError) {
  const std::string plain = Noise(100000);
  const std::string packed = Deflate(plain);
  std::string damaged = packed;
  // Corrupts one byte in the middle, inside the deflate data rather than the header.
  damaged[damaged.size() / 2] ^= 0x55;
  std::string badHeader = packed;
  // A zero first byte makes the two-byte zlib header invalid.
  badHeader[0] = 0x00;
  struct Case {
    const char* name;
    std::string data;
    std::int64_t cap;
  };
  const Case cases[] = {
      {"cut short", packed.substr(0, packed.size() - 10), std::int64_t(plain.size())},
      {"cut before any output", packed.substr(0, 2), std::int64_t(plain.size())},
      {"empty", "", 10},
      {"damaged", damaged, std::int64_t(plain.size())},
      {"not zlib", badHeader, std::int64_t(plain.size())},
      {"one byte past the cap", packed, std::int64_t(plain.size()) - 1},
      {"zero cap", packed, 0},
  };
  // Data ending early, empty input and a cap below the true size must all throw rather than end
  // quietly with less output.
  for (const Case& c : cases) {
    TStringStream source(c.data);
    TDecompressionStream z(source, c.cap);
    // A derived class of the stream read error, so callers that handle read errors handle it.
    EXPECT_THROW(InflateAll(z, 4096), EReadError) << c.name;
  }
}

TEST(DecompressionStream, AnEmptyPayloadFitsACapOfZero) {
  TStringStream source(Deflate(""));
  TDecompressionStream z(source, 0);
  char b;
  // With a cap of 0, an empty payload still reads as 0 bytes and marks the stream ended.
  EXPECT_EQ(z.Read(&b, 1), 0);
  EXPECT_TRUE(z.Ended());
}

TEST(DecompressionStream, IsReadOnlyAndForwardOnly) {
  TStringStream source(Deflate("abc"));
  TDecompressionStream z(source, 3);
  // Write, SetPosition and Size all throw EStreamError, while reading forward and asking for
  // Position still work.
  EXPECT_THROW(z.Write("x", 1), EStreamError);
  EXPECT_THROW(z.SetPosition(0), EStreamError);
  EXPECT_THROW(z.Size(), EStreamError);
  char b[3];
  z.ReadBuffer(b, 3);
  EXPECT_EQ(z.Position(), 3);
}
