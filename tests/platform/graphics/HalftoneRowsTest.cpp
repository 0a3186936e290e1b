// The HALFTONE row kernels: every vector set against the plain kernels on random taps, and the
// 24-bit rows of a stretch at every kernel level against the scalar general rows, on tables of
// sizes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/HalftoneRows.h"
#include "platform/graphics/Stretch.h"
#include "tests/support/CpuLevels.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

std::vector<const THalftoneKernels*> VectorSets() {
  std::vector<const THalftoneKernels*> sets;
  for (const THalftoneKernels* k : {Avx2HalftoneKernels(), Avx512HalftoneKernels(), VbmiHalftoneKernels()})
    if (k) sets.push_back(k);
  return sets;
}

// Weights of Count taps, each at least 0, summing to 4096.
std::vector<std::uint16_t> SplitWeights(int Count, std::mt19937& rng) {
  std::vector<std::uint16_t> w(std::size_t(Count), 0);
  for (int unit = 0; unit < 4096; unit += 64) w[rng() % std::size_t(Count)] += 64;
  return w;
}

struct TRandomTaps {
  std::vector<int> first, count, offset;
  std::vector<std::uint16_t> weights;
};

// Outputs whose first taps only grow (or only shrink, mirrored), as a stretch's do.
TRandomTaps RandomTaps(int Width, int Outputs, int MaxTaps, bool Mirrored, std::mt19937& rng) {
  TRandomTaps t;
  const int taps = std::min(MaxTaps, Width);
  for (int j = 0; j < Outputs; ++j) {
    const int count = 1 + int(rng() % std::size_t(taps));
    const int at = int(std::int64_t(Mirrored ? Outputs - 1 - j : j) * (Width - taps) / std::max(Outputs - 1, 1));
    t.first.push_back(at);
    t.count.push_back(count);
    t.offset.push_back(int(t.weights.size()));
    for (std::uint16_t w : SplitWeights(count, rng)) t.weights.push_back(w);
  }
  return t;
}

}  // namespace

TEST(HalftoneRows, VectorKernelsGiveThePlainKernelsBytes) {
  struct TCase {
    int width, outputs, maxTaps;
    bool mirrored;
  };
  // One pixel, odd widths, enlargements (two taps), reductions with many taps, a window wider
  // than 32 bytes, mirrored starts, more outputs than a vector holds, and whole frame rows
  // halved and enlarged four times.
  const TCase cases[] = {{1, 1, 1, false},    {2, 1, 2, false},     {7, 7, 1, false},      {13, 29, 2, false},
                         {29, 13, 4, false},   {101, 1, 101, false}, {101, 3, 40, true},    {640, 213, 4, false},
                         {641, 211, 5, true},  {333, 37, 12, false}, {1921, 960, 3, true},  {50, 47, 2, true},
                         {3840, 1920, 2, false}, {961, 3841, 2, true}, {641, 211, 7, false}};
  const auto sets = VectorSets();
  if (sets.empty()) GTEST_SKIP() << "no vector kernels on this processor";
  const THalftoneKernels& plain = PlainHalftoneKernels();
  std::mt19937 rng(11);
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " -> " << c.outputs << " taps " << c.maxTaps);
    const int readable = (3 * c.width + 3) / 4 * 4;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(readable));
    for (auto& b : row) b = std::uint8_t(rng());
    const TRandomTaps r = RandomTaps(c.width, c.outputs, c.maxTaps, c.mirrored, rng);
    const THalftoneTaps taps = PadHalftoneTaps(r.first.data(), r.count.data(), r.offset.data(), r.weights.data(),
                                               c.outputs, c.width, readable);
    for (const auto& [j0, j1] : {std::pair{0, c.outputs}, std::pair{c.outputs / 3, c.outputs - c.outputs / 4}}) {
      const std::size_t n = std::size_t(j1 - j0);
      std::vector<std::uint8_t> want(3 * n), got(3 * n);
      std::vector<std::uint16_t> wantWords(3 * n + HalftoneSlackWords), gotWords(3 * n + HalftoneSlackWords);
      plain.RowToBytes(row.data(), taps, j0, j1, want.data());
      plain.RowToWords(row.data(), taps, j0, j1, wantWords.data());
      for (const THalftoneKernels* k : sets) {
        k->RowToBytes(row.data(), taps, j0, j1, got.data());
        EXPECT_EQ(got, want) << "outputs " << j0 << " to " << j1;
        k->RowToWords(row.data(), taps, j0, j1, gotWords.data());
        EXPECT_TRUE(std::equal(wantWords.begin(), wantWords.begin() + std::ptrdiff_t(3 * n), gotWords.begin()))
            << "outputs " << j0 << " to " << j1;
      }
    }
  }
}

