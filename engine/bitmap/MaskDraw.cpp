// Drawing the mask: inverted, as a moving dashed outline, and as a grey screen outside it.
#include "engine/bitmap/Mask.h"
#include "platform/graphics/Blit.h"
#include "platform/rtl/Arith.h"

bool TMXORVMask::ScaleForDrawing(Integer Width, Integer Height, const TRect& Source) {
  if (Width <= 0 || Height <= 0 || IsEmpty() || IsRectEmpty(Source)) return false;
  // 14-bit fixed-point steps through the source part.
  const Int64 stepX = Trunc(double(Source.Width()) / Width * 16384);
  const Int64 stepY = Trunc(double(Source.Height()) / Height * 16384);
  // The cache is reallocated only when the size changes. Cells outside the new [i0, i1] x [j0, j1]
  // may keep old values, which Scaled never reads.
  if (Width != scaledWidth_ || Height != scaledHeight_) {
    scaled_.assign(std::size_t(Width) * std::size_t(Height), 0);
    columnMap_.resize(std::size_t(Width));
    rowMap_.resize(std::size_t(Height));
    scaledWidth_ = Width;
    scaledHeight_ = Height;
  }
  i0_ = j0_ = 0;
  i1_ = j1_ = -1;
  for (Integer i = 0; i < Width; ++i) {
    // Example: a Source width of 100 drawn at a Width of 400 gives a stepX of 4096, so destination
    // column 5 reads source column Left + (5 x 4096 >> 14) = Left + 1.
    const Integer x = Integer(Source.Left + ((i * stepX) >> 14));
    columnMap_[std::size_t(i)] = x;
    // The maps never decrease, so the columns inside the box form one span, i0..i1; when no column
    // falls in the box, i1 stays below i0.
    if (x >= x1_ && x <= x2_) {
      if (i1_ < i0_) i0_ = i;
      i1_ = i;
    }
  }
  for (Integer j = 0; j < Height; ++j) {
    const Integer y = Integer(Source.Top + ((j * stepY) >> 14));
    rowMap_[std::size_t(j)] = y;
    if (y >= y1_ && y <= y2_) {
      if (j1_ < j0_) j0_ = j;
      j1_ = j;
    }
  }
  // Only the rows and columns that the box covers are visited.
  for (Integer j = j0_; j <= j1_; ++j)
    for (Integer i = i0_; i <= i1_; ++i)
      scaled_[std::size_t(j) * std::size_t(Width) + std::size_t(i)] =
          GetPixel(columnMap_[std::size_t(i)], rowMap_[std::size_t(j)]) != 0;
  return true;
}

bool TMXORVMask::Scaled(Integer i, Integer j) const {
  if (i < i0_ || i > i1_ || j < j0_ || j > j1_) return false;
  return scaled_[std::size_t(j) * std::size_t(scaledWidth_) + std::size_t(i)] != 0;
}

void TMXORVMask::DrawXor(TCanvas* Canvas, const TRect& Dest, const TRect& Source) {
  if (!Canvas || bitsPerPixel_ != 1 || IsEmpty() || !bits_) return;
  BITMAPINFO info;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = height_;
  info.bmiHeader.biBitCount = 1;
  info.bmiHeader.biCompression = BI_RGB;
  // Colour index 1 is white, and SRCINVERT XORs the stretched bits onto the canvas, so pixels
  // under set mask bits are inverted.
  info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  // The DIB is bottom-up, so the source's Y is flipped: with a height of 100, a Source top of 10
  // and a Source height of 20 start at row 70.
  StretchDIBits(Canvas, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source.Left,
                height_ - Source.Top - Source.Height(), Source.Width(), Source.Height(), bits_.get(), info,
                DIB_RGB_COLORS, SRCINVERT);
}

void TMXORVMask::DrawSelectionBorder(TCanvas* Canvas, Integer DestX, Integer DestY, Integer DestWidth,
                                     Integer DestHeight, const TRect& Source, TColor Color1, TColor Color2,
                                     Integer Phase) {
  if (!Canvas || !ScaleForDrawing(DestWidth, DestHeight, Source)) return;
  for (Integer j = j0_; j <= j1_; ++j)
    for (Integer i = i0_; i <= i1_; ++i) {
      if (!Scaled(i, j)) continue;
      // The view's edges are an outline only where the box ends there too.
      bool border = (i == 0 && columnMap_[0] == x1_) || (i == DestWidth - 1 && columnMap_[std::size_t(i)] == x2_) ||
                    (j == 0 && rowMap_[0] == y1_) || (j == DestHeight - 1 && rowMap_[std::size_t(j)] == y2_);
      // Otherwise, a set pixel is on the border when any of its eight neighbours inside the view
      // is unselected.
      for (Integer dj = -1; dj <= 1 && !border; ++dj)
        for (Integer di = -1; di <= 1 && !border; ++di) {
          const Integer ni = i + di, nj = j + dj;
          if (ni >= 0 && nj >= 0 && ni < DestWidth && nj < DestHeight && !Scaled(ni, nj)) border = true;
        }
      if (!border) continue;
      const Integer x = DestX + i, y = DestY + j;
      // Along a row or column, four pixels of Color1 are followed by four of Color2; raising Phase
      // by 1 shifts the dashes by one pixel.
      Canvas->SetPixels(x, y, (x + y + Phase) % 8 < 4 ? Color1 : Color2);
    }
}

void TMXORVMask::DrawMarkOuter(TBitmap& Bitmap, const TRect& Dest, const TRect& Source) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  const Integer w = Dest.Width(), h = Dest.Height();
  // With an empty mask or an empty Source, scaled is false and every checkered pixel in Dest is
  // greyed.
  const bool scaled = ScaleForDrawing(w, h, Source);
  for (Integer j = 0; j < h; ++j) {
    const Integer y = Dest.Top + j;
    if (y < 0 || y >= Bitmap.Height()) continue;
    Byte* row = Bitmap.ScanLine(y);
    for (Integer i = 0; i < w; ++i) {
      const Integer x = Dest.Left + i;
      // Pixels outside the bitmap are skipped before the checker test; (x + y) % 2 picks every
      // second pixel, and selected pixels are left alone.
      if (x < 0 || x >= Bitmap.Width() || (x + y) % 2 != 0 || (scaled && Scaled(i, j))) continue;
      // A 24-bit pixel is three bytes, and all three are set to 97.
      row[std::size_t(x) * 3] = row[std::size_t(x) * 3 + 1] = row[std::size_t(x) * 3 + 2] = 97;
    }
  }
}
