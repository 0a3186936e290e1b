// A document layer's blend and source-over at 16 bits a channel against the W3C's formulas in
// reals, and the same result for a channel whether a row does it among eight at a time or
// alone; bytes to 16 bits and back; every kernel level against the scalar loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/render/LayerBlend.h"
#include "tests/support/CpuLevels.h"

namespace {

constexpr double Full = 65535;

// Channel values where the formulas turn or end: 0, 1, one half, the byte steps near the ends.
const std::vector<Word> Values{0, 1, 2, 255, 257, 4000, 16384, 32767, 32768, 32769, 50000, 65278, 65534, 65535};

double Multiply(double b, double s) { return b * s; }
double Screen(double b, double s) { return b + s - b * s; }
double HardLight(double b, double s) { return s <= 0.5 ? Multiply(b, 2 * s) : Screen(b, 2 * s - 1); }

// Pairs of every value with every value, three channels a pixel.
struct TPairs {
  std::vector<Word> Backdrop, Source;
  TPairs() {
    for (Word b : Values)
      for (Word s : Values) {
        Backdrop.push_back(b);
        Source.push_back(s);
      }
    while (Backdrop.size() % 3) {
      Backdrop.push_back(0);
      Source.push_back(0);
    }
  }
  Integer Pixels() const { return Integer(Backdrop.size() / 3); }
};

}  // namespace

TEST(LayerBlendTest, EachOperationFollowsItsFormulaToOneStep) {
  struct TCase {
    TMXORVRenderOperation Operation;
    const char* Name;
    double (*B)(double b, double s);
  };
  const TCase cases[] = {
      {1, "linear dodge", [](double b, double s) { return std::min(1.0, b + s); }},
      {2, "difference", [](double b, double s) { return std::fabs(b - s); }},
      {4, "multiply", Multiply},
      {8, "lighten", [](double b, double s) { return std::max(b, s); }},
      {9, "darken", [](double b, double s) { return std::min(b, s); }},
      {11, "screen", Screen},
      {13, "exclusion", [](double b, double s) { return b + s - 2 * b * s; }},
      {14, "overlay", [](double b, double s) { return HardLight(s, b); }},
      {15, "hard light", HardLight},
      {16, "soft light",
       [](double b, double s) { return s <= 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (std::sqrt(b) - b); }},
      {18, "colour dodge", [](double b, double s) { return b == 0 ? 0 : s == 1 ? 1 : std::min(1.0, b / (1 - s)); }},
      {19, "colour burn", [](double b, double s) { return b == 1 ? 1 : s == 0 ? 0 : 1 - std::min(1.0, (1 - b) / s); }},
  };
  const TPairs pairs;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLayerBlendRow blend = LayerBlendFor(c.Operation);
    ASSERT_NE(blend, nullptr);
    std::vector<Word> row(pairs.Backdrop.size());
    blend(c.Operation, pairs.Backdrop.data(), pairs.Source.data(), row.data(), pairs.Pixels());
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Word b = pairs.Backdrop[i], s = pairs.Source[i];
      // The channel as a pixel of its own: done without the eight-channel steps.
      const Word one[3] = {b, b, b}, other[3] = {s, s, s};
      Word alone[3];
      blend(c.Operation, one, other, alone, 1);
      EXPECT_EQ(alone[0], row[i]) << b << " " << s;
      EXPECT_LE(std::fabs(row[i] - c.B(b / Full, s / Full) * Full), 1.0) << b << " " << s;
    }
  }
  EXPECT_EQ(LayerBlendFor(0), nullptr);
}

// Source-over with the blend taking the place of the colour only where something lies below:
// ao = as + ab (1 - as), Co = (as ((1 - ab) Cs + ab B) + (1 - as) ab Cb) / ao, for every
// coverage above and below among the values; over full coverage the short form gives the same.
TEST(LayerBlendTest, LayingOverFollowsSourceOverToOneStep) {
  const Word cb = 10000, cs = 60000, blended = 30000;
  std::vector<Word> coverOf(256);
  for (Integer a = 0; a < 256; ++a) coverOf[std::size_t(a)] = Word(a * 257);
  std::vector<Byte> alpha;
  for (Integer a : {0, 1, 64, 128, 254, 255}) alpha.push_back(Byte(a));
  const Integer n = Integer(alpha.size());
  for (Word ab : Values) {
    std::vector<Word> colours(3 * std::size_t(n), cb), cover(std::size_t(n), ab);
    const std::vector<Word> source(colours.size(), cs), blend(colours.size(), blended);
    LayOver(colours.data(), cover.data(), source.data(), blend.data(), alpha.data(), coverOf.data(), n);
    std::vector<Word> covered(colours.size(), cb);
    LayOverCovered(covered.data(), blend.data(), alpha.data(), coverOf.data(), n);
    for (Integer i = 0; i < n; ++i) {
      const double as = coverOf[alpha[std::size_t(i)]] / Full, fb = ab / Full, ao = as + fb * (1 - as);
      const double co = ao == 0 ? cb : (as * ((1 - fb) * cs + fb * blended) + (1 - as) * fb * cb) / ao;
      EXPECT_LE(std::abs(cover[std::size_t(i)] - ao * Full), 1.0) << ab << " " << i;
      for (std::size_t k = 0; k < 3; ++k) EXPECT_LE(std::fabs(colours[3 * std::size_t(i) + k] - co), 1.0) << ab << " " << i;
      if (ab == FullCover) {
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(covered[3 * std::size_t(i) + k], colours[3 * std::size_t(i) + k]);
      }
    }
  }
}

