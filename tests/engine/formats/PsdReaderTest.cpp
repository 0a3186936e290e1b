// The PSD reader: every decoded mode and depth, both compressions, resources and thumbnails.
#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/EngineStartup.h"
#include "engine/formats/psd/PsdChannel.h"
#include "engine/formats/psd/PsdInput.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/CodecReference.h"

namespace {

// Fills every channel with Sample8 or Sample16 of its index, so each channel is told apart;
// compression stays at the document's default unless a test sets it.
TPsdTestDoc Document(Word Mode, Word Depth, Word Channels, Integer Width, Integer Height) {
  TPsdTestDoc d;
  d.Mode = Mode;
  d.Depth = Depth;
  d.Channels = Channels;
  d.Width = Width;
  d.Height = Height;
  for (Integer c = 0; c < Channels; ++c)
    d.Planes.push_back(PsdPlane(Width, Height, Depth, [&](Integer x, Integer y) {
      return Depth == 16 ? Sample16(c, x, y) : Sample8(c, x, y);
    }));
  return d;
}

// A 768-byte colour table of three 256-byte blocks: index i holds i, 255 - i and i / 2. For index
// 200 that is 200, 55, 100, which the indexed test expects as TRGB{100, 55, 200}.
std::vector<Byte> GrayRamp() {
  std::vector<Byte> table(768);
  for (int i = 0; i < 256; ++i) {
    table[std::size_t(i)] = Byte(i);
    table[std::size_t(i) + 256] = Byte(255 - i);
    table[std::size_t(i) + 512] = Byte(i / 2);
  }
  return table;
}

struct ModeCase {
  const char* Name;
  Word Mode, Depth, Channels;
  TMXORVPixelFormat Format;
  bool Alpha;
  // The expected bytes of pixel x of row y, in the bitmap's own layout.
  std::function<std::vector<Byte>(Integer x, Integer y)> Pixel;
  // The expected alpha (channel 'Alpha' of the file, high bytes for 16-bit).
  Integer AlphaChannel = -1;
};

// Each value is copied in host memory order, the layout the bitmap's 16-bit formats are compared
// in, not the file's big-endian order.
std::vector<Byte> Words(std::initializer_list<unsigned> v) {
  std::vector<Byte> out;
  for (unsigned w : v) {
    const Word n = Word(w);
    Byte b[2];
    std::memcpy(b, &n, 2);
    out.insert(out.end(), b, b + 2);
  }
  return out;
}

// Full or no transparency in a checkerboard, at 8 or 16 bits.
unsigned OnOff(Integer Depth, Integer x, Integer y) { return (x + y) % 2 ? (Depth == 16 ? 0xFFFF : 0xFF) : 0; }

// The parameter is the compression code: 0 for raw rows and 1 for PackBits, as set at the
// instantiation below.
class PsdModes : public ::testing::TestWithParam<Word> {
 protected:
  void SetUp() override { InitializeEngine(); }
};

// Expected pixels are built from the same Sample functions as the file, so every case checks
// channel order, depth reduction and sign handling against the samples written.
TEST_P(PsdModes, EveryDecodedModeAndDepthLandsInItsPixelFormat) {
  const auto s8 = [](Integer c, Integer x, Integer y) { return Byte(Sample8(c, x, y)); };
  const auto hi = [](Integer c, Integer x, Integer y) { return Byte(Sample16(c, x, y) >> 8); };
  const ModeCase cases[] = {
      {"gray8+alpha", 1, 8, 2, ie8g, true, [&](Integer x, Integer y) { return std::vector<Byte>{s8(0, x, y)}; }, 1},
      {"gray16", 1, 16, 1, ie16g, false, [](Integer x, Integer y) { return Words({Sample16(0, x, y)}); }},
      {"duotone8", 8, 8, 1, ie8g, false, [&](Integer x, Integer y) { return std::vector<Byte>{s8(0, x, y)}; }},
      {"rgb8 with alpha and a fifth channel", 3, 8, 5, ie24RGB, true,
       [&](Integer x, Integer y) { return std::vector<Byte>{s8(2, x, y), s8(1, x, y), s8(0, x, y)}; }, 3},
      {"rgb16", 3, 16, 3, ieRGB48, false,
       [](Integer x, Integer y) { return Words({Sample16(0, x, y), Sample16(1, x, y), Sample16(2, x, y)}); }},
      {"cmyk8+alpha", 4, 8, 5, ieCMYK, true,
       [&](Integer x, Integer y) { return std::vector<Byte>{s8(0, x, y), s8(1, x, y), s8(2, x, y), s8(3, x, y)}; },
       4},
      {"cmyk16", 4, 16, 4, ieCMYK, false,
       [&](Integer x, Integer y) { return std::vector<Byte>{hi(0, x, y), hi(1, x, y), hi(2, x, y), hi(3, x, y)}; }},
      {"lab8", 9, 8, 3, ieCIELab, false,
       [&](Integer x, Integer y) {
         // Lab's a and b are stored offset by 128 and land as signed bytes. A sample of 200
         // becomes 72 and one of 10 becomes 138, which is -118.
         return std::vector<Byte>{s8(0, x, y), Byte(s8(1, x, y) - 128), Byte(s8(2, x, y) - 128)};
       }},
      {"lab16+alpha", 9, 16, 4, ieCIELab, true,
       [&](Integer x, Integer y) {
         // At 16 bits only the high byte is kept, then shifted by 128 like the 8-bit case.
         return std::vector<Byte>{hi(0, x, y), Byte(hi(1, x, y) - 128), Byte(hi(2, x, y) - 128)};
       },
       3},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPsdTestDoc doc = Document(c.Mode, c.Depth, c.Channels, 7, 5);
    doc.Compression = GetParam();
    if (c.Alpha) {
      // Marked as the merged image's transparency; fully opaque or fully clear, so the colours
      // stay as stored.
      // One identifier per extra channel: 0 for the first (transparency), then a selection.
      std::vector<Byte> ids(std::size_t(c.Channels - c.AlphaChannel) * 4, 0);
      // Byte 7 is the last byte of the second identifier, so only channels after the transparency
      // get 9. With rgb8's 5 channels and AlphaChannel 3 there are 8 bytes and ids[7] = 9. CMYK's
      // single extra channel keeps all zeros.
      for (std::size_t i = 7; i < ids.size(); i += 4) ids[i] = 9;
      doc.Resources = {{1053, "", ids}};
      // The transparency plane becomes a checkerboard of fully clear and fully opaque, so no
      // colour is changed by it.
      doc.Planes[std::size_t(c.AlphaChannel)] =
          PsdPlane(7, 5, c.Depth, [&](Integer x, Integer y) { return OnOff(c.Depth, x, y); });
    }
    TPsdLoad load;
    load.Run(BuildPsd(doc).Bytes);
    ASSERT_EQ(load.Aborting, 0);
    ASSERT_EQ(load.Bitmap.PixelFormat(), c.Format);
    ASSERT_EQ(load.Bitmap.Width(), 7);
    ASSERT_EQ(load.Bitmap.Height(), 5);
    ASSERT_EQ(load.Bitmap.HasAlphaChannel(), c.Alpha);
    // Bytes per pixel of the format, used to step x along the scanline.
    const Integer bytes = PixelFormatBytes(c.Format);
    for (Integer y = 0; y < 5; ++y)
      for (Integer x = 0; x < 7; ++x) {
        const Byte* p = load.Bitmap.Scanline(y) + x * bytes;
        ASSERT_EQ(std::vector<Byte>(p, p + bytes), c.Pixel(x, y)) << x << "," << y;
        if (c.Alpha) {
          // Compared with the 8-bit checkerboard even at 16 bits: 0xFFFF must land as 255.
          ASSERT_EQ(load.Bitmap.AlphaChannel()->Scanline(y)[x], Byte(OnOff(8, x, y))) << x << "," << y;
        }
      }
    // Params report the file's own header: for rgb8 with a fifth channel SamplesPerPixel is 5, not
    // the three colours.
    EXPECT_EQ(load.Params.Width, 7);
    EXPECT_EQ(load.Params.BitsPerSample, c.Depth);
    EXPECT_EQ(load.Params.SamplesPerPixel, c.Channels);
  }
}

TEST_P(PsdModes, BitmapModeKeepsEveryPixelWithBlackAsBlack) {
  TPsdTestDoc doc;
  doc.Mode = 0;
  doc.Depth = 1;
  doc.Channels = 1;
  doc.Width = 10;
  doc.Height = 3;
  doc.Compression = GetParam();
  // File bit 1 is black: row y has the pixels x with (x + y) % 3 == 0 black.
  for (Integer y = 0; y < 3; ++y) {
    unsigned bits = 0;
    for (Integer x = 0; x < 10; ++x)
      if ((x + y) % 3 == 0) bits |= 0x8000u >> x;
    doc.Planes.resize(1);
    doc.Planes[0].push_back(Byte(bits >> 8));
    doc.Planes[0].push_back(Byte(bits));
  }
  TPsdLoad load;
  load.Run(BuildPsd(doc).Bytes);
  ASSERT_EQ(load.Bitmap.PixelFormat(), ie1g);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 10; ++x) {
      // Bit 7 - x % 8 of byte x / 8 is pixel x. The expectation is white where the file had no
      // black bit, so the bitmap holds the file's bits inverted.
      const bool white = (load.Bitmap.Scanline(y)[x / 8] >> (7 - x % 8)) & 1;
      EXPECT_EQ(white, (x + y) % 3 != 0) << x << "," << y;
    }
}

