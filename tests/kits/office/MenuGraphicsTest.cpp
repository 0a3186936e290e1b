// The styled menus' painting primitives: gradients and their pieces, boxes
// with a mirrored lower half, lines with fading ends, background pictures and
// their placement, the rotated font and the centring of a size.
#include <gtest/gtest.h>

#include "kits/office/menus/BackgroundPart.h"
#include "kits/office/menus/MenuGradients.h"
#include "kits/office/menus/MenuGraphicsHelpers.h"
#include "tests/kits/office/PictureSupport.h"

using VorMenus::gdHorizontal;
using VorMenus::gdVertical;

namespace {
// Background of every target, so a pixel still showing it was not painted.
constexpr TColor kPaper = TColor(0xFF00FF);

// The red channel along a row (or down a column) of the target.
std::vector<int> RedsAcross(const TDrawTarget& t, int y, int x0, int x1) {
  // Collects GetRValue of each pixel from x0 up to but not including x1; RedsDown does the same
  // down a column.
  std::vector<int> out;
  for (int x = x0; x < x1; ++x) out.push_back(GetRValue(t.At(x, y)));
  return out;
}
std::vector<int> RedsDown(const TDrawTarget& t, int x, int y0, int y1) {
  std::vector<int> out;
  for (int y = y0; y < y1; ++y) out.push_back(GetRValue(t.At(x, y)));
  return out;
}
// Builders for the expected vectors: Repeat makes count copies of a value, and Join appends b to a
// copy of a.
std::vector<int> Repeat(int value, int count) { return std::vector<int>(std::size_t(count), value); }
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
TColor Grey(int v) { return RGB(v, v, v); }
}  // namespace

TEST(MenuGradients, EachRowOrColumnStepsTowardTheEndAndTheLastStopsAStepShort) {
  struct TCase {
    VorMenus::TGradientDirection Direction;
    TColor From, To;
    std::vector<int> Reds;
  };
  // Row i gets From + i * (To - From) / 4 in integer division: 255 over 4 steps gives 0, 63, 127,
  // 191, so the last row stays a step below 255; clNone as the end colour gives a solid From.
  const TCase cases[] = {
      {gdVertical, clBlack, clWhite, {0, 63, 127, 191}},
      // Differences divide toward zero: 255 - 63, not 255 - 64.
      {gdHorizontal, clWhite, clBlack, {255, 192, 128, 64}},
      {gdVertical, Grey(90), clNone, {90, 90, 90, 90}},
      {gdHorizontal, Grey(90), Grey(90), {90, 90, 90, 90}},
  };
  for (const TCase& c : cases) {
    TDrawTarget t(6, 6, kPaper);
    PaintGradientBitmap(t.Canvas, Rect(1, 1, 5, 5), c.Direction, c.From, c.To);
    const bool down = c.Direction == gdVertical;
    EXPECT_EQ(down ? RedsDown(t, 2, 1, 5) : RedsAcross(t, 2, 1, 5), c.Reds);
    // Across the gradient every pixel of a row (column) is alike; nothing outside changes.
    EXPECT_EQ(down ? RedsAcross(t, 3, 1, 5) : RedsDown(t, 3, 1, 5), Repeat(c.Reds[2], 4));
    EXPECT_EQ(t.At(0, 0), kPaper);
    EXPECT_EQ(t.At(5, 5), kPaper);
  }
  TDrawTarget t(4, 4, kPaper);
  PaintGradientBitmap(t.Canvas, Rect(0, 0, 4, 0), gdVertical, clBlack, clWhite);
  EXPECT_EQ(t.At(0, 0), kPaper) << "nothing for an empty rectangle";
}