// Every 16-bit value to the nearest byte, every byte to 16 bits exactly, in rows long enough for
// the wide steps and with a tail.
TEST(LayerBlendTest, BytesWidenExactlyAndNarrowToTheNearest) {
  std::vector<Word> words(65536 + 5);
  for (std::size_t v = 0; v < words.size(); ++v) words[v] = Word(v % 65536);
  std::vector<Byte> bytes(words.size());
  NarrowWords(words.data(), bytes.data(), Integer(words.size()));
  for (std::size_t v = 0; v < words.size(); ++v) ASSERT_EQ(bytes[v], std::lround(words[v] / 257.0)) << words[v];
  std::vector<Byte> all(256 + 7);
  for (std::size_t b = 0; b < all.size(); ++b) all[b] = Byte(b);
  std::vector<Word> wide(all.size());
  WidenBytes(all.data(), wide.data(), Integer(all.size()));
  for (std::size_t b = 0; b < all.size(); ++b) EXPECT_EQ(wide[b], all[b] * 257);
}

namespace {
class LayerBlendAtEachLevel : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(LayerBlendAtEachLevel);

// What every kernel of a layer's row makes of random words, bytes and coverage, rows of
// lengths that end inside each vector width.
struct TLayerRows {
  std::vector<std::vector<Word>> Words;
  std::vector<std::vector<Byte>> Bytes;
  bool operator==(const TLayerRows&) const = default;
};

TLayerRows LayerRows(Integer Pixels) {
  std::mt19937 rng{Cardinal(Pixels)};
  auto words = [&](std::size_t n) {
    std::vector<Word> w(n);
    for (Word& v : w) v = rng() % 4 == 0 ? Word(rng() % 2 * 65535) : Word(rng());
    return w;
  };
  const std::size_t n = std::size_t(Pixels), channels = 3 * n;
  const std::vector<Word> backdrop = words(channels), source = words(channels), cover = words(n);
  std::vector<Byte> alpha(n), bytes(channels);
  for (Byte& a : alpha) a = rng() % 3 == 0 ? Byte(rng() % 2 * 255) : Byte(rng());
  for (Byte& b : bytes) b = Byte(rng());
  std::vector<Word> coverOf(256);
  for (Integer a = 0; a < 256; ++a) coverOf[std::size_t(a)] = Word(a * 257);
  TLayerRows rows;
  for (TMXORVRenderOperation op : {1, 2, 4, 8, 9, 11, 13, 14, 15, 16, 18, 19}) {
    std::vector<Word> out(channels);
    LayerBlendFor(op)(op, backdrop.data(), source.data(), out.data(), Pixels);
    rows.Words.push_back(out);
  }
  std::vector<Word> colours = backdrop, covers = cover, covered = backdrop;
  LayOver(colours.data(), covers.data(), source.data(), backdrop.data(), alpha.data(), coverOf.data(), Pixels);
  LayOverCovered(covered.data(), source.data(), alpha.data(), coverOf.data(), Pixels);
  std::vector<Word> wide(channels);
  WidenBytes(bytes.data(), wide.data(), Integer(channels));
  std::vector<Byte> narrow(channels);
  NarrowWords(source.data(), narrow.data(), Integer(channels));
  rows.Words.insert(rows.Words.end(), {colours, covers, covered, wide});
  rows.Bytes.push_back(narrow);
  return rows;
}

}  // namespace

TEST_P(LayerBlendAtEachLevel, GivesTheScalarWordsAndBytes) {
  for (Integer pixels : {1, 5, 7, 8, 11, 16, 17, 33, 341}) {
    const TLayerRows scalar = AtScalar([&] { return LayerRows(pixels); });
    EXPECT_TRUE(LayerRows(pixels) == scalar) << pixels << " pixels";
  }
}
