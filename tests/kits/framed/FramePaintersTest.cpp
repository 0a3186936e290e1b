// The frame painters pixel by pixel: edge rings, the style tables in system
// and derived colours, the rounded frame, the control frame of panels and
// labels, the focus dots and the drop-down arrow.
#include <gtest/gtest.h>

#include "kits/framed/common/ColorHelpers.h"
#include "kits/framed/common/FramePainters.h"
#include "kits/framed/common/FrameTypes.h"
#include "tests/kits/framed/FramedTestSupport.h"

namespace {
constexpr TColor kBack = 0xFF00FF;
using TRows = std::vector<std::string>;

// Each style's rings, outside first: upper-left and lower-right colours.
struct TRing {
  TColor UpperLeft, LowerRight;
};
}  // namespace

TEST(MxFrames, EdgeSidesDrawTheChosenSidesAndMoveThemIn) {
  TPaintBitmap p(6, 5, kBack);
  const TRect inner = PaintEdgeSides(p.Canvas, Rect(0, 0, 6, 5), clRed, clBlue, {sdLeft, sdTop, sdRight, sdBottom});
  EXPECT_EQ(inner, Rect(1, 1, 5, 4));
  EXPECT_EQ(p.Rows(clRed), (TRows{"#####.", "#.....", "#.....", "#.....", "......"}));
  EXPECT_EQ(p.Rows(clBlue), (TRows{".....#", ".....#", ".....#", ".....#", "######"}));

  // clNone draws nothing but still moves the sides in.
  TPaintBitmap q(6, 5, kBack);
  EXPECT_EQ(PaintEdgeSides(q.Canvas, Rect(0, 0, 6, 5), clNone, clNone, {sdLeft, sdBottom}), Rect(1, 0, 6, 4));
  EXPECT_EQ(q.Rows(kBack), (TRows(5, "######")));
  // No side: nothing drawn, nothing moved.
  EXPECT_EQ(PaintStyleFrame(q.Canvas, Rect(0, 0, 6, 5), fsLowered, {}), Rect(0, 0, 6, 5));
  EXPECT_EQ(q.Rows(kBack), (TRows(5, "######")));
  // Bevels repeat the ring inward.
  EXPECT_EQ(PaintEdgeBevel(q.Canvas, Rect(0, 0, 6, 5), clRed, clRed, kAllSides, 2), Rect(2, 2, 4, 3));
  EXPECT_EQ(q.Rows(clRed), (TRows{"######", "######", "##..##", "######", "######"}));
}

TEST(MxFrames, StyleTablesInSystemAndDerivedColours) {
  const TColor base = 0x808080;
  auto d = [&](Byte n) { return DimColor(base, n); };
  auto b = [&](Byte n) { return BrightenColor(base, n); };
  struct TCase {
    TFrameStyle Style;
    std::vector<TRing> System, Derived;
  };
  const TCase cases[] = {
      {fsNone, {}, {}},
      {fsFlat, {{cl3DDkShadow, cl3DDkShadow}}, {{d(50), d(50)}}},
      {fsLowered, {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}}, {{d(50), b(100)}, {d(100), b(50)}}},
      {fsButtonDown, {{clBtnText, clBtnText}, {clBtnShadow, clBtnShadow}}, {{d(100), d(100)}, {d(50), d(50)}}},
      {fsRaised, {{cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}}, {{b(50), d(100)}, {b(100), d(50)}}},
      {fsButtonUp, {{clBtnHighlight, cl3DDkShadow}, {cl3DLight, clBtnShadow}}, {{b(100), d(100)}, {b(40), d(50)}}},
      {fsStatus, {{clBtnShadow, clBtnHighlight}}, {{d(50), b(100)}}},
      {fsPopup, {{clBtnHighlight, clBtnShadow}}, {{b(100), d(50)}}},
      {fsFlatBold, {{clBtnShadow, clBtnShadow}, {clBtnShadow, clBtnShadow}}, {{d(50), d(50)}, {d(50), d(50)}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Style));
    for (bool derived : {false, true}) {
      TPaintBitmap p(10, 10, kBack);
      const TRect inner = derived ? PaintColorFrameAllSides(p.Canvas, Rect(0, 0, 10, 10), base, c.Style)
                                  : PaintStyleFrame(p.Canvas, Rect(0, 0, 10, 10), c.Style, kAllSides);
      const std::vector<TRing>& rings = derived ? c.Derived : c.System;
      const int n = int(rings.size());
      EXPECT_EQ(inner, Rect(n, n, 10 - n, 10 - n));
      for (int i = 0; i < n; ++i) {
        // Left and top lines in the upper-left colour, right and bottom (with their corners) in the other.
        EXPECT_EQ(p.At(i, 5), ColorToRGB(rings[i].UpperLeft));
        EXPECT_EQ(p.At(5, i), ColorToRGB(rings[i].UpperLeft));
        EXPECT_EQ(p.At(i, i), ColorToRGB(rings[i].UpperLeft));
        EXPECT_EQ(p.At(9 - i, 5), ColorToRGB(rings[i].LowerRight));
        EXPECT_EQ(p.At(5, 9 - i), ColorToRGB(rings[i].LowerRight));
        EXPECT_EQ(p.At(9 - i, i), ColorToRGB(rings[i].LowerRight));
        EXPECT_EQ(p.At(i, 9 - i), ColorToRGB(rings[i].LowerRight));
      }
      EXPECT_EQ(p.At(n, n), kBack);
    }
  }
}

