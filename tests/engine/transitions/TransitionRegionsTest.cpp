// The table's geometry and region builders, and the pan-and-zoom effect.
#include <gtest/gtest.h>

#include <numbers>
#include <set>

#include "engine/bitmap/Bitmap.h"
#include "engine/transitions/EffectTable.h"
#include "engine/transitions/RegionBuilders.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Random.h"
#include "tests/engine/transitions/TransitionTestSupport.h"

TEST(TransitionGeometry, TheLongSideScalesAndTheStepIsItsNinetieth) {
  struct {
    TRect R;
    Integer Percent, W, H, w, h, k;
  } cases[] = {
      {Rect(0, 0, 800, 600), 50, 800, 600, 400, 300, 9},
      {Rect(0, 0, 400, 800), 50, 400, 800, 200, 400, 9},  // taller than wide: the height scales
      {Rect(0, 0, 720, 100), 1, 720, 100, 7, 1, 8},
      {Rect(0, 0, 44, 30), 100, 44, 30, 44, 30, 0},       // under 45 pixels the step is 0
  };
  for (const auto& c : cases) {
    const TEffectGeometry g = EffectGeometry(c.R, 1, c.Percent);
    EXPECT_EQ(g.W, c.W);
    EXPECT_EQ(g.H, c.H);
    EXPECT_EQ(g.w, c.w);
    EXPECT_EQ(g.h, c.h);
    EXPECT_EQ(g.k, c.k);
  }
}

TEST(TransitionGeometry, TheTableNamesEveryCodeOnce) {
  EXPECT_EQ(TransitionEffectTable[1].Name, "Cross Fade");
  EXPECT_EQ(TransitionEffectTable[60].Name, "Unroll from Left");
  EXPECT_EQ(TransitionEffectTable[62].Name, "Unroll from Top");
  EXPECT_EQ(TransitionEffectTable[163].Name, "Rectangles from the Bottom");
  std::set<std::string> names;
  for (Integer code = 1; code <= TransitionEffectCount; ++code) {
    names.insert(std::string(TransitionEffectTable[code].Name));
    EXPECT_EQ(TransitionEffectTable[code].Routine == nullptr, code <= 30) << code;
  }
  EXPECT_EQ(names.size(), std::size_t(TransitionEffectCount));
}

namespace {
bool Inside(const TRegion& R, Integer x, Integer y) { return R.Contains(x, y); }
}  // namespace

TEST(TransitionRegions, BarsGrowTheEvenBandsFirstAndSnapNearTheFullWidth) {
  // From the right, first half: the even bands reach 85 pixels in.
  TRegion r = BarsRegion(85, 0, 100, 20, 10, 1, 0);
  EXPECT_TRUE(Inside(r, 15, 2));
  EXPECT_FALSE(Inside(r, 14, 2));
  EXPECT_FALSE(Inside(r, 50, 7));
  // Within Snap of the width the bar jumps to the full width.
  r = BarsRegion(95, 0, 100, 20, 10, 1, 0);
  EXPECT_TRUE(Inside(r, 0, 2));
  EXPECT_FALSE(Inside(r, 99, 7));
  // Second half: even bands full, odd bands grow from the right (kind 1) or the right (kind 4).
  r = BarsRegion(150, 0, 100, 20, 10, 1, 0);
  EXPECT_TRUE(Inside(r, 0, 2));
  EXPECT_TRUE(Inside(r, 50, 7));
  EXPECT_FALSE(Inside(r, 49, 7));
  r = BarsRegion(150, 0, 100, 20, 10, 4, 0);  // left then right
  EXPECT_TRUE(Inside(r, 50, 7));
  EXPECT_FALSE(Inside(r, 49, 7));
  r = BarsRegion(60, 0, 100, 20, 10, 4, 0);
  EXPECT_TRUE(Inside(r, 59, 2));
  EXPECT_FALSE(Inside(r, 60, 2));
  // Both sides: even bands from the right, odd ones from the left.
  r = BarsRegion(30, 0, 100, 20, 0, 3, 0);
  EXPECT_TRUE(Inside(r, 70, 2));
  EXPECT_FALSE(Inside(r, 29, 2));
  EXPECT_TRUE(Inside(r, 29, 7));
  EXPECT_FALSE(Inside(r, 70, 7));
  // Columns from the bottom.
  r = BarsRegion(0, 12, 30, 20, 1, 0, 1);
  EXPECT_TRUE(Inside(r, 2, 8));
  EXPECT_FALSE(Inside(r, 2, 7));
  EXPECT_FALSE(Inside(r, 7, 15));
}

TEST(TransitionRegions, ShredsAtFullReachCloseWithoutJitter) {
  SetRandSeed(5);
  const TRegion full = CreateRectRgn(0, 0, 97, 53);
  EXPECT_TRUE(EqualRgn(ShredRegion(97, 0, 97, 53, 2, 0), full));
  EXPECT_TRUE(EqualRgn(ShredRegion(0, 53, 97, 53, 0, 1), full));
  EXPECT_TRUE(EqualRgn(ShredRegion(97, 53, 97, 53, 3, 3), full));
  // Part way the band ends are ragged, within a seventh of the width of the reach.
  const TRegion r = ShredRegion(40, 0, 98, 50, 2, 0);
  for (Integer y = 0; y < 50; y += 5) {
    EXPECT_TRUE(Inside(r, 40 - 14, y)) << y;
    EXPECT_FALSE(Inside(r, 40 + 14, y)) << y;
  }
}

