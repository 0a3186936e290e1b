// The box averages of rfFastLinear's reductions against their definition (each channel's sum
// divided by the count, rounding down), on tables of sizes: odd widths, single pixels and
// targets, the ratios the vector kernels take and those they leave to the plain loop, one row
// and several at a time; at every kernel level the processor has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/pixels/ResampleRows.h"
#include "tests/support/CpuLevels.h"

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

struct TBoxCase {
  Integer W, w, channels;
};

// Ratios 1.5 to 30: blocks and groups of many targets, of one, and none (over 16 pixels, or
// one channel's neighbours too far apart for one window); one to four passes of 3 channels, one
// and two of 1; rows shorter than a vector's window, and windows that end at the row's last
// byte.
const TBoxCase BoxCases[] = {{1, 1, 3},       {2, 1, 3},       {3, 2, 3},       {7, 3, 3},      {22, 7, 3},
                             {61, 20, 3},     {6000, 1620, 3}, {6001, 1621, 3}, {1921, 913, 3}, {641, 97, 3},
                             {1000, 77, 3},   {1000, 67, 3},   {4000, 133, 3},  {301, 300, 3},  {6000, 1620, 1},
                             {17, 5, 1},      {97, 40, 1},     {200, 13, 1},    {65, 64, 1},    {5000, 1, 3},
                             {1000, 125, 1},  {1000, 111, 1},  {803, 101, 3},   {1607, 233, 1}};

// Rows as long as they are, and with the padding a bitmap row has after them.
std::vector<Integer> Readable(const TBoxCase& c) { return {c.W * c.channels, (c.W * c.channels + 3) / 4 * 4}; }

std::vector<Byte> NoiseRow(std::mt19937& Rng, Integer Bytes) {
  std::vector<Byte> row(static_cast<std::size_t>(Bytes));
  for (Byte& b : row) b = Byte(Rng() % 4 == 0 ? 255 : Rng());
  return row;
}

// Every target byte of Got against the sum of its pixels divided by their count.
void ExpectBoxAverages(const TBox& Box, Integer Channels, const std::vector<Byte>& Row, const std::vector<Byte>& Got) {
  for (std::size_t i = 0; i < Box.left.size(); ++i)
    for (Integer ch = 0; ch < Channels; ++ch) {
      Cardinal sum = 0;
      for (Integer k = Box.left[i]; k <= Box.right[i]; ++k) sum += Row[std::size_t(k * Channels + ch)];
      const Cardinal count = Cardinal(Box.right[i] - Box.left[i] + 1);
      ASSERT_EQ(Got[i * std::size_t(Channels) + std::size_t(ch)], sum / count) << "target " << i << " channel " << ch;
    }
}

class BoxColumns : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(BoxColumns);
class RowAverager : public AtEachCpuLevel {};
PX_AT_EACH_CPU_LEVEL(RowAverager);

}  // namespace

TEST_P(BoxColumns, AverageEveryChannelOfTheirPixels) {
  std::mt19937 rng(9);
  for (const TBoxCase& c : BoxCases) {
    SCOPED_TRACE(::testing::Message() << c.W << " -> " << c.w << " x" << c.channels);
    const TBox box = Boxes(c.W, c.w);
    for (Integer readable : Readable(c)) {
      const std::vector<Byte> row = NoiseRow(rng, readable), next(row.size());
      std::vector<Byte> got(static_cast<std::size_t>(c.w * c.channels));
      const TBoxColumns columns(box.left, box.right, c.channels, readable);
      columns.AverageRow(row.data(), got.data(), next.data());
      ExpectBoxAverages(box, c.channels, row, got);
    }
  }
}

// Several rows at a time, each in a block of its own (rows apart by no fixed step), in batches
// that the vector kernel takes whole and in part.
TEST_P(BoxColumns, AverageManyRowsAsEachOnItsOwn) {
  std::mt19937 rng(12);
  for (const TBoxCase& c : BoxCases) {
    const TBox box = Boxes(c.W, c.w);
    for (Integer readable : Readable(c)) {
      const TBoxColumns columns(box.left, box.right, c.channels, readable);
      for (Integer count : {1, 3, 16, 37}) {
        SCOPED_TRACE(::testing::Message() << c.W << " -> " << c.w << " x" << c.channels << ", " << count << " rows");
        std::vector<std::vector<Byte>> rows, got;
        std::vector<const Byte*> sources;
        std::vector<Byte*> targets;
        for (Integer r = 0; r < count; ++r) {
          rows.push_back(NoiseRow(rng, readable));
          got.emplace_back(static_cast<std::size_t>(c.w * c.channels));
        }
        for (Integer r = 0; r < count; ++r) {
          sources.push_back(rows[std::size_t(r)].data());
          targets.push_back(got[std::size_t(r)].data());
        }
        columns.AverageRows(sources.data(), targets.data(), count);
        for (Integer r = 0; r < count; ++r) ExpectBoxAverages(box, c.channels, rows[std::size_t(r)], got[std::size_t(r)]);
      }
    }
  }
}