TEST(MenuGradients, APieceOfAGradientPaintsWhatTheWholeShowsThere) {
  const TColor from = TColor(0x102030), to = TColor(0xF0E0D0);
  for (VorMenus::TGradientDirection direction : {gdVertical, gdHorizontal}) {
    const bool down = direction == gdVertical;
    // The whole gradient is 100 pixels along its direction but only 10 across it, so the clip,
    // which reaches from -5 to 20 across, also sticks out past the whole.
    const TRect full = down ? Rect(0, 0, 10, 100) : Rect(0, 0, 100, 10);
    TDrawTarget whole(100, 100, kPaper);
    PaintGradientBitmap(whole.Canvas, full, direction, from, to);
    TDrawTarget piece(100, 100, kPaper);
    // Only the overlap of clip and whole is painted, positions 50 to 59 along the direction, and
    // there each pixel must equal the gradient painted in one go.
    DrawMenuGradient(piece.Canvas, full, down ? Rect(-5, 50, 20, 60) : Rect(50, -5, 60, 20), direction, from, to);
    for (int i = 0; i < 100; ++i) {
      const TPoint p = down ? Point(4, i) : Point(i, 4);
      if (i >= 50 && i < 60) {
        EXPECT_EQ(piece.At(p.X, p.Y), whole.At(p.X, p.Y)) << "at " << i;
      } else {
        EXPECT_EQ(piece.At(p.X, p.Y), kPaper) << "outside the clip at " << i;
      }
    }
    EXPECT_EQ(piece.At(down ? 15 : 55, down ? 55 : 15), kPaper) << "nor outside the whole";
  }
  TDrawTarget t(10, 10, kPaper);
  // The whole ends where the clip begins, at row 5, so the two share no pixel.
  DrawMenuGradient(t.Canvas, Rect(0, 0, 10, 5), Rect(0, 5, 10, 10), gdVertical, clBlack, clWhite);
  EXPECT_EQ(t.At(5, 5), kPaper) << "a clip beside the whole paints nothing";
}

TEST(MenuGradients, BoxesFillTheirHalvesAndFrame) {
  const TColor border = clNavy;
  // Height 5: the upper half takes 2 rows, the mirror the other 3.
  TDrawTarget t(8, 9, kPaper);
  // The rectangle's rows are 2 to 6: rows 2 and 3 take the first colour, rows 4 to 6 take the
  // mirror colour, and rows 1 and 7 keep the paper's red of 255; each half is solid because its
  // end colour is clNone.
  DrawMirrorGradientBox(t.Canvas, Rect(1, 2, 7, 7), Grey(10), clNone, Grey(200), clNone, gdVertical, clNone, true);
  EXPECT_EQ(RedsDown(t, 3, 1, 8), (std::vector<int>{255, 10, 10, 200, 200, 200, 255}));

  TDrawTarget framed(8, 9, kPaper);
  DrawMirrorGradientBox(framed.Canvas, Rect(1, 2, 7, 7), Grey(10), clNone, clNone, clNone, gdVertical, border, true);
  // The frame lies on the outermost pixels, such as (1, 4) on the left edge and (6, 6) in the
  // bottom-right corner, one inside the exclusive right and bottom.
  EXPECT_EQ(framed.At(1, 4), border);
  EXPECT_EQ(framed.At(6, 6), border);
  EXPECT_EQ(framed.At(3, 4), Grey(10)) << "without a mirror one gradient fills the box";
  EXPECT_EQ(framed.At(3, 5), Grey(10));

  TDrawTarget empty(8, 9, kPaper);
  DrawGradientBox(empty.Canvas, Rect(1, 2, 7, 7), Grey(10), clNone, gdVertical, border, false);
  EXPECT_EQ(empty.At(1, 2), border);
  EXPECT_EQ(empty.At(3, 4), kPaper) << "no fill when not asked";
  DrawGradientBox(empty.Canvas, Rect(1, 2, 7, 7), clNone, clNone, gdVertical, clNone, true);
  EXPECT_EQ(empty.At(3, 4), kPaper) << "no colour, no fill";
}

