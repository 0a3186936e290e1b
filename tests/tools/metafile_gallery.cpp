// Metafiles drawn by the player, to look at: metafile_gallery OUT.png FILE... draws each file
// at its own aspect in a cell of a grid, its name and what the play skipped below it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/GraphicsTestSupport.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: metafile_gallery OUT.png FILE...\n");
    return 2;
  }
  constexpr int cellW = 260, cellH = 220, pictureW = 240, pictureH = 180, columns = 3;
  const int count = argc - 2, rows = (count + columns - 1) / columns;
  TBitmap sheet(columns * cellW, rows * cellH, pf24bit);
  TCanvas& c = *sheet.Canvas();
  c.Brush()->SetColor(TColor(0xE0E0E0));
  c.FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  for (int i = 0; i < count; ++i) {
    const std::string path = argv[i + 2];
    const int x = (i % columns) * cellW + 10, y = (i / columns) * cellH + 10;
    std::string caption = path.substr(path.rfind('/') + 1);
    TMetafile m;
    try {
      m.LoadFromFile(path);
      // The picture's own aspect, fitted to the cell, on white.
      int w = pictureW, h = pictureH;
      if (m.Width() > 0 && m.Height() > 0) {
        if (std::int64_t(m.Width()) * pictureH > std::int64_t(m.Height()) * pictureW) {
          h = std::max(1, int(std::int64_t(pictureW) * m.Height() / m.Width()));
        } else {
          w = std::max(1, int(std::int64_t(pictureH) * m.Width() / m.Height()));
        }
      }
      c.Brush()->SetColor(clWhite);
      c.FillRect(Rect(x, y, x + w, y + h));
      // A picture may draw outside its frame; the cell keeps it from its neighbours.
      SaveDC(&c);
      IntersectClipRect(&c, x, y, x + w, y + h);
      const TMetafilePlayResult r = m.Play(c, Rect(x, y, x + w, y + h));
      RestoreDC(&c, -1);
      caption += " skipped " + std::to_string(r.Skipped) + (r.Stopped ? ", stopped" : "");
    } catch (const Exception& e) {
      caption += ": " + std::string(e.what());
    }
    c.Brush()->SetStyle(bsClear);
    c.Font()->SetColor(clBlack);
    c.TextOut(x, y + pictureH + 8, caption);
    c.Brush()->SetStyle(bsSolid);
  }
  WritePng(sheet, argv[1]);
  return 0;
}