TEST_P(PsdModes, IndexedTakesTheColourTableAndTheTransparentIndex) {
  for (bool withIndex : {false, true}) {
    TPsdTestDoc doc = Document(2, 8, 1, 9, 4);
    doc.Compression = GetParam();
    doc.ColorModeData = GrayRamp();
    // Each pixel's index is its position, so row 2, column 3 holds 3 + 2 * 9 = 21.
    doc.Planes[0] = PsdPlane(9, 4, 8, [](Integer x, Integer y) { return x + y * 9; });
    // Two big-endian bytes naming index 5 as transparent.
    if (withIndex) doc.Resources.push_back({1047, "", {0, 5}});
    TPsdLoad load;
    load.Run(BuildPsd(doc).Bytes);
    ASSERT_EQ(load.Bitmap.PixelFormat(), ie8p);
    TRGB c;
    load.Bitmap.GetPaletteEntry(200, c);
    EXPECT_EQ(c, (TRGB{100, 55, 200}));
    EXPECT_EQ(load.Bitmap.Scanline(2)[3], 21);
    ASSERT_EQ(load.Bitmap.HasAlphaChannel(), withIndex);
    if (!withIndex) continue;
    for (Integer y = 0; y < 4; ++y)
      for (Integer x = 0; x < 9; ++x) EXPECT_EQ(load.Bitmap.AlphaChannel()->Scanline(y)[x], x + y * 9 == 5 ? 0 : 255);
  }
}

