// The IO component's PCX, DCX, TGA, PXM and WBMP methods beyond the frame's table: the 12-byte
// stream header of PCX data (headed images back to back, a foreign tag, the older header, a
// length past the end, an aborted save), the DCX stream save over a stream holding data, the
// PXM file save's 48 bits, the TGA alpha channel, saves that fail leaving the old file (also of
// PCX lines longer than the header counts), and the generic operations' extensions and content.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/base/ByteOrder.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/formats/RasterFormatsSupport.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A component with a picture to save and a count of its finish events.
struct TRig {
  TMxOrvkCoreMK Io{nullptr};
  int Finished = 0;
  explicit TRig(Integer Width = 9, Integer Height = 7) {
    Io.OnFinishWork = [this](TObject*) { ++Finished; };
    if (Width) FillTestPicture(*Io.Bitmap(), Width, Height);
  }
};

std::vector<Byte> Contents(TMemoryStream& Stream) { return std::vector<Byte>(Stream.Memory(), Stream.Memory() + Stream.Size()); }

// The picture as the component's PCX stream save writes it.
std::vector<Byte> PcxOf(Integer Width, Integer Height, bool Headed) {
  TRig rig(Width, Height);
  rig.Io.SetStreamHeaders(Headed);
  TMemoryStream out;
  rig.Io.SaveToStreamPCX(out);
  return Contents(out);
}

}  // namespace

TEST(CoreRasterFormats, HeadedPcxImagesFollowOneAnotherInAStream) {
  TMemoryStream stream;
  TRig first(9, 7), second(5, 3);
  for (TRig* rig : {&first, &second}) {
    rig->Io.SetStreamHeaders(true);
    rig->Io.SaveToStreamPCX(stream);
    EXPECT_EQ(rig->Io.Aborting(), 0);
  }
  // Each header: "PCX2", a zero, three reserved zeros, the length of the PCX data after it.
  const std::vector<Byte> bytes = Contents(stream);
  const std::vector<Byte> plain = PcxOf(9, 7, false);
  EXPECT_EQ(std::vector<Byte>(bytes.begin(), bytes.begin() + 8), (std::vector<Byte>{'P', 'C', 'X', '2', 0, 0, 0, 0}));
  EXPECT_EQ(GetLE32(&bytes[8]), plain.size());
  EXPECT_EQ(std::vector<Byte>(bytes.begin() + 12, bytes.begin() + 12 + Integer(plain.size())), plain);

  stream.SetPosition(0);
  TRig reader(0, 0);
  reader.Io.SetStreamHeaders(true);
  reader.Io.LoadFromStreamPCX(stream);
  EXPECT_EQ(reader.Io.Aborting(), 0);
  EXPECT_EQ(reader.Io.Bitmap()->Width(), 9);
  EXPECT_EQ(stream.Position(), Int64(12 + plain.size()));
  reader.Io.LoadFromStreamPCX(stream);
  EXPECT_EQ(reader.Io.Aborting(), 0);
  EXPECT_EQ(reader.Io.Bitmap()->Width(), 5);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(reader.Finished, 2);
}

