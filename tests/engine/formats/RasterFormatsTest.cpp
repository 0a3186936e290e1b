// What the PCX, DCX, TGA, PBM/PGM/PPM and WBMP readers share, a table of files for each rule:
// a read of the parameters alone fills the record as the full read does and touches no pixel;
// data cut short keep the rows read and set Aborting; hostile headers (sizes beyond the limits or
// the data, bad counts, offsets and lengths) are refused before anything is allocated; the
// writers write nothing of an empty picture and stop at a short write.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/bitmap/Bitmap.h"
#include "engine/base/ByteOrder.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// One input of the shared tests: the bytes to read, the reader that takes them, and a Name that
// SCOPED_TRACE puts on every failure so it says which file broke.
struct TFormatFile {
  const char* Name;
  TRaster Format;
  std::vector<Byte> Bytes;
};

// One file of each format and kind, written by an outside program from a 37 x 23 picture.
std::vector<TFormatFile> OutsideFiles() {
  // Every call of OutsideFiles runs ImageMagick again inside its own TempDir, so each test gets
  // freshly made files and leaves nothing behind.
  TempDir dir;
  const std::string src = dir.File("src.png");
  Magick({"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "circle 18,11 18,4", src});
  // The same picture with an alpha channel that rises from 0 at the top left, (i+j)/(w+h); only
  // the 32-bit TGA case starts from it.
  Magick({src, "-alpha", "set", "-channel", "A", "-fx", "(i+j)/(w+h)", "+channel", dir.File("alpha.png")});
  // The last argument ends in a format prefix such as "pcx:", and the output path is added to it,
  // so ImageMagick takes the format from the prefix and not from the name "out".
  auto make = [&](const char* Name, TRaster Format, const std::vector<std::string>& Args) {
    const std::string out = dir.File("out");
    std::vector<std::string> args = Args;
    // All files share one output path; make reads the bytes back before the next call overwrites
    // them.
    args.back() += out;
    Magick(args);
    return TFormatFile{Name, Format, ReadFileBytes(out)};
  };
  return {
      make("PCX 24 bits", TRaster::Pcx, {src, "-type", "truecolor", "pcx:"}),
      make("PCX 8 bits", TRaster::Pcx, {src, "-colors", "60", "-type", "palette", "-density", "150x100", "pcx:"}),
      make("DCX", TRaster::Dcx, {src, "-type", "truecolor", "dcx:"}),
      make("TGA 32 bits in packets", TRaster::Tga,
           {dir.File("alpha.png"), "-orient", "TopLeft", "-type", "truecoloralpha", "-compress", "RLE", "tga:"}),
      make("TGA colour map", TRaster::Tga, {src, "-orient", "TopLeft", "-colors", "30", "-type", "palette", "tga:"}),
      make("PPM 16 bits", TRaster::Pxm, {src, "-depth", "16", "ppm:"}),
      make("PGM plain", TRaster::Pxm, {src, "-colorspace", "gray", "-compress", "none", "pgm:"}),
      make("PBM", TRaster::Pxm, {src, "-monochrome", "pbm:"}),
      make("WBMP", TRaster::Wbmp, {src, "-monochrome", "wbmp:"}),
  };
}

// A bitmap a read may leave alone: 3 x 3 of one colour.
void Prefill(TReadTarget& Read) {
  // LeftAlone looks for 0x56, the low byte of this fill, as the centre pixel's first component.
  Read.Bitmap.Allocate(3, 3, ie24RGB);
  Read.Bitmap.Fill(0x123456);
}

// True only when the reader neither allocated again (the count matches the one taken after
// Prefill), nor resized (the width is still 3), nor wrote over the centre pixel.
bool LeftAlone(TReadTarget& Read, Cardinal Allocations) {
  return Read.Bitmap.AllocationCount() == Allocations && Read.Bitmap.Width() == 3 &&
         PixelRGBA(Read.Bitmap, 1, 1)[0] == 0x56;
}

}  // namespace

TEST(RasterFormats, AReadOfTheParametersFillsTheRecordAsTheFullReadAndLeavesThePixels) {
  for (const TFormatFile& f : OutsideFiles()) {
    SCOPED_TRACE(f.Name);
    // An empty file means ImageMagick made nothing, and two failed reads would agree for no
    // reason.
    ASSERT_FALSE(f.Bytes.empty());
    TReadTarget full, only;
    ReadRaster(f.Format, f.Bytes, full);
    // The full read must succeed, or a parameters-only read that agrees with it would prove
    // nothing.
    ASSERT_EQ(full.Aborting, 0);
    Prefill(only);
    // Counted after Prefill, so that Prefill's own allocation is not taken for the reader's.
    const Cardinal allocations = only.Bitmap.AllocationCount();
    ReadRaster(f.Format, f.Bytes, only, true);
    EXPECT_EQ(only.Aborting, 0);
    EXPECT_TRUE(LeftAlone(only, allocations));
    EXPECT_TRUE(only.Reports.empty());
    const TIOParamsVals &a = full.Params, &b = only.Params;
    ExpectSameImageParams(a, b);
    // Held against the bitmap the full read built as well as its record, so the record and the
    // pixels agree on the size.
    EXPECT_EQ(b.Width, full.Bitmap.Width());
    EXPECT_EQ(b.Height, full.Bitmap.Height());
    EXPECT_EQ(b.PcxVersion, a.PcxVersion);
    EXPECT_EQ(b.PcxPlanes, a.PcxPlanes);
    EXPECT_EQ(b.TgaCompressed, a.TgaCompressed);
    EXPECT_EQ(b.TgaGrayLevel, a.TgaGrayLevel);
  }
}

TEST(RasterFormats, DataCutShortKeepTheRowsRead) {
  for (const TFormatFile& f : OutsideFiles()) {
    SCOPED_TRACE(f.Name);
    TReadTarget full;
    ReadRaster(f.Format, f.Bytes, full);
    ASSERT_EQ(full.Aborting, 0);
    // Cut after about a third of the picture's data (a PCX's after its 128-byte header and
    // before an 8-bit one's 769 bytes of colours; a DCX page's after the page table too).
    const std::size_t start = f.Format == TRaster::Dcx ? GetLE32(&f.Bytes[4]) + 128 : f.Format == TRaster::Pcx ? 128 : 0;
    // Only an 8-bit PCX ends in 769 bytes of colours, so they are kept out of the share of data
    // the cut takes.
    const std::size_t colours = full.Bitmap.PixelFormat() == ie8p && f.Format == TRaster::Pcx ? 769 : 0;
    // Worked example: an 8-bit PCX of 5000 bytes gives 128 + (5000 - 128 - 769) / 3 = 128 + 1367 =
    // 1495, so the file is cut at byte 1495; for TGA, PXM and WBMP, start is 0 and the header
    // counts as data.
    const std::size_t cut = start + (f.Bytes.size() - start - colours) / 3;
    TReadTarget part;
    ReadRaster(f.Format, std::vector<Byte>(f.Bytes.begin(), f.Bytes.begin() + Integer(cut)), part);
    // A short read must report Aborting 1 and still give the full width and height, so the bitmap
    // holds the whole size with only some rows filled.
    EXPECT_EQ(part.Aborting, 1);
    ASSERT_EQ(part.Bitmap.Width(), full.Bitmap.Width());
    ASSERT_EQ(part.Bitmap.Height(), full.Bitmap.Height());
    // The first row's bytes as the full read has them (an 8-bit PCX's colours, at the end of
    // the file, are gone: its indices stay), the last row's black.
    const Integer h = full.Bitmap.Height(), w = full.Bitmap.Width();
    const TMXORVPixelFormat format = full.Bitmap.PixelFormat();
    // ie1g packs 8 pixels a byte, rounded up: a width of 37 gives 5 bytes; the other formats take
    // the width times the bytes of a pixel, 111 when a pixel takes 3.
    const std::size_t rowBytes = format == ie1g ? std::size_t(w + 7) / 8 : std::size_t(w) * PixelFormatBytes(format);
    const Byte* first = part.Bitmap.Scanline(0);
    // Only rowBytes are compared, so any bytes of the scanline past the pixels play no part in the
    // check.
    EXPECT_EQ(std::vector<Byte>(first, first + rowBytes),
              std::vector<Byte>(full.Bitmap.Scanline(0), full.Bitmap.Scanline(0) + rowBytes));
    const Byte* last = part.Bitmap.Scanline(h - 1);
    // The test relies on a third of the data stopping before the last of the rows, which must then
    // be all zero.
    EXPECT_EQ(std::vector<Byte>(last, last + rowBytes), std::vector<Byte>(rowBytes, 0));
  }
}

TEST(RasterFormats, HostileHeadersAreRefusedBeforeAnythingIsAllocated) {
  // Bytes is taken by value, so each case changes its own copy and the base file stays whole for
  // the next.
  auto with = [](std::vector<Byte> Bytes, const std::function<void(std::vector<Byte>&)>& Change) {
    Change(Bytes);
    return Bytes;
  };
  auto text = [](const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); };
  TIOParamsVals params(nullptr);
  auto small = SmoothPicture(8, 4, ie24RGB);
  // The base files come from our own writers and an 8 x 4 picture; each case below changes one
  // thing in one of them.
  const std::vector<Byte> pcx = WriteRaster(TRaster::Pcx, *small, params);
  const std::vector<Byte> tga = WriteRaster(TRaster::Tga, *small, params);
  const std::vector<Byte> dcx = WriteRaster(TRaster::Dcx, *small, params);
  const std::vector<Byte> tgaMapped = [&] {
    // A colour-mapped TGA: 18-byte header, a 256-entry map of 24 bits, the indices.
    std::vector<Byte> f(18, 0);
    // Byte 1 is the map type, 2 the image type (1, colour-mapped), 5 and 6 the map length (the 1
    // in byte 6 makes 256), 7 the entry bits, 12 and 14 the width and height (8 x 4), 16 the index
    // bits; the first map index in bytes 3 and 4 stays 0.
    f[1] = 1, f[2] = 1, f[6] = 1, f[7] = 24, f[12] = 8, f[14] = 4, f[16] = 8;
    // Adds the 256 x 3 = 768 map bytes and the 8 x 4 = 32 indices, all 7.
    f.resize(18 + 768 + 32, 7);
    return f;
  }();
  // The PCX window is inclusive: bytes 8 and 10 hold the right and bottom edges, so 19999 over 0
  // makes 20000 columns, and the line length in bytes 66 and 67 grows with it so that only the
  // size rules can refuse the file. In the TGA cases, byte 0 is the identifier length and bytes 3
  // and 4 the first map index; 256 entries from index 1 reach index 256.
  const struct {
    const char* Name;
    TRaster Format;
    // The WBMP numbers use 7 bits a byte, the high bit telling that more bytes follow: 0x81 0x9C
    // 0x20 is 16384 + 28 x 128 + 32 = 20000, 0x83 0xFF 0x7F is 49152 + 16256 + 127 = 65535, and
    // 0x81 with five more groups of 7 bits is 2^35.
    std::vector<Byte> Bytes;
  } cases[] = {
      {"PCX empty", TRaster::Pcx, {}},
      {"PCX cut in the header", TRaster::Pcx, std::vector<Byte>(pcx.begin(), pcx.begin() + 100)},
      {"PCX 20000 x 20000 in a few bytes", TRaster::Pcx,
       with(pcx, [](auto& f) { PutLE16(&f[8], 19999), PutLE16(&f[10], 19999), PutLE16(&f[66], 20000); })},
      {"PCX 65535 x 65535", TRaster::Pcx,
       with(pcx, [](auto& f) { PutLE16(&f[8], 65534), PutLE16(&f[10], 65534), PutLE16(&f[66], 65535); })},
      {"PCX right edge before the left", TRaster::Pcx, with(pcx, [](auto& f) { PutLE16(&f[4], 9); })},
      {"PCX lines too short for the width", TRaster::Pcx, with(pcx, [](auto& f) { PutLE16(&f[66], 7); })},
      {"PCX five planes", TRaster::Pcx, with(pcx, [](auto& f) { f[65] = 5; })},
      {"PCX 16 bits", TRaster::Pcx, with(pcx, [](auto& f) { f[3] = 16; })},
      {"PCX version 6", TRaster::Pcx, with(pcx, [](auto& f) { f[1] = 6; })},
      {"DCX no number", TRaster::Dcx, with(dcx, [](auto& f) { f[0] ^= 1; })},
      {"DCX no page", TRaster::Dcx, with(dcx, [](auto& f) { PutLE32(&f[4], 0); })},
      {"DCX a page past the end", TRaster::Dcx, with(dcx, [&](auto& f) { PutLE32(&f[4], Cardinal(dcx.size())); })},
      {"DCX a page inside the table", TRaster::Dcx, with(dcx, [](auto& f) { PutLE32(&f[4], 8); })},
      {"DCX a page at the table's end", TRaster::Dcx, with(dcx, [](auto& f) { PutLE32(&f[4], 4); })},
      {"DCX table cut short", TRaster::Dcx, std::vector<Byte>(dcx.begin(), dcx.begin() + 6)},
      {"TGA cut in the header", TRaster::Tga, std::vector<Byte>(tga.begin(), tga.begin() + 17)},
      {"TGA 20000 x 20000 in a few bytes", TRaster::Tga,
       with(tga, [](auto& f) { PutLE16(&f[12], 20000), PutLE16(&f[14], 20000); })},
      {"TGA 65535 x 65535", TRaster::Tga, with(tga, [](auto& f) { PutLE16(&f[12], 65535), PutLE16(&f[14], 65535); })},
      {"TGA no width", TRaster::Tga, with(tga, [](auto& f) { PutLE16(&f[12], 0); })},
      {"TGA image type 4", TRaster::Tga, with(tga, [](auto& f) { f[2] = 4; })},
      {"TGA 12 bits", TRaster::Tga, with(tga, [](auto& f) { f[16] = 12; })},
      {"TGA identifier past the data", TRaster::Tga, with(tga, [](auto& f) { f.resize(40); f[0] = 200; })},
      {"TGA colour map past index 255", TRaster::Tga, with(tgaMapped, [](auto& f) { PutLE16(&f[3], 1); })},
      {"TGA colour map past the data", TRaster::Tga, with(tgaMapped, [](auto& f) { f.resize(18 + 500); })},
      {"TGA colour map of 8-bit entries", TRaster::Tga, with(tgaMapped, [](auto& f) { f[7] = 8; })},
      {"TGA 16-bit indices", TRaster::Tga, with(tgaMapped, [](auto& f) { f[16] = 16; })},
      {"TGA mapped without a map", TRaster::Tga, with(tgaMapped, [](auto& f) { f[1] = 0; })},
      {"PXM 20000 x 20000 in a few bytes", TRaster::Pxm, text("P6 20000 20000 255\nabc")},
      {"PXM 60000 x 60000", TRaster::Pxm, text("P6 60000 60000 255\nabc")},
      {"PXM a width of 40 digits", TRaster::Pxm, text("P5 9999999999999999999999999999999999999999 1 255\nx")},
      {"PXM maxval 0", TRaster::Pxm, text("P5 1 1 0\nx")},
      {"PXM maxval 65536", TRaster::Pxm, text("P5 1 1 65536\nxx")},
      {"PXM P7", TRaster::Pxm, text("P7 1 1 255\nx")},
      {"PXM no height", TRaster::Pxm, text("P4 8\n")},
      {"PXM letters for the width", TRaster::Pxm, text("P4 eight 8\n")},
      {"PXM no white space after the maxval", TRaster::Pxm, text("P5 1 1 255x")},
      {"WBMP type 1", TRaster::Wbmp, {1, 0, 8, 1, 0xFF}},
      {"WBMP extension headers", TRaster::Wbmp, {0, 0x80, 8, 1, 0xFF}},
      {"WBMP 2^35 wide", TRaster::Wbmp, {0, 0, 0x81, 0x80, 0x80, 0x80, 0x80, 0, 1, 0xFF}},
      {"WBMP an integer that never ends", TRaster::Wbmp, {0, 0, 0x81, 0x81, 0x81}},
      {"WBMP 20000 x 20000 in a few bytes", TRaster::Wbmp, {0, 0, 0x81, 0x9C, 0x20, 0x81, 0x9C, 0x20, 0xFF}},
      {"WBMP 65535 x 65535", TRaster::Wbmp, {0, 0, 0x83, 0xFF, 0x7F, 0x83, 0xFF, 0x7F, 0xFF}},
      {"WBMP no height", TRaster::Wbmp, {0, 0, 8, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadTarget read;
    Prefill(read);
    // Counted after Prefill, as in the first test, so only an allocation by the reader changes it.
    const Cardinal allocations = read.Bitmap.AllocationCount();
    ReadRaster(c.Format, c.Bytes, read);
    EXPECT_EQ(read.Aborting, 1);
    // Aborting at 1 with the prefilled 3 x 3 untouched is what refused before anything is
    // allocated means here.
    EXPECT_TRUE(LeftAlone(read, allocations));
  }
  // The mapped picture itself is good.
  TReadTarget good;
  // Reading the base mapped file cleanly shows that each mapped case fails for its one change, not
  // for the base.
  ReadRaster(TRaster::Tga, tgaMapped, good);
  EXPECT_EQ(good.Aborting, 0);
  EXPECT_EQ(good.Bitmap.PixelFormat(), ie8p);
}

TEST(RasterFormats, WritersWriteNothingOfAnEmptyPictureOrPastAShortWrite) {
  const struct {
    const char* Name;
    TRaster Format;
  } writers[] = {{"PCX", TRaster::Pcx}, {"DCX", TRaster::Dcx}, {"TGA", TRaster::Tga}, {"PXM", TRaster::Pxm},
                 {"WBMP", TRaster::Wbmp}};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.Name);
    // The helper calls this with its own stream, picture and progress record; params are made anew
    // for each call, so one save leaves no settings for the next.
    ExpectEmptyAndShortSavesFail([&](TStream& Stream, TMXORVBitmap& Picture, TMXORVProgressRec& Progress) {
      TIOParamsVals params(nullptr);
      SaveRaster(w.Format, Stream, Picture, params, Progress);
    });
  }
}
