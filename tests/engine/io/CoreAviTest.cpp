// The IO component's AVI frames: opening, frames into the target against ffmpeg, the frame
// delay, indices out of range, files it cannot read, and LoadFromFile of an ".avi" name.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/support/AviWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// A bottom-up 8-bit AVI of Frames frames, frame i filled with index i, at Rate / Scale.
std::vector<Byte> SimpleAvi(int Frames, std::uint32_t Rate, std::uint32_t Scale) {
  // Each 6-pixel 8-bit row is padded to 8 bytes, so a frame holds 8 x 4 = 32 bytes. The third byte
  // of each palette entry is read as red, which is why index 20 shows red 20.
  TAviRecipe recipe;
  recipe.Width = 6;
  recipe.Height = 4;
  recipe.BitCount = 8;
  recipe.Rate = Rate;
  recipe.Scale = Scale;
  for (int i = 0; i < 256; ++i) recipe.Palette.push_back({Byte(i / 2), Byte(255 - i), Byte(i), 0});
  // Frame i holds index i x 10, so frame 1 is index 10 and frame 2 is index 20.
  for (int i = 0; i < Frames; ++i) recipe.Frames.push_back({std::vector<Byte>(8 * 4, Byte(i * 10)), true});
  return MakeAvi(recipe);
}

}  // namespace

TEST(CoreAvi, FramesLoadAsFfmpegDecodesThem) {
  TempDir dir;
  const std::string path = dir.File("clip.avi");
  ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=33x17:rate=25", "-frames:v", "3",
                        "-c:v", "rawvideo", "-pix_fmt", "pal8", path}),
            0);
  std::string decoded;
  // All three frames are decoded back to back as RGBA into one string, which later steps slice
  // frame by frame.
  ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", "-"}, &decoded), 0);
  TMxOrvkCoreMK io(nullptr);
  EXPECT_EQ(io.OpenAVIFile(path), 3);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(io.Params().FileName, path);
  // OpenAVIFile leaves FileType at 0; only LoadFromFile sets ioAVI.
  EXPECT_EQ(io.Params().FileType, 0);
  EXPECT_EQ(io.Params().AviFrameCount, 3);
  // The frames are read out of order to show that any frame can be reached directly.
  for (Integer frame : {2, 0, 1}) {
    SCOPED_TRACE(frame);
    io.LoadFromAVIFrame(frame);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(io.Params().Width, 33);
    EXPECT_EQ(io.Params().BitsPerSample, 8);
    EXPECT_EQ(io.Params().SamplesPerPixel, 1);
    EXPECT_EQ(io.Params().DpiX, 300);
    TRefImage reference{33, 17, 4, {}};
    const std::size_t bytes = 33 * 17 * 4;
    // Each frame takes 33 x 17 x 4 = 2244 bytes, so frame 2, for example, starts at byte 4488.
    reference.Pixels.assign(decoded.begin() + std::ptrdiff_t(bytes * std::size_t(frame)),
                            decoded.begin() + std::ptrdiff_t(bytes * std::size_t(frame + 1)));
    EXPECT_EQ(MaxDifference(*io.Bitmap(), reference, false), 0);
  }
  io.CloseAVIFile();
  io.LoadFromAVIFrame(0);  // closed: nothing
  EXPECT_EQ(io.Aborting(), 0);
}

TEST(CoreAvi, TheFrameDelayComesFromRateAndScale) {
  TempDir dir;
  const struct {
    std::uint32_t Rate, Scale;
    Integer Delay;
  } cases[] = {{25, 1, 40}, {30000, 1001, 33}, {10, 1, 100}, {1, 3, 3000},
               // Ruled: no rate or no scale gives no delay, and the frame still loads.
               {0, 1, 0}, {25, 0, 0}};
  // The delay is taken as 1000 x Scale / Rate milliseconds, truncated: 25/1 gives 40, 30000/1001
  // gives 33.37 and so 33, and 1/3 gives 3000.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rate) + "/" + std::to_string(c.Scale));
    WriteFileBytes(dir.File("rate.avi"), SimpleAvi(2, c.Rate, c.Scale));
    TMxOrvkCoreMK io(nullptr);
    ASSERT_EQ(io.OpenAVIFile(dir.File("rate.avi")), 2);
    io.LoadFromAVIFrame(1);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(io.Params().AviFrameDelay, c.Delay);
    EXPECT_EQ(io.Bitmap()->Width(), 6);
  }
}