TEST(CoreRasterFormats, AHeadedPcxLoadRefusesAForeignTagOrALengthPastTheEnd) {
  const std::vector<Byte> plain = PcxOf(9, 7, false);
  auto headed = [&](const char* Tag, Cardinal Length) {
    std::vector<Byte> s(12, 0);
    std::memcpy(s.data(), Tag, std::strlen(Tag));
    for (int i = 0; i < 4; ++i) s[std::size_t(8 + i)] = Byte(Length >> (8 * i));
    s.insert(s.end(), plain.begin(), plain.end());
    return s;
  };
  const struct {
    const char* Name;
    std::vector<Byte> Stream;
  } cases[] = {
      {"a TIFF tag", headed("TIFF", Cardinal(plain.size()))},
      {"no tag: plain PCX data", plain},
      {"a length past the end", headed("PCX2", Cardinal(plain.size() + 1))},
      {"a length of 4 GB", headed("PCX2", 0xFFFFFFFFu)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRig rig(3, 3);
    rig.Io.SetStreamHeaders(true);
    rig.Io.Params().FileType = 99;
    const Cardinal allocations = rig.Io.Bitmap()->AllocationCount();
    TMXORVMemStream stream(c.Stream.data(), Int64(c.Stream.size()));
    rig.Io.LoadFromStreamPCX(stream);
    EXPECT_EQ(rig.Io.Aborting(), 1);
    EXPECT_EQ(rig.Finished, 1);
    // Nothing read: the target as it was, the stream 12 bytes on.
    EXPECT_EQ(rig.Io.Bitmap()->AllocationCount(), allocations);
    EXPECT_EQ(rig.Io.Bitmap()->Width(), 3);
    EXPECT_EQ(rig.Io.Params().FileType, 99);
    EXPECT_EQ(stream.Position(), 12);
  }
}

TEST(CoreRasterFormats, TheOlderPcxHeaderTakesTheDataToTheStreamsEnd) {
  // An 8-bit picture, whose colours end the data.
  TRig writer(0, 0);
  auto palette = NoisePicture(11, 5, ie8p);
  for (Integer i = 0; i < 256; ++i) palette->SetPaletteEntry(i, MakeRGB(Byte(i), Byte(i * 3), Byte(255 - i)));
  writer.Io.UseBitmap(palette.get());
  TMemoryStream data;
  writer.Io.SaveToStreamDCX(data);  // a DCX save keeps the palette picture as it is
  const std::vector<Byte> dcx = Contents(data);
  std::vector<Byte> stream = {'P', 'C', 'X', 'a'};
  stream.insert(stream.end(), dcx.begin() + 4100, dcx.end());
  TRig rig(0, 0);
  rig.Io.SetStreamHeaders(true);
  TMXORVMemStream in(stream.data(), Int64(stream.size()));
  rig.Io.LoadFromStreamPCX(in);
  EXPECT_EQ(rig.Io.Aborting(), 0);
  ASSERT_EQ(rig.Io.Bitmap()->PixelFormat(), ie8p);
  EXPECT_EQ(PixelBytes(*rig.Io.Bitmap()), PixelBytes(*palette));
  EXPECT_EQ(RgbaPicture(*rig.Io.Bitmap()).Pixels, RgbaPicture(*palette).Pixels);
}

TEST(CoreRasterFormats, AnAbortedHeadedPcxSaveLeavesItsZeroPlaceholder) {
  TRig rig(0, 0);
  rig.Io.Bitmap()->Allocate(0, 0, ie24RGB);  // a picture the writer refuses
  rig.Io.SetStreamHeaders(true);
  TMemoryStream stream;
  rig.Io.SaveToStreamPCX(stream);
  EXPECT_EQ(rig.Io.Aborting(), 1);
  EXPECT_EQ(Contents(stream), std::vector<Byte>(12, 0));
}

TEST(CoreRasterFormats, TheDcxStreamSaveReplacesWhatTheStreamHeld) {
  TRig rig;
  TMemoryStream stream;
  const std::vector<Byte> old(10000, 'x');
  stream.WriteBuffer(old.data(), Int64(old.size()));
  stream.SetPosition(5000);
  rig.Io.SaveToStreamDCX(stream);
  EXPECT_EQ(rig.Io.Aborting(), 0);
  const std::vector<Byte> bytes = Contents(stream);
  EXPECT_LT(bytes.size(), old.size());
  EXPECT_EQ(GetLE32(bytes.data()), 987654321u);
  stream.SetPosition(0);
  TRig reader(0, 0);
  reader.Io.LoadFromStreamDCX(stream);
  EXPECT_EQ(reader.Io.Aborting(), 0);
  EXPECT_EQ(PixelBytes(*reader.Io.Bitmap()), PixelBytes(*rig.Io.Bitmap()));
}

TEST(CoreRasterFormats, APxmFileKeeps48BitsWhereTheStreamWrites24) {
  TempDir dir;
  auto picture = NoisePicture(6, 4, ieRGB48);
  TRig rig(0, 0);
  rig.Io.UseBitmap(picture.get());
  const std::string path = dir.File("deep.ppm");
  rig.Io.SaveToFilePXM(path);
  EXPECT_EQ(rig.Io.Aborting(), 0);
  EXPECT_EQ(picture->PixelFormat(), ieRGB48);
  TRig fromFile(0, 0);
  fromFile.Io.LoadFromFilePXM(path);
  EXPECT_EQ(fromFile.Io.Bitmap()->PixelFormat(), ieRGB48);
  EXPECT_EQ(Samples16(*fromFile.Io.Bitmap()), Samples16(*picture));

  TMemoryStream stream;
  rig.Io.SaveToStreamPXM(stream);
  EXPECT_EQ(rig.Io.Aborting(), 0);
  EXPECT_EQ(picture->PixelFormat(), ie24RGB);  // the conversion stays on the target
  stream.SetPosition(0);
  TRig fromStream(0, 0);
  fromStream.Io.LoadFromStreamPXM(stream);
  EXPECT_EQ(fromStream.Io.Bitmap()->PixelFormat(), ie24RGB);
  EXPECT_EQ(PixelBytes(*fromStream.Io.Bitmap()), PixelBytes(*picture));
}

// Palette readers give one sample a pixel, an index: a PXM save keeps a colour palette's
// colours as a P6 pixel map, through the stream and the file save; a palette of greys alone (in
// any order) is a P5 grey map. netpbm's view of the file is Pillow's view of the source. Indexed
// PSD documents come from ImageMagick and from the shared test data.
TEST(CoreRasterFormats, APaletteSavedAsPxmKeepsItsColours) {
  TempDir dir;
  const char* make = R"(
import sys
from PIL import Image
d = sys.argv[1]
def picture(palette, count):
    im = Image.new('P', (11, 6))
    im.putpalette(palette)
    im.putdata([(x * 3 + y * 5) % count for y in range(6) for x in range(11)])
    return im
colours = [c for i in range(16) for c in (i * 16, 255 - i * 9, i * 77 % 256)]
greys = [c for i in range(16) for c in (255 - i * 13,) * 3]
picture([200, 0, 0, 0, 0, 255], 2).save(d + '/two.gif')
picture(colours, 16).save(d + '/colours.gif')
picture(colours, 16).save(d + '/colours.png')
picture(colours, 16).save(d + '/colours.bmp')
picture(greys, 16).save(d + '/greys.gif')
picture(greys, 16).save(d + '/greys.png')
)";
  ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, dir.Path()}), 0);
  Magick({dir.File("colours.gif"), dir.File("colours.psd")});
  WriteFileBytes(dir.File("im-indexed.psd"), ReadFileBytes(TestDataDir() + "psd/im-indexed.psd"));
  const struct {
    const char* Source;
    char Kind;
  } cases[] = {{"two.gif", '6'},    {"colours.gif", '6'}, {"colours.png", '6'}, {"colours.bmp", '6'},
               {"greys.gif", '5'},   {"greys.png", '5'},   {"colours.psd", '6'}, {"im-indexed.psd", '6'}};
  for (const auto& c : cases) {
    const std::string source = dir.File(c.Source);
    const TRefImage shown = PillowPicture(source).Image;
    for (const bool toFile : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Source << (toFile ? ", file" : ", stream"));
      TRig rig(0, 0);
      rig.Io.LoadFromFile(source);
      ASSERT_EQ(rig.Io.Aborting(), 0);
      ASSERT_EQ(rig.Io.Params().SamplesPerPixel, 1);
      const std::string path = dir.File("saved.pnm");
      if (toFile) {
        rig.Io.SaveToFilePXM(path);
      } else {
        TMemoryStream out;
        rig.Io.SaveToStreamPXM(out);
        WriteFileBytes(path, Contents(out));
      }
      ASSERT_EQ(rig.Io.Aborting(), 0);
      const std::vector<Byte> file = ReadFileBytes(path);
      ASSERT_GT(file.size(), 2u);
      EXPECT_EQ(file[1], c.Kind);
      EXPECT_EQ(NetpbmPicture({"pamtopnm", path}).Pixels, shown.Pixels);
    }
  }
}

