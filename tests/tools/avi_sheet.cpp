// A contact sheet of an AVI file's frames, to look at: the frames as the IO component loads
// them (OpenAVIFile, LoadFromAVIFrame), in rows of eight on grey, written as a PNG file.
//
//   avi_sheet CLIP.avi SHEET.png       the first 48 frames of CLIP
//   avi_sheet --rle CLIP.avi           writes an 8-bit run-length clip of a moving square
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Files.h"
#include "tests/support/AviWriter.h"

namespace {

constexpr Integer Columns = 8, MaxFrames = 48, Gap = 4;

int WriteRleClip(const std::string& Path) {
  const int width = 64, height = 48, frames = 16;
  TAviRecipe recipe;
  recipe.Width = width;
  recipe.Height = height;
  recipe.BitCount = 8;
  recipe.Compression = 1;
  for (int i = 0; i < 256; ++i) recipe.Palette.push_back({Byte(255 - i), Byte(i / 2 + 60), Byte(i), 0});
  std::vector<Byte> previous;
  for (int f = 0; f < frames; ++f) {
    std::vector<Byte> picture(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool square = x >= 3 * f && x < 3 * f + 14 && y >= 2 * f && y < 2 * f + 14;
        picture[std::size_t(y) * width + x] = Byte(square ? 250 : (x / 8 + y / 8) % 2 ? 40 : 120);
      }
    recipe.Frames.push_back({EncodeRle(picture, width, height, 8, f ? &previous : nullptr), f == 0});
    previous = picture;
  }
  const std::vector<Byte> file = MakeAvi(recipe);
  TFileStream out(Path, fmCreate);
  out.WriteBuffer(file.data(), Int64(file.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--rle") return WriteRleClip(argv[2]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: avi_sheet CLIP.avi SHEET.png | avi_sheet --rle CLIP.avi\n");
    return 2;
  }
  InitializeEngine();
  TMxOrvkCoreMK frames(nullptr);
  const Integer count = std::min(frames.OpenAVIFile(argv[1]), MaxFrames);
  if (count <= 0) {
    std::fprintf(stderr, "avi_sheet: %s: no frames\n", argv[1]);
    return 1;
  }
  TMxOrvkCoreMK sheet(nullptr);
  TMXORVBitmap& out = *sheet.Bitmap();
  for (Integer i = 0; i < count; ++i) {
    frames.LoadFromAVIFrame(i);
    TMXORVBitmap& frame = *frames.Bitmap();
    frame.SetPixelFormat(ie24RGB);
    const Integer w = frame.Width(), h = frame.Height();
    if (i == 0) {
      const Integer rows = (count + Columns - 1) / Columns;
      out.Allocate(Gap + std::min(count, Columns) * (w + Gap), Gap + rows * (h + Gap), ie24RGB);
      out.Fill(0x808080);
    }
    std::printf("frame %d: %dx%d, %d ms%s\n", int(i), int(w), int(h), int(frames.Params().AviFrameDelay),
                frames.Aborting() ? ", not read" : "");
    frame.CopyRectTo(out, 0, 0, Gap + (i % Columns) * (w + Gap), Gap + (i / Columns) * (h + Gap), w, h);
  }
  sheet.SaveToFilePNG(argv[2]);
  return sheet.Aborting();
}
