/*
 * Paints a gradient into an off-screen 32-bit bitmap the size of the normalised rectangle, then
 * copies the bitmap onto the target canvas in one block. The linear directions compute only an
 * 8-pixel strip with FillLinearBands and widen it with TileBlitStrip. The box directions compute
 * the upper-left quarter with FillBoxBands and finish it with MirrorBlitQuarter, and the diagonals
 * are filled whole by FillDiagonalBands. The pen is cleared so each band polygon is filled without
 * an outline.
 */
#include <cstdlib>

#include "kits/framed/painting/Gradient.h"
#include "platform/graphics/Gdi.h"

void PaintGradientRect(TCanvas* canvas, const TRect& rect, TGradientDirection direction, TColor start, TColor stop,
                       Byte steps) {
  // ColorToRGB turns system colours into plain RGB values, so the channel arithmetic in TBandColor
  // works on real components.
  start = ColorToRGB(start);
  stop = ColorToRGB(stop);
  const int w = std::abs(rect.Right - rect.Left);
  const int h = std::abs(rect.Bottom - rect.Top);
  // A zero width or height returns before any bitmap is made, so the fillers never see an empty
  // area.
  if (w == 0 || h == 0) return;
  TBitmap bitmap(w, h, pf32bit);
  TCanvas* c = bitmap.Canvas();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psClear);
  c->Pen()->SetMode(pmCopy);
  c->Brush()->SetStyle(bsSolid);
  auto fillAll = [&](TColor color) {
    c->Brush()->SetColor(color);
    c->FillRect(Rect(0, 0, w, h));
  };
  switch (direction) {
    case gdDiagonalUp:
    case gdDiagonalDown:
      if (start == stop) {
        fillAll(start);
      } else {
        // A negative width tells FillDiagonalBands to start from the lower-right corner.
        FillDiagonalBands(c, direction == gdDiagonalUp ? w : -w, h, steps, start, stop);
      }
      break;
    case gdHorizontalEnd:
    case gdHorizontalCenter:
      // stop is passed as c1 and start as c2, so start lands at row 0 and stop at the far end, or
      // at the centre row h / 2.
      FillLinearBands(c, false, direction == gdHorizontalEnd ? -1 : h / 2, h, stop, start, steps);
      // The strip is h rows high and 8 columns wide, so only the width is left to tile.
      TileBlitStrip(c, 0, 0, h, 8, h, w, SRCCOPY);
      break;
    case gdVerticalEnd:
    case gdVerticalCenter:
      FillLinearBands(c, true, direction == gdVerticalEnd ? -1 : w / 2, w, stop, start, steps);
      TileBlitStrip(c, 0, 0, 8, w, h, w, SRCCOPY);
      break;
    case gdHorizontalBox:
      // Only this case and gdSquareBox fill the bitmap with the outer colour before the bands are
      // drawn.
      fillAll(start);
      FillBoxBands(c, w, h, steps, stop, start, 0, w / 4);
      MirrorBlitQuarter(c, 0, 0, h, w, SRCCOPY);
      break;
    case gdVerticalBox:
      FillBoxBands(c, w, h, steps, stop, start, h / 4, 0);
      MirrorBlitQuarter(c, 0, 0, h, w, SRCCOPY);
      break;
    case gdSquareBox:
      fillAll(start);
      FillBoxBands(c, w, h, steps, stop, start, 0, 0);
      MirrorBlitQuarter(c, 0, 0, h, w, SRCCOPY);
      break;
    case gdBigSquareBox:
      FillBoxBands(c, w, h, steps, stop, start, h / 4, w / 4);
      MirrorBlitQuarter(c, 0, 0, h, w, SRCCOPY);
      break;
  }
  // Copying to the smaller of each coordinate pair places a reversed rectangle where its
  // normalised form would be.
  BitBlt(canvas, std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), w, h, c, 0, 0, SRCCOPY);
}

void TileBlitStrip(TCanvas* dc, int x, int y, int paintedHeight, int paintedWidth, int totalHeight, int totalWidth,
                   DWORD rop) {
  bool vertical = paintedHeight < totalHeight;
  // Each pass doubles the painted block until it reaches the total. For example, width 8 of 20
  // becomes 16 and then 20, the last copy being only 4 wide. When both sizes fall short, vertical
  // and horizontal copies take turns.
  while (paintedHeight < totalHeight || paintedWidth < totalWidth) {
    if (vertical) {
      const int h = std::min(paintedHeight, totalHeight - paintedHeight);
      BitBlt(dc, x, y + paintedHeight, paintedWidth, h, dc, x, y, rop);
      paintedHeight = std::min(paintedHeight * 2, totalHeight);
      vertical = paintedWidth >= totalWidth;
    } else {
      const int w = std::min(paintedWidth, totalWidth - paintedWidth);
      BitBlt(dc, x + paintedWidth, y, w, paintedHeight, dc, x, y, rop);
      paintedWidth = std::min(paintedWidth * 2, totalWidth);
      vertical = paintedHeight < totalHeight;
    }
  }
}

// The quarter FillBoxBands paints is (W - 1) div 2 + 1 wide and
// (H - 1) div 2 + 1 high: an odd size includes the centre line, which the
// mirrored copies leave where it is. Copies are made at equal size so the
// four quarters match pixel for pixel.
void MirrorBlitQuarter(TCanvas* dc, int x, int y, int totalHeight, int totalWidth, DWORD rop) {
  const int hw = totalWidth / 2;
  const int hh = totalHeight / 2;
  const int quarterWidth = hw + totalWidth % 2;
  // A negative destination height flips the copy. With H = 7, hh is 3: rows 0..2 land on rows 6..4
  // and the centre row 3 is left as painted.
  StretchBlt(dc, x, y + totalHeight - 1, quarterWidth, -hh, dc, x, y, quarterWidth, hh, rop);
  StretchBlt(dc, x + totalWidth - 1, y, -hw, totalHeight, dc, x, y, hw, totalHeight, rop);
}
