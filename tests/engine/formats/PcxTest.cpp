// The PCX and DCX readers and writers against Pillow, ImageMagick and netpbm: files each of them
// writes, every layout the reader takes, the writer's files read back by all three, and DCX
// pages. ImageMagick takes a set bit of a 1-bit PCX for black where Pillow, netpbm and the
// format's own colours take it for white; it is left out of the 1-bit cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pcx/PcxReader.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// W and H are the size of the picture SetUp draws, and every file the first test reads must report
// them in its header.
constexpr Integer W = 37, H = 23;

// Which outside programs a case is held against.
enum : unsigned { ByPillow = 1, ByMagick = 2, ByNetpbm = 4, ByAll = 7 };

class PcxFiles : public ::testing::Test {
 protected:
  // Each test gets its own TempDir, so SetUp must have run before a case maker uses Src or File.
  // It draws src.png with ImageMagick (a gradient with a filled circle and rectangle) and converts
  // it to src.ppm, because the netpbm makers read a PPM on standard input.
  void SetUp() override {
    Magick({"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "circle 18,11 18,4", "-fill",
            "rgb(10,200,30)", "-draw", "rectangle 2,2 9,6", Src()});
    Shell("pngtopnm '" + Src() + "' > '" + File("src.ppm") + "'");
  }
  std::string Src() const { return dir_.File("src.png"); }
  std::string File(const std::string& Name) const { return dir_.File(Name); }

  // Our decoding of Path against the programs of Refs.
  void ExpectDecodedAsOthers(const std::string& Path, TReadTarget& Read, unsigned Refs) {
    // The bitmap's own size is passed to MagickPicture, which gives an empty image for any other
    // size, so a size mismatch fails the comparison instead of comparing shifted pixels.
    const Integer w = Read.Bitmap.Width(), h = Read.Bitmap.Height();
    if (Refs & ByPillow) {
      EXPECT_EQ(MaxRgbaDifference(Read.Bitmap, PillowPicture(Path).Image, false), 0) << "Pillow";
    }
    if (Refs & ByMagick) {
      EXPECT_EQ(MaxRgbaDifference(Read.Bitmap, MagickPicture(Path, w, h), false), 0) << "ImageMagick";
    }
    if (Refs & ByNetpbm) {
      EXPECT_EQ(MaxRgbaDifference(Read.Bitmap, NetpbmPicture({"pcxtoppm", Path}), false), 0) << "netpbm";
    }
  }

  TempDir dir_;
};

}  // namespace

