// The TGA reader and writer against Pillow, ImageMagick and netpbm: files each of them writes,
// layouts built here for what none of them writes (15 and 16 bits, maps that start past index 0,
// pixels stored from the right), and the writer's files read back by all three. ImageMagick
// reads and writes every TGA's rows from the top whatever its origin bit says: it is held only
// against files stored from the top (its own with -orient TopLeft), and netpbm ignores the
// right-to-left bit.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/tga/TgaFormat.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The size of the pictures SetUp makes, which every read of their files must report.
constexpr Integer W = 37, H = 23;

// Bits, so that a case can name any set of reference decoders.
enum : unsigned { ByPillow = 1, ByMagick = 2, ByNetpbm = 4 };

// A TGA file of the given header fields, colour map and stored pixels.
std::vector<Byte> MakeTga(Byte ImageType, Byte PixelBits, Byte Descriptor, Integer Width, Integer Height,
                          const std::vector<Byte>& Pixels, Byte MapBits = 0, Integer MapFirst = 0,
                          const std::vector<Byte>& Map = {}) {
  TTgaHeader h;
  h.MapType = MapBits ? 1 : 0;
  h.ImageType = ImageType;
  h.MapFirst = MapFirst;
  // The map length counts entries, not bytes: 24 bytes of 16-bit entries give 12.
  h.MapLength = MapBits ? Integer(Map.size()) / ((MapBits + 7) / 8) : 0;
  h.MapEntryBits = MapBits;
  h.Width = Width;
  h.Height = Height;
  h.PixelBits = PixelBits;
  h.Descriptor = Descriptor;
  // The header fills the first TgaHeaderSize bytes; the map and the pixels follow with no
  // identifier between.
  std::vector<Byte> file(TgaHeaderSize);
  PutTgaHeader(h, file.data());
  file.insert(file.end(), Map.begin(), Map.end());
  file.insert(file.end(), Pixels.begin(), Pixels.end());
  return file;
}

class TgaFiles : public ::testing::Test {
 protected:
  // Each test gets src.png, alpha.png and a PPM of the source made by pngtopnm, which the netpbm
  // filters take.
  void SetUp() override {
    Magick({"-size", "37x23", "gradient:red-blue", "-fill", "yellow", "-draw", "circle 18,11 18,4", "-fill",
            "rgb(10,200,30)", "-draw", "rectangle 2,2 9,6", Src()});
    Magick({Src(), "-alpha", "set", "-channel", "A", "-fx", "(i+j)/(w+h)", "+channel", Alpha()});
    Shell("pngtopnm '" + Src() + "' > '" + File("src.ppm") + "'");
  }
  std::string Src() const { return dir_.File("src.png"); }
  std::string Alpha() const { return dir_.File("alpha.png"); }
  std::string File(const std::string& Name) const { return dir_.File(Name); }

  // Our decoding of Path against the programs of Refs, within Tolerance.
  void ExpectDecodedAsOthers(const std::string& Path, TReadTarget& Read, unsigned Refs, bool Alpha, int Tolerance) {
    const Integer w = Read.Bitmap.Width(), h = Read.Bitmap.Height();
    if (Refs & ByPillow) {
      EXPECT_LE(MaxRgbaDifference(Read.Bitmap, PillowPicture(Path).Image, Alpha), Tolerance) << "Pillow";
    }
    if (Refs & ByMagick) {
      EXPECT_LE(MaxRgbaDifference(Read.Bitmap, MagickPicture(Path, w, h), Alpha), Tolerance) << "ImageMagick";
    }
    if (Refs & ByNetpbm) {
      // tgatoppm gives 15 and 16-bit pixels at maxval 31.
      const TRefImage netpbm = NetpbmPicture({"sh", "-c", "tgatoppm '" + Path + "' | pamdepth 255"});
      EXPECT_LE(MaxRgbaDifference(Read.Bitmap, netpbm, false), Tolerance) << "netpbm";
    }
  }

  TempDir dir_;
};

}  // namespace