TEST(CoreRasterFormats, TheTgaSaveWritesTheAlphaChannelAndTheLoadGivesItBack) {
  TempDir dir;
  TRig rig;
  TMXORVBitmap* alpha = rig.Io.Bitmap()->GetAlphaChannel();
  for (Integer y = 0; y < 7; ++y)
    for (Integer x = 0; x < 9; ++x) alpha->Scanline(y)[x] = Byte(x * 30 + y);
  const std::string path = dir.File("a.tga");
  rig.Io.SaveToFileTGA(path);
  EXPECT_EQ(rig.Io.Aborting(), 0);
  EXPECT_EQ(ReadFileBytes(path)[16], 32);
  TRig reader(0, 0);
  reader.Io.LoadFromFileTGA(path);
  ASSERT_TRUE(reader.Io.Bitmap()->HasAlphaChannel());
  EXPECT_EQ(RgbaPicture(*reader.Io.Bitmap()).Pixels, RgbaPicture(*rig.Io.Bitmap()).Pixels);
  EXPECT_EQ(reader.Io.Params().SamplesPerPixel, 4);
}

TEST(CoreRasterFormats, AFailedSaveLeavesTheOldFile) {
  TempDir dir;
  const struct {
    const char* Name;
    std::function<void(TMxOrvkCoreMK&, const std::string&)> Save;
  } saves[] = {
      {"old.pcx", [](TMxOrvkCoreMK& c, const std::string& f) { c.SaveToFilePCX(f); }},
      {"old.dcx", [](TMxOrvkCoreMK& c, const std::string& f) { c.SaveToFileDCX(f); }},
      {"old.tga", [](TMxOrvkCoreMK& c, const std::string& f) { c.SaveToFileTGA(f); }},
      {"old.ppm", [](TMxOrvkCoreMK& c, const std::string& f) { c.SaveToFilePXM(f); }},
      {"old.wbmp", [](TMxOrvkCoreMK& c, const std::string& f) { c.SaveToFileWBMP(f); }},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(s.Name);
    const std::string path = dir.File(s.Name);
    WriteFileBytes(path, {1, 2, 3});
    TRig rig(0, 0);
    rig.Io.Bitmap()->Allocate(0, 0, ie24RGB);  // a picture the writers refuse
    s.Save(rig.Io, path);
    EXPECT_EQ(rig.Io.Aborting(), 1);
    EXPECT_EQ(rig.Finished, 1);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<Byte>{1, 2, 3}));
    // A picture they take replaces it.
    FillTestPicture(*rig.Io.Bitmap(), 9, 7);
    s.Save(rig.Io, path);
    EXPECT_EQ(rig.Io.Aborting(), 0);
    EXPECT_GT(ReadFileBytes(path).size(), 3u);
  }
}