// Target rows averaging the rows' averages down the columns, the rows summed in steps of up to
// 16 (target rows carried from one step into the next, left open at its end, ending on a row
// that begins the next one, and of a single row), against the definition: each target byte
// the sum of its rows' averages divided by their count, rounding down.
TEST_P(BoxColumns, SumRowsIntoTargetRows) {
  std::mt19937 rng(5);
  constexpr Integer rows = 37;
  for (const TBoxCase& c : BoxCases)
    for (Integer h : {1, 3, 10, 20}) {
      SCOPED_TRACE(::testing::Message() << c.W << " -> " << c.w << " x" << c.channels << ", 37 rows -> " << h);
      const TBox box = Boxes(c.W, c.w), down = Boxes(rows, h);
      const Integer readable = c.W * c.channels, bytes = c.w * c.channels;
      const TBoxColumns columns(box.left, box.right, c.channels, readable);
      std::vector<std::vector<Byte>> source;
      for (Integer r = 0; r < rows; ++r) source.push_back(NoiseRow(rng, readable));
      std::vector<std::uint32_t> open(static_cast<std::size_t>(columns.SumWidth()) + 16);
      std::uint32_t* aligned =
          reinterpret_cast<std::uint32_t*>((reinterpret_cast<std::uintptr_t>(open.data()) + 63) & ~std::uintptr_t(63));
      std::vector<std::vector<Byte>> got(static_cast<std::size_t>(h), std::vector<Byte>(static_cast<std::size_t>(bytes)));
      std::vector<Byte> scratch(static_cast<std::size_t>(16 * bytes));
      Integer j = 0;
      for (Integer r0 = 0; r0 <= down.right.back(); r0 += 16) {
        const Integer n = std::min<Integer>(16, down.right.back() + 1 - r0);
        std::vector<const Byte*> sources;
        for (Integer r = r0; r < r0 + n; ++r) sources.push_back(source[std::size_t(r)].data());
        std::vector<TBoxTargetRow> parts;
        for (Integer t = j; t < h && down.left[std::size_t(t)] < r0 + n; ++t) {
          const Integer first = down.left[std::size_t(t)], last = down.right[std::size_t(t)];
          parts.push_back(TBoxTargetRow{std::max(first - r0, 0), std::min(last - r0, n - 1), last - first + 1, first < r0,
                                        last < r0 + n ? got[std::size_t(t)].data() : nullptr});
        }
        columns.SumRows(sources.data(), n, parts.data(), Integer(parts.size()), aligned, scratch.data());
        while (j < h && down.right[std::size_t(j)] < r0 + n) ++j;
      }
      ASSERT_EQ(j, h);
      for (Integer t = 0; t < h; ++t) {
        std::vector<Cardinal> sum(static_cast<std::size_t>(bytes));
        std::vector<Byte> average(static_cast<std::size_t>(bytes));
        for (Integer r = down.left[std::size_t(t)]; r <= down.right[std::size_t(t)]; ++r) {
          columns.AverageRow(source[std::size_t(r)].data(), average.data(), nullptr);
          ExpectBoxAverages(box, c.channels, source[std::size_t(r)], average);
          for (std::size_t x = 0; x < sum.size(); ++x) sum[x] += average[x];
        }
        const Cardinal count = Cardinal(down.right[std::size_t(t)] - down.left[std::size_t(t)] + 1);
        for (std::size_t x = 0; x < sum.size(); ++x)
          ASSERT_EQ(got[std::size_t(t)][x], sum[x] / count) << "target row " << t << ", byte " << x;
      }
    }
}

TEST_P(RowAverager, AveragesEveryByteDownTheRows) {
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
