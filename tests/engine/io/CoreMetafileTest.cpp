// The IO component's metafile import: the size rules, the picture on the background, the alpha
// channel from the key colour, the events, damaged and missing files, and the open path.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/base/Definitions.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/MetafileImport.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/support/MetafileBuilder.h"
#include "tests/support/TestSupport.h"

namespace {

// 0x00BBGGRR of a pixel of a 24-bit target.
TColor Pixel(TMXORVBitmap& b, Integer x, Integer y) {
  const Byte* p = b.Scanline(y) + 3 * x;
  return TColor(p[2] | p[1] << 8 | p[0] << 16);
}

Byte Alpha(TMXORVBitmap& b, Integer x, Integer y) { return b.GetAlphaChannel()->Scanline(y)[x]; }

// A 400 x 300 placeable WMF with its right half red (no pen).
std::vector<Byte> HalfRed() {
  TWmfBuilder b(96, Rect(0, 0, 400, 300));
  b.Add(0x02FA, {5, 0, 0, 0, 0}).Add(0x02FC, {0, 0xFF, 0, 0}).Add(0x012D, {0}).Add(0x012D, {1});
  b.Add(0x041B, {301, 401, 0, 200});
  return b.Bytes();
}

// A 96 x 96 EMF (a reference device of 96 pixels an inch): a black circle in the middle and a
// square of the key colour in it.
std::vector<Byte> CircleWithKeySquare() {
  TEmfBuilder b(Rect(0, 0, 2540, 2540), {960, 960}, {254, 254});
  b.Add(37, {std::int32_t(0x80000000u | 4)}).Add(42, {20, 20, 76, 76});
  b.Add(39, {1, 0, 0x010203, 0}).Add(37, {1}).Add(37, {std::int32_t(0x80000000u | 8)}).Add(43, {44, 44, 53, 53});
  return b.Bytes();
}

}  // namespace

TEST(MetafileImport, TheSizeFollowsTheRequest) {
  const struct {
    Integer OwnWidth, OwnHeight, Width, Height;
    bool Made;
    Integer OutWidth, OutHeight;
  } cases[] = {
      {400, 300, 800, -1, true, 800, 600},
      {400, 300, -1, 150, true, 200, 150},
      {400, 300, -1, -1, true, 400, 300},
      {400, 300, 50, 20, true, 50, 20},
      {400, 300, 40000, 10000, true, 16000, 4000},
      {400, 300, 10000, 40000, true, 4000, 16000},
      {300, 1, -1, 30000, true, 16000, 53},
      // Ruled: a side capped down to nothing stays 1.
      {400, 300, 20000, 1, true, 16000, 1},
      // Ruled: a metafile with a zero side cannot give the other side.
      {0, 300, 800, -1, false, 0, 0},
      {400, 0, -1, 600, false, 0, 0},
      {400, 0, 800, -1, false, 0, 0},
      {0, 0, -1, -1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + " of " + std::to_string(c.OwnWidth) +
                 " x " + std::to_string(c.OwnHeight));
    Integer w = 0, h = 0;
    EXPECT_EQ(MetafileImportSize(c.OwnWidth, c.OwnHeight, c.Width, c.Height, w, h), c.Made);
    if (!c.Made) continue;
    EXPECT_EQ(w, c.OutWidth);
    EXPECT_EQ(h, c.OutHeight);
  }
}

TEST(MetafileImport, DrawsOnTheBackgroundAtTheAskedSize) {
  TMxOrvkCoreMK io(nullptr);
  io.SetBackground(clYellow);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.SetAborting(1);
  auto wmf = LoadMetafile(HalfRed());
  ASSERT_EQ(wmf->Width(), 400);
  io.ImportMetafile(*wmf, 800, -1, false);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(finished, 0);
  TMXORVBitmap& b = *io.Bitmap();
  ASSERT_EQ(b.Width(), 800);
  ASSERT_EQ(b.Height(), 600);
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
  EXPECT_FALSE(b.HasAlphaChannel());
  EXPECT_EQ(Pixel(b, 100, 300), clYellow);
  EXPECT_EQ(Pixel(b, 700, 300), clRed);
  EXPECT_EQ(Pixel(b, 401, 10), clRed);
  EXPECT_EQ(Pixel(b, 398, 10), clYellow);
  const TIOParamsVals& p = io.Params();
  EXPECT_EQ(p.FileType, ioWMF);
  EXPECT_EQ(p.FileName, "");
  EXPECT_EQ(p.Width, 800);
  EXPECT_EQ(p.Height, 600);
  EXPECT_EQ(p.BitsPerSample, 8);
  EXPECT_EQ(p.SamplesPerPixel, 3);
  EXPECT_EQ(p.DpiX, DefaultDpiX);
  EXPECT_EQ(p.DpiY, DefaultDpiY);
  EXPECT_EQ(p.PaletteCount(), 0);

  auto emf = LoadMetafile(CircleWithKeySquare());
  io.ImportMetafile(*emf, -1, -1, false);
  EXPECT_EQ(io.Params().FileType, ioEMF);
  EXPECT_EQ(io.Bitmap()->Width(), 96);
}