TEST(TransitionRegions, SpecklesRunAheadOfTheWipe) {
  SetRandSeed(11);
  const TRegion r = SpeckleRegion(300, 0, 1000, 100, 2, 0);
  Integer ahead = 0;
  for (Integer y = 0; y < 100; ++y) {
    EXPECT_TRUE(Inside(r, 299, y));
    EXPECT_FALSE(Inside(r, 420, y));  // E = 100 pixels at most
    for (Integer x = 300; x < 400; ++x) ahead += Inside(r, x, y);
  }
  EXPECT_GT(ahead, 0);
  // At full reach there is nothing ahead: the wipe covers the frame exactly.
  EXPECT_TRUE(EqualRgn(SpeckleRegion(1000, 0, 1000, 100, 2, 0), CreateRectRgn(0, 0, 1000, 100)));
}

TEST(TransitionRegions, SectorsStartAtTwelveAndStopOneStepShort) {
  constexpr double Pi = std::numbers::pi;
  // A half circle clockwise from twelve o'clock, in 50 steps: the right half.
  const TRegion r = SectorRegion(50, 50, 40, -Pi / 2, Pi / 2, 50);
  EXPECT_TRUE(Inside(r, 70, 50));
  EXPECT_TRUE(Inside(r, 52, 20));
  EXPECT_FALSE(Inside(r, 30, 50));
  // The last arc point is 3.6 degrees short of six o'clock.
  EXPECT_FALSE(Inside(r, 50, 88));
  TPoint points[2] = {{60, 50}, {50, 40}};
  RotatePoints(points, 1, 50, 50, Pi / 2);
  EXPECT_EQ(points[0].X, 50);
  EXPECT_EQ(points[0].Y, 60);
  EXPECT_EQ(points[1].X, 60);
  EXPECT_EQ(points[1].Y, 50);
}

TEST(TransitionPanZoom, FitRectCentresTheLargestFittingRectangle) {
  struct {
    Integer sw, sh, tw, th, x, y, w, h;
  } cases[] = {
      {400, 300, 800, 800, 0, 100, 800, 600},
      {300, 300, 800, 600, 100, 0, 600, 600},
      {100, 600, 800, 600, 350, 0, 100, 600},
      {400, 300, 0, 800, 0, 0, 0, 0},  // a zero target ends the routine quietly
      {400, 0, 800, 600, 0, 300, 800, 0},
  };
  for (const auto& c : cases) {
    Integer x = -1, y = -1, w = -1, h = -1;
    TMXORVTransitionEffects::FitRect(c.sw, c.sh, c.tw, c.th, x, y, w, h);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

namespace {
TColor EnginePixel(TMXORVBitmap& b, Integer x, Integer y) {
  const Byte* p = b.GetScanline(y) + 3 * x;
  return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
}
}  // namespace

TEST_F(TransitionTest, PanZoomInterpolatesAndClampsTheSourceRectangle) {
  TMXORVTransitionEffects& p = Player(800, 600);
  TMXORVBitmap source;
  source.Allocate(800, 600, ie24RGB);
  for (Integer y = 0; y < 600; ++y) {
    Byte* row = source.GetScanline(y);
    for (Integer x = 0; x < 800; ++x) {
      const TColor c = EndColor(x, y);
      row[3 * x] = Byte(c >> 16), row[3 * x + 1] = Byte(c >> 8), row[3 * x + 2] = Byte(c);
    }
  }
  p.SetSourceBitmap(&source);
  p.SetEffectCode(PanZoomEffectCode);
  // Halfway from (0, 0, 400, 300) to (100, 75, 300, 225): (50, 37, 350, 262) over the frame.
  p.SetPanZoomStartRect(Rect(0, 0, 400, 300));
  p.SetPanZoomEndRect(Rect(100, 75, 300, 225));
  p.PanZoom(512);
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 0, 0), EnginePixel(source, 50, 37));
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 799, 599), EnginePixel(source, 349, 261));
  // Sticking out on the left: cut to the bitmap, centred with its aspect over the background.
  p.SetPanZoomStartRect(Rect(-100, 0, 300, 300));
  p.SetPanZoomEndRect(Rect(-100, 0, 300, 300));
  p.PanZoom(0);
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 50, 300), ColorToRGB(form_.View->Background()));
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 100, 0), EnginePixel(source, 0, 0));
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 699, 599), EnginePixel(source, 299, 299));
  // Sticking out on the right: cut there too, never read past the bitmap.
  p.SetPanZoomStartRect(Rect(700, 0, 900, 600));
  p.SetPanZoomEndRect(Rect(700, 0, 900, 600));
  p.PanZoom(0);
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 350, 0), EnginePixel(source, 700, 0));
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 449, 599), EnginePixel(source, 799, 599));
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 500, 300), ColorToRGB(form_.View->Background()));
  // Entirely outside: nothing but the background.
  p.SetPanZoomStartRect(Rect(900, 700, 1000, 800));
  p.SetPanZoomEndRect(Rect(900, 700, 1000, 800));
  p.PanZoom(0);
  EXPECT_EQ(PixelOf(*p.FrameBitmap(), 400, 300), ColorToRGB(form_.View->Background()));
}

TEST_F(TransitionTest, PanZoomEndsWithoutCopyingTheEndPicture) {
  TMXORVTransitionEffects& p = Player(80, 60);
  TMXORVBitmap source;
  source.Allocate(80, 60, ie24RGB);
  source.Fill(double(TColor(0x00FF00)));
  p.SetSourceBitmap(&source);
  p.SetPanZoomStartRect(Rect(0, 0, 80, 60));
  p.SetPanZoomEndRect(Rect(0, 0, 80, 60));
  p.SetEffectCode(PanZoomEffectCode);
  p.SetDurationMs(10);
  p.Start(true);
  p.TimerStep();
  AdvanceFakeClock(20);
  p.TimerStep();
  EXPECT_FALSE(p.Running());
  EXPECT_EQ(form_.View->GetCanvas()->Pixels(40, 30), TColor(0x00FF00));
}