// Each case's Make writes the file it is named for to the given path, through Pillow, ImageMagick
// or a netpbm filter.
TEST_F(TgaFiles, FilesOfOtherProgramsDecodeAsTheyDecodeThem) {
  // Pillow: MODE OPTIONS, from the picture with alpha.
  auto pillow = [this](const std::string& Mode, const std::string& Options) {
    return [this, Mode, Options](const std::string& Out) {
      // Mode P quantises to 30 colours; other modes convert, and Options are pasted into the save
      // call.
      const std::string script = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGBA')\n"
                                 "im = im.convert('RGB').quantize(30) if sys.argv[3] == 'P' else im.convert(sys.argv[3])\n"
                                 "im.save(sys.argv[2]" + Options + ")\n";
      // The input is always alpha.png, so modes without alpha drop it.
      ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, Alpha(), Out, Mode}), 0);
    };
  };
  auto magick = [this](std::vector<std::string> Args) {
    return [this, Args](const std::string& Out) {
      std::vector<std::string> args = {Alpha(), "-orient", "TopLeft"};
      args.insert(args.end(), Args.begin(), Args.end());
      args.push_back("tga:" + Out);
      Magick(args);
    };
  };
  auto netpbm = [this](const std::string& Filter) {
    return [this, Filter](const std::string& Out) {
      // The netpbm filters read the PPM of the source; their messages are thrown away.
      Shell("cat '" + File("src.ppm") + "' | " + Filter + " > '" + Out + "' 2>/dev/null");
    };
  };
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
    TMXORVPixelFormat Format;
    bool Alpha, Coded, Grey;
    unsigned Refs;
  } cases[] = {
      {"Pillow RGB from the bottom", pillow("RGB", ""), ie24RGB, false, false, false, ByPillow | ByNetpbm},
      {"Pillow RGBA from the bottom", pillow("RGBA", ""), ie24RGB, true, false, false, ByPillow | ByNetpbm},
      {"Pillow RGBA in packets", pillow("RGBA", ", compression='tga_rle'"), ie24RGB, true, true, false,
       ByPillow | ByNetpbm},
      {"Pillow RGB from the top in packets", pillow("RGB", ", compression='tga_rle', orientation=1"), ie24RGB, false,
       true, false, ByPillow | ByMagick | ByNetpbm},
      {"Pillow grey", pillow("L", ""), ie8g, false, false, true, ByPillow | ByNetpbm},
      {"Pillow grey and alpha in packets", pillow("LA", ", compression='tga_rle'"), ie8g, true, true, true, ByPillow},
      {"Pillow colour map", pillow("P", ""), ie8p, false, false, false, ByPillow | ByNetpbm},
      {"Pillow colour map from the top in packets", pillow("P", ", compression='tga_rle', orientation=1"), ie8p,
       false, true, false, ByPillow | ByMagick | ByNetpbm},
      {"ImageMagick 24 bits", magick({"-alpha", "off", "-type", "truecolor", "-compress", "none"}), ie24RGB, false,
       false, false, ByPillow | ByMagick | ByNetpbm},
      {"ImageMagick 32 bits in packets", magick({"-type", "truecoloralpha", "-compress", "RLE"}), ie24RGB, true, true,
       false, ByPillow | ByMagick | ByNetpbm},
      {"ImageMagick colour map", magick({"-alpha", "off", "-colors", "40", "-type", "palette"}), ie8p, false, false,
       false, ByPillow | ByMagick | ByNetpbm},
      {"ImageMagick grey in packets", magick({"-alpha", "off", "-type", "grayscale", "-compress", "RLE"}), ie8g,
       false, true, true, ByPillow | ByMagick | ByNetpbm},
      {"netpbm RGB in packets", netpbm("pamtotga -rgb"), ie24RGB, false, true, false, ByPillow | ByNetpbm},
      {"netpbm RGB", netpbm("pamtotga -rgb -norle"), ie24RGB, false, false, false, ByPillow | ByNetpbm},
      {"netpbm colour map in packets", netpbm("pamtotga -cmap"), ie8p, false, true, false, ByPillow | ByNetpbm},
      {"netpbm grey in packets", netpbm("ppmtopgm | pamtotga -mono"), ie8g, false, true, true, ByPillow | ByNetpbm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File("case.tga");
    // Removes the last case's file, so that a tool which writes nothing cannot pass on an old
    // file.
    std::remove(path.c_str());
    c.Make(path);
    TReadTarget read;
    ReadRaster(TRaster::Tga, ReadFileBytes(path), read);
    ASSERT_EQ(read.Aborting, 0);
    EXPECT_EQ(read.Bitmap.PixelFormat(), c.Format);
    EXPECT_EQ(read.Bitmap.HasAlphaChannel(), c.Alpha);
    EXPECT_EQ(read.Params.Width, W);
    EXPECT_EQ(read.Params.Height, H);
    EXPECT_EQ(read.Params.BitsPerSample, 8);
    // 3 or 4 samples for ie24RGB, 1 or 2 for grey and mapped pictures: grey with alpha gives 2.
    EXPECT_EQ(read.Params.SamplesPerPixel, c.Format == ie24RGB ? (c.Alpha ? 4 : 3) : (c.Alpha ? 2 : 1));
    EXPECT_EQ(read.Params.TgaCompressed, c.Coded);
    EXPECT_EQ(read.Params.TgaGrayLevel, c.Grey);
    // A mapped read reports 256 palette entries even from ImageMagick's 40 colours.
    EXPECT_EQ(read.Params.PaletteCount(), c.Format == ie8p ? 256 : 0);
    // Tolerance 0: these 8-bit files must decode exactly as each reference decodes them.
    ExpectDecodedAsOthers(path, read, c.Refs, c.Alpha, 0);
  }
}

