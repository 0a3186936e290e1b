// The icon and cursor reader and the icon writer against Pillow, ImageMagick and netpbm's
// winicontopam: icons each of them writes (DIB images with AND masks at several depths, PNG
// images), cursors, hostile files, and the writer's icons read back by the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/bmp/BmpReader.h"
#include "engine/formats/ico/IcoReader.h"
#include "engine/formats/ico/IcoWriter.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

Word Get16(const std::vector<Byte>& In, std::size_t At) { return Word(In[At] | In[At + 1] << 8); }
std::uint32_t Get32(const std::vector<Byte>& In, std::size_t At) {
  return Get16(In, At) | std::uint32_t(Get16(In, At + 2)) << 16;
}
void Put16(std::vector<Byte>& Out, std::size_t At, Word V) {
  Out[At] = Byte(V);
  Out[At + 1] = Byte(V >> 8);
}
void Put32(std::vector<Byte>& Out, std::size_t At, std::uint32_t V) {
  Put16(Out, At, Word(V));
  Put16(Out, At + 2, Word(V >> 16));
}

struct TIconRead {
  TReadTarget Target;
  std::unique_ptr<TMXORVMask> Mask;
};

// Reads image Index as the IO component does: the mask becomes the alpha channel.
void ReadIcon(const std::vector<Byte>& File, Integer Index, TIconRead& Read, bool Cursor = false) {
  TMXORVMemStream stream(File.data(), Int64(File.size()));
  Read.Target.Params.SetImageIndex(Index);
  if (Cursor)
    LoadCur(stream, Read.Target.Bitmap, Read.Target.Params, Read.Target.Progress, Read.Mask);
  else
    LoadIco(stream, Read.Target.Bitmap, Read.Target.Params, Read.Target.Progress, Read.Mask);
  if (Read.Mask) Read.Target.Bitmap.GetAlphaChannel()->CopyFromMask(Read.Mask.get());
}

struct TEntry {
  Integer Width, Height, Bits;
  bool Png;
};

std::vector<TEntry> Directory(const std::vector<Byte>& File) {
  std::vector<TEntry> entries;
  for (Integer i = 0; i < Get16(File, 4); ++i) {
    const std::size_t e = 6 + 16 * std::size_t(i), at = Get32(File, e + 12);
    entries.push_back({File[e] ? File[e] : 256, File[e + 1] ? File[e + 1] : 256, Get16(File, e + 6),
                       at + 4 <= File.size() && File[at] == 0x89 && File[at + 1] == 'P'});
  }
  return entries;
}

class IconFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A square picture with smooth and hard alpha edges and a few flat colours.
    MagickOutput({"-size", "48x48", "radial-gradient:rgba(255,40,0,1)-rgba(0,0,255,0)", "-fill", "rgb(20,220,60)",
                  "-draw", "rectangle 4,30 20,44", "-fill", "none", "-stroke", "white", "-draw", "line 0,0 47,20", Src()});
    ASSERT_FALSE(ReadFileBytes(Src()).empty());
  }
  std::string Src() const { return dir_.File("src.png"); }
  std::string File(const std::string& Name) const { return dir_.File(Name); }

  // Every image of the icon against Pillow (by its size) and winicontopam (by its index).
  void CheckEveryImage(const std::string& Path, int Tolerance) {
    const std::vector<Byte> file = ReadFileBytes(Path);
    ASSERT_GT(file.size(), 6u);
    const std::vector<TEntry> entries = Directory(file);
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE("image " + std::to_string(i));
      TIconRead read;
      ReadIcon(file, Integer(i), read);
      EXPECT_EQ(read.Target.Aborting, 0);
      EXPECT_EQ(read.Target.Params.ImageCount, Integer(entries.size()));
      EXPECT_EQ(read.Target.Bitmap.Width(), entries[i].Width);
      EXPECT_EQ(read.Target.Bitmap.Height(), entries[i].Height);
      ASSERT_TRUE(read.Target.Bitmap.HasAlphaChannel());
      EXPECT_LE(MaxRgbaDifference(read.Target.Bitmap, PillowPicture(Path, entries[i].Width, entries[i].Height).Image,
                                  true),
                Tolerance);
      EXPECT_LE(MaxRgbaDifference(read.Target.Bitmap,
                                  NetpbmPicture({"winicontopam", "-image=" + std::to_string(i), Path}), true),
                Tolerance);
    }
  }

  TempDir dir_;
};

}  // namespace