TEST(MetafileImport, WithAlphaTheKeyColourBecomesTransparent) {
  TMxOrvkCoreMK io(nullptr);
  auto emf = LoadMetafile(CircleWithKeySquare());
  io.ImportMetafile(*emf, -1, -1, true);
  TMXORVBitmap& b = *io.Bitmap();
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_FALSE(b.AlphaChannel()->AlphaFull());
  // Outside the circle: 0; on it: 255; where the picture paints the key colour: 0.
  EXPECT_EQ(Alpha(b, 0, 0), 0);
  EXPECT_EQ(Alpha(b, 95, 48), 0);
  EXPECT_EQ(Alpha(b, 30, 48), 255);
  EXPECT_EQ(Alpha(b, 48, 21), 255);
  EXPECT_EQ(Alpha(b, 48, 48), 0);
  EXPECT_EQ(Pixel(b, 30, 48), clBlack);
  // A later import without alpha leaves none behind.
  io.ImportMetafile(*emf, -1, -1, false);
  EXPECT_FALSE(b.HasAlphaChannel());
}

TEST(MetafileImport, NothingHappensForAZeroSide) {
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  auto wmf = LoadMetafile(HalfRed());
  io.ImportMetafile(*wmf, 10, 10, false);
  io.Params().FileName = "kept";
  io.SetAborting(1);
  for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}}) {
    io.ImportMetafile(*wmf, w, h, false);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(io.Params().FileName, "kept");
    EXPECT_EQ(io.Bitmap()->Width(), 10);
  }
  // A size that comes out 0 (here a metafile of no size at its own size) is a failure.
  auto empty = LoadMetafile(TWmfBuilder().Add(0x041B, {4, 4, 1, 1}).Bytes());
  for (auto [w, h] : {std::pair{-1, -1}, std::pair{-1, 50}, std::pair{50, -1}}) {
    io.ImportMetafile(*empty, w, h, true);
    EXPECT_EQ(io.Aborting(), 1);
    EXPECT_EQ(io.Bitmap()->Width(), 10);
  }
  EXPECT_EQ(finished, 0);
}

TEST(MetafileImport, ADamagedRecordKeepsWhatWasDrawnAndAborts) {
  std::vector<Byte> bytes = HalfRed();
  // The last record before the end record says it runs past the file.
  bytes[bytes.size() - 6 - 14 + 1] = 0x40;
  TMxOrvkCoreMK io(nullptr);
  auto wmf = LoadMetafile(bytes);
  io.ImportMetafile(*wmf, -1, -1, false);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(io.Bitmap()->Width(), 400);
  EXPECT_EQ(Pixel(*io.Bitmap(), 300, 100), clBlack);  // the background; the rectangle was the damaged record
}

TEST(MetafileImport, FromAFileAndThroughTheOpenPath) {
  TempDir dir;
  WriteFileBytes(dir.File("half.wmf"), HalfRed());
  WriteFileBytes(dir.File("circle.EMF"), CircleWithKeySquare());
  WriteFileBytes(dir.File("broken.wmf"), {1, 2, 3});
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };

  io.ImportMetafileFromFile(dir.File("half.wmf"), 100, -1, true);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(io.Params().FileName, dir.File("half.wmf"));
  EXPECT_EQ(io.Bitmap()->Height(), 75);
  EXPECT_TRUE(io.Bitmap()->HasAlphaChannel());

  // The open path imports at the file's own size, without alpha.
  io.LoadFromFile(dir.File("circle.EMF"));
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(io.Params().FileType, ioEMF);
  EXPECT_EQ(io.Params().FileName, dir.File("circle.EMF"));
  EXPECT_EQ(io.Bitmap()->Width(), 96);
  EXPECT_FALSE(io.Bitmap()->HasAlphaChannel());
  io.LoadFromFileFormat(dir.File("half.wmf"), ioWMF);
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(io.Bitmap()->Width(), 400);

  // A file that is missing or no metafile: the finish event, Aborting, and the exception.
  EXPECT_THROW(io.ImportMetafileFromFile(dir.File("missing.wmf"), -1, -1, false), Exception);
  EXPECT_EQ(finished, 4);
  EXPECT_EQ(io.Aborting(), 1);
  io.SetAborting(0);
  EXPECT_THROW(io.ImportMetafileFromFile(dir.File("broken.wmf"), -1, -1, false), EInvalidGraphic);
  EXPECT_EQ(finished, 5);
  EXPECT_EQ(io.Aborting(), 1);
  EXPECT_EQ(io.Bitmap()->Width(), 400);
}

TEST(MetafileImport, TheFileImportRunsOnAWorkerInAsynchronousMode) {
  TempDir dir;
  WriteFileBytes(dir.File("half.wmf"), HalfRed());
  TMXORVBitmap target;
  TFakeView view;
  view.engine_ = &target;
  TMxOrvkCoreMK io(nullptr);
  io.SetAttachedMxOrvkCore(&view);
  io.SetAsyncMode(true);
  std::atomic<int> finished{0};
  std::thread::id where;
  io.OnFinishWork = [&](TObject*) {
    where = std::this_thread::get_id();
    ++finished;
  };
  io.ImportMetafileFromFile(dir.File("half.wmf"), 40, 30, true);
  io.WaitForIOThreads(false);
  EXPECT_EQ(finished, 1);
  EXPECT_NE(where, std::this_thread::get_id());
  EXPECT_EQ(target.Width(), 40);
  EXPECT_TRUE(target.HasAlphaChannel());
  EXPECT_EQ(Pixel(target, 35, 15), clRed);
  EXPECT_EQ(io.Params().FileName, dir.File("half.wmf"));
}
