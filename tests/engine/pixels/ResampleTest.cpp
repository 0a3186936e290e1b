// The resamplers against a plain reference of their formulas (resample_reference.py), against
// Pillow where a filter matches one of its own, and on the cases the formulas leave open.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Memory.h"
#include "engine/pixels/Resample.h"
#include "engine/pixels/ResampleKernels.h"
#include "tests/engine/support/EngineTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/CpuLevels.h"

namespace {

// Each row is a source size W × H and the target size w × h that it is resampled to.
struct TSizes {
  Integer W, H, w, h;
};

// Builds a test name from a size pair, such as "37x23to15x11" for {37, 23, 15, 11}.
std::string SizeName(const TSizes& s) {
  return std::to_string(s.W) + "x" + std::to_string(s.H) + "to" + std::to_string(s.w) + "x" + std::to_string(s.h);
}

// Reductions and enlargements of each axis, with the ratios that take each path of the loops:
// up to five source pixels per target pixel, more, and more than sixteen; rows reduced many at
// a time and in a remainder, a single source row, and a target one pixel wide.
const TSizes Sizes[] = {{37, 23, 15, 11}, {9, 7, 25, 19},   {40, 3, 13, 7},  {2, 1, 5, 3},
                        {200, 60, 57, 17}, {230, 40, 20, 11}, {400, 90, 19, 4}, {64, 64, 64, 20},
                        {161, 35, 43, 9},  {97, 1, 31, 9},    {5, 40, 1, 3}};

// Makes a target of the source's own format and resamples into it. ie24RGB goes through Resample24
// and every other format goes through ResampleGray8, so callers here pass only ie24RGB or ie8g. It
// returns the target's pixel bytes for a byte-for-byte comparison.
std::vector<Byte> Resampled(TMXORVBitmap& Source, Integer w, Integer h, TResampleFilter Filter) {
  TMXORVBitmap target(w, h, Source.PixelFormat());
  if (Source.PixelFormat() == ie24RGB)
    Resample24(Source, target, Filter, nullptr, TMXORVProgressEvent());
  else
    ResampleGray8(Source, target, Filter);
  return PixelBytes(target);
}

// The filter is carried as an int so that a Range over the enum can produce it; it is cast back to
// TResampleFilter in the test.
class KernelResampleTest : public ::testing::TestWithParam<std::tuple<int, TSizes, TMXORVPixelFormat>> {};

// The noise picture's last argument, filter × 7 + W, changes the picture with both the filter and
// the source width. For example, filter 2 on the 37-wide source passes 51.
TEST_P(KernelResampleTest, MatchesTheReference) {
  const auto [filter, s, format] = GetParam();
  auto source = NoisePicture(s.W, s.H, format, Cardinal(filter * 7 + s.W));
  EXPECT_EQ(Resampled(*source, s.w, s.h, TResampleFilter(filter)), ReferenceResample(filter, *source, s.w, s.h));
}

// Every filter value from rfTriangle through rfLinear inclusive, since Range excludes its end.
// Each is crossed with the first four entries of Sizes and with both formats.
INSTANTIATE_TEST_SUITE_P(Filters, KernelResampleTest,
                         ::testing::Combine(::testing::Range(int(rfTriangle), int(rfLinear) + 1),
                                            ::testing::Values(TSizes{37, 23, 15, 11}, TSizes{9, 7, 25, 19},
                                                              TSizes{40, 3, 13, 7}, TSizes{2, 1, 5, 3}),
                                            ::testing::Values(ie24RGB, ie8g)),
                         [](const auto& info) {
                           // Produces names such as "Filter<n>_37x23to15x11_<format>". Every part
                           // comes from the parameter, so each case gets a distinct, readable
                           // name.
                           return "Filter" + std::to_string(std::get<0>(info.param)) + "_" +
                                  SizeName(std::get<1>(info.param)) + "_" +
                                  PixelFormatName(std::get<2>(info.param));
                         });

// rfFastLinear has its own loops, so it is tested on every row of Sizes rather than only the four
// the kernel filters use.
class FastLinearTest : public ::testing::TestWithParam<std::tuple<TSizes, TMXORVPixelFormat>> {};

TEST_P(FastLinearTest, MatchesTheReference) {
  const auto [s, format] = GetParam();
  // The picture is varied by the target width here, so each size row reads a different noise
  // picture.
  auto source = NoisePicture(s.W, s.H, format, Cardinal(s.w));
  EXPECT_EQ(Resampled(*source, s.w, s.h, rfFastLinear), ReferenceResample(rfFastLinear, *source, s.w, s.h));
}

// All eleven size rows in both formats give twenty-two cases.
INSTANTIATE_TEST_SUITE_P(Sizes, FastLinearTest,
                         ::testing::Combine(::testing::ValuesIn(Sizes), ::testing::Values(ie24RGB, ie8g)),
                         [](const auto& info) {
                           return SizeName(std::get<0>(info.param)) + "_" + PixelFormatName(std::get<1>(info.param));
                         });

// Every kernel level gives the scalar loops' bytes: rfFastLinear's reductions (the AVX2 groups'
// passes, the AVX-512 blocks' sums of rows), its enlargements, and the kernel resampler.
namespace {
class ResampleAtEachLevel : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(ResampleAtEachLevel);
}  // namespace

// Two filters over every size in Sizes and three larger reductions, in both formats. The bytes at
// the parameter's CPU level must equal those of the scalar run.
TEST_P(ResampleAtEachLevel, GivesTheScalarBytes) {
  std::vector<TSizes> sizes(std::begin(Sizes), std::end(Sizes));
  // These three reduce much further than the table does: 1201 to 163 columns takes over seven
  // source columns per target pixel, and 900 to 111 takes about eight.
  sizes.insert(sizes.end(), {TSizes{600, 400, 162, 108}, TSizes{1201, 77, 163, 20}, TSizes{900, 50, 111, 7}});
  for (TMXORVPixelFormat format : {ie24RGB, ie8g})
    for (const TSizes& s : sizes) {
      auto source = NoisePicture(s.W, s.H, format, Cardinal(s.W + s.h));
      for (TResampleFilter filter : {rfFastLinear, rfLanczos3}) {
        SCOPED_TRACE(SizeName(s) + " " + PixelFormatName(format) + " filter " + std::to_string(int(filter)));
        // The same call inside AtScalar produces the expected bytes. The unwrapped call on the
        // next line runs at the level the fixture selects and must match them exactly.
        const std::vector<Byte> scalar = AtScalar([&] { return Resampled(*source, s.w, s.h, filter); });
        EXPECT_EQ(Resampled(*source, s.w, s.h, filter), scalar);
      }
    }
}

// rfBilinear and rfBicubic are compared only on ie24RGB, each against the plain reference.
class AreaInterpolateTest : public ::testing::TestWithParam<std::tuple<TSizes, TResampleFilter>> {};

TEST_P(AreaInterpolateTest, MatchesTheReference) {
  const auto [s, filter] = GetParam();
  // The noise picture here is varied by the target height.
  auto source = NoisePicture(s.W, s.H, ie24RGB, Cardinal(s.h));
  EXPECT_EQ(Resampled(*source, s.w, s.h, filter), ReferenceResample(filter, *source, s.w, s.h));
}

// Adds a case that enlarges one axis while reducing the other (7 × 30 to 16 × 9), and an exact
// doubling (30 × 20 to 60 × 40), beside the three shared sizes.
INSTANTIATE_TEST_SUITE_P(Sizes, AreaInterpolateTest,
                         ::testing::Combine(::testing::Values(TSizes{37, 23, 15, 11}, TSizes{9, 7, 25, 19},
                                                              TSizes{40, 3, 13, 7}, TSizes{7, 30, 16, 9},
                                                              TSizes{30, 20, 60, 40}),
                                            ::testing::Values(rfBilinear, rfBicubic)),
                         [](const auto& info) {
                           // The name ends in "_Bicubic" or "_Bilinear" so the two filters of one
                           // size stay apart.
                           return SizeName(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == rfBicubic ? "_Bicubic" : "_Bilinear");
                         });

// Pillow keeps more precision in its weights and rounds where the engine truncates; given the
// engine's geometry it agrees within a few levels on smooth pictures. rfBilinear reducing is
// an area average, Pillow's BOX.
struct TPillowCase {
  // The engine filter under test.
  TResampleFilter filter;
  // The Pillow filter name handed to PillowResize, such as "LANCZOS" or "BOX".
  const char* pillow;
  TSizes sizes;
  // Where Pillow is told the pixel grid sits. Each case picks the geometry that lines Pillow up
  // with the engine's filter.
  TPillowGeometry geometry;
  // Largest byte difference allowed between the two results.
  int largest;
  // Largest mean byte difference allowed.
  double mean;
};

// GoogleTest calls this overload to print a parameter in failure messages. It prints the Pillow
// filter and the size instead of the struct's raw bytes.
void PrintTo(const TPillowCase& c, std::ostream* os) { *os << c.pillow << " " << SizeName(c.sizes); }

class PillowComparisonTest : public ::testing::TestWithParam<TPillowCase> {};

// A smooth picture keeps the rounding and precision differences small, so the bounds can stay
// tight.
TEST_P(PillowComparisonTest, StaysCloseOnASmoothPicture) {
  const TPillowCase& c = GetParam();
  auto source = SmoothPicture(c.sizes.W, c.sizes.H, ie24RGB);
  const TDifference d = Difference(Resampled(*source, c.sizes.w, c.sizes.h, c.filter),
                                   PillowResize(c.pillow, *source, c.sizes.w, c.sizes.h, c.geometry));
  // Both bounds are upper limits; a closer match always passes.
  EXPECT_LE(d.largest, c.largest);
  EXPECT_LE(d.mean, c.mean);
}

// Reduce shrinks each axis by 4 (300 to 75, 200 to 50), and Enlarge grows each by 2.5 (60 to 150,
// 40 to 100).
constexpr TSizes Reduce{300, 200, 75, 50}, Enlarge{60, 40, 150, 100};
// Most cases allow 3 levels at most and a mean of 1.2. The rfBilinear reduction against BOX with
// centred pixels is held to 1 and 1. The two rfBilinear and rfBicubic enlargements use segment
// ends rather than corners.
INSTANTIATE_TEST_SUITE_P(
    Filters, PillowComparisonTest,
    ::testing::Values(TPillowCase{rfLanczos3, "LANCZOS", Reduce, TPillowGeometry::Corners, 3, 1.2},
                      TPillowCase{rfLanczos3, "LANCZOS", Enlarge, TPillowGeometry::Corners, 3, 1.2},
                      TPillowCase{rfTriangle, "BILINEAR", Reduce, TPillowGeometry::Corners, 3, 1.2},
                      TPillowCase{rfTriangle, "BILINEAR", Enlarge, TPillowGeometry::Corners, 3, 1.2},
                      TPillowCase{rfBilinear, "BOX", Reduce, TPillowGeometry::Centres, 1, 1},
                      TPillowCase{rfBilinear, "BILINEAR", Enlarge, TPillowGeometry::SegmentEnds, 3, 1.2},
                      TPillowCase{rfBicubic, "BICUBIC", Enlarge, TPillowGeometry::SegmentEnds, 3, 1.2}),
    [](const auto& info) {
      // Names join the filter number, the Pillow filter and the size, e.g.
      // "Filter<n>_LANCZOS_300x200to75x50".
      return "Filter" + std::to_string(int(info.param.filter)) + "_" + info.param.pillow + "_" +
             SizeName(info.param.sizes);
    });

// Each row gives a source size, the requested size, whether ResampleSize succeeds, and the size it
// should produce.
TEST(ResampleSizeTest, Table) {
  struct TCase {
    Integer W, H, newWidth, newHeight;
    bool done;
    Integer w, h;
  };
  // With -1 on one side the other side keeps the aspect ratio: 400 × 200 with height 100 gives
  // width 400 × 100 / 200 = 200. 3 × 1000 at width 1 truncates 1000 / 3 to 333. -1 on both sides
  // fails, and so does a zero source width. The MaxInt row expects MaxInt / 2, so 200 × MaxInt
  // must not wrap on the way.
  const TCase cases[] = {{400, 200, -1, 100, true, 200, 100}, {400, 200, 100, -1, true, 100, 50},
                         {400, 200, -1, -1, false, 0, 0},     {400, 200, 0, 0, true, 400, 200},
                         {400, 200, -30, 7, true, 30, 7},     {400, 200, -1, 0, true, 1, 200},
                         {3, 1000, 1, -1, true, 1, 333},      {0, 200, 10, 10, false, 0, 0},
                         {400, 200, MaxInt, -1, true, MaxInt, MaxInt / 2}};
  for (const TCase& c : cases) {
    Integer w = 0, h = 0;
    // The requested size goes into the failure message because each row differs mainly in it.
    EXPECT_EQ(ResampleSize(c.W, c.H, c.newWidth, c.newHeight, w, h), c.done) << c.newWidth << "," << c.newHeight;
    // Only successful rows say anything about w and h; after a failure their values are not
    // checked.
    if (c.done) {
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h)) << c.newWidth << "," << c.newHeight;
    }
  }
}