// A PCX header counts the bytes of a plane's line in 16 bits, lines of an even count: 65534
// pixels are the most at 8 bits a plane (grey, palette, each plane of colour), 65535 at 1 bit.
// A wider picture is refused as PCX and as a DCX page: Aborting set, the old file kept. The
// widest that fit are written as Pillow reads them; the DCX's page, a PCX file behind the
// 4100 bytes of the page table, is read on its own (Pillow looks for an 8-bit page's pixels
// at the file's byte 128, and ImageMagick takes no picture this wide).
TEST(CoreRasterFormats, PcxLinesTheHeaderCannotCountAreRefused) {
  TempDir dir;
  const struct {
    const char* Name;
    Integer Width;
    TMXORVPixelFormat Format;
    bool Written;
  } cases[] = {
      {"grey, 65535", 65535, ie8g, false},
      {"colour, 65535", 65535, ie24RGB, false},
      {"grey, 65534", 65534, ie8g, true},
      {"colour, 65534", 65534, ie24RGB, true},
      {"black and white, 65535", 65535, ie1g, true},
  };
  const std::string pcx = dir.File("old.pcx"), dcx = dir.File("old.dcx");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto picture = NoisePicture(c.Width, 2, c.Format);
    for (const std::string& path : {pcx, dcx}) {
      WriteFileBytes(path, {1, 2, 3});
      TRig rig(0, 0);
      rig.Io.Bitmap()->Assign(picture.get());
      if (path == pcx)
        rig.Io.SaveToFilePCX(path);
      else
        rig.Io.SaveToFileDCX(path);
      EXPECT_EQ(rig.Finished, 1);
      EXPECT_EQ(rig.Io.Aborting(), c.Written ? 0 : 1) << path;
    }
    if (!c.Written) {
      EXPECT_EQ(ReadFileBytes(pcx), (std::vector<Byte>{1, 2, 3}));
      EXPECT_EQ(ReadFileBytes(dcx), (std::vector<Byte>{1, 2, 3}));
      continue;
    }
    EXPECT_EQ(MaxRgbaDifference(*picture, PillowPicture(pcx).Image, false), 0);
    const std::vector<Byte> pages = ReadFileBytes(dcx);
    ASSERT_GT(pages.size(), 4100u);
    EXPECT_EQ(GetLE32(&pages[4]), 4100u);
    WriteFileBytes(dir.File("page.pcx"), std::vector<Byte>(pages.begin() + 4100, pages.end()));
    EXPECT_EQ(MaxRgbaDifference(*picture, PillowPicture(dir.File("page.pcx")).Image, false), 0);
  }
}

