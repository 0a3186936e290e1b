// AdjustDPI: a picture whose two resolutions differ resized so that they agree, on its own and
// on every load path with AutoAdjustDPI.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// A component whose target is a Width x Height picture described by the record at DpiX x DpiY.
void Prepare(TMxOrvkCoreMK& Io, TMXORVPixelFormat Format, Integer Width, Integer Height, Integer DpiX, Integer DpiY) {
  // The bitmap is zero-filled and the record is set to the same size, so that afterwards the test
  // can check that AdjustDPI changes the bitmap and the record together.
  Io.Bitmap()->Allocate(Width, Height, Format);
  Io.Bitmap()->Fill(0);
  Io.Params().Width = Width;
  Io.Params().Height = Height;
  Io.Params().DpiX = DpiX;
  Io.Params().DpiY = DpiY;
}

}  // namespace

TEST(AdjustDpi, MakesTheResolutionsEqualAlongTheSideThatIsNotTheLongerOne) {
  const struct {
    const char* Name;
    Integer Width, Height, DpiX, DpiY;
    // The size expected after AdjustDPI, and the one resolution both axes should then share.
    Integer NewWidth, NewHeight, NewDpi;
  } cases[] = {
      {"wide: the height follows DpiX", 100, 50, 300, 150, 100, 100, 300},
      {"tall: the width follows DpiY", 50, 100, 300, 150, 25, 100, 150},
      {"square: the width follows", 40, 40, 100, 200, 80, 40, 200},
      {"equal resolutions", 30, 20, 72, 72, 30, 20, 72},
      {"a resolution of 0", 30, 20, 0, 150, 30, 20, 0},
      {"a negative resolution", 30, 20, 300, -5, 30, 20, 300},
      // Ruled: a side below 1 becomes 1; a size beyond the readers' limits leaves the picture.
      {"a side that would vanish", 1, 100, 300, 1, 1, 100, 1},
      {"1 x 65535 DPI", 100, 50000, 1, 65535, 100, 50000, 1},
  };
  // Traced from the rows: wide 100 x 50 at 300 x 150 scales the height by 300 / 150, giving 100 x
  // 100 at 300; tall 50 x 100 scales the width by 150 / 300, giving 25 at 150; square 40 x 40 at
  // 100 x 200 scales the width by 200 / 100, giving 80. For the vanishing side, 1 x 150 / 300
  // rounds to 0 and is held at 1, so the size stays 1 x 100.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMxOrvkCoreMK io(nullptr);
    Prepare(io, ie24RGB, c.Width, c.Height, c.DpiX, c.DpiY);
    io.AdjustDPI();
    EXPECT_EQ(io.Bitmap()->Width(), c.NewWidth);
    EXPECT_EQ(io.Bitmap()->Height(), c.NewHeight);
    EXPECT_EQ(io.Params().Width, c.NewWidth);
    EXPECT_EQ(io.Params().Height, c.NewHeight);
    // The resolutions are compared only when the size changed, so the NewDpi column of rows that
    // keep their size is never checked.
    if (c.NewWidth != c.Width || c.NewHeight != c.Height) {
      EXPECT_EQ(io.Params().DpiX, c.NewDpi);
      EXPECT_EQ(io.Params().DpiY, c.NewDpi);
    }
  }
  // An empty target is left alone.
  TMxOrvkCoreMK io(nullptr);
  io.Params().Width = 10;
  io.Params().Height = 10;
  io.Params().DpiX = 100;
  io.Params().DpiY = 200;
  // A fresh component's own bitmap is empty, so the record's 100 x 200 DPI must survive even
  // though it describes a 10 x 10 picture.
  io.AdjustDPI();
  EXPECT_EQ(io.Params().DpiX, 100);
}

TEST(AdjustDpi, NearestKeepsTheFormatFilteredGoesTo24BitsAndAlphaFollows) {
  // Four columns of palette colours, two rows, at 100 x 50 DPI: each row is doubled.
  auto picture = PictureOf(4, 2, ie8p, {0, 1, 2, 3, 3, 2, 1, 0});
  for (Integer i = 0; i < 4; ++i) picture->SetPaletteEntry(i, MakeRGB(Byte(60 * i), 10, Byte(255 - 60 * i)));
  // Only pixel (1, 0) is made transparent, and the channel's full flag is cleared after that edit.
  TMXORVBitmap* alpha = picture->GetAlphaChannel();
  alpha->Scanline(0)[1] = 0;
  alpha->SetAlphaFull(false);
  for (bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "filtered" : "nearest");
    TMXORVBitmap target;
    // Each pass resizes a copy, so the original stays untouched for the nearest-neighbour
    // comparison below.
    target.Assign(picture.get());
    TMxOrvkCoreMK io(nullptr);
    io.UseBitmap(&target);
    io.SetFilteredAdjustDPI(filtered);
    io.Params().Width = 4;
    io.Params().Height = 2;
    io.Params().DpiX = 100;
    io.Params().DpiY = 50;
    // At 100 x 50 DPI the picture is wide, so its height follows DpiX: 2 x 100 / 50 = 4 rows.
    io.AdjustDPI();
    ASSERT_EQ(target.Height(), 4);
    EXPECT_EQ(target.PixelFormat(), filtered ? ie24RGB : ie8p);
    ASSERT_TRUE(target.HasAlphaChannel());
    EXPECT_EQ(target.AlphaChannel()->Height(), 4);
    // Source row 0 becomes target rows 0 and 1, so only those two rows carry the transparent pixel
    // in column 1.
    for (Integer y = 0; y < 4; ++y)
      EXPECT_EQ(target.AlphaChannel()->Scanline(y)[1], y < 2 ? 0 : 255) << y;
    if (!filtered) {
      // Target row y repeats source row y / 2; for example, rows 2 and 3 both come from row 1,
      // compared as RGBA through the palette.
      for (Integer y = 0; y < 4; ++y)
        for (Integer x = 0; x < 4; ++x) EXPECT_EQ(PixelRGBA(target, x, y), PixelRGBA(*picture, x, y / 2)) << x << "," << y;
    }
  }
}