TEST_F(IconFiles, IconsOfOtherProgramsDecodeAsTheyDecodeThem) {
  const std::string pillowSave = "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "extra = {'bitmap_format': 'bmp'} if sys.argv[3] == 'bmp' else {}\n"
                                 "im.save(sys.argv[2], sizes=[(16, 16), (32, 32), (48, 48)], **extra)\n";
  // ImageMagick writes palette images only of opaque pictures (their AND masks are empty) that
  // it need not resize.
  const struct {
    const char* Name;
    std::function<void(const std::string&)> Make;
    std::vector<Integer> Bits;  // of the images, in the directory's order
  } cases[] = {
      {"ImageMagick 32 bits and a PNG image",
       [&](const std::string& Out) { MagickOutput({Src(), "-define", "icon:auto-resize=256,48,16", Out}); },
       {32, 32, 32}},
      {"ImageMagick 4 bits",
       [&](const std::string& Out) {
         MagickOutput({Src(), "-alpha", "off", "-resize", "32x32", "-colors", "16", Out});
       },
       {4}},
      {"ImageMagick 8 bits",
       [&](const std::string& Out) {
         MagickOutput({Src(), "-alpha", "off", "-resize", "24x24", "-colors", "200", Out});
       },
       {8}},
      {"Pillow PNG images",
       [&](const std::string& Out) { RunProgram({"/usr/bin/python3", "-c", pillowSave, Src(), Out, "png"}); },
       {32, 32, 32}},
      {"Pillow DIB images",
       [&](const std::string& Out) { RunProgram({"/usr/bin/python3", "-c", pillowSave, Src(), Out, "bmp"}); },
       {32, 32, 32}},
      {"netpbm with AND masks",
       [&](const std::string& Out) {
         RunProgram({"sh", "-c", "pngtopam -alphapam '" + Src() + "' | pamtowinicon > '" + Out + "'"});
       },
       {32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = File("case.ico");
    c.Make(path);
    const std::vector<Byte> file = ReadFileBytes(path);
    ASSERT_FALSE(file.empty());
    std::vector<Integer> bits;
    for (const TEntry& e : Directory(file)) bits.push_back(e.Bits);
    EXPECT_EQ(bits, c.Bits);
    CheckEveryImage(path, 0);
  }
}

TEST_F(IconFiles, CursorsReadAsIconsDoAndKeepTheirHotSpot) {
  const std::string icon = File("a.ico");
  MagickOutput({Src(), "-define", "icon:auto-resize=32", icon});
  std::vector<Byte> cursor = ReadFileBytes(icon);
  ASSERT_GT(cursor.size(), 22u);
  // A cursor is an icon of type 2 whose entries hold the hot spot where icons hold planes and bits.
  Put16(cursor, 2, 2);
  Put16(cursor, 6 + 4, 5);
  Put16(cursor, 6 + 6, 27);
  const std::string path = File("a.cur");
  WriteFileBytes(path, cursor);
  TIconRead asCursor;
  ReadIcon(cursor, 0, asCursor, true);
  EXPECT_EQ(asCursor.Target.Aborting, 0);
  EXPECT_EQ(asCursor.Target.Params.CurHotX, 5);
  EXPECT_EQ(asCursor.Target.Params.CurHotY, 27);
  EXPECT_EQ(MaxRgbaDifference(asCursor.Target.Bitmap, PillowPicture(path).Image, true), 0);
  // The icon reader takes icons only; the name chooses the cursor reader, which reads an icon
  // it is given as that icon, without a hot spot.
  TIconRead wrong;
  ReadIcon(cursor, 0, wrong, false);
  EXPECT_EQ(wrong.Target.Aborting, 1);
  TIconRead iconAsCursor;
  ReadIcon(ReadFileBytes(icon), 0, iconAsCursor, true);
  EXPECT_EQ(iconAsCursor.Target.Aborting, 0);
  EXPECT_EQ(iconAsCursor.Target.Params.CurHotX, 0);
  EXPECT_EQ(iconAsCursor.Target.Params.CurHotY, 0);
  ASSERT_TRUE(iconAsCursor.Target.Bitmap.HasAlphaChannel());
  EXPECT_EQ(MaxRgbaDifference(iconAsCursor.Target.Bitmap, PillowPicture(icon).Image, true), 0);
}

TEST_F(IconFiles, OtherProgramsReadTheImagesTheWriterWrites) {
  TIconRead source;
  {
    // The source with its alpha channel, through a 32-bit BMP.
    MagickOutput({Src(), "-resize", "40x40", "bmp:" + File("src.bmp")});
    const std::vector<Byte> bmp = ReadFileBytes(File("src.bmp"));
    TMXORVMemStream stream(bmp.data(), Int64(bmp.size()));
    LoadBmp(stream, source.Target.Bitmap, source.Target.Params, source.Target.Progress, false, source.Mask);
    ASSERT_TRUE(source.Mask);
    source.Target.Bitmap.GetAlphaChannel()->CopyFromMask(source.Mask.get());
  }
  const TSize sizes[] = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {40, 40}, {256, 256}};
  const Integer bits[] = {1, 4, 8, 24, 32, 32};
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  TMemoryStream out;
  SaveIco(out, source.Target.Bitmap, progress, sizes, bits, 6);
  ASSERT_EQ(aborting, 0);
  const std::vector<Byte> file(out.Memory(), out.Memory() + out.Size());
  const std::string path = File("written.ico");
  WriteFileBytes(path, file);
  const std::vector<TEntry> entries = Directory(file);
  ASSERT_EQ(entries.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(entries[i].Width, sizes[i].cx);
    EXPECT_EQ(entries[i].Bits, bits[i]);
    EXPECT_EQ(entries[i].Png, i == 5);
  }
  EXPECT_EQ(PillowPicture(path).Sizes, "16x16 24x24 32x32 40x40 48x48 256x256");
  CheckEveryImage(path, 0);
  // The image of the picture's own size at 32 bits is the picture.
  TIconRead same;
  ReadIcon(file, 4, same);
  TRefImage picture{40, 40, 4, {}};
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 40; ++x) {
      const auto p = PixelRGBA(source.Target.Bitmap, x, y);
      picture.Pixels.insert(picture.Pixels.end(), p.begin(), p.end());
    }
  EXPECT_EQ(MaxRgbaDifference(same.Target.Bitmap, picture, true), 0);
}