TEST(MenuGradients, LinesFadeAtTheEndsTheirTypeNames) {
  struct TCase {
    const char* Name;
    VorMenus::TGradientDirection Direction;
    TGradientType Type;
    int Width;
    int Margin;
    std::vector<int> Reds;  // along the 20-pixel line from its left (top) end; 255 untouched
  };
  // Color 0, ColorTo 250: the ends run from 250 toward 0 over their length.
  const std::vector<int> five{250, 200, 150, 100, 50}, fiveBack{0, 50, 100, 150, 200};
  // Ten-pixel ends step by 250 / 10 = 25 and five-pixel ends by 250 / 5 = 50; the Back forms run
  // the same steps from the other end.
  const std::vector<int> ten{250, 225, 200, 175, 150, 125, 100, 75, 50, 25};
  const std::vector<int> tenBack{0, 25, 50, 75, 100, 125, 150, 175, 200, 225};
  // A horizontal line's gtBoth splits Width between its two ends, while a vertical line gives
  // Width to each end; gtLeft and gtRight swap ends between directions, and a Width longer than
  // the line is cut to its 20 pixels, so a single gradient steps by 12.5 and truncates.
  const TCase cases[] = {
      {"horizontal gtBoth: 5 pixels each end", gdHorizontal, gtBoth, 10, 0,
       Join(Join(five, Repeat(0, 10)), fiveBack)},
      {"vertical gtBoth: 10 pixels each end", gdVertical, gtBoth, 10, 0, Join(ten, tenBack)},
      {"vertical gtBoth 5: body between", gdVertical, gtBoth, 5, 0, Join(Join(five, Repeat(0, 10)), fiveBack)},
      {"horizontal gtLeft: colour at the left end", gdHorizontal, gtLeft, 10, 0, Join(tenBack, Repeat(250, 10))},
      {"horizontal gtRight: colour at the right end", gdHorizontal, gtRight, 10, 0, Join(Repeat(250, 10), ten)},
      {"vertical gtLeft: colour at the bottom", gdVertical, gtLeft, 10, 0, Join(Repeat(250, 10), ten)},
      {"vertical gtRight: colour at the top", gdVertical, gtRight, 10, 0, Join(tenBack, Repeat(250, 10))},
      {"wider than the line: two halves", gdHorizontal, gtBoth, 100, 0, Join(ten, tenBack)},
      {"wider than the line: one gradient", gdHorizontal, gtLeft, 100, 0,
       {0, 12, 25, 37, 50, 62, 75, 87, 100, 112, 125, 137, 150, 162, 175, 187, 200, 212, 225, 237}},
      {"margins inset both ends", gdHorizontal, gtBoth, 0, 3,
       Join(Join(Repeat(255, 3), Repeat(0, 14)), Repeat(255, 3))},
  };
  for (const TCase& c : cases) {
    TDrawTarget t(22, 22, clWhite);
    const bool down = c.Direction == gdVertical;
    DrawGradientLine(t.Canvas, down ? Rect(1, 1, 2, 21) : Rect(1, 1, 21, 2), Grey(0), Grey(250), c.Direction, c.Type,
                     c.Width, c.Margin);
    EXPECT_EQ(down ? RedsDown(t, 1, 1, 21) : RedsAcross(t, 1, 1, 21), c.Reds) << c.Name;
    EXPECT_EQ(down ? t.At(2, 5) : t.At(5, 2), clWhite) << c.Name << ": one pixel thick";
  }
}

TEST(MenuBackground, PicturesArePlacedByPositionAndOffsets) {
  TBackground part;
  TBitmap picture(10, 6, pf24bit);
  part.Image()->SetGraphic(&picture);
  part.SetOffsetX(3);
  part.SetOffsetY(2);
  struct TCase {
    TBackgroundPosition Position;
    TPoint At;
  };
  // A 10 x 6 picture in a 100 x 60 area with offsets (3, 2): right and bottom placements start at
  // 100 - 10 + 3 = 93 and 60 - 6 + 2 = 56, centred ones at (100 - 10) / 2 + 3 = 48 and (60 - 6) /
  // 2 + 2 = 29, so the offsets are added in every position.
  const TCase cases[] = {
      {bpTopLeft, Point(3, 2)},      {bpTopRight, Point(93, 2)},     {bpBottomLeft, Point(3, 56)},
      {bpBottomRight, Point(93, 56)}, {bpTopCenter, Point(48, 2)},   {bpBottomCenter, Point(48, 56)},
      {bpCenter, Point(48, 29)},
  };
  for (const TCase& c : cases) {
    part.SetPosition(c.Position);
    EXPECT_EQ(part.ImagePlacement(100, 60), c.At) << int(c.Position);
  }
  TBackground bare;
  bare.SetOffsetX(3);
  EXPECT_EQ(bare.ImagePlacement(100, 60), Point(0, 0)) << "no picture";
}

