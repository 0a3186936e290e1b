// The box averages of rfFastLinear's reductions against their definition (each channel's sum
// divided by the count, rounding down), on tables of sizes: odd widths, single pixels and
// targets, the ratios the vector kernels take and those they leave to the plain loop.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/pixels/ResampleRows.h"

namespace {

struct TBox {
  std::vector<Integer> left, right;
};

// Target i averages source pixels Trunc(i x W / w) .. Trunc((i + 1) x W / w), the last one
// only its first pixel, as rfFastLinear reduces a row.
TBox Boxes(Integer W, Integer w) {
  TBox b;
  for (Integer i = 0; i < w; ++i) {
    b.left.push_back(Integer(std::int64_t(i) * W / w));
    b.right.push_back(std::min<Integer>(Integer(std::int64_t(std::min(i + 1, w - 1)) * W / w), W - 1));
  }
  return b;
}

}  // namespace

TEST(BoxColumns, AverageEveryChannelOfTheirPixels) {
  struct TCase {
    Integer W, w, channels;
  };
  // Ratios 1.5 to 30: blocks of several targets, of one, and none (over 16 pixels).
  const TCase cases[] = {{1, 1, 3},     {2, 1, 3},     {3, 2, 3},      {7, 3, 3},      {61, 20, 3},   {6000, 1620, 3},
                         {6001, 1621, 3}, {1921, 913, 3}, {641, 97, 3},  {1000, 77, 3},  {4000, 133, 3}, {301, 300, 3},
                         {6000, 1620, 1}, {17, 5, 1}};
  std::mt19937 rng(9);
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.W << " -> " << c.w << " x" << c.channels);
    const TBox box = Boxes(c.W, c.w);
    // Rows as long as they are, and with the padding a bitmap row has after them.
    for (Integer readable : {c.W * c.channels, (c.W * c.channels + 3) / 4 * 4}) {
      std::vector<Byte> row(static_cast<std::size_t>(readable)), next(row.size()), got(static_cast<std::size_t>(c.w * c.channels));
      for (Byte& b : row) b = Byte(rng() % 4 == 0 ? 255 : rng());
      const TBoxColumns columns(box.left, box.right, c.channels, readable);
      columns.AverageRow(row.data(), got.data(), next.data());
      for (Integer i = 0; i < c.w; ++i)
        for (Integer ch = 0; ch < c.channels; ++ch) {
          Cardinal sum = 0;
          for (Integer k = box.left[std::size_t(i)]; k <= box.right[std::size_t(i)]; ++k)
            sum += row[std::size_t(k * c.channels + ch)];
          const Cardinal count = Cardinal(box.right[std::size_t(i)] - box.left[std::size_t(i)] + 1);
          ASSERT_EQ(got[std::size_t(i * c.channels + ch)], sum / count) << "target " << i << " channel " << ch;
        }
    }
  }
}

TEST(RowAverager, AveragesEveryByteDownTheRows) {
  std::mt19937 rng(4);
  TRowAverager averager;
  for (Integer count : {1, 2, 5, 16, 17, 40})
    for (Integer bytes : {1, 31, 32, 33, 95, 4860}) {
      std::vector<std::vector<Byte>> rows(static_cast<std::size_t>(count));
      std::vector<const Byte*> pointers;
      for (auto& r : rows) {
        for (Integer x = 0; x < bytes; ++x) r.push_back(Byte(rng() % 3 == 0 ? 255 : rng()));
        pointers.push_back(r.data());
      }
      std::vector<Byte> got(static_cast<std::size_t>(bytes));
      averager.Average(pointers.data(), count, got.data(), bytes);
      for (Integer x = 0; x < bytes; ++x) {
        Cardinal sum = 0;
        for (const auto& r : rows) sum += r[std::size_t(x)];
        ASSERT_EQ(got[std::size_t(x)], sum / Cardinal(count)) << count << " rows, byte " << x << " of " << bytes;
      }
    }
}