TEST_F(PcxFiles, FilesOfOtherProgramsDecodeAsTheyDecodeThem) {
  // The script takes the source in argv[1], the output in argv[2] and a Pillow mode in argv[3];
  // mode 'P' goes through quantize(40) to get a palette from the picture's own colours, and every
  // other mode through convert.
  const std::string pillowSave = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                                 "mode = sys.argv[3]\nim = im.convert(mode) if mode != 'P' else "
                                 "im.quantize(40)\nim.save(sys.argv[2])\n";
  // The outer lambda binds the ImageMagick options and returns a maker that takes only the output
  // path, so every case's Make has the same signature; the "pcx:" prefix chooses the PCX writer
  // whatever the file's name.
  auto magick = [this](std::vector<std::string> Args) {
    return [this, Args](const std::string& Out) {
      std::vector<std::string> args = {Src()};
      args.insert(args.end(), Args.begin(), Args.end());
      args.push_back("pcx:" + Out);
      Magick(args);
    };
  };
  auto pillow = [this, pillowSave](const std::string& Mode) {
    return [this, pillowSave, Mode](const std::string& Out) {
      ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", pillowSave, Src(), Out, Mode}), 0);
    };
  };
  // netpbm's ppmtopcx, after pnmquant to Colours when given.
  auto netpbm = [this](int Colours, const std::string& Options) {
    return [this, Colours, Options](const std::string& Out) {
      // With Colours 0 there is no quantizing step; otherwise the count matches the palette the
      // layout can hold, e.g. 16 for four one-bit planes or 4-bit packed pixels.
      const std::string quant = Colours ? " | pnmquant " + std::to_string(Colours) + " 2>/dev/null" : "";
      Shell("cat '" + File("src.ppm") + "'" + quant + " | ppmtopcx " + Options + " > '" + Out + "' 2>/dev/null");
    };
  };
  // Per case: the pixel format, bits, samples and planes the reader must report, and which
  // programs its decoding is held against.
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
    TMXORVPixelFormat Format;
    Integer Bits, Samples, Planes;
    unsigned Refs;
  } cases[] = {
      {"ImageMagick 24 bits", magick({"-type", "truecolor"}), ie24RGB, 8, 3, 3, ByAll},
      {"ImageMagick 8 bits", magick({"-colors", "50", "-type", "palette"}), ie8p, 8, 1, 1, ByAll},
      {"Pillow 1 bit", pillow("1"), ie1g, 1, 1, 1, ByPillow | ByNetpbm},
      {"Pillow grey", pillow("L"), ie8p, 8, 1, 1, ByAll},
      {"Pillow palette", pillow("P"), ie8p, 8, 1, 1, ByAll},
      {"Pillow 24 bits", pillow("RGB"), ie24RGB, 8, 3, 3, ByAll},
      {"netpbm 24 bits", netpbm(0, "-24bit"), ie24RGB, 8, 3, 3, ByAll},
      {"netpbm 8 bits", netpbm(0, "-8bit"), ie8p, 8, 1, 1, ByAll},
      {"netpbm four planes of bits", netpbm(16, "-planes 4"), ie8p, 4, 1, 4, ByAll},
      {"netpbm three planes of bits", netpbm(8, "-planes 3"), ie8p, 3, 1, 3, ByMagick | ByNetpbm},
      {"netpbm two planes of bits", netpbm(4, "-planes 2"), ie8p, 2, 1, 2, ByAll},
      {"netpbm 4 bits packed", netpbm(16, "-packed"), ie8p, 4, 1, 1, ByMagick | ByNetpbm},
      {"netpbm 2 bits packed", netpbm(4, "-packed"), ie8p, 2, 1, 1, ByMagick | ByNetpbm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File("case.pcx");
    // Removing the previous case's file first means a maker that writes nothing leaves no stale
    // file to be read as this case's.
    std::remove(path.c_str());
    c.Make(path);
    TReadTarget read;
    ReadRaster(TRaster::Pcx, ReadFileBytes(path), read);
    ASSERT_EQ(read.Aborting, 0);
    EXPECT_EQ(read.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(read.Params.Width, W);
    EXPECT_EQ(read.Params.Height, H);
    EXPECT_EQ(read.Params.BitsPerSample, c.Bits);
    EXPECT_EQ(read.Params.SamplesPerPixel, c.Samples);
    EXPECT_EQ(read.Params.PcxPlanes, c.Planes);
    // Every maker here writes run-length coded data.
    EXPECT_EQ(read.Params.PcxEncoding, 1);
    // The palette count follows the format: an 8-bit paletted file gives 256, fewer bits give 1 <<
    // Bits (three planes of one bit: 8; 2-bit packed: 4), and 24-bit or 1-bit grey files give 0.
    EXPECT_EQ(read.Params.PaletteCount(), c.Format == ie8p ? (c.Bits == 8 ? 256 : 1 << c.Bits) : 0);
    ExpectDecodedAsOthers(path, read, c.Refs);
  }
}

TEST_F(PcxFiles, OtherProgramsReadWhatTheWriterWrites) {
  TReadTarget colour;
  // The truecolor file ImageMagick writes is read back by our reader, and that bitmap becomes the
  // 24-bit picture the writer is given, once coded and once uncoded.
  ReadRaster(TRaster::Pcx, [&] {
    Magick({Src(), "-type", "truecolor", "pcx:" + File("a.pcx")});
    return ReadFileBytes(File("a.pcx"));
  }(), colour);
  auto palette = PictureOf(5, 3, ie8p, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 9, 9, 200, 9, 9});
  // All 256 entries are set so that any index, up to the 200 used, maps to a known colour; Byte()
  // wraps, so entry 30 has green Byte(200 - 270) = 186.
  for (Integer i = 0; i < 256; ++i) palette->SetPaletteEntry(i, MakeRGB(Byte(i * 25), Byte(200 - i * 9), Byte(i * i)));
  auto grey = SmoothPicture(19, 7, ie8g);
  auto mono = NoisePicture(21, 5, ie1g);
  // A 48-bit picture has no PCX layout of its own: it is written as 24 bits, so it is held against
  // the outside programs only, not against its own samples.
  auto rgb48 = NoisePicture(6, 4, ieRGB48);
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    TMXORVPixelFormat ReadAs;
    Byte Encoding;
    unsigned Refs;
    bool Exact;  // the file holds the picture's own colours
  } cases[] = {
      {"24 bits", &colour.Bitmap, ie24RGB, 1, ByAll, true},
      {"black and white", mono.get(), ie1g, 1, ByPillow | ByNetpbm, true},
      {"a palette picture", palette.get(), ie8p, 1, ByAll, true},
      {"grey", grey.get(), ie8p, 1, ByAll, true},
      {"48 bits through 24", rgb48.get(), ie24RGB, 1, ByAll, false},
      // Only ImageMagick reads uncoded data.
      {"24 bits uncoded", &colour.Bitmap, ie24RGB, 0, ByMagick, true},
      {"a palette picture uncoded", palette.get(), ie8p, 0, ByMagick, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from default parameters; only the encoding and the resolution are set.
    TIOParamsVals params(nullptr);
    params.PcxEncoding = c.Encoding;
    params.DpiX = 150;
    params.DpiY = 75;
    Byte aborting = 0;
    const std::vector<Byte> file = WriteRaster(TRaster::Pcx, *c.Picture, params, &aborting);
    ASSERT_EQ(aborting, 0);
    // The PCX header takes 128 bytes, so a file no longer than that carries no pixel data.
    ASSERT_GT(file.size(), 128u);
    // Bytes 1 and 2 of the header are its version and encoding, and bytes 66 and 67 hold the
    // little-endian bytes-per-line count, so the low byte's parity is the line length's.
    EXPECT_EQ(file[1], 5);  // the record's default version
    EXPECT_EQ(file[2], c.Encoding);
    EXPECT_EQ(file[66] % 2, 0);  // lines of an even number of bytes
    const std::string path = File("written.pcx");
    WriteFileBytes(path, file);
    TReadTarget read;
    ReadRaster(TRaster::Pcx, file, read);
    ASSERT_EQ(read.Aborting, 0);
    EXPECT_EQ(read.Bitmap.PixelFormat(), c.ReadAs);
    EXPECT_EQ(read.Params.DpiX, 150);
    EXPECT_EQ(read.Params.DpiY, 75);
    ExpectDecodedAsOthers(path, read, c.Refs);
    if (c.Refs & ByPillow) {
      // Pillow must find the same resolution in the header as our reader does.
      const TPillowPicture pillow = PillowPicture(path);
      EXPECT_EQ(pillow.DpiX, 150);
      EXPECT_EQ(pillow.DpiY, 75);
    }
    if (c.Exact) {
      // Exact cases are also compared with the picture that was written, so a grey picture read
      // back as ie8p must show the same levels through its palette.
      EXPECT_EQ(MaxRgbaDifference(read.Bitmap, RgbaPicture(*c.Picture), false), 0);
    }
  }
}