TEST(HalftoneRows, VectorColumnKernelsGiveThePlainKernelsBytes) {
  const auto sets = VectorSets();
  if (sets.empty()) GTEST_SKIP() << "no vector kernels on this processor";
  const THalftoneKernels& plain = PlainHalftoneKernels();
  std::mt19937 rng(5);
  for (int count : {1, 2, 3, 5, 9})
    for (int length : {1, 3, 31, 33, 64, 97, 200, 1283}) {
      SCOPED_TRACE(::testing::Message() << count << " rows of " << length);
      std::vector<std::vector<std::uint8_t>> bytes(static_cast<std::size_t>(count));
      std::vector<std::vector<std::uint16_t>> words(static_cast<std::size_t>(count));
      std::vector<const std::uint8_t*> byteRows;
      std::vector<const std::uint16_t*> wordRows;
      for (int m = 0; m < count; ++m) {
        for (int x = 0; x < length; ++x) {
          bytes[std::size_t(m)].push_back(std::uint8_t(rng()));
          // The words' whole range, up to 255 x 256, the largest often.
          words[std::size_t(m)].push_back(rng() % 3 == 0 ? 65280 : std::uint16_t(rng() % 65281));
        }
        byteRows.push_back(bytes[std::size_t(m)].data());
        wordRows.push_back(words[std::size_t(m)].data());
      }
      std::vector<std::int16_t> weights;
      for (std::uint16_t w : SplitWeights(count, rng)) weights.push_back(std::int16_t(w));
      for (int from : {0, length / 3}) {
        std::vector<std::uint8_t> want(static_cast<std::size_t>(length)), got(want.size());
        plain.ColumnOfBytes(byteRows.data(), weights.data(), count, from, length, want.data());
        for (const THalftoneKernels* k : sets) {
          k->ColumnOfBytes(byteRows.data(), weights.data(), count, from, length, got.data());
          EXPECT_EQ(got, want) << "bytes from " << from;
        }
        plain.ColumnOfWords(wordRows.data(), weights.data(), count, from, length, want.data());
        for (const THalftoneKernels* k : sets) {
          k->ColumnOfWords(wordRows.data(), weights.data(), count, from, length, got.data());
          EXPECT_EQ(got, want) << "words from " << from;
        }
      }
    }
}

namespace {
class HalftoneAtEachLevel : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(HalftoneAtEachLevel);
}  // namespace

// The 24-bit rows at each kernel level against the general rows with the scalar kernels.
TEST_P(HalftoneAtEachLevel, TwentyFourBitRowsEqualTheScalarGeneralRows) {
  struct TCase {
    int sw, sh;          // source bitmap
    TRect part;          // the rectangle stretched
    int dw, dh;
    bool flipX, flipY;
    int firstColumn, endColumn;
  };
  const TCase cases[] = {
      {1, 1, {0, 0, 1, 1}, 5, 3, false, false, 0, 5},         // one pixel enlarged
      {7, 5, {0, 0, 7, 5}, 3, 2, false, false, 0, 3},         // reduced both ways
      {5, 1, {0, 0, 5, 1}, 13, 1, true, false, 0, 13},        // a row, enlarged and mirrored
      {1, 9, {0, 0, 1, 9}, 1, 2, false, true, 0, 1},          // a column, reduced and mirrored
      {33, 17, {0, 0, 33, 17}, 33, 40, false, false, 0, 33},  // rows only, enlarged
      {31, 29, {2, 3, 29, 27}, 27, 9, false, true, 0, 27},    // rows only, reduced, from inside
      {61, 7, {0, 0, 61, 7}, 20, 7, false, false, 0, 20},     // columns only
      {97, 45, {5, 0, 96, 45}, 211, 101, true, true, 40, 170},  // enlarged, some columns kept
      {640, 33, {0, 0, 640, 33}, 213, 11, false, false, 3, 212},
      {101, 3, {0, 0, 101, 3}, 1, 1, false, false, 0, 1},     // a hundred to one
  };
  std::mt19937 rng(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    TBitmap source(c.sw, c.sh, pf24bit);
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < 3 * c.sw; ++x) source.ScanLine(y)[x] = Byte(rng());
    THalftone general(source.View(), c.part, c.dw, c.dh, c.flipX, c.flipY, c.firstColumn, c.endColumn);
    THalftone fast(source.View(), c.part, c.dw, c.dh, c.flipX, c.flipY, c.firstColumn, c.endColumn);
    const int middle = (c.firstColumn + c.endColumn + 1) / 2;
    for (int y = 0; y < c.dh; ++y)
      for (const auto& [c0, c1] : {std::pair{c.firstColumn, c.endColumn}, std::pair{middle, c.endColumn}}) {
        std::vector<std::uint32_t> xrgb(std::size_t(c1 - c0));
        std::vector<std::uint8_t> want, got(3 * xrgb.size());
        AtScalar([&] { general.Row(y, c0, c1, xrgb.data()); });
        for (std::uint32_t v : xrgb) want.insert(want.end(), {Byte(v), Byte(v >> 8), Byte(v >> 16)});
        fast.Row24(y, c0, c1, got.data());
        ASSERT_EQ(got, want) << "row " << y << " columns " << c0 << " to " << c1;
      }
  }
}

// Rounding a hundred or more narrow taps up overshoots the weights' total by more than any one
// tap weighs; the excess once came off a single tap, whose weight then wrapped round.
TEST(StretchBlt, HalftoneReductionsOfAHundredToOneKeepAFlatColour) {
  const TColor flat = RGB(200, 120, 40);
  struct TCase {
    int sw, sh, dw, dh;
  };
  for (const TCase c : {TCase{101, 1, 1, 1}, TCase{1, 101, 1, 1}, TCase{6001, 3, 1, 1}, TCase{303, 2, 3, 1}}) {
    for (TPixelFormat f : {pf24bit, pf32bit}) {
      SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " depth " << f);
      TBitmap source(c.sw, c.sh, f), target(c.dw, c.dh, f);
      source.Canvas()->Brush()->SetColor(flat);
      source.Canvas()->FillRect(Rect(0, 0, c.sw, c.sh));
      SetStretchBltMode(target.Canvas(), HALFTONE);
      StretchBlt(target.Canvas(), 0, 0, c.dw, c.dh, source.Canvas(), 0, 0, c.sw, c.sh, SRCCOPY);
      for (int y = 0; y < c.dh; ++y)
        for (int x = 0; x < c.dw; ++x) EXPECT_EQ(PixelColor(target, x, y), flat) << x << ", " << y;
    }
  }
}