TEST(IcoWriter, WritesNothingForNoImagesOrImagesAnIconCannotHold) {
  auto picture = NoisePicture(20, 20, ie24RGB);
  const struct {
    const char* Name;
    std::vector<TSize> Sizes;
    std::vector<Integer> Bits;
  } cases[] = {
      {"no image", {}, {}},
      {"257 wide", {{257, 16}}, {8}},
      {"no height", {{16, 0}}, {8}},
      {"16 bits", {{16, 16}}, {16}},
      {"2 bits after a good image", {{16, 16}, {32, 32}}, {8, 2}},
      {"17 images", std::vector<TSize>(17, {16, 16}), std::vector<Integer>(17, 8)},
  };
  for (const auto& c : cases) {
    TAbortingByte aborting{0};
    TMXORVProgressRec progress;
    progress.Aborting = &aborting;
    TMemoryStream out;
    SaveIco(out, *picture, progress, c.Sizes.data(), c.Bits.data(), Integer(c.Sizes.size()));
    EXPECT_EQ(aborting, 1) << c.Name;
    EXPECT_EQ(out.Size(), 0) << c.Name;
  }
}

TEST(IcoReader, HostileIconsSetAbortingWithoutReadingPastTheirData) {
  auto picture = NoisePicture(16, 16, ie24RGB);
  const TSize sizes[] = {{16, 16}, {8, 8}};
  const Integer bits[] = {24, 8};
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  TMemoryStream out;
  SaveIco(out, *picture, progress, sizes, bits, 2);
  const std::vector<Byte> good(out.Memory(), out.Memory() + out.Size());
  const std::size_t first = Get32(good, 6 + 12);
  auto with = [&](auto Change) {
    std::vector<Byte> f = good;
    Change(f);
    return f;
  };
  const struct {
    const char* Name;
    std::vector<Byte> File;
    Integer Index;
  } cases[] = {
      {"no images", with([](auto& f) { Put16(f, 4, 0); }), 0},
      {"type 3", with([](auto& f) { Put16(f, 2, 3); }), 0},
      {"reserved not 0", with([](auto& f) { Put16(f, 0, 1); }), 0},
      {"more images than the file holds", with([](auto& f) { Put16(f, 4, 4000); }), 0},
      {"an index past the directory", good, 2},
      {"a negative index", good, -1},
      {"data past the end", with([](auto& f) { Put32(f, 6 + 8, 100000); }), 0},
      {"data inside the directory", with([](auto& f) { Put32(f, 6 + 12, 10); }), 0},
      {"an image header of 41 bytes", with([&](auto& f) { Put32(f, first, 41); }), 0},
      {"an image of height 1", with([&](auto& f) { Put32(f, first + 8, 1); }), 0},
      {"an image 70000 wide", with([&](auto& f) { Put32(f, first + 4, 70000); }), 0},
      {"a broken PNG image",
       with([&](auto& f) {
         const Byte png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
         std::memcpy(&f[first], png, 8);
       }),
       0},
      {"cut in the image's rows", std::vector<Byte>(good.begin(), good.begin() + std::ptrdiff_t(first) + 100), 0},
      {"cut in the AND mask", std::vector<Byte>(good.begin(), good.begin() + std::ptrdiff_t(Get32(good, 6 + 28)) - 20), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Byte> file = c.File;
    // The entry's size is cut to what the file still holds, as a damaged file would say.
    if (file.size() < good.size()) Put32(file, 6 + 8, std::uint32_t(file.size() - first));
    TIconRead read;
    ReadIcon(file, c.Index, read);
    EXPECT_EQ(read.Target.Aborting, 1);
  }
  // Cut in the image's rows (stored bottom row first), the AND mask after them lost: the six
  // rows read keep their colours, opaque; the rows never reached are 0 and transparent, whether
  // the bitmap's storage is new or held a picture before.
  {
    TIconRead whole;
    ReadIcon(good, 0, whole);
    std::vector<Byte> rows(good.begin(), good.begin() + std::ptrdiff_t(first + 40 + 6 * 48 + 10));
    Put32(rows, 6 + 8, std::uint32_t(rows.size() - first));
    for (const bool used : {false, true}) {
      SCOPED_TRACE(used ? "used storage" : "new storage");
      TIconRead read;
      if (used) GiveUsedStorage(read.Target.Bitmap, 16, 16, ie24RGB, false);
      ReadIcon(rows, 0, read);
      TMXORVBitmap& b = read.Target.Bitmap;
      EXPECT_EQ(read.Target.Aborting, 1);
      ASSERT_EQ(b.Height(), 16);
      ASSERT_TRUE(b.HasAlphaChannel());
      for (Integer y = 10; y < 16; ++y)
        for (Integer x = 0; x < 16; ++x) {
          std::array<Byte, 4> expected = PixelRGBA(whole.Target.Bitmap, x, y);
          expected[3] = 255;
          ASSERT_EQ(PixelRGBA(b, x, y), expected) << x << "," << y;
        }
      EXPECT_TRUE(RowsAreZero(b, 0, 10));
    }
  }
  // A mask cut short keeps the picture whole.
  std::vector<Byte> cut(good.begin(), good.begin() + std::ptrdiff_t(Get32(good, 6 + 28)) - 20);
  Put32(cut, 6 + 8, std::uint32_t(cut.size() - first));
  TIconRead read;
  ReadIcon(cut, 0, read);
  ASSERT_EQ(read.Target.Bitmap.Width(), 16);
  TIconRead whole;
  ReadIcon(good, 0, whole);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x)
      ASSERT_EQ(PixelRGBA(read.Target.Bitmap, x, y)[0], PixelRGBA(whole.Target.Bitmap, x, y)[0]) << x << "," << y;
}