TEST_F(PcxFiles, TheHeadersVersionComesFromTheRecordAndBackIntoIt) {
  auto picture = SmoothPicture(9, 4, ie24RGB);
  // Each header version the writer is given goes to byte 1 unchanged and comes back in PcxVersion.
  for (Integer version : {0, 2, 3, 5}) {
    TIOParamsVals params(nullptr);
    params.PcxVersion = version;
    const std::vector<Byte> file = WriteRaster(TRaster::Pcx, *picture, params);
    EXPECT_EQ(file[1], version);
    TReadTarget read;
    ReadRaster(TRaster::Pcx, file, read);
    EXPECT_EQ(read.Params.PcxVersion, version);
  }
  TIOParamsVals params(nullptr);
  params.PcxVersion = 9;  // no version of the format: the current one
  EXPECT_EQ(WriteRaster(TRaster::Pcx, *picture, params)[1], 5);
}

TEST_F(PcxFiles, DcxPagesDecodeAsImageMagickAndPillowDecodeThem) {
  const std::string dcx = File("pages.dcx");
  // Three pages: a truecolor one, a mirrored 20-colour paletted one, and a truecolor one scaled to
  // 15x31 regardless of aspect ("!").
  Magick({Src(), "(", Src(), "-colors", "20", "-type", "palette", "-flop", ")", "(", Src(), "-type", "truecolor",
          "-resize", "15x31!", ")", "dcx:" + dcx});
  const std::vector<Byte> file = ReadFileBytes(dcx);
  const struct {
    Integer Width;
    TMXORVPixelFormat Format;
  } pages[] = {{W, ie24RGB}, {W, ie8p}, {15, ie24RGB}};
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TReadTarget read;
    // DcxPageIndex picks the page to decode; ImageCount reports every page whichever is picked.
    read.Params.DcxPageIndex = i;
    ReadRaster(TRaster::Dcx, file, read);
    ASSERT_EQ(read.Aborting, 0);
    EXPECT_EQ(read.Params.ImageCount, 3);
    EXPECT_EQ(read.Bitmap.Width(), pages[i].Width);
    EXPECT_EQ(read.Bitmap.PixelFormat(), pages[i].Format);
    // MagickPicture takes the path with "[i]" as the file's page i.
    const std::string page = dcx + "[" + std::to_string(i) + "]";
    // Pillow reads an 8-bit page's pixels from the file's byte 128 and its colours from the
    // file's end, wherever the page lies: it is held against the other pages only.
    if (pages[i].Format != ie8p) {
      EXPECT_EQ(MaxRgbaDifference(read.Bitmap, PillowPicture(page).Image, false), 0);
    }
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, MagickPicture(page, read.Bitmap.Width(), read.Bitmap.Height()), false), 0);
  }
  TReadTarget past;
  // Index 3 is one past the last page: the reader sets Aborting, still counts the pages and leaves
  // the bitmap empty.
  past.Params.DcxPageIndex = 3;
  ReadRaster(TRaster::Dcx, file, past);
  EXPECT_EQ(past.Aborting, 1);
  EXPECT_EQ(past.Params.ImageCount, 3);
  EXPECT_EQ(past.Bitmap.Width(), 0);

  // The writer's one page, an 8-bit one whose colours must be found before the end of the file.
  auto palette = NoisePicture(13, 6, ie8p);
  for (Integer i = 0; i < 256; ++i) palette->SetPaletteEntry(i, MakeRGB(Byte(i), Byte(255 - i), Byte(i * 7)));
  TIOParamsVals params(nullptr);
  const std::vector<Byte> written = WriteRaster(TRaster::Dcx, *palette, params);
  // A DCX header is a 4-byte id followed by a table of 1024 four-byte page offsets, 4100 bytes in
  // all, so a longer file holds a page after it.
  ASSERT_EQ(written.size() > 4100, true);
  WriteFileBytes(dcx, written);
  TReadTarget read;
  ReadRaster(TRaster::Dcx, written, read);
  ASSERT_EQ(read.Aborting, 0);
  EXPECT_EQ(read.Params.ImageCount, 1);
  EXPECT_EQ(MaxRgbaDifference(read.Bitmap, RgbaPicture(*palette), false), 0);
  EXPECT_EQ(MaxRgbaDifference(read.Bitmap, MagickPicture(dcx, 13, 6), false), 0);
}

