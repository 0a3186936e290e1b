/*
 * Tests the DIB transfer paths: export of a bitmap or rectangle to a packed DIB block, import of
 * DIBs of every depth, bit-field and YUV layout into engine bitmaps or DIB bitmaps, refusal of
 * headers that do not fit their data, and the TBitmap copy helpers. Dib assembles a 40-byte header
 * with the fields the tests vary, followed by table and rows. Exported blocks are checked field by
 * field and against Pillow: PillowPixels wraps the block in a BMP file header in a temporary
 * directory and has Python print its pixels, and OurPixels renders a bitmap in the same text so
 * the two strings compare directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/pixels/DibTransfer.h"
#include "engine/pixels/TBitmapCopies.h"
#include "engine/pixels/YUV.h"
#include "tests/engine/support/EngineTestSupport.h"

namespace {

// Reads four bytes as a little-endian DWORD, the byte order of DIB header fields.
DWORD Le32(const Byte* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

// A packed DIB: header, table and rows as given.
std::vector<Byte> Dib(Integer Width, Integer Height, Integer Bits, DWORD Compression, const std::vector<Byte>& Rest,
                      DWORD ClrUsed = 0) {
  // Offsets follow BITMAPINFOHEADER: size at 0, width 4, height 8, planes 12, bit count 14,
  // compression 16, colours used 32; every other field stays 0.
  std::vector<Byte> b(40, 0);
  // Each field is copied in the machine's own byte order.
  auto put = [&](std::size_t at, DWORD v) { std::memcpy(&b[at], &v, 4); };
  put(0, 40), put(4, DWORD(Width)), put(8, DWORD(Height));
  b[12] = 1, b[14] = Byte(Bits);
  put(16, Compression), put(32, ClrUsed);
  b.insert(b.end(), Rest.begin(), Rest.end());
  return b;
}

// Pillow's reading of a packed DIB, as "r,g,b;r,g,b;..." row by row from the top.
std::string PillowPixels(const std::vector<Byte>& Block, std::size_t DibSize) {
  TempDir dir;
  std::vector<Byte> file = {'B', 'M'};
  // The pixel offset skips the 14-byte file header, the 40-byte info header and the colour table:
  // ClrUsed entries of 4 bytes or, when ClrUsed is 0, a full table of 2 entries (8 bytes) for 1
  // bit and 256 entries (1024 bytes) for 8 bits.
  const DWORD size = DWORD(DibSize + 14), offset = 14 + 40 + Le32(&Block[32]) * 4 +
                                                 (Block[14] == 1 ? 8 : Block[14] == 8 ? 1024 : 0) * (Le32(&Block[32]) == 0);
  for (int i = 0; i < 4; ++i) file.push_back(Byte(size >> (8 * i)));
  file.insert(file.end(), 4, 0);
  for (int i = 0; i < 4; ++i) file.push_back(Byte(offset >> (8 * i)));
  // Only the first DibSize bytes of the block go into the file.
  file.insert(file.end(), Block.begin(), Block.begin() + std::ptrdiff_t(DibSize));
  std::ofstream(dir.File("a.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  std::ofstream(dir.File("s.py")) << "from PIL import Image\nim = Image.open('" << dir.File("a.bmp")
                                  << "').convert('RGB')\nprint(';'.join('%d,%d,%d' % p for p in im.getdata()), end='')\n";
  const std::string cmd = "/usr/bin/python3 " + dir.File("s.py") + " > " + dir.File("out.txt");
  // A failing interpreter yields a string no pixel list can equal, so the comparison fails
  // visibly.
  if (std::system(cmd.c_str()) != 0) return "python failed";
  std::ifstream in(dir.File("out.txt"));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string OurPixels(TMXORVBitmap& b) {
  std::string s;
  for (Integer y = 0; y < b.Height(); ++y)
    for (Integer x = 0; x < b.Width(); ++x) {
      const TRGB c = b.GetPixelAsRGB(x, y);
      // Same "r,g,b;..." text as PillowPixels, row 0 first, with no separator before the first
      // pixel.
      s += (s.empty() ? "" : ";") + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
  return s;
}

}  // namespace

class DibExportStorage : public StorageTest {};
INSTANTIATE_STORAGE_TEST(DibExportStorage);

TEST_P(DibExportStorage, TwentyFourBitBlockAndHeader) {
  TMXORVBitmap b(10, 10, ie24RGB);
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 10; ++x) b.SetPixelRGB(x, y, MakeRGB(Byte(x * 20), Byte(y * 20), 7));
  const std::vector<Byte> block = _CopyBitmaptoDIBEx(b, 0, 0, 0, 0, 300, 72);
  // 40 header bytes plus 10 rows of 30 bytes padded to 32 make the 360-byte DIB; the block carries
  // 4 more bytes, which PillowPixels leaves out.
  ASSERT_EQ(block.size(), 364u);
  EXPECT_EQ(Le32(&block[0]), 40u);
  EXPECT_EQ(Le32(&block[4]), 10u);
  EXPECT_EQ(Le32(&block[8]), 10u);
  EXPECT_EQ(block[14], 24);
  // The pels-per-metre fields hold 300 / 0.0254 = 11811 and 72 / 0.0254 = 2834.6, cut to 2834.
  EXPECT_EQ(Le32(&block[24]), 11811u);
  EXPECT_EQ(Le32(&block[28]), 2834u);
  EXPECT_EQ(block[40 + 2], 0);        // first row is the last bitmap row: red of pixel 0 is 0
  EXPECT_EQ(block[40 + 1], 9 * 20);   // green of the last row
  EXPECT_EQ(PillowPixels(block, 360), OurPixels(b));
}

TEST(DibExport, EveryDepthAgainstPillow) {
  // Widths 7, 5, 13 and 3 force row padding in each depth.
  TMXORVBitmap g(7, 3, ie8g), p(5, 4, ie8p), bw(13, 2, ie1g), cmyk(3, 2, ieCMYK);
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 7; ++x) g.SetPixelByte(x, y, Byte(x * 30 + y));
  for (Integer i = 0; i < 256; ++i) p.SetPaletteEntry(i, MakeRGB(Byte(i), Byte(255 - i), Byte(i * 7)));
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 5; ++x) p.SetPixelByte(x, y, Byte(x * 50 + y));
  bw.Fill(0);
  // Row 0 gets 0xA5 in its first byte and row 1 gets 0x1C in its second.
  bw.Scanline(0)[0] = 0xA5, bw.Scanline(1)[1] = 0x1C;
  cmyk.Fill(0);
  for (TMXORVBitmap* b : {&g, &p, &bw, &cmyk}) {
    const std::vector<Byte> block = _CopyBitmaptoDIBEx(*b, 0, 0, 0, 0, 96, 96);
    ASSERT_FALSE(block.empty());
    TMXORVBitmap reference;
    reference.Assign(b);
    // CMYK is compared through its 24-bit conversion.
    if (b == &cmyk) reference.SetPixelFormat(ie24RGB);
    // Again the last four bytes of the block stay out of the BMP file.
    EXPECT_EQ(PillowPixels(block, block.size() - 4), OurPixels(reference)) << PixelFormatName(b->PixelFormat());
    // And back through our own import.
    TMXORVBitmap back;
    // Importing the exported block must give the same colours back.
    CopyDIBToBitmap(block.data(), block.size(), back, nullptr, 0);
    EXPECT_EQ(OurPixels(back), OurPixels(reference)) << PixelFormatName(b->PixelFormat());
  }
}

TEST(DibExport, OneBitRectanglesStartAtTheirFirstBit) {
  TMXORVBitmap bw(16, 3, ie1g);
  bw.Fill(0);
  bw.Scanline(1)[0] = 0x10;  // pixel 3 of row 1
  // The rectangle from (3, 1) to (9, 3), right and bottom excluded, is 6 x 2 pixels, with zero
  // resolutions.
  const std::vector<Byte> block = _CopyBitmaptoDIBEx(bw, 3, 1, 9, 3, 0, 0);
  ASSERT_EQ(Le32(&block[4]), 6u);
  ASSERT_EQ(Le32(&block[8]), 2u);
  // 40 header bytes, two table entries of 4 bytes, two rows padded to 4 bytes, and 4 more.
  EXPECT_EQ(block.size(), 8u + 4 * 2 + 44);
  EXPECT_EQ(block[48 + 4], 0x80);  // the second DIB row is bitmap row 1
  EXPECT_EQ(block[48], 0);
  // An empty rectangle yields an empty block.
  EXPECT_TRUE(_CopyBitmaptoDIBEx(bw, 5, 0, 5, 0, 0, 0).empty());
  // A rectangle reaching outside the bitmap is cut to its 16 columns.
  EXPECT_EQ(Le32(&_CopyBitmaptoDIBEx(bw, -4, 0, 99, 0, 0, 0)[4]), 16u);
}

TEST(DibImport, DepthsAndBitFields) {
  TMXORVBitmap b;
  // 4 bits, 5 pixels a row: all five are filled from the table.
  std::vector<Byte> table;
  // Entry i is stored blue i, green 2i, red 3i, so it reads as RGB(3i, 2i, i).
  for (int i = 0; i < 16; ++i) table.insert(table.end(), {Byte(i), Byte(i * 2), Byte(i * 3), 0});
  std::vector<Byte> rest = table;
  // Two rows holding nibbles 1..5 plus padding, the last nibble, 0 or F, past the width; the DIB
  // is bottom-up, so the first row stored is bitmap row 1.
  rest.insert(rest.end(), {0x12, 0x34, 0x50, 0, 0x12, 0x34, 0x5F, 0});
  EXPECT_EQ(CopyDIBToBitmap(Dib(5, 2, 4, 0, rest).data(), Dib(5, 2, 4, 0, rest).size(), b, nullptr, 0), 4);
  // Pixel 4 is index 5 in both rows, RGB(15, 10, 5), and pixel 0 is index 1, RGB(3, 2, 1).
  EXPECT_EQ(b.GetPixelRGB(4, 1), MakeRGB(15, 10, 5));
  EXPECT_EQ(b.GetPixelRGB(4, 0), MakeRGB(15, 10, 5));
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(3, 2, 1));
  // 16 bits 5-6-5 through bit fields.
  const std::vector<Byte> masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x00, 0xF8, 0xFF, 0xFF};
  const std::vector<Byte> dib16 = Dib(2, 1, 16, BI_BITFIELDS, masks565);
  CopyDIBToBitmap(dib16.data(), dib16.size(), b, nullptr, 0);
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(248, 0, 0));
  // Fields widen by shifting with empty low bits: five bits of ones give 248 and six give 252.
  EXPECT_EQ(b.GetPixelRGB(1, 0), MakeRGB(248, 252, 248));
  // Masks narrower than 8 bits: the shifts turn round instead of going negative.
  const std::vector<Byte> narrow = {0x30, 0, 0, 0, 0x0C, 0, 0, 0, 0x03, 0, 0, 0, 0x3F, 0, 0, 0};
  const std::vector<Byte> dibNarrow = Dib(1, 1, 16, BI_BITFIELDS, narrow);
  CopyDIBToBitmap(dibNarrow.data(), dibNarrow.size(), b, nullptr, 0);
  // Each 2-bit field of 11 becomes 11000000, 0xC0.
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(0xC0, 0xC0, 0xC0));
  // 555 without masks, 32 bits with and without.
  const std::vector<Byte> dib555 = Dib(1, 1, 16, BI_RGB, {0x1F, 0x7C, 0, 0});
  CopyDIBToBitmap(dib555.data(), dib555.size(), b, nullptr, 0);
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(248, 0, 248));
  // Masks 0x00FF0000, 0x0000FF00 and 0x000000FF over the pixel 0x04030201 read red 3, green 2,
  // blue 1, and the top byte is not used.
  const std::vector<Byte> dib32 = Dib(1, 1, 32, BI_BITFIELDS, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 1, 2, 3, 4});
  CopyDIBToBitmap(dib32.data(), dib32.size(), b, nullptr, 0);
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(3, 2, 1));
  // A top-down (negative height) 24-bit DIB puts its first row at the top.
  const std::vector<Byte> topDown = Dib(1, -2, 24, BI_RGB, {1, 2, 3, 0, 4, 5, 6, 0});
  CopyDIBToBitmap(topDown.data(), topDown.size(), b, nullptr, 0);
  EXPECT_EQ(b.GetPixelRGB(0, 0), MakeRGB(3, 2, 1));
}

TEST(DibImport, HostileHeadersLeaveTheBitmapAsItWas) {
  struct Case {
    const char* what;
    std::vector<Byte> dib;
    std::vector<Byte> pixels = {};  // handed in apart from the header when not empty
  } cases[] = {
      {"rows past the end", Dib(100, 100, 24, BI_RGB, {1, 2, 3})},
      {"a colour table past the end", Dib(4, 1, 8, BI_RGB, {0, 0, 0, 0}, 0x40000000)},
      {"a huge width", Dib(0x7FFFFFFF, 1, 24, BI_RGB, {})},
      {"a zero height", Dib(1, 0, 24, BI_RGB, {1, 2, 3, 0})},
      {"an unknown depth", Dib(1, 1, 7, BI_RGB, {1, 2, 3, 0})},
      {"24 bits with bit fields", Dib(1, 1, 24, BI_BITFIELDS, std::vector<Byte>(16, 0))},
      {"bit fields missing", Dib(1, 1, 16, BI_BITFIELDS, {1, 2})},
      {"a header larger than the block", [] {
         auto d = Dib(1, 1, 24, BI_RGB, {1, 2, 3, 0});
         d[0] = 200;
         return d;
       }()},
      {"a YUV layout without pixels", Dib(2, 2, 16, FourCC('Y', 'U', 'Y', '2'), {})},
      // Data sizes of 3 x 2^62 bytes (past 63 bits), nearly 2^63 and 1.5 x 2^62 bytes.
      {"a packed YUV layout of 2^31 x 2^31 pixels", Dib(MaxInt, MaxInt, 16, FourCC('I', 'Y', 'U', '2'), {}), {7}},
      {"a YUV layout in pairs of 2^31 x 2^31 pixels", Dib(MaxInt, -MaxInt, 16, FourCC('Y', 'U', 'Y', '2'), {}), {7}},
      {"a planar YUV layout of 2^31 x 2^31 pixels", Dib(MaxInt, MaxInt, 12, FourCC('I', '4', '2', '0'), {}), {7}},
  };
  // Worked sizes: 100 rows of 300 bytes against 3 given; 0x40000000 table entries of 4 bytes need
  // 2^32 bytes; 0x7FFFFFFF pixels of 3 bytes make a row past 2^32 bytes; the rest are zero height,
  // depth 7, bit fields on 24 bits, two bytes where the masks belong, a header size of 200 in a
  // shorter block, and YUV layouts with no pixels or with one byte.
  for (const Case& c : cases) {
    // Each case starts from a 2 x 2 gray bitmap of 9 and must leave its format and pixels
    // untouched.
    TMXORVBitmap b(2, 2, ie8g);
    b.Fill(9);
    CopyDIBToBitmap(c.dib.data(), c.dib.size(), b, c.pixels.empty() ? nullptr : c.pixels.data(), c.pixels.size());
    EXPECT_EQ(b.PixelFormat(), ie8g) << c.what;
    EXPECT_EQ(b.GetPixelByte(1, 1), 9) << c.what;
    // Drawing takes 24 bits whatever the compression says; everything else is refused there too.
    if (std::string(c.what) == "24 bits with bit fields") continue;
    TMXORVDibbitmap dib;
    // The DIB bitmap path must refuse the same headers and end up with width 0.
    DIBToDibBitmap(c.dib.data(), c.dib.size(), dib, nullptr, 0);
    EXPECT_EQ(dib.GetWidth(), 0) << c.what;
  }
  TMXORVBitmap b;
  // A null block returns 0.
  EXPECT_EQ(CopyDIBToBitmap(nullptr, 0, b, nullptr, 0), 0);
  const std::vector<Byte> yuv = Dib(4, 2, 16, FourCC('Y', 'U', 'Y', '2'), {});
  const Byte shortData[15] = {};
  // YUY2 of 4 x 2 needs 2 pairs x 4 bytes x 2 rows = 16 bytes, one more than given, so nothing is
  // imported.
  CopyDIBToBitmap(yuv.data(), yuv.size(), b, shortData, sizeof shortData);
  EXPECT_EQ(b.Width(), 0);
}

TEST(DibImport, DrawnIntoADibBitmap) {
  // Two table entries, black and white, then one row in which 0x40 sets pixel 1 of 3.
  std::vector<Byte> rest = {0, 0, 0, 0, 255, 255, 255, 0, 0x40, 0, 0, 0};
  const std::vector<Byte> dib1 = Dib(3, 1, 1, BI_RGB, rest);
  TMXORVDibbitmap target;
  EXPECT_EQ(DIBToDibBitmap(dib1.data(), dib1.size(), target, nullptr, 0), 1);
  ASSERT_EQ(target.GetBitCount(), 1);
  // The target keeps one bit per pixel, and the top three bits, 010, hold the three pixels.
  EXPECT_EQ(target.GetScanline(0)[0] & 0xE0, 0x40);
  const std::vector<Byte> masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x00, 0xF8, 0, 0};
  const std::vector<Byte> dib16 = Dib(1, 1, 16, BI_BITFIELDS, masks565);
  // A 16-bit source is drawn into a 24-bit target, and the call returns the source's bit count.
  EXPECT_EQ(DIBToDibBitmap(dib16.data(), dib16.size(), target, nullptr, 0), 16);
  ASSERT_EQ(target.GetBitCount(), 24);
  EXPECT_EQ(target.GetScanline(0)[2], 255);  // pure red, whatever the widening
  EXPECT_EQ(target.GetScanline(0)[1], 0);
}

TEST(YUV, DataSizesAreExactOrRefused) {
  struct Case {
    const char* fourcc;
    Integer width, height;
    Int64 size;
  } cases[] = {
      {"IYU2", MaxInt, MaxInt, -1},                         // 3 x (2^31 - 1)^2 bytes
      {"YUY2", MaxInt, MaxInt, (Int64(1) << 32) * MaxInt},  // 2^30 groups of 4 bytes a row
      {"Y211", MaxInt, MaxInt, (Int64(1) << 31) * MaxInt},  // 2^29 groups of 4 bytes a row
      {"IYU2", MaxInt, 1, Int64(MaxInt) * 3},
      {"I420", MaxInt, MaxInt, Int64(MaxInt) * MaxInt + 2 * Int64(MaxInt / 2) * (MaxInt / 2)},
      {"YUY2", 3, 2, 16},
      {"abcd", 2, 2, -1},
  };
  // Worked sizes: YUY2 rounds 2^31 - 1 pixels up to 2^30 pairs of 4 bytes, 2^32 bytes a row; Y211
  // to 2^29 groups, 2^31 bytes a row; I420 adds two chroma planes of (MaxInt / 2)^2 bytes to the
  // full luma plane; YUY2 3 x 2 takes 2 pairs x 4 bytes x 2 rows = 16; an unknown code gives -1.
  for (const Case& c : cases)
    EXPECT_EQ(YUVDataSize(FourCC(c.fourcc[0], c.fourcc[1], c.fourcc[2], c.fourcc[3]), c.width, c.height), c.size)
        << c.fourcc << " " << c.width << " x " << c.height;
}

TEST(YUV, BlackAndWhiteAndRounding) {
  TRGB c;
  // Luma 16 with neutral chroma 128 is black, and luma 235 is white.
  YUVToRGB(16, 128, 128, c);
  EXPECT_EQ(c, TRGB{});
  YUVToRGB(235, 128, 128, c);
  EXPECT_EQ(c, MakeRGB(255, 255, 255));
  // The third argument pushes red past 255, where it is clipped, and pulls green down to 27, while
  // blue, with the second argument neutral, stays at 130.
  YUVToRGB(128, 128, 255, c);
  EXPECT_EQ(c, MakeRGB(255, 27, 130));
}

TEST(YUV, EveryLayoutFillsEveryPixelAndStaysInsideItsRows) {
  struct Case {
    const char* fourcc;
    Integer width, height;
  } cases[] = {{"I420", 5, 3}, {"IYUV", 4, 4}, {"YV12", 3, 5}, {"YVU9", 9, 5}, {"YUY2", 5, 2}, {"YUNV", 2, 2},
               {"UYVY", 3, 1}, {"UYNV", 4, 1}, {"cyuv", 3, 2}, {"YVYU", 5, 1}, {"IYU1", 6, 2}, {"IYU2", 2, 2},
               {"Y211", 7, 1}, {"Y41P", 9, 2}, {"CLJR", 5, 3}};
  for (const Case& c : cases) {
    const DWORD code = FourCC(c.fourcc[0], c.fourcc[1], c.fourcc[2], c.fourcc[3]);
    const Int64 size = YUVDataSize(code, c.width, c.height);
    ASSERT_GT(size, 0) << c.fourcc;
    // Exactly the bytes the layout needs, every one the same: every pixel gets the colour of
    // Y = U = V = that byte (0 for CLJR, whose packed fields then all read 0).
    const bool cljr = code == FourCC('C', 'L', 'J', 'R');
    const Byte v = cljr ? 0 : 128;
    // The data holds exactly the size YUVDataSize reports, so a read past it falls outside the
    // vector.
    std::vector<Byte> data(std::size_t(size), v);
    TRGB expected;
    YUVToRGB(v, v, v, expected);
    const std::vector<Byte> header = Dib(c.width, c.height, 16, code, {});
    TMXORVBitmap b;
    CopyDIBToBitmap(header.data(), header.size(), b, data.data(), data.size());
    ASSERT_EQ(b.Width(), c.width) << c.fourcc;
    ASSERT_EQ(b.Height(), c.height) << c.fourcc;
    for (Integer y = 0; y < c.height; ++y)
      for (Integer x = 0; x < c.width; ++x)
        EXPECT_EQ(b.GetPixelRGB(x, y), expected) << c.fourcc << " " << x << "," << y;
  }
}

TEST(YUV, PackedLayoutsPlaceLumaAndChroma) {
  struct Case {
    const char* fourcc;
    std::vector<Byte> group;  // one group with luma 16 and 235 alternating where it has two
    std::vector<bool> white;  // per pixel
  } cases[] = {
      {"YUY2", {235, 128, 16, 128}, {true, false}},
      {"UYVY", {128, 235, 128, 16}, {true, false}},
      {"YVYU", {16, 128, 235, 128}, {false, true}},
      {"IYU1", {128, 235, 16, 128, 16, 235}, {true, false, false, true}},
      {"IYU2", {128, 235, 128}, {true}},
      {"Y211", {235, 128, 16, 128}, {true, true, false, false}},
      {"Y41P", {128, 235, 128, 16, 128, 16, 128, 235, 235, 16, 16, 235}, {true, false, false, true, true, false, false, true}},
  };
  // Worked order: YUY2 is Y0 U Y1 V and UYVY is U Y0 V Y1, so 235 comes first in both, while YVYU
  // opens with 16; IYU1 packs U Y0 Y1 V Y2 Y3, giving 235, 16, 16, 235; Y211 spreads each of its
  // two lumas over two pixels; in Y41P the lumas sit at bytes 1, 3, 5, 7 and 8 to 11.
  for (const Case& c : cases) {
    const DWORD code = FourCC(c.fourcc[0], c.fourcc[1], c.fourcc[2], c.fourcc[3]);
    const Integer width = Integer(c.white.size());
    // Y41P's header gets a negative, top-down height; the others have height 1.
    const std::vector<Byte> header = Dib(width, c.fourcc == std::string("Y41P") ? -1 : 1, 16, code, {});
    TMXORVBitmap b;
    CopyDIBToBitmap(header.data(), header.size(), b, c.group.data(), c.group.size());
    ASSERT_EQ(b.Width(), width) << c.fourcc;
    for (Integer x = 0; x < width; ++x)
      EXPECT_EQ(b.GetPixelRGB(x, 0).g > 128, c.white[std::size_t(x)]) << c.fourcc << " pixel " << x;
  }
}

TEST(TBitmapCopies, CopiesAndTheOneBitExpansion) {
  TBitmap empty, target(5, 5, pf24bit);
  empty.SetPixelFormat(pf8bit);
  // Copying an empty 8-bit bitmap turns the 5 x 5 24-bit target into a 1-pixel-wide bitmap in the
  // source's format.
  CopyTBitmap(empty, target);
  EXPECT_EQ(target.Width(), 1);
  EXPECT_EQ(target.PixelFormat(), pf8bit);
  TBitmap one(10, 2, pf1bit);
  // The rows are cleared first so that only the bits set below count.
  std::memset(one.Bits(), 0, std::size_t(one.RowBytes()) * 2);
  one.ScanLine(0)[0] = 0x81;
  one.ScanLine(0)[1] = 0x40;
  // The clone must match bit for bit and have an equal colour table.
  auto clone = CloneTBitmap(one);
  EXPECT_EQ(std::memcmp(clone->Bits(), one.Bits(), std::size_t(one.RowBytes()) * 2), 0);
  EXPECT_EQ(clone->ColorTable(), one.ColorTable());
  std::vector<Integer> percents;
  TBitmap wide;
  TBitmap1BitTo24Bit(one, wide, [&](TObject*, Integer p) { percents.push_back(p); }, nullptr);
  ASSERT_EQ(wide.PixelFormat(), pf24bit);
  // Three bytes per pixel: byte 0 is pixel 0 (set, 255), byte 3 is pixel 1 (clear), and bytes 21
  // and 27 are pixels 7 and 9, set by 0x81 and 0x40.
  EXPECT_EQ(wide.ScanLine(0)[0], 255);
  EXPECT_EQ(wide.ScanLine(0)[3], 0);
  EXPECT_EQ(wide.ScanLine(0)[21], 255);
  EXPECT_EQ(wide.ScanLine(0)[27], 255);  // pixel 9
  EXPECT_EQ(wide.ScanLine(1)[27], 0);
  // Progress again fires at 40 and 80.
  EXPECT_EQ(percents, (std::vector<Integer>{40, 80}));
}
