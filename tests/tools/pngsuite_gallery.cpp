// pngsuite_gallery SUITE [OUT.png]: every valid file of the PNG suite folder SUITE drawn by the
// PNG graphic class at twice its size over a checkerboard, written to OUT.png (default
// pngsuite-gallery.png), to look at beside another viewer's rendering of the suite.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kits/png/graphic/PngGraphic.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Streams.h"
#include "tests/support/GraphicsTestSupport.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pngsuite_gallery SUITE [OUT.png]\n");
    return 2;
  }
  const std::string out = argc > 2 ? argv[2] : "pngsuite-gallery.png";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && name[0] != 'x' && name != "PngSuite.png") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const int columns = 16, cell = 72;
  const int rows = int(files.size() + columns - 1) / columns;
  TBitmap gallery(columns * cell, rows * cell, pf24bit);
  for (int y = 0; y < gallery.Height(); ++y)
    for (int x = 0; x < gallery.Width(); ++x)
      gallery.Canvas()->SetPixels(x, y, (x / 8 + y / 8) % 2 ? RGB(200, 200, 200) : RGB(120, 120, 120));
  for (std::size_t i = 0; i < files.size(); ++i) {
    TMXPNGObj image;
    TFileStream stream(files[i].string(), fmOpenRead);
    image.LoadFromStream(stream);
    const int x = int(i % columns) * cell + 4, y = int(i / columns) * cell + 4;
    gallery.Canvas()->StretchDraw(Rect(x, y, x + 2 * image.Width(), y + 2 * image.Height()), &image);
  }
  WritePng(gallery, out);
  std::printf("%s\n", out.c_str());
  return 0;
}