namespace {

// An icon (Type 1) or cursor (Type 2) of one DIB entry: its header, a grey palette of Colors
// entries and Data bytes of zeros after them.
std::vector<Byte> OneEntryFile(Word Type, Integer Width, Integer Height, Word Bits, Integer Colors, Integer Data) {
  std::vector<Byte> f(6 + 16 + 40 + 4 * std::size_t(Colors) + std::size_t(Data));
  Put16(f, 2, Type);
  Put16(f, 4, 1);
  Put16(f, 6 + 4, 1);
  Put16(f, 6 + 6, Bits);
  Put32(f, 6 + 8, std::uint32_t(f.size() - 22));
  Put32(f, 6 + 12, 22);
  Put32(f, 22, 40);
  Put32(f, 22 + 4, std::uint32_t(Width));
  Put32(f, 22 + 8, std::uint32_t(2 * Height));  // the image's rows and its mask's
  Put16(f, 22 + 12, 1);
  Put16(f, 22 + 14, Bits);
  for (Integer i = 0; i < Colors; ++i) {
    const Byte grey = Byte(255 * i / std::max(1, Colors - 1));
    for (std::size_t c = 0; c < 3; ++c) f[62 + 4 * std::size_t(i) + c] = grey;
  }
  return f;
}

}  // namespace

