// The IO component's GIF loads: animations ImageMagick makes (disposals 1 to 3, transparency,
// local palettes, interlace, small frames) composed as ImageMagick's -coalesce and Pillow compose
// them; files built here for the canvas rules, the record after a load, the format of the
// composite, the Background, and hostile animations.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "tests/engine/formats/GifBuilder.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Frame K of the animation in Bytes as the component loads it.
struct TGifLoad {
  TMxOrvkCoreMK Io{nullptr};
  Integer Count = 0;
  TGifLoad(const std::vector<Byte>& Bytes, Integer K) {
    Io.Params().GifFrameIndex = K;
    TMXORVMemStream stream(Bytes.data(), Int64(Bytes.size()));
    Count = Io.LoadFromStreamGIF(stream);
  }
  TMXORVBitmap& Bitmap() { return *Io.Bitmap(); }
};

// ImageMagick's -coalesce frames of a file of Width x Height, each RGBA.
std::vector<TRefImage> MagickCoalesced(const std::string& Path, int Width, int Height) {
  const std::string out = MagickOutput({Path, "-coalesce", "-depth", "8", "rgba:-"});
  const std::size_t frameBytes = std::size_t(Width) * std::size_t(Height) * 4;
  std::vector<TRefImage> frames;
  for (std::size_t at = 0; frameBytes > 0 && at + frameBytes <= out.size(); at += frameBytes)
    frames.push_back(TRefImage{Width, Height, 4, std::vector<Byte>(out.begin() + long(at), out.begin() + long(at + frameBytes))});
  return frames;
}

// Pillow's composed frames (gif_reference.py).
std::vector<TRefImage> PillowFrames(const std::string& Path) {
  TempDir dir;
  std::istringstream lines(RunPython(SourceDir() + "tests/engine/formats/gif_reference.py", {Path, dir.Path()}));
  int width = 0, height = 0, count = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "screen") words >> width >> height >> count;
  }
  std::vector<TRefImage> frames;
  for (int n = 0; n < count; ++n)
    frames.push_back(TRefImage{width, height, 4, ReadFileBytes(dir.File("frame" + std::to_string(n) + ".rgba"))});
  return frames;
}

std::array<Byte, 4> Rgba(Byte R, Byte G, Byte B, Byte A) { return {R, G, B, A}; }

}  // namespace

TEST(CoreGif, AnimationsComposeAsImageMagickAndPillowComposeThem) {
  TempDir dir;
  // "-dispose" applies to the frames read after it: each animation mixes disposals 0 to 3.
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    int Width, Height;
    // Pillow paints a frame disposed to the background in the opaque background colour (the
    // logical screen's colour, alpha 255); the frames from this one on are held against
    // ImageMagick alone, which clears it to transparent as this engine does.
    int PillowFrames;
  } cases[] = {
      {"disposals, local palettes, transparency and small frames",
       {"-size", "40x30", "gradient:#2050a0-#a0d040", "-colors", "32", "-dispose", "none", "(", "-size", "12x10",
        "xc:red", "-dispose", "background", "-set", "page", "+5+5", ")", "(", "-size", "10x12", "xc:lime", "-fill",
        "black", "-draw", "point 3,3", "-dispose", "previous", "-set", "page", "+20+8", ")", "(", "-size", "14x14",
        "xc:none", "-fill", "yellow", "-draw", "circle 7,7 7,2", "-dispose", "none", "-set", "page", "+2+12", ")", "(",
        "-size", "8x6", "xc:blue", "-set", "page", "+30+20", ")"},
       40, 30, 3},
      {"a transparent screen, interlaced frames, restore to previous",
       {"-size", "30x20", "xc:none", "-fill", "#c08040", "-draw", "rectangle 2,2 20,12", "-dispose", "previous", "(",
        "-size", "16x9", "gradient:white-#000080", "-colors", "9", "-set", "page", "+10+6", ")", "-dispose", "none",
        "(", "-size", "7x7", "xc:none", "-fill", "#ff00ff", "-draw", "circle 3,3 3,0", "-set", "page", "+1+1", ")",
        "(", "-size", "5x17", "xc:#00ffff", "-set", "page", "+24+2", ")", "-interlace", "GIF"},
       30, 20, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.File("a.gif");
    std::vector<std::string> args = c.Args;
    args.push_back("gif:" + path);
    MagickOutput(args);
    const std::vector<Byte> bytes = ReadFileBytes(path);
    const std::vector<TRefImage> magick = MagickCoalesced(path, c.Width, c.Height);
    const std::vector<TRefImage> pillow = PillowFrames(path);
    ASSERT_GE(magick.size(), 4u);
    ASSERT_EQ(pillow.size(), magick.size());
    for (std::size_t k = 0; k < magick.size(); ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      TGifLoad load(bytes, Integer(k));
      EXPECT_EQ(load.Count, Integer(magick.size()));
      EXPECT_EQ(load.Io.Aborting(), 0);
      EXPECT_EQ(MaxRgbaDifference(load.Bitmap(), magick[k], true), 0);
      if (int(k) < c.PillowFrames) {
        EXPECT_EQ(MaxRgbaDifference(load.Bitmap(), pillow[k], true), 0);
      }
    }
  }
}