// Names the instantiations Raw and PackBits after the parameter.
INSTANTIATE_TEST_SUITE_P(Compression, PsdModes, ::testing::Values(Word(0), Word(1)),
                         [](const auto& info) { return info.param ? "PackBits" : "Raw"; });

TEST(PsdReader, WithoutNativeFormatEveryPictureBecomes24Bit) {
  InitializeEngine();
  TPsdTestDoc doc = Document(3, 16, 4, 6, 3);
  // The single extra channel, channel 3, is marked as transparency with one identifier of 0, as in
  // the mode test.
  doc.Resources = {{1053, "", {0, 0, 0, 0}}};
  doc.Planes[3] = PsdPlane(6, 3, 16, [](Integer x, Integer y) { return OnOff(16, x, y); });
  TPsdLoad load;
  load.Run(BuildPsd(doc).Bytes, false, false);
  ASSERT_EQ(load.Bitmap.PixelFormat(), ie24RGB);
  const TRGB p = reinterpret_cast<const TRGB*>(load.Bitmap.Scanline(2))[4];
  // Pixel 4 of row 2 keeps the high bytes of channels 2, 1, 0, in that order.
  EXPECT_EQ(p, (TRGB{Byte(Sample16(2, 4, 2) >> 8), Byte(Sample16(1, 4, 2) >> 8), Byte(Sample16(0, 4, 2) >> 8)}));
  ASSERT_TRUE(load.Bitmap.HasAlphaChannel());
  // The 16-bit checkerboard reduces to 0 and 255: (5 + 1) % 2 is 0, so it is clear, and (4 + 1) %
  // 2 is 1, so it is opaque.
  EXPECT_EQ(load.Bitmap.AlphaChannel()->Scanline(1)[5], 0);
  EXPECT_EQ(load.Bitmap.AlphaChannel()->Scanline(1)[4], 255);
}