TEST_F(TgaFiles, LayoutsNoneOfThemWritesDecodeAsTheOthersDecodeThem) {
  // Pixels of every layout from one set of colours: (x * 40, y * 80, 100 + x).
  const Integer w = 5, h = 3;
  std::vector<Byte> bgr, bgra, rgb15, indices;
  std::vector<Byte> map16;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      const Byte r = Byte(x * 40), g = Byte(y * 80), b = Byte(100 + x);
      bgr.insert(bgr.end(), {b, g, r});
      bgra.insert(bgra.end(), {b, g, r, Byte(x * 60 + y)});
      // The top 5 bits of red, green and blue go to bits 10, 5 and 0, with 0x8000 the attribute
      // bit: x 2, y 1 gives 80, 80 and 102, so 10 << 10 | 10 << 5 | 12 | 0x8000 = 43340.
      const Word v = Word((r >> 3) << 10 | (g >> 3) << 5 | b >> 3 | 0x8000);
      rgb15.insert(rgb15.end(), {Byte(v), Byte(v >> 8)});
      // The indices cycle over 10 to 21, the 12 entries that both maps hold from index 10.
      indices.push_back(Byte(10 + (x + y * w) % 12));
    }
  for (Integer i = 0; i < 12; ++i) {
    const Word v = Word((i * 3 & 31) << 10 | (i * 5 & 31) << 5 | (i * 7 & 31));
    map16.insert(map16.end(), {Byte(v), Byte(v >> 8)});
  }
  std::vector<Byte> map32;
  // Entries of blue, green, red and alpha; the alpha of 77 is not compared, as Alpha is false
  // here.
  for (Integer i = 0; i < 12; ++i) map32.insert(map32.end(), {Byte(i * 20), Byte(255 - i * 9), Byte(i * i), 77});
  // Descriptor bit 0x20 stores rows from the top and 0x10 pixels from the right; the low 4 bits
  // count attribute or alpha bits (1 in 0x01, 8 in 0x18).
  const struct {
    const char* Name;
    std::vector<Byte> File;
    int Tolerance;  // 5-bit levels: Pillow widens them by repeating their high bits, we round
    unsigned Refs = ByPillow;  // Pillow refuses 15 bits and maps of 16 or 32-bit entries
  } cases[] = {
      {"15 bits", MakeTga(2, 15, 0x20, w, h, rgb15), 1, ByMagick | ByNetpbm},
      {"16 bits from the bottom with an attribute bit", MakeTga(2, 16, 0x01, w, h, rgb15), 1, ByPillow | ByNetpbm},
      {"24 bits from the right", MakeTga(2, 24, 0x30, w, h, bgr), 0},
      {"24 bits from the bottom right", MakeTga(2, 24, 0x10, w, h, bgr), 0},
      {"32 bits from the bottom right in packets of one", [&] {
         // Image type 10 stores packets; a header byte of 0 is a literal packet of one pixel,
         // followed by its 4 bytes.
         std::vector<Byte> packets;
         for (std::size_t i = 0; i < bgra.size(); i += 4) {
           packets.push_back(0);
           packets.insert(packets.end(), bgra.begin() + Integer(i), bgra.begin() + Integer(i) + 4);
         }
         return MakeTga(10, 32, 0x18, w, h, packets);
       }(), 0},
      {"a map of 16-bit entries from index 10", MakeTga(1, 8, 0x20, w, h, indices, 16, 10, map16), 1,
       ByMagick | ByNetpbm},
      {"a map of 32-bit entries from index 10", MakeTga(1, 8, 0x00, w, h, indices, 32, 10, map32), 0, ByNetpbm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File("layout.tga");
    WriteFileBytes(path, c.File);
    TReadTarget read;
    ReadRaster(TRaster::Tga, c.File, read);
    ASSERT_EQ(read.Aborting, 0);
    ExpectDecodedAsOthers(path, read, c.Refs, false, c.Tolerance);
  }
}