TEST(CoreRasterFormats, GenericOperationsReachTheMethodsByExtensionAndContent) {
  TempDir dir;
  const struct {
    const char* Extension;  // a save's; the load of the same name reads it back
    TMXORVFileType Type;
    bool ByContent;  // content detection knows it (WBMP has no signature)
  } cases[] = {
      {".pcx", ioPCX, true}, {".DCX", ioDCX, true}, {".tga", ioTGA, true}, {".targa", ioTGA, true},
      {".vda", ioTGA, true}, {".icb", ioTGA, true}, {".vst", ioTGA, true}, {".pxm", ioPXM, true},
      {".pbm", ioPXM, true}, {".pgm", ioPXM, true}, {".ppm", ioPXM, true}, {".wbmp", ioWBMP, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Extension);
    const std::string path = dir.File(std::string("a") + c.Extension);
    TRig rig;
    rig.Io.SaveToFile(path);
    EXPECT_EQ(rig.Io.Aborting(), 0);
    EXPECT_EQ(rig.Io.Params().FileType, c.Type);
    TRig byName(0, 0);
    byName.Io.LoadFromFile(path);
    EXPECT_EQ(byName.Io.Aborting(), 0);
    EXPECT_EQ(byName.Io.Params().FileType, c.Type);
    EXPECT_EQ(byName.Io.Bitmap()->Width(), 9);
    if (c.ByContent) {
      const std::vector<Byte> bytes = ReadFileBytes(path);
      TRig byContent(0, 0);
      byContent.Io.LoadFromBuffer(bytes.data(), Integer(bytes.size()), 0);
      EXPECT_EQ(byContent.Io.Params().FileType, c.Type);
      EXPECT_EQ(byContent.Io.Bitmap()->Width(), 9);
    }
  }
  // ".win" saves TGA too (its loads go by content).
  TRig rig;
  rig.Io.SaveToFile(dir.File("a.win"));
  EXPECT_EQ(rig.Io.Params().FileType, ioTGA);
  TRig byType(0, 0);
  byType.Io.LoadFromFileFormat(dir.File("a.win"), ioTGA);
  EXPECT_EQ(byType.Io.Bitmap()->Width(), 9);
}