TEST(MxFrames, GrooveAndBumpAreTwoCrossedLines) {
  TPaintBitmap p(6, 6, kBack);
  EXPECT_EQ(PaintStyleFrame(p.Canvas, Rect(0, 0, 6, 6), fsGroove, kAllSides), Rect(2, 2, 4, 4));
  const TColor s = ColorToRGB(clBtnShadow), h = ColorToRGB(clBtnHighlight);
  EXPECT_EQ(p.Rows(s), (TRows{"#####.", "#...#.", "#...#.", "#...#.", "#####.", "......"}));
  EXPECT_EQ(p.Rows(h), (TRows{".....#", ".###.#", ".#...#", ".#...#", ".....#", "######"}));
  // Bump swaps the colours; a derived bump uses B100 over D50, and so does any style past fsFlatBold.
  TPaintBitmap q(6, 6, kBack);
  PaintColorStyleFrame(q.Canvas, Rect(0, 0, 6, 6), 0x808080, kAllSides, fsFlatRounded);
  EXPECT_EQ(q.Rows(BrightenColor(0x808080, 100)), (TRows{"#####.", "#...#.", "#...#.", "#...#.", "#####.", "......"}));

  // One side only: the corner pixels close the pattern's ends.
  TPaintBitmap r(6, 6, kBack);
  EXPECT_EQ(PaintStyleFrame(r.Canvas, Rect(0, 0, 6, 6), fsGroove, {sdBottom}), Rect(0, 0, 6, 4));
  EXPECT_EQ(r.Rows(s), (TRows{"......", "......", "......", "......", "######", "......"}));
  EXPECT_EQ(r.Rows(h), (TRows{"......", "......", "......", "......", "......", "######"}));
}

TEST(MxFrames, LoweredBottomOnlyDrawsTwoLines) {
  TPaintBitmap p(8, 6, kBack);
  EXPECT_EQ(PaintStyleFrame(p.Canvas, Rect(0, 0, 8, 6), fsLowered, {sdBottom}), Rect(0, 0, 8, 4));
  EXPECT_EQ(p.Rows(clBtnHighlight), (TRows{"........", "........", "........", "........", "........", "########"}));
  EXPECT_EQ(p.Rows(cl3DLight), (TRows{"........", "........", "........", "........", "########", "........"}));
}

TEST(MxFrames, FlatRoundedFrameCutsItsCorners) {
  TPaintBitmap p(20, 20, kBack);
  EXPECT_EQ(PaintFlatRoundedFrame(p.Canvas, Rect(0, 0, 20, 20), clRed, kAllSides), Rect(2, 2, 18, 18));
  const TRows rows = p.Rows(clRed);
  EXPECT_EQ(rows[0], "..################..");
  EXPECT_EQ(rows[1], ".#................#.");
  EXPECT_EQ(rows[2], "#..................#");
  EXPECT_EQ(rows[17], "#..................#");
  EXPECT_EQ(rows[18], ".#................#.");
  EXPECT_EQ(rows[19], "..################..");
  // Without the top, the sides run to the top edge and the upper corners stay square.
  TPaintBitmap q(6, 6, kBack);
  EXPECT_EQ(PaintFlatRoundedFrame(q.Canvas, Rect(0, 0, 6, 6), clRed, {sdLeft, sdRight, sdBottom}), Rect(2, 0, 4, 4));
  EXPECT_EQ(q.Rows(clRed), (TRows{"#....#", "#....#", "#....#", "#....#", ".#..#.", "..##.."}));
}

TEST(MxFrames, DottedFocusFrameAndBoxOutline) {
  TPaintBitmap p(7, 5, kBack);
  EXPECT_EQ(PaintDottedFocusFrame(p.Canvas, Rect(0, 0, 7, 5)), Rect(1, 1, 6, 4));
  EXPECT_EQ(p.Rows(clBlack), (TRows{".#.#.#.", "#.....#", ".......", "#.....#", ".#.#.#."}));
  TPaintBitmap q(4, 3, kBack);
  EXPECT_EQ(PaintBoxOutline(q.Canvas, Rect(0, 0, 4, 3), clRed), Rect(1, 1, 3, 2));
  EXPECT_EQ(q.Rows(clRed), (TRows{"####", "#..#", "####"}));
}