// 10 × 7 reduced to 4 × 3 in every format the engine lists. Each target pixel must be a
// byte-for-byte copy of one source pixel.
TEST(ResampleNearestTest, TakesTheTruncatedSourcePositionInEveryFormat) {
  for (TMXORVPixelFormat f : {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab}) {
    SCOPED_TRACE(PixelFormatName(f));
    auto source = NoisePicture(10, 7, f);
    TMXORVBitmap target(4, 3, f);
    ResampleNearest(*source, target, nullptr, TMXORVProgressEvent());
    const std::vector<Byte> in = PixelBytes(*source), out = PixelBytes(target);
    // PixelBytes gives ie1g one byte per pixel, so one byte is compared for it, and
    // PixelFormatBytes is used for every other format.
    const std::size_t bytes = f == ie1g ? 1 : std::size_t(PixelFormatBytes(f));
    for (Integer l = 0; l < 3; ++l)
      for (Integer i = 0; i < 4; ++i) {
        // Source column Trunc(2.5 × i) takes 0, 2, 5, 7, and source row Trunc(7 / 3 × l) takes 0,
        // 2, 4. For instance, l = 2 gives 4.67, which truncates to 4.
        const Integer sx = Integer(10.0 / 4 * i), sy = Integer(7.0 / 3 * l);
        for (std::size_t k = 0; k < bytes; ++k)
          ASSERT_EQ(out[(std::size_t(l) * 4 + std::size_t(i)) * bytes + k], in[(std::size_t(sy) * 10 + std::size_t(sx)) * bytes + k]);
      }
  }
}

