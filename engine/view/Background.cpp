/*
 * Paints a view's background area in one of several styles onto a canvas, then lays any wallpaper
 * over it. PaintBackgroundStyle picks the style: plain and hatched fills, crossed diagonals, a
 * sunken frame or shadows around the image rectangle, a vertical gradient, and a chessboard. The
 * chessboard writes pixels straight into a 24-bit target bitmap when the brush is solid, and fills
 * cell by cell through the canvas otherwise. The photo-like style calls PaintBackgroundStyle
 * twice: once for a grey fill, then once for a chessboard inside the image rectangle.
 */
#include "engine/view/Background.h"

#include <algorithm>

#include "engine/view/ViewModule.h"
#include "engine/view/ViewShadows.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphic.h"

namespace {
// ColorToRGB resolves system colours first. The XOR flips the 24 colour bits and leaves the top
// byte 0, so 0xB0B0B0 becomes 0x4F4F4F.
TColor Complement(TColor c) { return ColorToRGB(c) ^ 0x00FFFFFF; }

// The brush colour and style stay set on the canvas after the fill.
void Fill(TCanvas* canvas, TColor color, TBrushStyle style, const TRect& area) {
  canvas->Brush()->SetColor(color);
  canvas->Brush()->SetStyle(style);
  canvas->FillRect(area);
}

// Writes the cells straight into a 24-bit bitmap: each band of rows starts with the band's
// colour, the first band with c1.
void ChessboardPixels(TBitmap& bitmap, const TRect& area, Integer cell, TColor c1, TColor c2) {
  const TColor rgb[2] = {ColorToRGB(c1), ColorToRGB(c2)};
  // Bytes are taken from the high byte down, which puts blue first for a 0x00BBGGRR value, as a
  // 24-bit row stores it.
  const Byte px[2][3] = {{Byte(rgb[0] >> 16), Byte(rgb[0] >> 8), Byte(rgb[0])},
                         {Byte(rgb[1] >> 16), Byte(rgb[1] >> 8), Byte(rgb[1])}};
  const Integer x1 = std::max(area.Left, 0), x2 = std::min(area.Right, bitmap.Width());
  const Integer y1 = std::max(area.Top, 0), y2 = std::min(area.Bottom, bitmap.Height());
  // The area is clipped to the bitmap; a cell size of 0 or less paints nothing.
  if (x1 >= x2 || cell <= 0) return;
  for (Integer y = y1; y < y2; ++y) {
    const Integer band = ((y - area.Top) / cell) & 1;
    Byte* p = bitmap.ScanLine(y) + x1 * 3;
    for (Integer x = x1; x < x2; ++x, p += 3) {
      // Parity counts from the area's own corner, not the clipped start, so the pattern keeps its
      // place when the area starts off the bitmap. With cell 8 and a left edge of -5, x 3 already
      // lies in the second cell.
      const Byte* c = px[band ^ (((x - area.Left) / cell) & 1)];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
}

// Fills cell by cell with the brush style: the first cell in c2, alternating along the row,
// each next row starting with the other colour.
void ChessboardCells(TCanvas* canvas, const TRect& area, Integer cell, TBrushStyle style, TColor c1, TColor c2) {
  // A step of 0 would never pass the area's edge, so the loops need a positive cell.
  if (cell <= 0) return;
  bool rowStart = true;
  for (Integer y = area.Top; y < area.Bottom; y += cell, rowStart = !rowStart) {
    bool second = rowStart;
    // Cells at the right and bottom edges are cut to the area.
    for (Integer x = area.Left; x < area.Right; x += cell, second = !second)
      Fill(canvas, second ? c2 : c1, style, Rect(x, y, std::min(x + cell, area.Right), std::min(y + cell, area.Bottom)));
  }
}

void PaintWallPaper(TCanvas* canvas, TPicture* wallPaper, TMXORVWallPaperStyle style, Integer width, Integer height) {
  TGraphic* g = wallPaper ? wallPaper->Graphic() : nullptr;
  // A missing picture or an empty graphic paints nothing.
  if (!g || g->Empty()) return;
  switch (style) {
    case iewoNormal: canvas->Draw(0, 0, g); break;
    // Stretch and tile cover width x height from the canvas origin, not from the area's corner.
    case iewoStretch: canvas->StretchDraw(Rect(0, 0, width, height), g); break;
    case iewoTile:
      for (Integer y = 0; y < height; y += g->Height())
        for (Integer x = 0; x < width; x += g->Width()) canvas->Draw(x, y, g);
      break;
  }
}
}  // namespace

bool GradientFillRect(const TRect& Rect, TCanvas* DC, TColor First, bool Vertical, TColor Second) {
  auto vertex = [](Integer x, Integer y, TColor c) {
    TColor rgb = ColorToRGB(c);
    // TRIVERTEX takes 16-bit channels. The red byte moves to the high byte, green is already
    // there, and blue comes down from bits 16 to 23, so pure red 0x0000FF gives 0xFF00, 0, 0.
    return TRIVERTEX{x, y, Word((rgb & 0xFF) << 8), Word(rgb & 0xFF00), Word((rgb >> 8) & 0xFF00), 0};
  };
  TRIVERTEX v[2] = {vertex(Rect.Left, Rect.Top, First), vertex(Rect.Right, Rect.Bottom, Second)};
  GRADIENT_RECT mesh{0, 1};
  // Vertical runs from First at the top to Second at the bottom; the result is GradientFill's.
  return GradientFill(DC, v, 2, &mesh, 1, Vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void PaintBackgroundStyle(TComponentState State, TCanvas* Canvas, TBitmap* Target, TMXORVBackgroundStyle Style,
                          TColor Background, Integer AreaLeft, Integer AreaTop, Integer AreaWidth, Integer AreaHeight,
                          Integer ImageLeft, Integer ImageTop, Integer ImageRight, Integer ImageBottom,
                          Integer ChessboardSize, TBrushStyle ChessboardBrush, TColor GradientEnd, TPicture* WallPaper,
                          TMXORVWallPaperStyle WallPaperStyle) {
  const TRect area = Rect(AreaLeft, AreaTop, AreaLeft + AreaWidth, AreaTop + AreaHeight);
  const bool designing = State.Contains(csDesigning);
  // An image under 2 pixels wide or high counts as not shown, which skips the edge and shadows.
  const bool imageShown = ImageRight - ImageLeft >= 2 && ImageBottom - ImageTop >= 2;
  // Style indexes this table directly, so the seven hatch styles must have the values 0 to 6 in
  // this order.
  static const TBrushStyle kHatches[] = {bsSolid, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                                         bsDiagCross};
  switch (Style) {
    case iebsSolid:
    case iebsHorizontal:
    case iebsVertical:
    case iebsFDiagonal:
    case iebsBDiagonal:
    case iebsCross:
    case iebsDiagCross: Fill(Canvas, Background, kHatches[Style], area); break;
    case iebsDiagonals:
      Fill(Canvas, Background, bsSolid, area);
      // Both diagonals run corner to corner in the background's complement.
      Canvas->Pen()->SetColor(Complement(Background));
      Canvas->Pen()->SetStyle(psSolid);
      Canvas->Pen()->SetMode(pmCopy);
      Canvas->MoveTo(area.Left, area.Top);
      Canvas->LineTo(area.Right, area.Bottom);
      Canvas->MoveTo(area.Right, area.Top);
      Canvas->LineTo(area.Left, area.Bottom);
      break;
    case iebsCropped:
      if (designing) {
        Fill(Canvas, Background, bsSolid, area);
        break;
      }
      // At run time the area takes the button face colour, and the image gets a sunken edge
      // widened by the system edge sizes.
      Fill(Canvas, clBtnFace, bsSolid, area);
      if (imageShown) {
        const TViewModuleValues& m = ViewModule();
        TRect edge = Rect(ImageLeft - m.CXEdge, ImageTop - m.CYEdge, ImageRight + m.CXEdge, ImageBottom + m.CYEdge);
        DrawEdge(Canvas, edge, EDGE_SUNKEN, BF_RECT);
      }
      break;
    case iebsCropShadow:
      Fill(Canvas, Background, bsSolid, area);
      if (!designing && imageShown) {
        // Shadow strips along the image's right and bottom edges, drawn only at run time.
        PaintCropShadowRight(Canvas, Target, ImageRight, ImageTop, ImageRight + 5, ImageBottom + 3, 2, Background);
        PaintCropShadowBottom(Canvas, Target, ImageLeft, ImageBottom, ImageRight + 4, ImageBottom + 5, 2, Background);
      }
      break;
    case iebsGradient: GradientFillRect(area, Canvas, Background, true, GradientEnd); break;
    case iebsSoftShadow:
      if (designing) {
        Fill(Canvas, Background, bsSolid, area);
      } else if (Target) {
        Fill(Canvas, Background, bsSolid, area);
        if (imageShown) PaintSoftShadow(*Target, ImageLeft, ImageTop, ImageRight, ImageBottom, Background);
      }
      break;
    case iebsPhotoLike:
      // The inner calls pass no wallpaper, so it is laid once, by the outer call.
      PaintBackgroundStyle(State, Canvas, Target, iebsSolid, TColor(0xB0B0B0), AreaLeft, AreaTop, AreaWidth,
                           AreaHeight, ImageLeft, ImageTop, ImageRight, ImageBottom, ChessboardSize, ChessboardBrush,
                           GradientEnd, nullptr, WallPaperStyle);
      Canvas->Pen()->SetMode(pmCopy);
      Canvas->Pen()->SetWidth(1);
      Canvas->Pen()->SetStyle(psSolid);
      Canvas->Pen()->SetColor(clBlack);
      // A clear brush lets Rectangle draw only the 1-pixel black frame around the image, without
      // filling it.
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->Rectangle(ImageLeft - 1, ImageTop - 1, ImageRight + 1, ImageBottom + 1);
      // The chessboard covers exactly the image rectangle, in the background colour and its
      // complement.
      PaintBackgroundStyle(State, Canvas, Target, iebsChessboard, Background, ImageLeft, ImageTop,
                           ImageRight - ImageLeft, ImageBottom - ImageTop, ImageLeft, ImageTop, ImageRight,
                           ImageBottom, ChessboardSize, ChessboardBrush, GradientEnd, nullptr, WallPaperStyle);
      break;
    case iebsChessboard:
      // Direct pixel writes need a 24-bit target and a solid brush; hatched brushes go through the
      // canvas.
      if (Target && Target->PixelFormat() == pf24bit && ChessboardBrush == bsSolid)
        ChessboardPixels(*Target, area, ChessboardSize, Background, Complement(Background));
      else
        ChessboardCells(Canvas, area, ChessboardSize, ChessboardBrush, Background, Complement(Background));
      break;
  }
  // Every style ends with the wallpaper painted over the result.
  PaintWallPaper(Canvas, WallPaper, WallPaperStyle, AreaWidth, AreaHeight);
}
