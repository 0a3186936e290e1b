// A contact sheet of a GIF animation's composed frames, to look at: frame K as the IO component
// loads it (GifFrameIndex K: frames 0 to K composed on the logical screen), its transparent
// parts over a grey checkerboard, in rows of eight on dark grey, written as a PNG file.
//
//   gif_sheet ANIMATION.gif SHEET.png       the first 48 frames
#include <algorithm>
#include <cstdio>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"

namespace {

constexpr Integer Columns = 8, MaxFrames = 48, Gap = 4, Check = 4;

// Frame's pixels over the checkerboard into Sheet at (Left, Top), cut to Width x Height.
void Place(TMXORVBitmap& Frame, TMXORVBitmap& Sheet, Integer Left, Integer Top, Integer Width, Integer Height) {
  Frame.SetPixelFormat(ie24RGB);
  TMXORVBitmap* alpha = Frame.AlphaChannel();
  for (Integer y = 0; y < std::min(Height, Frame.Height()); ++y) {
    const TRGB* in = reinterpret_cast<const TRGB*>(Frame.Scanline(y));
    const Byte* a = alpha ? alpha->Scanline(y) : nullptr;
    TRGB* out = reinterpret_cast<TRGB*>(Sheet.Scanline(Top + y)) + Left;
    for (Integer x = 0; x < std::min(Width, Frame.Width()); ++x) {
      const int under = (x / Check + y / Check) % 2 ? 200 : 150, cover = a ? a[x] : 255;
      auto mix = [&](Byte v) { return Byte((v * cover + under * (255 - cover) + 127) / 255); };
      out[x] = TRGB{mix(in[x].b), mix(in[x].g), mix(in[x].r)};
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gif_sheet ANIMATION.gif SHEET.png\n");
    return 2;
  }
  InitializeEngine();
  TMxOrvkCoreMK frames(nullptr);
  const Integer count = std::min(frames.LoadFromFileGIF(argv[1]), MaxFrames);
  if (count <= 0) {
    std::fprintf(stderr, "gif_sheet: %s: no frames\n", argv[1]);
    return 1;
  }
  TMxOrvkCoreMK sheet(nullptr);
  TMXORVBitmap& out = *sheet.Bitmap();
  // Cells of the first frame's size; a canvas that grows later is cut to it.
  Integer cellWidth = 0, cellHeight = 0;
  for (Integer k = 0; k < count; ++k) {
    frames.Params().GifFrameIndex = k;
    frames.LoadFromFileGIF(argv[1]);
    TMXORVBitmap& frame = *frames.Bitmap();
    const Integer w = frame.Width(), h = frame.Height();
    if (k == 0) {
      cellWidth = w, cellHeight = h;
      const Integer rows = (count + Columns - 1) / Columns;
      out.Allocate(Gap + std::min(count, Columns) * (w + Gap), Gap + rows * (h + Gap), ie24RGB);
      out.Fill(0x404040);
    }
    std::printf("frame %d: %dx%d%s\n", int(k), int(w), int(h), frames.Aborting() ? ", damaged" : "");
    Place(frame, out, Gap + (k % Columns) * (cellWidth + Gap), Gap + (k / Columns) * (cellHeight + Gap), cellWidth,
          cellHeight);
  }
  sheet.SaveToFilePNG(argv[2]);
  return sheet.Aborting();
}
