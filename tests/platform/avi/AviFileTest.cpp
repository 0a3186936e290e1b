// The AVI reader against ffmpeg: files ffmpeg wrote (raw video, Motion JPEG) and files built
// here (run-length frames, index variants, hostile files), each frame compared with ffmpeg's
// decoding of the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/avi/AviFile.h"
#include "platform/rtl/Streams.h"
#include "tests/support/AviWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Little-endian 32-bit read: bytes 01 02 00 00 give 0x201, which is 513. The top byte is widened
// to uint32 before the 24-bit shift, so a byte of 0x80 or more does not shift into the sign bit of
// an int.
std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

void WriteBytes(const std::string& Path, const std::vector<Byte>& Data) {
  std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()), std::streamsize(Data.size()));
}

std::vector<Byte> ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
}

// An empty vector writes nothing and gives an empty stream. The position returns to 0 so Open
// reads from the first byte. A null result is how a refusal shows in these tests.
std::unique_ptr<TAviFile> OpenBytes(const std::vector<Byte>& Data) {
  auto stream = std::make_unique<TMemoryStream>();
  if (!Data.empty()) stream->WriteBuffer(Data.data(), std::int64_t(Data.size()));
  stream->SetPosition(0);
  return TAviFile::Open(std::move(stream));
}

// Red, green, blue of every pixel of a packed DIB as the reader hands them on, top row first;
// 5-bit fields widen as ffmpeg widens them (bit replication).
std::vector<Byte> DibToRgb(const std::vector<Byte>& Dib, int& Width, int& Height) {
  // Reads the bitmap info header: width at byte 4, signed height at 8 (negative means rows are
  // stored top first), bit count at 14, compression at 16 and palette entries used at 32. The
  // palette follows the 40-byte header.
  const Byte* h = Dib.data();
  Width = int(U32(h + 4));
  const int stored = int(std::int32_t(U32(h + 8)));
  Height = std::abs(stored);
  const int bits = h[14];
  const std::uint32_t compression = U32(h + 16), colors = U32(h + 32);
  const Byte* table = h + 40;
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  const Byte* rows = table + colors * 4;
  // Compression 3 (bit fields) places three masks after the header and the pixels right after them
  // at byte 52. Without it, 16-bit pixels use 5-5-5 masks and the pixels follow the palette.
  if (compression == 3) {
    for (int i = 0; i < 3; ++i) masks[i] = U32(h + 40 + 4 * i);
    rows = h + 52;
  }
  // Rows pad to whole 32-bit words: 37 pixels at 24 bits are 888 bits, (888 + 31) / 32 = 28 words,
  // so 112 bytes hold 111 bytes of pixels.
  const std::size_t stride = (std::size_t(bits) * Width + 31) / 32 * 4;
  std::vector<Byte> rgb;
  for (int y = 0; y < Height; ++y) {
    // A positive height stores the bottom row first, so screen row y is stored row Height - 1 - y.
    const Byte* row = rows + stride * std::size_t(stored < 0 ? y : Height - 1 - y);
    for (int x = 0; x < Width; ++x) {
      Byte r, g, b;
      if (bits <= 8) {
        // At 4 bits an even x takes the high nibble and an odd x the low one; at 1 bit the
        // leftmost pixel is the byte's top bit.
        const int i = bits == 8 ? row[x] : bits == 4 ? (x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                                    : (row[x / 8] >> (7 - x % 8)) & 1;
        b = table[4 * i], g = table[4 * i + 1], r = table[4 * i + 2];
      } else if (bits == 16) {
        const std::uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
        auto field = [&](std::uint32_t m) {
          const int shift = __builtin_ctz(m), width = __builtin_popcount(m);
          const std::uint32_t f = (v & m) >> shift;
          // Widens a field by repeating its top bits below it. A 5-bit field gives f << 3 | f >>
          // 2, so 31 becomes 255 and 16 becomes 132; a 6-bit field gives f << 2 | f >> 4.
          return Byte(f << (8 - width) | f >> (2 * width - 8));
        };
        r = field(masks[0]), g = field(masks[1]), b = field(masks[2]);
      } else {
        const Byte* p = row + x * (bits / 8);
        // 24-bit and 32-bit pixels are blue, green, red; the fourth byte of a 32-bit pixel is not
        // read.
        b = p[0], g = p[1], r = p[2];
      }
      rgb.insert(rgb.end(), {r, g, b});
    }
  }
  return rgb;
}

// ffmpeg's decoding of every frame of a file, red-green-blue, frames one after another.
std::vector<Byte> FfmpegFrames(const std::string& Path) {
  std::string out;
  // Frames come out back to back, Width * Height * 3 bytes each. A failing run marks the test but
  // still returns whatever was written.
  EXPECT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", Path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &out), 0);
  return std::vector<Byte>(out.begin(), out.end());
}

int MaxDifference(const Byte* A, const Byte* B, std::size_t N) {
  int most = 0;
  for (std::size_t i = 0; i < N; ++i) most = std::max(most, std::abs(int(A[i]) - int(B[i])));
  return most;
}

// Every frame of the file, read in the order given, against ffmpeg's; the largest difference.
int CompareWithFfmpeg(const std::string& Path, const std::vector<std::uint32_t>& Order) {
  // Order may repeat indices and go backwards. Frame n is compared with the slice that starts n
  // frame sizes into the reference; for example, 37 x 21 frames are 2331 bytes, so frame 3 starts
  // at byte 6993. 999 is returned when a file or frame could not be had; it is above any byte
  // difference, so it fails every tolerance.
  const std::vector<Byte> reference = FfmpegFrames(Path);
  auto avi = OpenBytes(ReadBytes(Path));
  EXPECT_TRUE(avi) << Path;
  if (!avi) return 999;
  int most = 0;
  for (std::uint32_t index : Order) {
    std::vector<Byte> dib;
    EXPECT_TRUE(avi->GetFrame(index, dib)) << Path << " frame " << index;
    // An empty dib has no header to read, so the comparison stops here.
    if (dib.empty()) return 999;
    int w = 0, h = 0;
    const std::vector<Byte> rgb = DibToRgb(dib, w, h);
    const std::size_t frameBytes = std::size_t(w) * h * 3;
    EXPECT_GE(reference.size(), frameBytes * (index + 1)) << Path;
    if (reference.size() < frameBytes * (index + 1)) return 999;
    most = std::max(most, MaxDifference(rgb.data(), reference.data() + frameBytes * index, frameBytes));
  }
  return most;
}

// A picture of indices with enough structure for runs, literals and unchanged parts.
std::vector<Byte> Picture(int Width, int Height, int Colors, int Phase) {
  std::vector<Byte> p(std::size_t(Width) * Height);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      // A 5 x 6 block at columns Phase to Phase + 4 and rows 3 to 8 takes the last index, Colors -
      // 1. The background cycles through 0 to Colors - 2 and never uses that index. Moving Phase
      // by 3 between frames leaves most of the picture unchanged for the delta frames. For
      // example, x = 4, y = 2 lies outside the block and gives 1 + 1 + 8 % 3 = 4, taken modulo
      // Colors - 1.
      const bool moving = x >= Phase && x < Phase + 5 && y >= 3 && y < 9;
      p[std::size_t(y) * Width + x] = Byte(moving ? Colors - 1 : (x / 3 + y / 2 + (x * y) % 3) % (Colors - 1));
    }
  return p;
}

