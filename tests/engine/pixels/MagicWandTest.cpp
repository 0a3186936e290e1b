// The magic wand's region finders on small pictures.
#include <gtest/gtest.h>

#include "engine/pixels/MagicWand.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// An ie24RGB picture from rows of characters: '#' dark, '.' light, 'x' nearly dark.
std::unique_ptr<TMXORVBitmap> Drawing(const std::vector<std::string>& Rows) {
  std::vector<Byte> p;
  for (const std::string& r : Rows)
    for (char c : r) {
      const Byte v = c == '#' ? 20 : c == 'x' ? 30 : 230;
      p.insert(p.end(), {v, v, v});
    }
  return PictureOf(Integer(Rows[0].size()), Integer(Rows.size()), ie24RGB, p);
}

std::vector<std::string> MaskRows(TMXORVMask& M) {
  std::vector<std::string> out;
  for (Integer y = 0; y < M.Height(); ++y) {
    std::string r;
    for (Integer x = 0; x < M.Width(); ++x) r += M.GetPixel(x, y) ? '1' : '0';
    out.push_back(r);
  }
  return out;
}

TMXORVMask MaskFor(TMXORVBitmap& B) {
  TMXORVMask m;
  m.Allocate(B.Width(), B.Height(), 8);
  return m;
}

}  // namespace

TEST(MagicWand, UniformPictureGivesEverythingAndEightPoints) {
  auto b = Drawing({"....", "....", "...."});
  TMXORVMask m = MaskFor(*b);
  MagicWandFill(*b, 1, 1, false, 0, m, 255);
  EXPECT_EQ(MaskRows(m), (std::vector<std::string>{"1111", "1111", "1111"}));
  const std::vector<TPoint> pts = MagicWandContour(*b, 1, 1, false, 0);
  EXPECT_EQ(pts, (std::vector<TPoint>{{0, 0}, {4, 0}, {4, 0}, {4, 3}, {4, 3}, {0, 3}, {0, 3}, {0, 0}}));
}

TEST(MagicWand, FillCasesTable) {
  const struct {
    std::vector<std::string> picture;
    Integer x, y, tolerance;
    bool dilate;
    std::vector<std::string> fill, similar;
  } cases[] = {
      // A hole stays out of the fill.
      {{"#####", "#...#", "#####"}, 0, 0, 0, false, {"11111", "10001", "11111"}, {"11111", "10001", "11111"}},
      // Areas touching at a corner: the fill takes the seed's area only.
      {{"##..", "##..", "..##"}, 0, 0, 0, false, {"1100", "1100", "0000"}, {"1100", "1100", "0011"}},
      // Tolerance 10 joins the nearly dark pixels; 9 does not.
      {{"#x..", "...."}, 0, 0, 10, false, {"1100", "0000"}, {"1100", "0000"}},
      {{"#x..", "...."}, 0, 0, 9, false, {"1000", "0000"}, {"1000", "0000"}},
      // Dilate widens each pixel to its 3 x 3 block within the picture.
      {{"....", ".#..", "...."}, 1, 1, 0, true, {"1110", "1110", "1110"}, {"0000", "0100", "0000"}},
  };
  for (const auto& c : cases) {
    auto b = Drawing(c.picture);
    TMXORVMask fill = MaskFor(*b), similar = MaskFor(*b);
    MagicWandFill(*b, c.x, c.y, c.dilate, c.tolerance, fill, 255);
    SelectSimilarColors(*b, c.x, c.y, c.tolerance, similar, 255);
    EXPECT_EQ(MaskRows(fill), c.fill) << c.picture[0];
    EXPECT_EQ(MaskRows(similar), c.similar) << c.picture[0];
  }
}

TEST(MagicWand, ContourRunsOutsideTheRegionAndIgnoresHoles) {
  auto ring = Drawing({".....", ".###.", ".#.#.", ".###.", "....."});
  EXPECT_EQ(MagicWandContour(*ring, 1, 1, false, 0),
            (std::vector<TPoint>{{1, 1}, {4, 1}, {4, 1}, {4, 4}, {4, 4}, {1, 4}, {1, 4}, {1, 1}}));
  // An L shape: one vertex pair at each corner, including the inner one.
  auto l = Drawing({"#..", "#..", "###"});
  const std::vector<TPoint> pts = MagicWandContour(*l, 0, 0, false, 0);
  for (const TPoint& p : pts) {
    EXPECT_GE(p.X, 0);
    EXPECT_LE(p.X, 3);
    EXPECT_GE(p.Y, 0);
    EXPECT_LE(p.Y, 3);
  }
  EXPECT_NE(std::find(pts.begin(), pts.end(), TPoint{1, 2}), pts.end());
  EXPECT_TRUE(MagicWandContour(*l, 3, 0, false, 0).empty());
  EXPECT_TRUE(MagicWandContour(*l, -1, 0, false, 0).empty());
}

TEST(MagicWand, HugeRegionsAreTracedWithinTheMemoryBound) {
  // 2100 x 2100 pixels would need 70 million grid cells; the outline is still the box.
  TMXORVBitmap b(2100, 2100, ie8g);
  b.Fill(5);
  const std::vector<TPoint> pts = MagicWandContour(b, 10, 10, false, 0);
  EXPECT_EQ(pts, (std::vector<TPoint>{{0, 0}, {2100, 0}, {2100, 0}, {2100, 2100}, {2100, 2100}, {0, 2100},
                                      {0, 2100}, {0, 0}}));
}