namespace {

// A format registered from outside: four bytes "FAKE", then a 10 x 6 picture at 300 x 150 DPI.
constexpr TMXORVFileType FakeType = 100;

// Reads the four-byte tag and then reports a fixed 10 x 6 picture at 300 x 150 DPI; with
// ParamsOnly set, only the record is filled.
void ReadFake(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec&, bool ParamsOnly) {
  Byte tag[4];
  Stream.ReadBuffer(tag, 4);
  Params.Width = 10;
  Params.Height = 6;
  Params.SetDpiX(300);
  Params.SetDpiY(150);
  if (!ParamsOnly) Bitmap->Allocate(10, 6, ie24RGB);
}

// Reports a match only when four bytes could actually be read and they spell FAKE, so a shorter
// stream fails the check.
bool TryFake(TStream& Stream, TMXORVFileType) {
  Byte tag[4] = {};
  return Stream.Read(tag, 4) == 4 && std::memcmp(tag, "FAKE", 4) == 0;
}

}  // namespace

TEST(AdjustDpi, EveryLoadPathAppliesItWhenAsked) {
  TempDir dir;
  TMXORVFileFormatInfo fake;
  fake.FileType = FakeType;
  fake.FullName = "Fake";
  fake.Extensions = "FAK";
  fake.ReadFunction = ReadFake;
  fake.TryFunction = TryFake;
  RegisterFileFormat(fake);
  // The fake file is the tag alone, because ReadFake reads nothing after it.
  const std::vector<Byte> fakeData = {'F', 'A', 'K', 'E'};
  WriteFileBytes(dir.File("a.fak"), fakeData);
  // Other programs' files of 10 x 6 pixels at 300 x 150 DPI.
  for (const char* name : {"a.png", "a.jpg", "a.psd", "a.bmp"})
    MagickOutput({"-size", "10x6", "xc:red", "-units", "PixelsPerInch", "-density", "300x150",
                  std::string(name) == "a.bmp" ? "bmp3:" + dir.File(name) : dir.File(name)});
  using TLoad = std::function<void(TMxOrvkCoreMK&)>;
  const struct {
    const char* Name;
    TLoad Load;
  } paths[] = {
      {"PNG", [&](TMxOrvkCoreMK& io) { io.LoadFromFile(dir.File("a.png")); }},
      {"JPEG", [&](TMxOrvkCoreMK& io) { io.LoadFromFile(dir.File("a.jpg")); }},
      {"PSD", [&](TMxOrvkCoreMK& io) { io.LoadFromFile(dir.File("a.psd")); }},
      {"BMP", [&](TMxOrvkCoreMK& io) { io.LoadFromFile(dir.File("a.bmp")); }},
      {"PNG stream", [&](TMxOrvkCoreMK& io) {
         const std::vector<Byte> data = ReadFileBytes(dir.File("a.png"));
         io.LoadFromBuffer(data.data(), Integer(data.size()), 0);
       }},
      {"a registered format by name", [&](TMxOrvkCoreMK& io) { io.LoadFromFile(dir.File("a.fak")); }},
      {"a registered format by type", [&](TMxOrvkCoreMK& io) { io.LoadFromFileFormat(dir.File("a.fak"), FakeType); }},
      {"a registered format's stream", [&](TMxOrvkCoreMK& io) {
         io.LoadFromBuffer(fakeData.data(), Integer(fakeData.size()), FakeType);
       }},
  };
  // Each path loads twice. When adjusting, the 10 x 6 picture is wide, so its height becomes 6 x
  // 300 / 150 = 12 and DpiY is raised to 300.
  for (const auto& p : paths) {
    SCOPED_TRACE(p.Name);
    for (bool adjust : {false, true}) {
      TMxOrvkCoreMK io(nullptr);
      io.SetAutoAdjustDPI(adjust);
      p.Load(io);
      EXPECT_EQ(io.Aborting(), 0);
      EXPECT_EQ(io.Bitmap()->Width(), 10);
      EXPECT_EQ(io.Bitmap()->Height(), adjust ? 12 : 6);
      EXPECT_EQ(io.Params().DpiY, adjust ? 300 : 150);
    }
  }
  // The format is removed so that later tests do not see it registered.
  UnregisterFileFormat(FakeType);
}