TEST(PsdReader, ModesAndDepthsItDoesNotDecodeFailAndLeaveTheTargetAlone) {
  InitializeEngine();
  // Every pair the mode table leaves out: multichannel at every depth, modes 5 and 6, depths
  // other than 1, 8 and 16, and the pairs of the decoded modes that have no format.
  std::vector<std::pair<Word, Word>> pairs;
  // Ten modes by five depths give 50 pairs; 38 left out means 12 have a pixel format.
  for (Word mode = 0; mode <= 9; ++mode)
    for (Word depth : {1, 2, 4, 8, 16})
      if (PsdPixelFormat(depth, mode) == ieNoFormat) pairs.push_back({mode, depth});
  ASSERT_EQ(pairs.size(), 38u);
  for (const auto& [mode, depth] : pairs) {
    SCOPED_TRACE(testing::Message() << "mode " << mode << " depth " << depth);
    TPsdLoad load;
    // The target is filled beforehand so that a failed load can be seen to leave its size, format,
    // pixels and alpha as they were.
    load.Bitmap.Allocate(2, 2, ie8g);
    load.Bitmap.Fill(77);
    load.Bitmap.GetAlphaChannel()->Fill(9);
    load.Run(BuildPsd(Document(mode, depth, 1, 5, 5)).Bytes);
    EXPECT_EQ(load.Aborting, 1);
    EXPECT_EQ(load.Bitmap.Width(), 2);
    EXPECT_EQ(load.Bitmap.PixelFormat(), ie8g);
    EXPECT_EQ(load.Bitmap.Scanline(1)[1], 77);
    ASSERT_TRUE(load.Bitmap.HasAlphaChannel());
    EXPECT_EQ(load.Bitmap.GetAlpha(1, 1), 9);
    // The header is still read into Params although decoding fails.
    EXPECT_EQ(load.Params.Width, 5);
  }
  // Without a bitmap there is nothing to decode: the metadata are read and nothing fails.
  TPsdLoad metadata;
  // Multichannel at 16 bits, one of the pairs without a format, but with no bitmap given it is not
  // decoded.
  const std::vector<Byte> bytes = BuildPsd(Document(7, 16, 1, 5, 5)).Bytes;
  TMXORVMemStream file(bytes.data(), Int64(bytes.size()));
  TMXORVProgressRec progress;
  // The progress record points at the test's flag, so any abort LoadPsd sets shows in
  // metadata.Aborting.
  progress.Aborting = &metadata.Aborting;
  LoadPsd(file, nullptr, metadata.Params, nullptr, false, progress);
  EXPECT_EQ(metadata.Aborting, 0);
  EXPECT_EQ(metadata.Params.BitsPerSample, 16);
}