// Screen 8 x 6 of index 1 (red) as background colour; frames of the table's colours.
TEST(CoreGif, FramesFollowTheCanvasRulesAndTheDisposals) {
  TGifRecipe r;
  r.Width = 8, r.Height = 6, r.Background = 1;
  r.Global = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
  r.Frames = {
      SolidFrame(0, 0, 8, 6, 2, 1),  // 0: green, left in place
      SolidFrame(6, 4, 4, 4, 3, 2),  // 1: blue, reaches past the screen; restored to background
      SolidFrame(0, 0, 3, 2, 4, 3),  // 2: yellow; restored to what was before it
      SolidFrame(0, 0, 10, 1, 5),    // 3: cyan, wider than the screen: the canvas grows
  };
  const std::vector<Byte> gif = BuildGif(r).Bytes;
  const auto green = Rgba(0, 255, 0, 255), blue = Rgba(0, 0, 255, 255), yellow = Rgba(255, 255, 0, 255),
             cyan = Rgba(0, 255, 255, 255), cleared = Rgba(255, 0, 0, 0), grown = Rgba(255, 0, 0, 255);
  const struct {
    Integer K;
    Integer Width;
    std::vector<std::pair<std::array<int, 2>, std::array<Byte, 4>>> Pixels;
  } cases[] = {
      {0, 8, {{{0, 0}, green}, {{7, 5}, green}}},
      {1, 8, {{{5, 3}, green}, {{6, 4}, blue}, {{7, 5}, blue}}},
      // Disposal 2 clears the part of frame 1 on the canvas to the background colour at alpha 0.
      {2, 8, {{{2, 1}, yellow}, {{3, 1}, green}, {{6, 4}, cleared}, {{7, 5}, cleared}, {{5, 5}, green}}},
      // Disposal 3 gives frame 2's rectangle back as it was: green, not yellow.
      {3, 10, {{{0, 0}, cyan}, {{9, 0}, cyan}, {{2, 1}, green}, {{8, 1}, grown}, {{9, 5}, grown}, {{6, 4}, cleared}}},
      // Past the end, or negative: the whole animation.
      {4, 10, {{{2, 1}, green}, {{9, 0}, cyan}}},
      {-1, 10, {{{2, 1}, green}, {{9, 0}, cyan}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("K " + std::to_string(c.K));
    TGifLoad load(gif, c.K);
    EXPECT_EQ(load.Count, 4);
    EXPECT_EQ(load.Io.Aborting(), 0);
    ASSERT_EQ(load.Bitmap().Width(), c.Width);
    ASSERT_EQ(load.Bitmap().Height(), 6);
    for (const auto& [at, rgba] : c.Pixels)
      EXPECT_EQ(PixelRGBA(load.Bitmap(), at[0], at[1]), rgba) << at[0] << "," << at[1];
    // The record describes the composite, and the frame asked for.
    const TIOParamsVals& p = load.Io.Params();
    EXPECT_EQ(p.GifFrameIndex, c.K);
    EXPECT_EQ(p.GifFrameLeft, 0);
    EXPECT_EQ(p.GifFrameTop, 0);
    EXPECT_EQ(p.GifDisposal, 2);
    EXPECT_EQ(p.GifScreenWidth, 8);
    EXPECT_EQ(p.FileType, ioGIF);
  }
}

TEST(CoreGif, AFrameWhollyOffTheCanvasLeavesIt) {
  TGifRecipe r;
  r.Width = 4, r.Height = 3, r.Global = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
  r.Frames = {SolidFrame(0, 0, 4, 3, 1, 1), SolidFrame(9, 1, 2, 2, 2, 3), SolidFrame(20, 20, 1, 1, 2, 2),
              SolidFrame(1, 1, 1, 1, 2)};
  TGifLoad load(BuildGif(r).Bytes, -1);
  EXPECT_EQ(load.Io.Aborting(), 0);
  ASSERT_EQ(load.Bitmap().Width(), 4);
  EXPECT_EQ(PixelRGBA(load.Bitmap(), 3, 2), Rgba(255, 0, 0, 255));
  EXPECT_EQ(PixelRGBA(load.Bitmap(), 1, 1), Rgba(0, 0, 255, 255));
}

TEST(CoreGif, FramesUpToTheOneAskedForAreReadInOnePass) {
  // A stream that counts the bytes read from it.
  class TCountingStream : public TMemoryStream {
   public:
    Int64 Read(void* Buffer, Int64 Count) override {
      const Int64 got = TMemoryStream::Read(Buffer, Count);
      Total += got;
      return got;
    }
    Int64 Total = 0;
  };
  TGifRecipe r;
  r.Width = 64, r.Height = 64, r.Global = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
  for (int f = 0; f < 40; ++f) {
    r.Frames.push_back(SolidFrame(f, f, 24, 24, Byte(f % 3), 1));
    for (std::size_t i = 0; i < r.Frames.back().Indices.size(); ++i) r.Frames.back().Indices[i] = Byte(i * 7 / 5 % 3);
  }
  const std::vector<Byte> gif = BuildGif(r).Bytes;
  TCountingStream stream;
  stream.WriteBuffer(gif.data(), Int64(gif.size()));
  stream.SetPosition(0);
  stream.Total = 0;
  TMxOrvkCoreMK io(nullptr);
  io.Params().GifFrameIndex = 39;
  EXPECT_EQ(io.LoadFromStreamGIF(stream), 40);
  EXPECT_EQ(io.Aborting(), 0);
  // One walk to count the frames, one to decode them.
  EXPECT_LE(stream.Total, 2 * Int64(gif.size()));
}

TEST(CoreGif, TheCompositeKeepsTheFormatOnlyAllItsFramesShare) {
  const TGifColors bw = {{0, 0, 0}, {255, 255, 255}}, colours = {{200, 10, 10}, {10, 10, 200}};
  // Each frame has a pixel of its other colour at the top left (the conversion to black and
  // white finds its threshold between the picture's levels).
  auto frame = [](const TGifColors& Local, Byte Index) {
    TGifFrameRecipe f = SolidFrame(0, 0, 4, 3, Index, 1);
    f.Indices[0] = Byte(1 - Index);
    f.Local = Local;
    return f;
  };
  const struct {
    const char* Name;
    std::vector<TGifFrameRecipe> Frames;
    TMXORVPixelFormat Format;
    std::array<Byte, 4> Corner;
  } cases[] = {
      {"one black-and-white frame", {frame(bw, 1)}, ie1g, Rgba(255, 255, 255, 255)},
      {"one colour frame", {frame(colours, 1)}, ie8p, Rgba(10, 10, 200, 255)},
      {"black-and-white frames", {frame(bw, 1), frame(bw, 0)}, ie1g, Rgba(0, 0, 0, 255)},
      {"colour frames", {frame(colours, 1), frame(colours, 0)}, ie8p, Rgba(200, 10, 10, 255)},
      // A last black-and-white frame that covers only part keeps the colour of the others.
      {"colour, then a black-and-white frame", {frame(colours, 1), SolidFrame(0, 0, 2, 2, 0)}, ie24RGB,
       Rgba(10, 10, 200, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGifRecipe r;
    r.Width = 4, r.Height = 3, r.Global = bw, r.Frames = c.Frames;
    TGifLoad load(BuildGif(r).Bytes, -1);
    EXPECT_EQ(load.Bitmap().PixelFormat(), c.Format);
    EXPECT_EQ(PixelRGBA(load.Bitmap(), 3, 2), c.Corner);
    EXPECT_EQ(PixelRGBA(load.Bitmap(), 0, 0)[3], 255);
  }
}

TEST(CoreGif, TheFilesColoursBecomeTheBackgroundOfALoneComponent) {
  TGifRecipe r;
  r.Width = 2, r.Height = 2, r.Background = 1, r.Global = {{1, 2, 3}, {40, 50, 60}, {70, 80, 90}};
  r.Frames = {SolidFrame(0, 0, 2, 2, 0)};
  const std::vector<Byte> plain = BuildGif(r).Bytes;
  r.Frames[0].Transparent = 2;
  const std::vector<Byte> transparent = BuildGif(r).Bytes;
  for (const auto& [bytes, colour] : {std::pair{&plain, TColor(0x3C3228)}, std::pair{&transparent, TColor(0x5A5046)}}) {
    TMxOrvkCoreMK io(nullptr);
    TMXORVMemStream stream(bytes->data(), Int64(bytes->size()));
    io.LoadFromStreamGIF(stream);
    EXPECT_EQ(io.GetBackground(), colour);
    // An attached view keeps its own; the record keeps the file's colours.
    TMXORVBitmap target;
    TFakeView view;
    view.engine_ = &target;
    TMxOrvkCoreMK attached(nullptr);
    attached.SetAttachedMxOrvkCore(&view);
    stream.SetPosition(0);
    attached.LoadFromStreamGIF(stream);
    EXPECT_EQ(view.Background(), TColor(0x00808080));
    EXPECT_EQ(attached.Params().GifBackgroundColor, MakeRGB(40, 50, 60));
  }
}

TEST(CoreGif, HostileAnimationsSetAbortingAndKeepWhatWasComposed) {
  TGifRecipe r;
  r.Width = 6, r.Height = 4, r.Global = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}};
  r.Frames = {SolidFrame(0, 0, 6, 4, 1, 1), SolidFrame(0, 0, 6, 4, 2, 1)};
  const TBuiltGif good = BuildGif(r);

  // The second frame's data cut in the middle: the first frame and what arrived of the second.
  std::vector<Byte> cut(good.Bytes.begin(), good.Bytes.begin() + long(good.DataStarts[1] + 4));
  {
    TGifLoad load(cut, -1);
    EXPECT_EQ(load.Count, 2);
    EXPECT_EQ(load.Io.Aborting(), 1);
    ASSERT_EQ(load.Bitmap().Width(), 6);
    EXPECT_EQ(PixelRGBA(load.Bitmap(), 5, 3), Rgba(255, 0, 0, 255));
  }
  // Bad codes in the second frame: a code size beyond the format's 8 bits, or codes past the
  // table. The first frame stays.
  std::vector<Byte> badSize = good.Bytes, badCodes = good.Bytes;
  badSize[good.DataStarts[1]] = 12;
  for (std::size_t i = good.DataStarts[1] + 2; i < badCodes.size() - 2; ++i) badCodes[i] = 0xFF;
  for (const std::vector<Byte>* bad : {&badSize, &badCodes}) {
    TGifLoad load(*bad, -1);
    EXPECT_EQ(load.Count, 2);
    EXPECT_EQ(load.Io.Aborting(), 1);
    ASSERT_EQ(load.Bitmap().Width(), 6);
    EXPECT_EQ(PixelRGBA(load.Bitmap(), 5, 3), Rgba(255, 0, 0, 255));
  }
  // A logical screen or a frame beyond the readers' limits, in a few bytes: refused before any
  // canvas is made for it. The sizes are patched in: the screen's at bytes 6 to 9, a frame's
  // 5 to 2 bytes before its data.
  auto put16 = [](std::vector<Byte>& Bytes, std::size_t At, int V) {
    Bytes[At] = Byte(V);
    Bytes[At + 1] = Byte(V >> 8);
  };
  std::vector<Byte> hugeScreen = good.Bytes;
  put16(hugeScreen, 6, 60000);
  put16(hugeScreen, 8, 60000);
  std::vector<Byte> hugeFrame = good.Bytes;
  put16(hugeFrame, good.DataStarts[1] - 5, 60000);
  put16(hugeFrame, good.DataStarts[1] - 3, 60000);
  for (const auto& [bytes, width] : {std::pair{&hugeScreen, 0}, std::pair{&hugeFrame, 6}}) {
    TGifLoad load(*bytes, -1);
    EXPECT_EQ(load.Io.Aborting(), 1);
    EXPECT_EQ(load.Bitmap().Width(), width);
  }
  // Not a GIF at all.
  const std::vector<Byte> junk = {'G', 'I', 'F', '8', '9', 'a', 1};
  TGifLoad load(junk, 0);
  EXPECT_EQ(load.Count, 0);
  EXPECT_EQ(load.Io.Aborting(), 1);
}
