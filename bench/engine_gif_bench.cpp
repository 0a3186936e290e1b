// Composing every frame of a 100-frame 640 x 480 GIF animation (LoadFromStreamGIF with the frame
// index past the end) beside ImageMagick's -coalesce of the same file run as a program, which
// reads, decodes and composes them all, alternately in one loop; "ratio" is ours over
// ImageMagick's fastest time. The animation: a full first frame, then 99 frames of 320 x 240
// moving over it with a transparent index and disposals 1, 2 and 3 in turn.
// SaveGif of a 3000 x 3000 24-bit picture of 255 colours with 95 % of its pixels hidden (alpha
// 0, holding a colour none of the shown ones has) beside the same colours with nothing hidden
// (no alpha channel), alternately in one loop; "ratio" is the hidden picture's fastest time over
// the opaque one's: a hidden pixel costs no more than a shown one.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/PeerComparison.h"
#include "bench/UnfailingRun.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/gif/GifWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/IOParams.h"

namespace {

constexpr int Width = 640, Height = 480, Frames = 100, FrameWidth = 320, FrameHeight = 240;

int WriteBytes(GifFileType* File, const GifByteType* Buffer, int Count) {
  auto* out = static_cast<std::vector<Byte>*>(File->UserData);
  out->insert(out->end(), Buffer, Buffer + Count);
  return Count;
}

const std::vector<Byte>& Animation() {
  static const std::vector<Byte> file = [] {
    std::vector<Byte> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteBytes, &error);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = GifColorType{Byte(i), Byte(255 - i), Byte(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, Width, Height, 8, 0, map);
    std::vector<GifPixelType> line(Width);
    for (int f = 0; f < Frames; ++f) {
      const bool first = f == 0;
      const int w = first ? Width : FrameWidth, h = first ? Height : FrameHeight;
      const int left = first ? 0 : (f * 37) % (Width - w), top = first ? 0 : (f * 23) % (Height - h);
      GraphicsControlBlock control{first ? 1 : 1 + f % 3, false, 4, first ? NO_TRANSPARENT_COLOR : 0};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
      EGifPutImageDesc(gif, left, top, w, h, false, nullptr);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) line[std::size_t(x)] = GifPixelType((x / 4 + y / 3 + f * 5) % 256);
        EGifPutLine(gif, line.data(), w);
      }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
  }();
  return file;
}

void ComposeAllFrames(benchmark::State& State) {
  const std::vector<Byte>& file = Animation();
  char path[] = "/tmp/pixolen-gif-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, file.data(), file.size()) != ssize_t(file.size())) std::abort();
  close(fd);
  const std::string command = std::string("/usr/bin/convert ") + path + " -coalesce null:";
  TMxOrvkCoreMK io(nullptr);
  CompareWithPeer(
      State, "magick_coalesce_ms",
      [&] {
        io.Params().GifFrameIndex = -1;
        TMXORVMemStream stream(file.data(), Int64(file.size()));
        if (io.LoadFromStreamGIF(stream) != Frames || io.Aborting() || io.Bitmap()->Width() != Width) std::abort();
      },
      [&] {
        if (std::system(command.c_str()) != 0) std::abort();
      });
  std::remove(path);
}

constexpr int SaveSide = 3000;

// Pixel (X, Y)'s colour, one of 255 (red 0 to 254), and whether it is hidden (19 in 20 are).
TRGB ShownColour(int X, int Y) {
  const int i = (X / 3 + Y) % 255;
  return MakeRGB(Byte(i), Byte(255 - i), Byte(i * 7));
}
bool Hidden(int X, int Y) { return (X * 31 + Y * 17) % 20 != 0; }

void SaveHiddenPixels(benchmark::State& State) {
  TMXORVBitmap hidden(SaveSide, SaveSide, ie24RGB), opaque(SaveSide, SaveSide, ie24RGB);
  TMXORVBitmap& alpha = *hidden.GetAlphaChannel();
  for (int y = 0; y < SaveSide; ++y) {
    TRGB* shown = reinterpret_cast<TRGB*>(opaque.Scanline(y));
    TRGB* masked = reinterpret_cast<TRGB*>(hidden.Scanline(y));
    Byte* a = alpha.Scanline(y);
    for (int x = 0; x < SaveSide; ++x) {
      shown[x] = ShownColour(x, y);
      masked[x] = Hidden(x, y) ? MakeRGB(255, 255, 255) : shown[x];
      a[x] = Hidden(x, y) ? 0 : 255;
    }
  }
  TMemoryStream out;
  auto save = [&out](TMXORVBitmap& Picture) {
    out.SetPosition(0);
    TIOParamsVals params(nullptr);
    RunOrAbort([&](TMXORVProgressRec& progress) {
      SaveGif(out, Picture, params, progress);
    });
  };
  CompareWithPeer(State, "opaque_ms", [&] { save(hidden); }, [&] { save(opaque); });
}

}  // namespace

BENCHMARK(ComposeAllFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveHiddenPixels)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