TEST(MenuBackground, PaintsTheFillInsideTheMarginsAndThePictureOverIt) {
  // A 2 x 2 picture whose bottom-left pixel (blue) is transparent.
  TBitmap picture(2, 2, pf24bit);
  picture.Canvas()->SetPixels(0, 0, clRed);
  picture.Canvas()->SetPixels(1, 0, clLime);
  picture.Canvas()->SetPixels(0, 1, clBlue);
  picture.Canvas()->SetPixels(1, 1, clYellow);
  TBackground part;
  part.SetColor(Grey(40));
  part.SetMarginX(2);
  part.SetMarginY(1);
  part.Image()->SetGraphic(&picture);

  part.SetPosition(bpTiled);
  TDrawTarget tiled(20, 10, kPaper);
  DrawBackgroundImage(tiled.Canvas, Rect(1, 1, 10, 7), &part, true);
  // The area is (3, 2) to (8, 6): 5 x 4, tiled from its corner.
  const TColor tile[2][2] = {{clRed, clLime}, {Grey(40), clYellow}};
  // Tiles repeat every 2 pixels from the area's top-left corner and are cut at its edge, so the
  // fifth column shows only the left half of a tile; the transparent blue pixel shows the fill
  // colour instead.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 3 && x < 8 && y >= 2 && y < 6;
      EXPECT_EQ(tiled.At(x, y), inside ? tile[(y - 2) % 2][(x - 3) % 2] : kPaper) << x << "," << y;
    }
  }

  // Centred in the 5 x 4 area, the 2 x 2 picture starts at ((5 - 2) / 2, (4 - 2) / 2) = (1, 1),
  // which is (4, 3) on the canvas.
  part.SetPosition(bpCenter);
  TDrawTarget centred(20, 10, kPaper);
  DrawBackgroundImage(centred.Canvas, Rect(1, 1, 10, 7), &part, true);
  EXPECT_EQ(centred.At(4, 3), clRed) << "at (1, 1) of the area";
  EXPECT_EQ(centred.At(3, 2), Grey(40));
  EXPECT_EQ(centred.At(4, 4), Grey(40)) << "the transparent pixel shows the fill";

  TDrawTarget unfilled(20, 10, kPaper);
  // bpXY measures from the area's corner: x is 3 + 3 = 6, and y stays 2 because the Y offset here
  // adds nothing.
  part.SetPosition(bpXY);
  part.SetOffsetX(3);
  DrawBackgroundImage(unfilled.Canvas, Rect(1, 1, 10, 7), &part, false);
  EXPECT_EQ(unfilled.At(6, 2), clRed) << "bpXY: at the offsets";
}

TEST(MenuGraphicsHelpers, AngledFontsCentredSizesAndIndexErrors) {
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-19);
  font.SetStyle(TFontStyles{fsBold, fsItalic});
  LOGFONT lf;
  // The angle is in degrees and the escapement in tenths, so 90 gives 900; the orientation stays
  // 0, while height, weight, italic and face come from the font.
  ASSERT_TRUE(GetObject(CreateAngledFont(font, 90), lf));
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 0);
  EXPECT_EQ(lf.lfHeight, -19);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfFaceName, "Tahoma");
  // A default font is not bold, and a negative angle keeps its sign.
  ASSERT_TRUE(GetObject(CreateAngledFont(TFont(), -90), lf));
  EXPECT_EQ(lf.lfEscapement, -900);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);

  TRect r = Rect(10, 20, 15, 27);
  // Centring a 2 x 4 size in a 5 x 7 rectangle: left is 10 + (5 - 2) / 2 = 11 and top is 20 + (7 -
  // 4) / 2 = 21.
  CenterRect(r, 2, 4);
  EXPECT_EQ(r, Rect(11, 21, 13, 25)) << "halves round down";

  // FAIL is reached only if the call returns instead of throwing.
  try {
    RaiseInvalidPropertyIndex(7);
    FAIL();
  } catch (const EInvalidPropertyIndex& e) {
    EXPECT_EQ(e.Message(), "Invalid property index 7.");
  }
}