std::vector<std::array<Byte, 4>> Palette(int Colors) {
  std::vector<std::array<Byte, 4>> palette;
  // Entries are stored blue, green, red, unused, as a bitmap palette is, so entry[2] is the red a
  // pixel of that index shows. Values wrap at 256: 7 * 37 = 259 becomes 3.
  for (int i = 0; i < Colors; ++i) palette.push_back({Byte(i * 37), Byte(255 - i * 11), Byte(i * 91 + 7), 0});
  return palette;
}

}  // namespace

TEST(AviFile, FfmpegFilesMatchFfmpegsDecoding) {
  TempDir dir;
  const struct {
    const char* Name;
    std::vector<std::string> Codec;
    int Tolerance;
  } cases[] = {
      {"bgr24", {"-c:v", "rawvideo", "-pix_fmt", "bgr24"}, 0},
      {"bgra", {"-c:v", "rawvideo", "-pix_fmt", "bgra"}, 0},
      {"rgb555", {"-c:v", "rawvideo", "-pix_fmt", "rgb555le"}, 0},
      {"pal8", {"-c:v", "rawvideo", "-pix_fmt", "pal8"}, 0},
      // A different inverse DCT and chroma upsampling: a few levels apart at most.
      {"mjpeg", {"-c:v", "mjpeg", "-q:v", "2"}, 4},
  };
  // Each file holds four frames of a 37 x 21 test pattern. The odd width pads rows: 111 bytes at
  // 24 bits become 112, 74 at 16 bits become 76, and 37 at 8 bits become 40. Reading frame 1 again
  // after frame 3 shows that a frame already passed can be read back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File(std::string(c.Name) + ".avi");
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=37x21:rate=25",
                                     "-frames:v", "4"};
    args.insert(args.end(), c.Codec.begin(), c.Codec.end());
    args.push_back(path);
    ASSERT_EQ(RunProgram(args), 0);
    EXPECT_LE(CompareWithFfmpeg(path, {0, 1, 2, 3, 1}), c.Tolerance);
    auto avi = OpenBytes(ReadBytes(path));
    ASSERT_TRUE(avi);
    EXPECT_EQ(avi->FrameCount(), 4u);
    // The frame rate is Rate / Scale, and it must come out at exactly 25.
    EXPECT_EQ(avi->Info().Rate * 1.0 / avi->Info().Scale, 25.0);
  }
}