// What the headers make, and whether the data fill the row: a row whose data run out first is
// not whole, while a last run past the row's end and anything after a full row are ignored.
TEST(PsdReader, PackBitsHeadersAndBounds) {
  // Header 127 is a literal of 127 + 1 = 128 bytes.
  std::vector<Byte> literal128 = {127};
  for (int i = 0; i < 128; ++i) literal128.push_back(Byte(i));
  std::vector<Byte> literalThenRun = literal128;
  // 0x81 is -127, a run of 128 nines. 0x80 after it adds nothing.
  literalThenRun.insert(literalThenRun.end(), {0x81, 9, 0x80});
  std::vector<Byte> wantLiteralThenRun(literal128.begin() + 1, literal128.end());
  // The 128 literal bytes followed by 128 nines make 256 bytes.
  wantLiteralThenRun.resize(256, 9);
  struct Case {
    const char* Name;
    std::vector<Byte> Packed;
    Integer DestLen;
    std::vector<Byte> Want;
    bool Whole;
  } cases[] = {
      {"0x80 is nothing", {0x80, 0x00, 7}, 4, {7}, false},
      {"0x81 repeats 128 times", {0x81, 9}, 200, std::vector<Byte>(128, 9), false},
      {"0x81 fills a row of 128", {0x81, 9}, 128, std::vector<Byte>(128, 9), true},
      {"literal of three", {2, 1, 2, 3}, 8, {1, 2, 3}, false},
      {"a literal and a run fill the row", {1, 5, 6, 0xFE, 7}, 5, {5, 6, 7, 7, 7}, true},
      {"headers -128 after a full row", {0xFD, 4, 0x80, 0x80}, 4, {4, 4, 4, 4}, true},
      {"a literal after a full row", {0xFD, 4, 0, 1}, 4, {4, 4, 4, 4}, true},
      {"zeros after a full row", {0xFD, 4, 0, 0, 0}, 4, {4, 4, 4, 4}, true},
      {"run cut by the row", {0xFD, 4}, 2, {4, 4}, true},
      {"literal cut by the row", {3, 1, 2, 3, 4}, 2, {1, 2}, true},
      {"literal cut by the data", {5, 1, 2}, 8, {1, 2}, false},
      {"run without its byte", {0xFE}, 8, {}, false},
      {"128 bytes of literal then 128 of run", literalThenRun, 256, wantLiteralThenRun, true},
      {"the run past the row after 128 of literal", literalThenRun, 255,
       std::vector<Byte>(wantLiteralThenRun.begin(), wantLiteralThenRun.end() - 1), true},
      {"the run past the data after 128 of literal", literalThenRun, 257, wantLiteralThenRun, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Bytes the unpacker does not write stay 0xEE; only the first n are compared.
    std::vector<Byte> out(std::size_t(c.DestLen), 0xEE);
    // The return is the number of bytes written, and the row is whole when that equals DestLen.
    // With DestLen 255 the last case's run is cut to 127, giving 128 + 127 = 255, which is whole.
    // With 257 the data end at 256, which is short.
    const Integer n = PsdUnpackBits(c.Packed.data(), Integer(c.Packed.size()), out.data(), c.DestLen);
    EXPECT_EQ(std::vector<Byte>(out.begin(), out.begin() + n), c.Want);
    EXPECT_EQ(n == c.DestLen, c.Whole);
  }
}

// The merged image's three colour channels read side by side against three channel reads on
// the same bytes: pixels, the rows' state, the rows whole and the stream's position agree, for
// odd widths, runs and literals, raw rows, and files cut inside the data or inside the count
// table.
TEST(PsdReader, RgbChannelsSideBySideAsReadOneAfterAnother) {
  for (Integer width : {1, 15, 16, 17, 33, 301})
    for (Integer height : {1, 4})
      for (Word compression : {Word(0), Word(1)})
        for (double kept : {1.0, 0.9, 0.6, 0.3, 0.0}) {
          SCOPED_TRACE(::testing::Message() << width << "x" << height << " compression " << compression << " kept "
                                            << kept);
          TPsdTestDoc d;
          d.Width = width;
          d.Height = height;
          d.Compression = compression;
          // A flat first third (runs), then changing samples (literals).
          for (Integer c = 0; c < 3; ++c)
            d.Planes.push_back(PsdPlane(width, height, 8, [&](Integer x, Integer y) {
              // Equal samples in the first third pack as runs, and the changing rest packs as
              // literals, so packed rows vary in length.
              return x < width / 3 ? unsigned(40 * c + y) : Sample8(c, x, y);
            }));
          std::vector<Byte> bytes = BuildPsd(d).Bytes;
          // The merged image follows the header and three sections, each after its length.
          std::size_t merged = 26;
          for (int section = 0; section < 3; ++section)
            merged += 4 + (std::size_t(bytes[merged]) << 24 | std::size_t(bytes[merged + 1]) << 16 |
                           std::size_t(bytes[merged + 2]) << 8 | bytes[merged + 3]);
          // Cut 0 keeps the compression code and half a count table.
          const std::size_t data = bytes.size() - merged;
          // For kept 0 the table holds 3 * height two-byte counts, so 2 + 3 * height bytes keep
          // the code and half of them. At height 4 that is 2 + 12 of the 2 + 24 bytes.
          bytes.resize(merged + (kept > 0 ? std::size_t(double(data) * kept) : 2 + std::size_t(3 * height)));
          struct TOutcome {
            std::vector<Byte> Pixels;
            std::size_t RowIndex = 0;
            bool Short = false;
            Int64 Position = 0;
            bool Overrun = false;
            Integer Whole = 0;
          } outcome[2];
          // Each pass reads a fresh stream over the same bytes: pass 0 reads the three channels
          // one after another, pass 1 reads them together.
          for (int together = 0; together < 2; ++together) {
            TMXORVMemStream stream(bytes.data(), Int64(bytes.size()));
            TPsdInput in(stream);
            in.SeekTo(Int64(merged));
            TPsdRows rows;
            // The count table is asserted to read even when the file ends inside it.
            ASSERT_TRUE(PsdReadRowCounts(in, 3 * height, width, rows));
            TMXORVBitmap b;
            b.Allocate(width, height, ie24RGB);
            TOutcome& o = outcome[together];
            if (together) {
              o.Whole = PsdReadRgbChannels(in, rows, b);
            } else {
              o.Whole = height;
              for (Integer c = 0; c < 3; ++c)
                o.Whole = std::min(o.Whole, PsdReadChannel(in, rows, b, TPsdChannelFormat{8, psdRGB}, c));
            }
            for (Integer y = 0; y < height; ++y) o.Pixels.insert(o.Pixels.end(), b.Scanline(y), b.Scanline(y) + 3 * width);
            o.RowIndex = rows.RowIndex;
            o.Short = rows.Short;
            o.Position = in.Position();
            o.Overrun = in.Overrun();
          }
          EXPECT_EQ(outcome[1].Pixels, outcome[0].Pixels);
          EXPECT_EQ(outcome[1].RowIndex, outcome[0].RowIndex);
          EXPECT_EQ(outcome[1].Short, outcome[0].Short);
          EXPECT_EQ(outcome[1].Position, outcome[0].Position);
          EXPECT_EQ(outcome[1].Overrun, outcome[0].Overrun);
          EXPECT_EQ(outcome[1].Whole, outcome[0].Whole);
          // Only the uncut file is required to be whole in every row; cut files only have to agree
          // between the two passes.
          if (kept == 1.0) {
            EXPECT_EQ(outcome[1].Whole, height);
          }
        }
}

// ---- resources ----

std::vector<Byte> Fixed(unsigned Whole, unsigned Fraction) {
  // Two 16.16 fixed values, each followed by two 16-bit fields of 1; a fraction of 0x8000 is one
  // half.
  return {Byte(Whole >> 8), Byte(Whole), Byte(Fraction >> 8), Byte(Fraction), 0, 1, 0, 1,
          Byte(Whole >> 8), Byte(Whole), Byte(Fraction >> 8), Byte(Fraction), 0, 1, 0, 1};
}

TEST(PsdResources, OddSizesNamesAndEmptyBlocksAreWalkedToTheEnd) {
  InitializeEngine();
  TPsdTestDoc doc = Document(2, 8, 1, 4, 2);
  doc.ColorModeData = GrayRamp();
  doc.Resources = {
      {1000, "abc", {1, 2, 3}},           // a three-character name: no pad byte
      {1061, "", {}},                     // size 0
      {1028, "ab", {0x1C, 2, 5, 0, 2, 'h', 'i'}},  // IPTC, odd size, a name with its pad
      {1060, "", {'<', 'x', '>'}},        // XMP of three bytes
      {1005, "", Fixed(72, 0x8000)},      // 72.5 DPI
      {1047, "", {0, 5}},
  };
  TPsdLoad load;
  load.Run(BuildPsd(doc).Bytes);
  EXPECT_EQ(load.Aborting, 0);
  EXPECT_EQ(load.Params.XmpPacket, "<x>");
  // The fraction is dropped: 72.5 reads back as 72.
  EXPECT_EQ(load.Params.DpiX, 72);
  EXPECT_EQ(load.Params.DpiY, 72);
  ASSERT_EQ(load.Params.IptcInfo.Count(), 1);
  // The IPTC bytes hold one dataset, number 5, with a two-byte value.
  EXPECT_EQ(load.Params.IptcInfo.GetDataSet(0), 5);
  ASSERT_TRUE(load.Bitmap.HasAlphaChannel());  // the transparent index after them all
  EXPECT_EQ(load.Bitmap.Width(), 4);
}

TEST(PsdResources, WithoutAResolutionTheDocumentHas96Dpi) {
  InitializeEngine();
  TPsdLoad load;
  load.Run(BuildPsd(Document(1, 8, 1, 2, 2)).Bytes);
  // With no resolution resource both axes fall back to 96.
  EXPECT_EQ(load.Params.DpiX, 96);
  EXPECT_EQ(load.Params.DpiY, 96);
}

TEST(PsdResources, TheJpegThumbnailIsKeptOrStandsInForTheImage) {
  InitializeEngine();
  TJpegRecipe jpeg;
  jpeg.Width = 8;
  jpeg.Height = 6;
  jpeg.Rows.assign(8 * 6 * 3, 200);
  // The JPEG follows 28 bytes of leading fields left at zero.
  std::vector<Byte> thumb(28, 0);
  const std::vector<Byte> encoded = RefEncodeJpeg(jpeg);
  thumb.insert(thumb.end(), encoded.begin(), encoded.end());
  TPsdTestDoc doc = Document(3, 8, 3, 40, 30);
  doc.Resources = {{1036, "", thumb}};
  for (bool only : {false, true}) {
    SCOPED_TRACE(only ? "thumbnail only" : "whole image");
    TPsdLoad load;
    load.Params.ThumbnailOnly = only;
    load.Run(BuildPsd(doc).Bytes);
    EXPECT_EQ(load.Aborting, 0);
    ASSERT_TRUE(load.Params.ExifThumbnail);
    EXPECT_EQ(load.Params.ExifThumbnail->Width(), 8);
    // With ThumbnailOnly the bitmap is the 8 by 6 thumbnail; otherwise it is the 40 by 30 image.
    EXPECT_EQ(load.Bitmap.Width(), only ? 8 : 40);
    EXPECT_EQ(load.Bitmap.Height(), only ? 6 : 30);
  }
  // A broken thumbnail fails neither the read nor the image.
  doc.Resources[0].Data.resize(60);
  TPsdLoad load;
  load.Params.ThumbnailOnly = true;
  load.Run(BuildPsd(doc).Bytes);
  EXPECT_EQ(load.Aborting, 0);
  // A thumbnail that cannot be decoded leaves the whole image loaded, even with ThumbnailOnly set.
  EXPECT_EQ(load.Bitmap.Width(), 40);
}

}  // namespace