// A few bytes never cost more than their data could fill: an image whose bitmap and mask would
// pass 16 MB needs a sixteenth of their bytes in the entry. Files of 70 and 139 bytes claim
// images that would take 3 GB and 78 MB; a large image cut short still shows the rows it holds.
TEST(IcoReader, ImagesLargerThanTheirDataCouldFillAreRefusedBeforeAllocating) {
  const struct {
    const char* Name;
    Integer Width, Height;
    Word Bits;
    Integer Colors, Data;
    bool Read;
  } cases[] = {
      {"65535 x 16384 at 32 bits in 8 bytes", 65535, 16384, 32, 0, 8, false},
      {"2553 x 27016 at 1 bit in 69 bytes", 2553, 27016, 1, 2, 69, false},
      {"3000 x 2000 at 32 bits cut after 300 rows", 3000, 2000, 32, 0, 300 * 3000 * 4, true},
  };
  for (const auto& c : cases) {
    for (const Word type : {Word(1), Word(2)}) {
      SCOPED_TRACE(std::string(c.Name) + (type == 2 ? ", a cursor" : ", an icon"));
      const std::vector<Byte> file = OneEntryFile(type, c.Width, c.Height, c.Bits, c.Colors, c.Data);
      TIconRead read;
      const Cardinal allocations = read.Target.Bitmap.AllocationCount();
      ReadIcon(file, 0, read, type == 2);
      EXPECT_EQ(read.Target.Aborting, 1);
      if (c.Read) {
        EXPECT_EQ(read.Target.Bitmap.Width(), c.Width);
        EXPECT_EQ(read.Target.Bitmap.Height(), c.Height);
      } else {
        EXPECT_EQ(read.Target.Bitmap.AllocationCount(), allocations);
        EXPECT_FALSE(read.Mask);
      }
    }
  }
}