TEST(AviFile, RunLengthFramesDrawOnTheFrameBefore) {
  TempDir dir;
  for (int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    const int width = 23, height = 14, colors = bits == 8 ? 200 : 16;
    TAviRecipe recipe;
    recipe.Width = width;
    recipe.Height = height;
    recipe.BitCount = bits;
    // Compression 1 is 8-bit run-length and 2 is 4-bit run-length. 16 colours fill a 4-bit
    // palette, while 200 leave some 8-bit indices unused.
    recipe.Compression = bits == 8 ? 1 : 2;
    recipe.Palette = Palette(colors);
    std::vector<std::vector<Byte>> pictures;
    for (int i = 0; i < 5; ++i) pictures.push_back(Picture(width, height, colors, 2 + 3 * i));
    // Frame 0 and frame 3 stand alone; the others draw only what changed.
    for (int i = 0; i < 5; ++i) {
      const bool key = i == 0 || i == 3;
      // A key frame is encoded with no picture before it; every other frame is encoded only
      // against pictures[i - 1]. So frame 2 needs frames 0 and 1 under it, and frame 4 needs frame
      // 3.
      recipe.Frames.push_back({EncodeRle(pictures[i], width, height, bits, key ? nullptr : &pictures[i - 1]), key});
    }
    const std::string path = dir.File("rle" + std::to_string(bits) + ".avi");
    WriteBytes(path, MakeAvi(recipe));
    // In order, backwards past a key frame, and into the middle of a run of deltas.
    EXPECT_EQ(CompareWithFfmpeg(path, {0, 1, 2, 3, 4, 2, 4, 1, 4}), 0);
    // And every pixel is the palette entry of the picture's index.
    auto avi = OpenBytes(ReadBytes(path));
    ASSERT_TRUE(avi);
    for (std::uint32_t i : {4u, 2u}) {
      std::vector<Byte> dib;
      ASSERT_TRUE(avi->GetFrame(i, dib));
      int w = 0, h = 0;
      const std::vector<Byte> rgb = DibToRgb(dib, w, h);
      for (int p = 0; p < width * height; ++p) {
        const auto& entry = recipe.Palette[pictures[i][std::size_t(p)]];
        // Only the red byte of each pixel is checked, against the palette's red in entry[2].
        ASSERT_EQ(rgb[3 * std::size_t(p)], entry[2]) << "frame " << i << " pixel " << p;
      }
    }
  }
}

TEST(AviFile, FindsTheFramesWithAnyIndexOrNone) {
  const int width = 6, height = 3;
  // At 8 bits a 6-pixel row pads to 8 bytes, so a frame is 24 bytes. Byte k of frame i is i * 40 +
  // k, which makes each frame's bytes differ from the others'.
  auto frameBytes = [&](int i) {
    std::vector<Byte> rows(std::size_t((width + 3) / 4 * 4) * height);
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = Byte(i * 40 + k);
    return rows;
  };
  const struct {
    const char* Name;
    TAviRecipe::TIndex Index;
    bool RecLists;
    // 2 in the case that splits off an AVIX part; -1 in the rest.
    int FramesInFirstPart;
    bool AudioFirst;
  } cases[] = {
      {"idx1 from movi", TAviRecipe::TIndex::Movi, false, -1, false},
      {"idx1 from the file's start", TAviRecipe::TIndex::Absolute, false, -1, false},
      {"no index", TAviRecipe::TIndex::None, false, -1, false},
      {"rec lists", TAviRecipe::TIndex::Movi, true, -1, false},
      {"an AVIX part", TAviRecipe::TIndex::Movi, false, 2, false},
      {"audio first", TAviRecipe::TIndex::Movi, false, -1, true},
      {"audio first, rec lists, no index", TAviRecipe::TIndex::None, true, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TAviRecipe recipe;
    recipe.Width = width;
    recipe.Height = height;
    recipe.BitCount = 8;
    recipe.Palette = Palette(256);
    for (int i = 0; i < 5; ++i) recipe.Frames.push_back({frameBytes(i), true});
    recipe.Index = c.Index;
    recipe.RecLists = c.RecLists;
    recipe.FramesInFirstPart = c.FramesInFirstPart;
    recipe.AudioFirst = c.AudioFirst;
    auto avi = OpenBytes(MakeAvi(recipe));
    ASSERT_TRUE(avi);
    // All five frames are found whether the index is read from the file or, in the cases without
    // one, is absent.
    EXPECT_EQ(avi->IndexedFrames(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
      std::vector<Byte> dib;
      ASSERT_TRUE(avi->GetFrame(i, dib));
      const std::vector<Byte> expected = frameBytes(int(i));
      ASSERT_GE(dib.size(), expected.size());
      // The DIB puts its header and palette before the pixels, so the pixel rows are its last
      // bytes, and only those are compared.
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dib.end() - std::ptrdiff_t(expected.size()))) << i;
    }
  }
}