TEST_F(TgaFiles, OtherProgramsReadWhatTheWriterWrites) {
  TReadTarget alpha;
  // The alpha picture comes from our own read of ImageMagick's 32-bit file, so the writer is given
  // a bitmap with a real alpha channel.
  ReadRaster(TRaster::Tga, [&] {
    Magick({Alpha(), "-orient", "TopLeft", "-type", "truecoloralpha", "tga:" + File("a.tga")});
    return ReadFileBytes(File("a.tga"));
  }(), alpha);
  ASSERT_TRUE(alpha.Bitmap.HasAlphaChannel());
  auto colour = SmoothPicture(23, 9, ie24RGB);
  auto mono = NoisePicture(21, 5, ie1g);
  auto palette = NoisePicture(7, 4, ie8p);
  // A 16 x 16 black-and-white icon whose top half, black and white pixels alike, is hidden; and
  // the same under an alpha channel that hides nothing.
  auto icon = NoisePicture(16, 16, ie1g), opaqueIcon = NoisePicture(16, 16, ie1g);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) {
      icon->GetAlphaChannel()->SetPixelByte(x, y, y < 8 ? 0 : 255);
      opaqueIcon->GetAlphaChannel()->SetPixelByte(x, y, 255);
    }
  // The expected header bytes 2 and 16: a 1-bit picture whose alpha hides pixels becomes 32-bit
  // true colour with alpha, one with alpha that hides nothing 8-bit grey, and a palette 24-bit
  // true colour.
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
    bool Grey, Coded;
    Byte ImageType, PixelBits;
    bool Alpha;
  } cases[] = {
      {"24 bits", colour.get(), false, false, 2, 24, false},
      {"24 bits in packets", colour.get(), false, true, 10, 24, false},
      {"32 bits with alpha in packets", &alpha.Bitmap, false, true, 10, 32, true},
      {"32 bits with alpha", &alpha.Bitmap, false, false, 2, 32, true},
      {"grey levels of 24 bits", colour.get(), true, true, 11, 8, false},
      {"black and white", mono.get(), false, true, 11, 8, false},
      {"black and white with hidden pixels", icon.get(), false, true, 10, 32, true},
      {"black and white with hidden pixels, uncoded", icon.get(), false, false, 2, 32, true},
      {"black and white that alpha hides nowhere", opaqueIcon.get(), false, true, 11, 8, false},
      {"a palette through 24 bits", palette.get(), false, true, 10, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TIOParamsVals params(nullptr);
    // TgaGrayLevel asks for grey levels and TgaCompressed for packets; the cases show the writer
    // choosing grey for 1-bit pictures on its own.
    params.TgaGrayLevel = c.Grey;
    params.TgaCompressed = c.Coded;
    Byte aborting = 0;
    const std::vector<Byte> file = WriteRaster(TRaster::Tga, *c.Picture, params, &aborting);
    ASSERT_EQ(aborting, 0);
    ASSERT_GT(file.size(), std::size_t(TgaHeaderSize));
    EXPECT_EQ(file[2], c.ImageType);
    EXPECT_EQ(file[16], c.PixelBits);
    const std::string path = File("written.tga");
    WriteFileBytes(path, file);
    TReadTarget read;
    ReadRaster(TRaster::Tga, file, read);
    ASSERT_EQ(read.Aborting, 0);
    EXPECT_EQ(read.Bitmap.HasAlphaChannel(), c.Alpha);
    ExpectDecodedAsOthers(path, read, ByPillow | ByMagick | ByNetpbm, c.Alpha, 0);
    TRefImage source = RgbaPicture(*c.Picture);
    if (c.Grey) {
      for (std::size_t i = 0; i < source.Pixels.size(); i += 4) {
        // The expected grey is the engine's own RGBToGrayLevel, so the written grey levels must
        // match it exactly.
        const Byte g = Byte(RGBToGrayLevel(MakeRGB(source.Pixels[i], source.Pixels[i + 1], source.Pixels[i + 2])));
        source.Pixels[i] = source.Pixels[i + 1] = source.Pixels[i + 2] = g;
      }
    }
    EXPECT_EQ(MaxRgbaDifference(read.Bitmap, source, c.Alpha), 0);
  }
}