TEST(ResampleNearestTest, DiffersFromTheBoxKernelOfRfNearest) {
  // rfNone takes column Trunc(5 / 3 x i) = 0, 1, 3; rfNearest centres its box on 0, 2, 4 with
  // the scale 2 / 4, which reaches half a pixel further: (10 + 20) / 2, (20 + 30) / 2, ...
  auto source = PictureOf(5, 1, ie8g, {10, 20, 30, 40, 50});
  TMXORVBitmap none(3, 1, ie8g), box(3, 1, ie8g);
  ResampleGray8(*source, none, rfNone);
  ResampleGray8(*source, box, rfNearest);
  EXPECT_EQ(PixelBytes(none), (std::vector<Byte>{10, 20, 40}));
  EXPECT_EQ(PixelBytes(box), (std::vector<Byte>{15, 25, 45}));
}

// The same 1 × 1 source goes first straight to the kernel routine and then through ResampleBitmap,
// showing which of the two handles it.
TEST(KernelResampleTest, LeavesASinglePixelToNearestNeighbour) {
  auto one = PictureOf(1, 1, ie24RGB, {1, 2, 3});
  // The kernel routine itself writes nothing for 1 x 1 ...
  TMXORVBitmap target(3, 2, ie24RGB);
  // The 9s mark every byte the kernel routine would have written, had it written any.
  target.Fill(RGB(9, 9, 9));
  Resample24(*one, target, rfLanczos3, nullptr, TMXORVProgressEvent());
  // Eighteen bytes is 3 × 2 pixels of 3 bytes each, all still 9.
  EXPECT_EQ(PixelBytes(target), std::vector<Byte>(18, 9));
  // ... so the dispatcher repeats the pixel; 2 x 1 goes through the kernel.
  ResampleBitmap(*one, target, rfLanczos3, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(target), (std::vector<Byte>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
  auto two = PictureOf(2, 1, ie24RGB, {0, 0, 0, 200, 200, 200});
  TMXORVBitmap wide(3, 1, ie24RGB);
  // Two pixels to three: the middle target sits halfway between them, so the triangle gives (0 +
  // 200) / 2 = 100.
  Resample24(*two, wide, rfTriangle, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(wide), (std::vector<Byte>{0, 0, 0, 100, 100, 100, 200, 200, 200}));
}

TEST(KernelResampleTest, WeightsRoundedAwayFallBackToTheNearestPixel) {
  // 2000 to 2 columns scales by 1 / 1999: every triangle weight rounds to 0.
  auto source = PictureOf(2000, 1, ie8g, std::vector<Byte>(2000, 200));
  TMXORVBitmap target(2, 1, ie8g);
  ResampleGray8(*source, target, rfTriangle);
  // Even with every weight rounded to zero, both targets still take the value of a nearby source
  // pixel rather than 0.
  EXPECT_EQ(PixelBytes(target), (std::vector<Byte>{200, 200}));
}

TEST(ContributorsTest, MirrorsAtTheEdgesAndNormalisesTheSign) {
  // Enlarging 3 to 5 (scale 2): target 1 sits at source 0.5 between pixels 0 and 1.
  const TResampleKernel& triangle = *ResampleFilterTable(rfTriangle);
  // Arguments are source size, target size and kernel. The result holds, for each target index,
  // its first source pixel, how many pixels it takes and their integer weights.
  const TContributors c(3, 5, triangle);
  EXPECT_EQ(c.First(1), 0);
  ASSERT_EQ(c.Count(1), 2);
  // The two equal halves are 128 each.
  EXPECT_EQ(c.Weights(1)[0], 128);
  EXPECT_EQ(c.Weights(1)[1], 128);
  // Reducing 10 to 4 (scale 1 / 3): target 0 reaches sources -2 and -1, which mirror onto 2
  // and 1 and add to their weights: 85, 57 + 57, 28 + 28.
  const TContributors r(10, 4, triangle);
  EXPECT_EQ(r.First(0), 0);
  ASSERT_EQ(r.Count(0), 3);
  EXPECT_EQ(r.Weights(0)[0], 85);
  EXPECT_EQ(r.Weights(0)[1], 114);
  EXPECT_EQ(r.Weights(0)[2], 56);
  // The three weights of the reduction add up to 85 + 114 + 56 = 255.
  EXPECT_EQ(r.Sum(0), 255);
  // The filters served by their own loops have no kernel table, and the lookup returns null for
  // them.
  EXPECT_EQ(ResampleFilterTable(rfNone), nullptr);
  EXPECT_EQ(ResampleFilterTable(rfFastLinear), nullptr);
}

TEST(ResampleKernelsTest, Values) {
  struct TCase {
    double (*kernel)(double);
    double x, value;
  };
  // The triangle is 1 − |x|, so 0.25 gives 0.75. The bell's centre piece is 0.75 − x², giving
  // 0.6875 at 0.25. The B-spline at 1.5 is (2 − 1.5)³ / 6 = 1/48. The box counts 0.5 inside but
  // −0.5 outside.
  const TCase cases[] = {
      {TriangleKernel, 0.25, 0.75},  {TriangleKernel, -1, 0},       {HermiteKernel, 0.5, 0.5},
      {BellKernel, 0.25, 0.6875},    {BellKernel, 1, 0.125},        {BSplineKernel, 0, 2.0 / 3},
      {BSplineKernel, 1.5, 1.0 / 48}, {Lanczos3Kernel, 0, 1},       {Lanczos3Kernel, 3, 0},
      {MitchellKernel, 0, 8.0 / 9},  {MitchellKernel, 1, 1.0 / 18}, {BoxKernel, 0.5, 1},
      {BoxKernel, -0.5, 0},          {LinearKernel, -1, 0},         {LinearKernel, 0.25, 0.75}};
  // A tolerance of 1e-12 absorbs floating-point error in each kernel's formula but nothing larger.
  for (const TCase& c : cases) EXPECT_NEAR(c.kernel(c.x), c.value, 1e-12) << c.x;
  // Lanczos3 is sinc(x) × sinc(x / 3), so 1.5 pairs with sinc(0.5).
  EXPECT_NEAR(Lanczos3Kernel(1.5), Sinc(1.5) * Sinc(0.5), 1e-15);
}

// The first half shows that an equal-size rfFastLinear resample returns the source unchanged. The
// second half shows that neighbouring targets overlap on a boundary column.
TEST(FastLinearTest, SameSizeCopiesAndSharesTheBoundaryColumn) {
  auto source = NoisePicture(6, 4, ie24RGB);
  TMXORVBitmap copy(6, 4, ie24RGB);
  ResampleFastLinear24(*source, copy, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(copy), PixelBytes(*source));
  // 4 to 2 columns: target 0 averages columns 0..2 (where target 1 begins), target 1 column 2..3.
  auto row = PictureOf(4, 1, ie8g, {0, 30, 60, 91});
  TMXORVBitmap half(2, 1, ie8g);
  ResampleFastLinearGray8(*row, half, nullptr, TMXORVProgressEvent());
  // Target 0 is (0 + 30 + 60) / 3 = 30.
  EXPECT_EQ(PixelBytes(half), (std::vector<Byte>{30, 60}));
}

TEST(FastLinearTest, AveragesHugeReductionsExactly) {
  // 8300 pixels into 2: each average takes over 4104 pixels, beyond the exact reciprocal.
  std::vector<Byte> p(8300);
  // i × 7 truncated to a byte gives a varied row, so a wrong divisor shows in the average.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = Byte(i * 7);
  auto source = PictureOf(8300, 1, ie8g, p);
  TMXORVBitmap target(2, 1, ie8g);
  ResampleFastLinearGray8(*source, target, nullptr, TMXORVProgressEvent());
  // The plain reference is the expectation here because the exact averages are what is being
  // checked.
  EXPECT_EQ(PixelBytes(target), ReferenceResample(rfFastLinear, *source, 2, 1));
}

TEST(FastLinear1BitTest, InterpolatesWhenEitherAxisGrowsAndBoxAveragesOtherwise) {
  auto bits = PictureOf(2, 1, ie1g, {0, 1});
  TMXORVBitmap wide(4, 1, ie24RGB);
  // A 1-bit source always yields an ie24RGB target through this routine.
  ResampleFastLinear1Bit(*bits, wide, nullptr, TMXORVProgressEvent());
  // Columns at 0, 0.5, 1, 1.5 of the source: 0, 127 (rounded down), 255, 255.
  EXPECT_EQ(PixelBytes(wide), (std::vector<Byte>{0, 0, 0, 127, 127, 127, 255, 255, 255, 255, 255, 255}));
  // A 4 × 4 bit picture with one cleared row. Both axes shrink, so the fast path must fall back to
  // counting blocks.
  auto line = PictureOf(4, 4, ie1g, {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1});
  TMXORVBitmap small(2, 2, ie24RGB);
  ResampleFastLinear1Bit(*line, small, nullptr, TMXORVProgressEvent());
  TMXORVBitmap box(2, 2, ie24RGB);
  // The box count over the whole picture (corners 0, 0 and 3, 3) is what the fast routine must
  // reproduce when nothing grows.
  Resample1BitToGray(*line, 0, 0, 3, 3, box);
  EXPECT_EQ(PixelBytes(small), PixelBytes(box));
}

TEST(Resample1BitToGrayTest, CountsTheBlockUnderEachPixel) {
  // 4 x 2 into 2 x 1: fx = 2, fy = 2, gy = 2; target column 0 takes columns 0..1 (Trunc(-1) is
  // taken to 0), column 1 columns 1..3; the rows 0..1.
  auto source = PictureOf(4, 2, ie1g, {1, 0, 1, 1, 1, 0, 0, 1});
  TMXORVBitmap target(2, 1, ie24RGB);
  Resample1BitToGray(*source, 0, 0, 3, 1, target);
  // Column 0 counts 2 set bits of 4 and column 1 counts 3 of 6. Both give 255 × 0.5 = 127.5,
  // truncated to 127.
  EXPECT_EQ(PixelBytes(target), (std::vector<Byte>{127, 127, 127, 127, 127, 127}));
  // A rectangle running past the bitmap is cut at its edge: columns 2..3, rows 0..1.
  TMXORVBitmap one(1, 1, ie24RGB);
  Resample1BitToGray(*source, 2, 0, 10, 1, one);
  // Columns 2..3 of rows 0..1 hold 1, 1, 0, 1: 3 of 4 set gives 191.25, truncated to 191.
  EXPECT_EQ(PixelBytes(one), (std::vector<Byte>{191, 191, 191}));
}

TEST(ProjectTest, KeepsThinLinesThatAveragingTurnsGrey) {
  // A one-pixel black line across 8 x 8 white, reduced to 2 x 2.
  std::vector<Byte> p(64, 1);
  // Row 3 is cleared across all eight columns, making the one-pixel line.
  for (int x = 0; x < 8; ++x) p[std::size_t(3 * 8 + x)] = 0;
  auto source = PictureOf(8, 8, ie1g, p);
  TMXORVBitmap projected(2, 2, ie1g), averaged(2, 2, ie24RGB);
  // The same source goes through projection, which keeps 1-bit output, and through averaging,
  // which gives grey.
  Resample1Bit(*source, projected, rfProjectBW);
  Resample1Bit(*source, averaged, rfFastLinear);
  EXPECT_EQ(projected.PixelFormat(), ie1g);
  EXPECT_EQ(PixelBytes(projected), (std::vector<Byte>{255, 255, 0, 0}));
  const std::vector<Byte> grey = PixelBytes(averaged);
  // Byte 6 is the first channel of the first pixel of the second target row. Averaging leaves it
  // strictly between 0 and 255 there, in the row the projection sets to 0.
  EXPECT_GT(grey[6], 0);
  EXPECT_LT(grey[6], 255);
  // Keep white on the inverse picture keeps the white line.
  for (Byte& v : p) v = !v;
  auto inverse = PictureOf(8, 8, ie1g, p);
  TMXORVBitmap white(2, 2, ie1g);
  // Keep-white set to true is what preserves the inverted picture's white line.
  Project1Bit(*inverse, white, true, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(white), (std::vector<Byte>{0, 0, 255, 255}));
}

// Each picture puts one channel at exactly 128 beside channels on one side of it, so the outcome
// shows how the 128 channel is counted.
TEST(ProjectTest, CountsAChannelOf128ForNeither) {
  TMXORVBitmap target(1, 1, ie24RGB);
  auto pale = PictureOf(1, 1, ie24RGB, {128, 129, 129});
  Project24To1Bit(*pale, target, true, nullptr, TMXORVProgressEvent());
  // Projection replaces the ie24RGB target with an ie1g one.
  EXPECT_EQ(target.PixelFormat(), ie1g);
  EXPECT_EQ(PixelBytes(target), (std::vector<Byte>{0}));
  auto dark = PictureOf(1, 1, ie24RGB, {127, 127, 128});
  Project24To1Bit(*dark, target, false, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(PixelBytes(target), (std::vector<Byte>{255}));
}

TEST(ResampleBitmapTest, ResizesTheAlphaChannelBesideTheImageAndGreysHiddenPixels) {
  // An evenly coloured 4 × 2 picture, so any change in a pixel comes from its alpha.
  auto source = PictureOf(4, 2, ie24RGB, std::vector<Byte>(24, 250));
  TMXORVBitmap* alpha = source->GetAlphaChannel();
  alpha->Fill(255);
  // Only pixel (0, 0) is made fully transparent.
  alpha->SetPixelByte(0, 0, 0);
  alpha->SetAlphaFull(false);
  TMXORVBitmap target(2, 1, ie24RGB);
  ResampleBitmap(*source, target, rfFastLinear, nullptr, TMXORVProgressEvent());
  // ResampleBitmap changes the source itself: the hidden pixel becomes 128 grey, and the visible
  // pixel beside it keeps 250.
  EXPECT_EQ(source->GetPixelRGB(0, 0), MakeRGB(128, 128, 128));
  EXPECT_EQ(source->GetPixelRGB(1, 0), MakeRGB(250, 250, 250));
  ASSERT_TRUE(target.HasAlphaChannel());
  // The alpha channel is resized to the target's width alongside the image.
  EXPECT_EQ(target.AlphaChannel()->Width(), 2);
  // Target alpha 0 averages columns 0..2 of row 0: (0 + 255 + 255) / 3.
  EXPECT_EQ(target.GetAlpha(0, 0), 170);
  // The target's alpha keeps the source's not-full flag.
  EXPECT_FALSE(target.AlphaChannel()->AlphaFull());
}

TEST(ResampleBitmapTest, ChoosesTheTargetFormatOfEachSource) {
  struct TCase {
    TMXORVPixelFormat from;
    TResampleFilter filter;
    TMXORVPixelFormat to;
  };
  // ie1g stays 1-bit only under rfNone and the two projections. Under other filters it becomes
  // ie24RGB, and ie24RGB under projection becomes ie1g. The remaining formats keep their own
  // format.
  const TCase cases[] = {{ie1g, rfNone, ie1g},         {ie1g, rfLanczos3, ie24RGB}, {ie1g, rfFastLinear, ie24RGB},
                         {ie1g, rfProjectWB, ie1g},     {ie24RGB, rfProjectBW, ie1g}, {ie8g, rfMitchell, ie8g},
                         {ie16g, rfLanczos3, ie16g},    {ieRGB48, rfBicubic, ieRGB48}, {ie8p, rfFastLinear, ie8p},
                         {ie32f, rfTriangle, ie32f}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(PixelFormatName(c.from)) + " filter " + std::to_string(int(c.filter)));
    auto source = NoisePicture(9, 6, c.from);
    TMXORVBitmap target(4, 3, c.from);
    ResampleBitmap(*source, target, c.filter, nullptr, TMXORVProgressEvent());
    EXPECT_EQ(target.PixelFormat(), c.to);
    // Only formats kept as they are and outside ie8g, ie1g and ie24RGB are compared with
    // ResampleNearest.
    if (c.from == c.to && c.from != ie8g && c.from != ie1g && c.from != ie24RGB) {
      // Formats the filters do not serve are resized by nearest neighbour, every pixel written.
      TMXORVBitmap nearest(4, 3, c.from);
      ResampleNearest(*source, nearest, nullptr, TMXORVProgressEvent());
      EXPECT_EQ(PixelBytes(target), PixelBytes(nearest));
    }
  }
}

TEST(ResampleBitmapTest, KeepsThePaletteOfIndexedPictures) {
  auto source = NoisePicture(6, 6, ie8p);
  // A marked palette entry shows whether the target carries the source's palette over.
  source->Palette()[7] = MakeRGB(1, 2, 3);
  TMXORVBitmap target(3, 3, ie8p);
  ResampleBitmap(*source, target, rfNone, nullptr, TMXORVProgressEvent());
  EXPECT_EQ(target.Palette()[7], MakeRGB(1, 2, 3));
}

TEST(ResampleBitmapTest, AnEmptyAlphaChannelIsLeftAlone) {
  auto source = NoisePicture(6, 4, ie24RGB);
  // An alpha channel of zero size replaces the noise picture's own.
  source->ReplaceAlphaChannel(std::make_unique<TMXORVBitmap>());
  TMXORVBitmap target(3, 2, ie24RGB);
  for (TResampleFilter f : {rfNone, rfLanczos3, rfFastLinear, rfBilinear}) {
    ResampleBitmap(*source, target, f, nullptr, TMXORVProgressEvent());
    ASSERT_TRUE(target.HasAlphaChannel());
    // Under each filter the target still has an alpha channel, and reads 255 inside it.
    EXPECT_EQ(target.GetAlpha(1, 1), 255);
  }
}

TEST(ResampleBitmapTest, ReportsProgressUpToTheEnd) {
  auto source = NoisePicture(20, 10, ie24RGB);
  std::vector<Integer> seen;
  TMXORVProgressEvent progress = [&](TObject*, Integer p) { seen.push_back(p); };
  TMXORVBitmap target(8, 5, ie24RGB);
  ResampleBitmap(*source, target, rfLanczos3, nullptr, progress);
  // The 24-bit kernel reports over the 10 source rows and the 8 target columns.
  ASSERT_EQ(seen.size(), 15u);
  // The last report is Trunc(100 / 18.5 × 18) = Trunc(97.3) = 97.
  EXPECT_EQ(seen.back(), Integer(100 / (8 + 10 + 0.5) * 18));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  seen.clear();
  ResampleBitmap(*source, target, rfNone, nullptr, progress);
  // Under rfNone target row l reports Trunc(100 × l / (5 + 0.5)), giving 0, 18, 36, 54, 72 for the
  // five rows.
  EXPECT_EQ(seen, (std::vector<Integer>{0, 18, 36, 54, 72}));
}

// Every routine reads rows through GetScanline, so a file-backed source and target give the
// same pixels as ones in memory.
class ResampleStorageTest : public StorageTest {};

TEST_P(ResampleStorageTest, GivesTheSamePixels) {
  auto source = NoisePicture(50, 30, ie24RGB);
  for (TResampleFilter f : {rfNone, rfLanczos3, rfFastLinear, rfBilinear, rfProjectBW}) {
    SCOPED_TRACE(int(f));
    TMXORVBitmap target(17, 40, ie24RGB);
    // Expected() gives the storage the parameter selects, and the target must be created there
    // before the run.
    ASSERT_EQ(target.Location(), Expected());
    Resample24(*source, target, f, nullptr, TMXORVProgressEvent());
    // A 2⁴⁰ threshold keeps the next source and target in memory, whatever the parameter is.
    DefaultMemoryThreshold = Int64(1) << 40;
    auto memorySource = PictureOf(50, 30, ie24RGB, PixelBytes(*source));
    TMXORVBitmap memoryTarget(17, 40, ie24RGB);
    Resample24(*memorySource, memoryTarget, f, nullptr, TMXORVProgressEvent());
    // The threshold is set back to the parameter's value: 0 for file storage, so later bitmaps are
    // again created there.
    DefaultMemoryThreshold = GetParam() == TStorageKind::File ? 0 : Int64(1) << 40;
    EXPECT_EQ(PixelBytes(target), PixelBytes(memoryTarget));
  }
}

// Reduced both ways from a picture in memory, whose rows' averages go straight into the target
// rows' sums: a file-backed target gets its rows one at a time, in order.
TEST_P(ResampleStorageTest, ReducesFromMemoryIntoEitherTarget) {
  // The source alone is built in memory; the threshold then follows the parameter for the target.
  DefaultMemoryThreshold = Int64(1) << 40;
  auto source = NoisePicture(161, 35, ie24RGB, 3);
  DefaultMemoryThreshold = GetParam() == TStorageKind::File ? 0 : Int64(1) << 40;
  TMXORVBitmap target(43, 9, ie24RGB);
  ASSERT_EQ(target.Location(), Expected());
  std::vector<Integer> seen;
  TMXORVProgressEvent progress = [&seen](TObject*, Integer Percent) { seen.push_back(Percent); };
  Resample24(*source, target, rfFastLinear, nullptr, progress);
  EXPECT_EQ(PixelBytes(target), ReferenceResample(rfFastLinear, *source, 43, 9));
  // After target row j: Trunc(100 x (the source rows read up to its last one + j) / (35 + 9 + 0.5)).
  EXPECT_EQ(seen, (std::vector<Integer>{8, 20, 31, 42, 53, 65, 76, 87, 89}));
}

// Creates the storage-parameterised cases for both tests above.
INSTANTIATE_STORAGE_TEST(ResampleStorageTest);

}  // namespace