TEST(AviFile, MotionJpegFramesWithoutHuffmanTablesGetTheStandardOnes) {
  TempDir dir;
  const std::string made = dir.File("made.avi");
  ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=40x24:rate=25", "-frames:v", "2",
                        "-c:v", "mjpeg", "-huffman", "default", "-q:v", "3", made}),
            0);
  // The frames of ffmpeg's file, once as they are and once without their DHT segments.
  auto original = OpenBytes(ReadBytes(made));
  ASSERT_TRUE(original);
  const std::vector<Byte> file = ReadBytes(made);
  TAviRecipe recipe;
  recipe.Width = 40;
  recipe.Height = 24;
  recipe.Compression = AviFourCC('M', 'J', 'P', 'G');
  // Scans the whole file for the chunk id 00dc. The next four bytes give the chunk's size, and the
  // search resumes 8 bytes on.
  for (std::size_t at = 0; (at = std::string_view(reinterpret_cast<const char*>(file.data()), file.size()).find("00dc", at)) !=
                           std::string_view::npos;
       at += 8) {
    const std::uint32_t size = U32(&file[at + 4]);
    // Skips matches that are not a whole JPEG chunk: those running past the file's end, those too
    // short, and those not starting with the start-of-image marker FF D8.
    if (at + 8 + size > file.size() || size < 4 || file[at + 8] != 0xFF || file[at + 9] != 0xD8) continue;
    std::vector<Byte> jpeg(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + size));
    bool hadTables = false;
    // Walks the marker segments after the 2-byte start marker, up to start of scan (FF DA). A
    // segment's length counts its two length bytes but not the marker, so a segment spans 2 +
    // length bytes. Erasing a DHT segment (FF C4) leaves p on the next marker; otherwise p steps
    // past the segment.
    for (std::size_t p = 2; p + 4 <= jpeg.size() && jpeg[p] == 0xFF && jpeg[p + 1] != 0xDA;) {
      const std::size_t length = std::size_t(jpeg[p + 2] << 8 | jpeg[p + 3]);
      if (jpeg[p + 1] == 0xC4) {
        jpeg.erase(jpeg.begin() + std::ptrdiff_t(p), jpeg.begin() + std::ptrdiff_t(p + 2 + length));
        hadTables = true;
      } else {
        p += 2 + length;
      }
    }
    EXPECT_TRUE(hadTables);
    recipe.Frames.push_back({jpeg, true});
  }
  ASSERT_EQ(recipe.Frames.size(), 2u);
  auto stripped = OpenBytes(MakeAvi(recipe));
  ASSERT_TRUE(stripped);
  for (std::uint32_t i = 0; i < 2; ++i) {
    std::vector<Byte> a, b;
    ASSERT_TRUE(original->GetFrame(i, a));
    ASSERT_TRUE(stripped->GetFrame(i, b));
    // With the tables gone, the reader must give frames byte for byte equal to those from the file
    // that carried ffmpeg's default tables.
    EXPECT_EQ(a, b) << i;
  }
}