TEST(MxFrames, DropDownArrow) {
  TPaintBitmap p(17, 17, kBack);
  p.Canvas->Brush()->SetColor(clYellow);
  PaintDropDownArrow(p.Canvas, Rect(0, 0, 17, 17), true, false);
  TRows rows = p.Rows(clBlack);
  EXPECT_EQ(rows[6], ".................");
  EXPECT_EQ(rows[7], ".....#######.....");
  EXPECT_EQ(rows[8], "......#####......");
  EXPECT_EQ(rows[9], ".......###.......");
  EXPECT_EQ(rows[10], "........#........");
  EXPECT_EQ(rows[11], ".................");
  EXPECT_EQ(p.Canvas->Brush()->Color(), clYellow);
  EXPECT_EQ(p.Canvas->Pen()->Style(), psSolid);
  // An even height puts the centre one row higher; pressed moves it right and down; disabled greys it.
  TPaintBitmap q(17, 16, kBack);
  PaintDropDownArrow(q.Canvas, Rect(0, 0, 17, 16), false, true);
  rows = q.Rows(clBtnShadow);
  EXPECT_EQ(rows[7], "......#######....");
  EXPECT_EQ(rows[10], ".........#.......");
}

TEST(MxFrames, ControlFrameOfTheMainWindowsBars) {
  // The bottom bar: a flat top line in $454545 brightened by 30.
  TControlFrame bar;
  bar.Outer = fsFlat;
  bar.BorderSides = {sdTop};
  bar.FlatColor = 0x454545;
  TPaintBitmap p(10, 6, kBack);
  EXPECT_EQ(PaintControlFrame(p.Canvas, Rect(0, 0, 10, 6), bar), Rect(0, 1, 10, 6));
  EXPECT_EQ(p.Rows(0x656565), (TRows{"##########", "..........", "..........", "..........", "..........", ".........."}));
  // The zoom read-out's neighbour: a left line in $696969 brightened by 5.
  TControlFrame left;
  left.Outer = fsFlat;
  left.BorderSides = {sdLeft};
  left.FlatColor = 0x696969;
  left.FlatColorAdjustment = 5;
  TPaintBitmap q(4, 3, kBack);
  EXPECT_EQ(PaintControlFrame(q.Canvas, Rect(0, 0, 4, 3), left), Rect(1, 0, 4, 3));
  EXPECT_EQ(q.Rows(0x6E6E6E), (TRows{"#...", "#...", "#..."}));
}

TEST(MxFrames, ControlFrameBandsAndRoundedStyles) {
  // Rounded outer frame, opaque: parent colour outside, the control's colour inside, cut corners.
  TControlFrame f;
  f.Outer = fsFlatRounded;
  f.ParentColor = clBlue;
  f.Color = clGreen;
  f.FlatColor = clRed;
  f.FlatColorAdjustment = 0;
  TPaintBitmap p(8, 6, kBack);
  EXPECT_EQ(PaintControlFrame(p.Canvas, Rect(0, 0, 8, 6), f), Rect(2, 2, 6, 4));
  EXPECT_EQ(p.Rows(clRed), (TRows{"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."}));
  EXPECT_EQ(p.Rows(clBlue), (TRows{"##....##", "#......#", "........", "........", "#......#", "##....##"}));
  EXPECT_EQ(p.Rows(clGreen), (TRows{"........", "..####..", ".#....#.", ".#....#.", "..####..", "........"}));
  // A border band in BorderColor between the outer and the inner frame.
  TControlFrame g;
  g.Outer = fsPopup;
  g.BevelWidth = 2;
  g.BorderWidth = 1;
  g.BorderColor = clYellow;
  g.Inner = fsFlat;
  g.FlatColor = clRed;
  g.FlatColorAdjustment = 0;
  TPaintBitmap q(10, 10, kBack);
  const TRect inner = PaintControlFrame(q.Canvas, Rect(0, 0, 10, 10), g);
  EXPECT_EQ(inner, Rect(4, 4, 6, 6));
  EXPECT_EQ(inner, DeflateControlFrame(Rect(0, 0, 10, 10), g, true));
  EXPECT_EQ(Rect(3, 3, 7, 7), DeflateControlFrame(Rect(0, 0, 10, 10), g, false));
  EXPECT_EQ(q.At(1, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(q.At(8, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(q.At(2, 5), clYellow);
  EXPECT_EQ(q.At(3, 5), clRed);
  EXPECT_EQ(q.At(4, 5), kBack);
}