TEST(PcxReader, TheDataLengthBoundsTheDataAndTheSearchForColours) {
  auto palette = NoisePicture(11, 5, ie8p);
  for (Integer i = 0; i < 256; ++i) palette->SetPaletteEntry(i, MakeRGB(Byte(i), Byte(i / 2), Byte(255 - i)));
  TIOParamsVals params(nullptr);
  std::vector<Byte> data = WriteRaster(TRaster::Pcx, *palette, params);
  const Int64 length = Int64(data.size());
  // The padding means the stream's last bytes are no longer the file's colour table, so a search
  // that reaches the stream's end finds no colours there.
  data.insert(data.end(), 900, 0xC1);  // what follows in the stream
  const struct {
    const char* Name;
    Int64 Length;
    TMXORVPixelFormat Format;  // ie8g: the colours were not found
    Byte Aborting;
  } cases[] = {
      {"the picture's own length", length, ie8p, 0},
      {"the stream's whole size", Int64(data.size()), ie8g, 0},
      {"a length past the stream's end", Int64(1) << 40, ie8g, 0},
      // The data end inside the pixels: no colours there, and rows missing.
      {"a length inside the pixels", 128 + 20, ie8g, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMXORVMemStream stream(data.data(), Int64(data.size()));
    TReadTarget read;
    // The last argument bounds the bytes the reader may take from the stream; with the picture's
    // own length the colour table sits at the very end of that span.
    LoadPcx(stream, read.Bitmap, read.Params, read.Progress, false, c.Length);
    EXPECT_EQ(read.Aborting, c.Aborting);
    EXPECT_EQ(read.Bitmap.PixelFormat(), c.Format);
    // The reader never moves past the length it was given or the stream's end; with the length
    // 148, for instance, the position stays at 148 or before.
    EXPECT_LE(stream.Position(), std::min<Int64>(c.Length, stream.Size()));
    if (c.Format == ie8p) {
      EXPECT_EQ(MaxRgbaDifference(read.Bitmap, RgbaPicture(*palette), false), 0);
    }
  }
}