TEST(AviFile, RefusesWhatItCannotDecode) {
  TAviRecipe good;
  good.Width = 4;
  good.Height = 2;
  // 24 bytes are a 4 x 2 frame at three bytes a pixel, whose 12-byte rows need no padding.
  good.Frames.push_back({std::vector<Byte>(24, 7), true});
  auto with = [&](auto Change) {
    TAviRecipe r = good;
    Change(r);
    return MakeAvi(r);
  };
  std::vector<Byte> wave = MakeAvi(good);
  // A RIFF file names its form at byte 8; this turns an otherwise good file into a WAVE.
  std::memcpy(&wave[8], "WAVE", 4);
  const struct {
    const char* Name;
    std::vector<Byte> File;
  } cases[] = {
      {"empty", {}},
      {"not RIFF", std::vector<Byte>(64, 'x')},
      {"a RIFF WAVE", wave},
      {"another codec", with([](TAviRecipe& r) { r.Compression = AviFourCC('X', 'V', 'I', 'D'); })},
      {"a bit count of 7", with([](TAviRecipe& r) { r.BitCount = 7; })},
      {"no width", with([](TAviRecipe& r) { r.Width = 0; })},
      {"too high", with([](TAviRecipe& r) { r.Height = 70000; })},
      {"RLE8 at 24 bits", with([](TAviRecipe& r) { r.Compression = 1; })},
      {"bit fields without masks", with([](TAviRecipe& r) { r.Compression = 3; r.BitCount = 16; })},
  };
  // Each case must fail at Open, from the empty stream to the bit-field file that carries no
  // masks.
  for (const auto& c : cases) EXPECT_FALSE(OpenBytes(c.File)) << c.Name;
  // Y800 is uncompressed grey, but no decompressor of it is here.
  TempDir dir;
  ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=8x8", "-frames:v", "1", "-c:v",
                        "rawvideo", "-pix_fmt", "gray", dir.File("gray.avi")}),
            0);
  EXPECT_FALSE(OpenBytes(ReadBytes(dir.File("gray.avi"))));
}

TEST(AviFile, FramesItCannotHaveFailAndEmptyChunksRepeatTheOneBefore) {
  TAviRecipe recipe;
  recipe.Width = 4;
  recipe.Height = 2;
  recipe.Frames.push_back({std::vector<Byte>(24, 1), true});
  recipe.Frames.push_back({{}, true});                         // a dropped frame
  recipe.Frames.push_back({std::vector<Byte>(23, 3), true});  // one byte short
  recipe.Length = 5;                                           // two more than the file holds
  auto avi = OpenBytes(MakeAvi(recipe));
  ASSERT_TRUE(avi);
  // The count comes from Length, not from the chunks present.
  EXPECT_EQ(avi->FrameCount(), 5u);
  std::vector<Byte> first, dropped;
  ASSERT_TRUE(avi->GetFrame(0, first));
  // An empty chunk gives the same image as the frame before it.
  ASSERT_TRUE(avi->GetFrame(1, dropped));
  EXPECT_EQ(first, dropped);
  // dib starts non-empty to show that a failed GetFrame empties it.
  std::vector<Byte> dib{1, 2, 3};
  EXPECT_FALSE(avi->GetFrame(2, dib));
  EXPECT_TRUE(dib.empty());
  // Frames 3 and 4 are counted but have no chunk; 0xFFFFFFFF lies far past the count of 5.
  EXPECT_FALSE(avi->GetFrame(3, dib));
  EXPECT_FALSE(avi->GetFrame(0xFFFFFFFFu, dib));
}

TEST(AviFile, EveryTruncationOfAFileIsSafe) {
  TAviRecipe recipe;
  recipe.Width = 7;
  recipe.Height = 5;
  recipe.BitCount = 8;
  recipe.Compression = 1;
  recipe.Palette = Palette(20);
  const std::vector<Byte> a = Picture(7, 5, 20, 0), b = Picture(7, 5, 20, 2);
  recipe.Frames.push_back({EncodeRle(a, 7, 5, 8, nullptr), true});
  recipe.Frames.push_back({EncodeRle(b, 7, 5, 8, &a), false});
  // Frame 1, a delta on frame 0, goes into a second part, so the cuts fall in both parts.
  recipe.FramesInFirstPart = 1;
  const std::vector<Byte> file = MakeAvi(recipe);
  int opened = 0;
  // Every prefix, from 0 bytes to the whole file, is opened. Those that open must survive reads of
  // frame 1, frame 0 and frame 1 again, whose results are ignored.
  for (std::size_t n = 0; n <= file.size(); ++n) {
    auto avi = OpenBytes(std::vector<Byte>(file.begin(), file.begin() + std::ptrdiff_t(n)));
    if (!avi) continue;
    ++opened;
    std::vector<Byte> dib;
    for (std::uint32_t i : {1u, 0u, 1u}) avi->GetFrame(i, dib);
  }
  // At least one prefix opened, so the reads above ran; the whole file must then decode its delta
  // frame.
  EXPECT_GT(opened, 0);
  auto whole = OpenBytes(file);
  ASSERT_TRUE(whole);
  std::vector<Byte> dib;
  EXPECT_TRUE(whole->GetFrame(1, dib));
}