TEST(CoreAvi, WhatCannotBeReadLoadsNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("two.avi"), SimpleAvi(2, 25, 1));
  TAviRecipe other;
  other.Width = 4;
  other.Height = 4;
  other.Compression = AviFourCC('X', 'V', 'I', 'D');
  other.Frames.push_back({std::vector<Byte>(10, 1), true});
  WriteFileBytes(dir.File("xvid.avi"), MakeAvi(other));
  // An unreadable compression and a missing file both open with 0 frames and Aborting set to 1.
  for (const char* name : {"xvid.avi", "missing.avi"}) {
    TMxOrvkCoreMK io(nullptr);
    EXPECT_EQ(io.OpenAVIFile(dir.File(name)), 0) << name;
    EXPECT_EQ(io.Aborting(), 1) << name;
  }
  TMxOrvkCoreMK io(nullptr);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  ASSERT_EQ(io.OpenAVIFile(dir.File("two.avi")), 2);
  // Index 2 is one past the last of two frames. Aborting is set to 1 beforehand to show that each
  // call resets it, leaves the bitmap empty and reports finishing once, three times in all.
  for (Integer index : {2, -1, 1000}) {
    io.SetAborting(1);
    io.LoadFromAVIFrame(index);
    EXPECT_EQ(io.Aborting(), 0) << index;
    EXPECT_TRUE(io.Bitmap()->IsEmpty()) << index;
  }
  EXPECT_EQ(finished, 3);
}

TEST(CoreAvi, LoadFromFileReadsTheRecordsFrameWithoutResettingIt) {
  TempDir dir;
  const std::string path = dir.File("Clip.AVI");
  WriteFileBytes(path, SimpleAvi(3, 25, 1));
  TMxOrvkCoreMK io(nullptr);
  // A picture with transparency before: a frame has none.
  io.Bitmap()->Allocate(6, 4, ie24RGB);
  io.Bitmap()->GetAlphaChannel()->Fill(0);
  io.Params().XmpPacket = "kept";
  // Image index 2 in the record selects the frame that LoadFromFile reads.
  io.Params().SetImageIndex(2);
  int finished = 0;
  io.OnFinishWork = [&](TObject*) { ++finished; };
  io.LoadFromFile(path);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(io.Params().FileType, ioAVI);
  EXPECT_EQ(io.Params().FileName, path);
  EXPECT_EQ(io.Params().XmpPacket, "kept");
  EXPECT_FALSE(io.Bitmap()->HasAlphaChannel());
  EXPECT_EQ(PixelRGBA(*io.Bitmap(), 0, 0)[0], 20);  // frame 2: index 20, red 20
  // The file is closed again: a frame read now reads nothing.
  io.LoadFromAVIFrame(0);
  EXPECT_EQ(PixelRGBA(*io.Bitmap(), 0, 0)[0], 20);
  // A file that does not open is a failed load, told of.
  io.LoadFromFile(dir.File("none.avi"));
  EXPECT_EQ(io.Aborting(), 1);
  // After the first load's one report, the read from the closed file and the failed load are each
  // expected to report once more.
  EXPECT_EQ(finished, 3);
}

TEST(CoreAvi, TheWholeFileLoadRunsOnOneWorker) {
  TempDir dir;
  const std::string path = dir.File("clip.avi");
  WriteFileBytes(path, SimpleAvi(3, 25, 1));
  TMXORVBitmap target;
  TFakeView view;
  view.engine_ = &target;
  // The attached view's engine_ is the bitmap checked below, so the frame is expected to land
  // there.
  TMxOrvkCoreMK io(nullptr);
  io.SetAttachedMxOrvkCore(&view);
  io.SetAsyncMode(true);
  io.Params().SetImageIndex(1);
  // An atomic counter is used because it is incremented on the worker and read on the test thread.
  std::atomic<int> finished{0};
  std::thread::id where;
  io.OnFinishWork = [&](TObject*) {
    where = std::this_thread::get_id();
    ++finished;
  };
  io.LoadFromFile(path);
  io.WaitForIOThreads(false);
  EXPECT_EQ(io.Aborting(), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_NE(where, std::this_thread::get_id());
  // Image index 1 selects frame 1, whose index 10 shows red 10.
  EXPECT_EQ(PixelRGBA(target, 0, 0)[0], 10);
}