TEST_F(TgaFiles, TheRecordsTextsAndFieldsGoThroughTheFile) {
  auto picture = SmoothPicture(6, 4, ie24RGB);
  TIOParamsVals params(nullptr);
  params.TgaDescriptor = "scan 12 of the harbour";
  params.TgaAuthor = std::string(50, 'a');  // longer than the 40 characters the field holds
  params.TgaImageName = "harbour";
  params.TgaDate = 45123.75;  // 16 July 2023, 18:00
  params.TgaBackground = MakeRGB(10, 20, 30);
  params.TgaAspectRatio = 1.25;
  params.TgaGamma = 2.2;
  params.TgaXPos = 300;
  params.TgaYPos = 7;
  const std::vector<Byte> file = WriteRaster(TRaster::Tga, *picture, params);
  const std::string path = File("texts.tga");
  WriteFileBytes(path, file);

  TReadTarget read;
  ReadRaster(TRaster::Tga, file, read);
  ASSERT_EQ(read.Aborting, 0);
  EXPECT_EQ(read.Params.TgaDescriptor, params.TgaDescriptor);
  // The author comes back cut to 40 characters.
  EXPECT_EQ(read.Params.TgaAuthor, std::string(40, 'a'));
  EXPECT_EQ(read.Params.TgaImageName, "harbour");
  EXPECT_DOUBLE_EQ(read.Params.TgaDate, 45123.75);
  EXPECT_EQ(read.Params.TgaBackground, MakeRGB(10, 20, 30));
  EXPECT_DOUBLE_EQ(read.Params.TgaAspectRatio, 1.25);
  EXPECT_DOUBLE_EQ(read.Params.TgaGamma, 2.2);
  EXPECT_EQ(read.Params.TgaXPos, 300);
  EXPECT_EQ(read.Params.TgaYPos, 7);

  // The extension area's date as the calendar has it, where the format puts it.
  const std::size_t footer = file.size() - TgaFooterSize;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[footer + 8])), "TRUEVISION-XFILE.");
  const std::size_t area = file[footer] | file[footer + 1] << 8;
  auto word = [&](std::size_t At) { return file[area + At] | file[area + At + 1] << 8; };
  // The extension area begins with its own size.
  EXPECT_EQ(word(0), TgaExtensionSize);
  // Month, day, year, hour, minute and second as 16-bit words from offset 367.
  EXPECT_EQ((std::vector<int>{word(367), word(369), word(371), word(373), word(375), word(377)}),
            (std::vector<int>{7, 16, 2023, 18, 0, 0}));

  // Pillow's image identifier and netpbm's origin fields.
  std::string id;
  // Pillow gives the image identifier as info['id_section'].
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                        "import sys\nfrom PIL import Image\nsys.stdout.write(Image.open(sys.argv[1]).info['id_section']"
                        ".decode())",
                        path},
                       &id),
            0);
  EXPECT_EQ(id, params.TgaDescriptor);
  std::string dump;
  // tgatoppm writes its header dump to stderr; 2>&1 >/dev/null keeps stderr and drops the picture.
  RunProgram({"sh", "-c", "tgatoppm -headerdump '" + path + "' 2>&1 >/dev/null"}, &dump);
  // The X origin of 300 is split into bytes: 1 x 256 + 44.
  EXPECT_NE(dump.find("X_org_lo = 44"), std::string::npos) << dump;
  EXPECT_NE(dump.find("X_org_hi = 1"), std::string::npos);
  EXPECT_NE(dump.find("Y_org_lo = 7"), std::string::npos);
}
