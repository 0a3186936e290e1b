/*
 * Maps destination pixels back onto a source rectangle, either by nearest pixel or by a box filter
 * whose weights, in 4096ths, are the share of each source pixel a destination pixel covers.
 * THalftone filters each source row horizontally once into 16-bit words held in a small ring
 * cache, then blends the rows a destination row needs with its vertical taps. Row writes 32-bit
 * XRGB; Row24 writes 24-bit bytes through the HalftoneKernels routines, with shortcuts where
 * columns or rows map one to one.
 */
#include "platform/graphics/Stretch.h"

#include <algorithm>
#include <cstring>

std::vector<int> NearestMap(int sourceStart, int sourceSize, int count, bool flip) {
  std::vector<int> map(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // Floor of i * sourceSize / count in 64 bits; 3 source pixels over 5 give 0, 0, 1, 1, 2.
    int j = int(std::int64_t(i) * sourceSize / count);
    map[std::size_t(i)] = flip ? sourceStart + sourceSize - 1 - j : sourceStart + j;
  }
  return map;
}

THalftone::TTaps THalftone::MakeTaps(int sourceStart, int sourceSize, int destSize, bool flip) {
  TTaps t;
  const std::int64_t s = sourceSize, d = destSize;
  // In units of 1/d of a source pixel, destination i spans [i s, (i+1) s) and source pixel k spans
  // [k d, (k+1) d); each weight is the overlap over s in 4096ths, and rounding error goes onto the
  // largest tap so a destination's weights add to 4096.
  for (std::int64_t i = 0; i < d; ++i) {
    const std::int64_t lo = i * s, hi = (i + 1) * s;  // in 1/d of a source pixel
    const std::int64_t k0 = lo / d, k1 = (hi - 1) / d;
    t.First.push_back(int(k0));
    t.Count.push_back(int(k1 - k0 + 1));
    t.Offset.push_back(int(t.Weights.size()));
    int sum = 0, largest = 0;
    std::size_t largestAt = t.Weights.size();
    for (std::int64_t k = k0; k <= k1; ++k) {
      std::int64_t overlap = std::min((k + 1) * d, hi) - std::max(k * d, lo);
      // Example, s = 3 and d = 1: three taps of 1365 sum to 4095, excess is -1, and the first tap,
      // the largest, becomes 1366.
      int w = int((overlap * 4096 + s / 2) / s);
      if (w > largest) {
        largest = w;
        largestAt = t.Weights.size();
      }
      t.Weights.push_back(std::uint16_t(w));
      sum += w;
    }
    const int excess = sum - 4096;
    if (excess <= largest) {
      t.Weights[largestAt] = std::uint16_t(largest - excess);
    } else {
      // Many narrow taps rounded up can overshoot by more than the largest weighs (a 101:1
      // reduction): one unit comes off each tap in turn instead, so no weight goes below 0.
      const std::size_t begin = std::size_t(t.Offset.back()), end = t.Weights.size();
      for (std::size_t k = begin, left = std::size_t(excess); left > 0; k = k + 1 == end ? begin : k + 1) {
        if (t.Weights[k] > 0) {
          --t.Weights[k];
          --left;
        }
      }
    }
  }
  if (flip) {
    // Destination i covers the mirror image of the source area it covers unflipped.
    for (std::size_t i = 0; i < std::size_t(d); ++i) {
      const int count = t.Count[i];
      // Example, s = 10: taps 2 to 4 mirror to 10 - 2 - 3 = 5, covering 5 to 7.
      t.First[i] = sourceSize - t.First[i] - count;
      std::reverse(t.Weights.begin() + t.Offset[i], t.Weights.begin() + t.Offset[i] + count);
    }
  }
  for (int& first : t.First) first += sourceStart;
  return t;
}

// sameColumns_ marks equal widths unflipped, where each x tap is one source pixel of weight 4096;
// rowsShared_ marks vertical enlargement, where neighbouring destination rows read the same source
// rows.
THalftone::THalftone(const TPixelView& source, const TRect& sourceRect, int destWidth, int destHeight, bool flipX,
                     bool flipY, int firstColumn, int endColumn)
    : source_(source),
      xTaps_(MakeTaps(sourceRect.Left, sourceRect.Width(), destWidth, flipX)),
      yTaps_(MakeTaps(sourceRect.Top, sourceRect.Height(), destHeight, flipY)),
      firstColumn_(std::clamp(firstColumn, 0, destWidth)),
      columnCount_(std::max(std::clamp(endColumn, 0, destWidth) - firstColumn_, 0)),
      sameColumns_(sourceRect.Width() == destWidth && !flipX),
      rowStep_(flipY ? -1 : 1),
      rowsShared_(destHeight > sourceRect.Height()),
      sourceLeft_(sourceRect.Left) {
  // The source columns under the kept destination columns (First runs backwards when flipped).
  int lo = sourceRect.Right, hi = sourceRect.Left;
  for (int j = firstColumn_; j < firstColumn_ + columnCount_; ++j) {
    lo = std::min(lo, xTaps_.First[std::size_t(j)]);
    hi = std::max(hi, xTaps_.First[std::size_t(j)] + xTaps_.Count[std::size_t(j)]);
  }
  colFirst_ = lo;
  colCount_ = std::max(hi - lo, 0);
  line_.resize(std::size_t(colCount_));
  int maxCount = *std::max_element(yTaps_.Count.begin(), yTaps_.Count.end());
  // Each ring has one slot more than any destination row has taps, so the rows one destination row
  // reads land in distinct slots and never evict each other.
  cache_.resize(std::size_t(maxCount + 1));
  words_.resize(std::size_t(maxCount + 1));
}

const std::uint16_t* THalftone::FilteredRow(int sourceRow) {
  // Words are the 8-bit value times 256 (weighted sum shifted by 4), at most 65280, so they fit 16
  // bits.
  TCached& c = cache_[std::size_t(sourceRow) % cache_.size()];
  if (c.Row == sourceRow) return c.Data.data();
  c.Row = sourceRow;
  c.Data.resize(3 * std::size_t(columnCount_));
  if (colCount_ > 0) ReadRowXrgb(source_, sourceRow, colFirst_, colCount_, line_.data());
  const std::uint32_t* line = line_.data();
  std::uint16_t* out = c.Data.data();
  for (int j = firstColumn_; j < firstColumn_ + columnCount_; ++j) {
    // Taps hold absolute source columns; line_ starts at colFirst_.
    const int first = xTaps_.First[std::size_t(j)] - colFirst_, count = xTaps_.Count[std::size_t(j)];
    if (count == 1) {
      // One tap weighs 4096: (4096 v + 8) shr 4 = 256 v.
      const std::uint32_t p = line[first];
      out[0] = std::uint16_t((p >> 16 & 0xFF) << 8);
      out[1] = std::uint16_t((p >> 8 & 0xFF) << 8);
      out[2] = std::uint16_t((p & 0xFF) << 8);
      out += 3;
      continue;
    }
    const std::uint16_t* w = xTaps_.Weights.data() + xTaps_.Offset[std::size_t(j)];
    std::uint32_t r = 0, g = 0, b = 0;
    for (int m = 0; m < count; ++m) {
      const std::uint32_t p = line[first + m];
      r += w[m] * (p >> 16 & 0xFF);
      g += w[m] * (p >> 8 & 0xFF);
      b += w[m] * (p & 0xFF);
    }
    out[0] = std::uint16_t((r + 8) >> 4);
    out[1] = std::uint16_t((g + 8) >> 4);
    out[2] = std::uint16_t((b + 8) >> 4);
    out += 3;
  }
  return c.Data.data();
}

// Columns c0 to c1 - 1 must lie within the kept columns. Weights add to 4096 and words reach
// 65280, so sums stay below 267386880 and fit 32 bits; shifting by 20 removes both scales, 4096
// and 256.
void THalftone::Row(int y, int c0, int c1, std::uint32_t* out) {
  const int n = c1 - c0;
  const int first = yTaps_.First[std::size_t(y)], count = yTaps_.Count[std::size_t(y)];
  if (count == 1) {
    // One tap weighs 4096: (4096 v + 2^19) shr 20 = (v + 128) shr 8.
    const std::uint16_t* row = FilteredRow(first) + 3 * std::ptrdiff_t(c0 - firstColumn_);
    for (int j = 0; j < n; ++j, row += 3) {
      out[j] = std::uint32_t(row[0] + 128) >> 8 << 16 | std::uint32_t(row[1] + 128) >> 8 << 8 |
               std::uint32_t(row[2] + 128) >> 8;
    }
    return;
  }
  acc_.assign(3 * std::size_t(n), 0);
  const std::uint16_t* w = yTaps_.Weights.data() + yTaps_.Offset[std::size_t(y)];
  for (int m = 0; m < count; ++m) {
    const std::uint16_t* row = FilteredRow(first + m) + 3 * std::ptrdiff_t(c0 - firstColumn_);
    const std::uint32_t weight = w[m];
    std::uint32_t* a = acc_.data();
    for (int k = 0; k < 3 * n; ++k) a[k] += weight * row[k];
  }
  for (int j = 0; j < n; ++j) {
    std::uint32_t r = (acc_[3 * std::size_t(j)] + (1u << 19)) >> 20;
    std::uint32_t g = (acc_[3 * std::size_t(j) + 1] + (1u << 19)) >> 20;
    std::uint32_t b = (acc_[3 * std::size_t(j) + 2] + (1u << 19)) >> 20;
    out[j] = r << 16 | g << 8 | b;
  }
}

// Prefetch hint over the read columns of a 3-byte-a-pixel source row, one touch per 64 bytes.
void THalftone::FetchAhead(int sourceRow) const {
  if (sourceRow < 0 || sourceRow >= source_.Height || source_.Stride == 0) return;
  const std::uint8_t* row = source_.Row(sourceRow) + 3 * std::size_t(colFirst_);
  for (std::size_t x = 0; x < 3 * std::size_t(colCount_); x += 64) __builtin_prefetch(row + x);
}

// As FilteredRow, but for 24-bit rows through the padded taps, prefetching the next row in reading
// direction; HalftoneSlackWords of room follow the three words per column.
const std::uint16_t* THalftone::FilteredWords(int sourceRow) {
  TCached& c = words_[std::size_t(sourceRow) % words_.size()];
  if (c.Row == sourceRow) return c.Data.data();
  c.Row = sourceRow;
  FetchAhead(sourceRow + rowStep_);
  c.Data.resize(3 * std::size_t(columnCount_) + HalftoneSlackWords);
  HalftoneKernels().RowToWords(source_.Row(sourceRow), padded_, 0, columnCount_, c.Data.data());
  return c.Data.data();
}

void THalftone::Row24(int y, int c0, int c1, std::uint8_t* out) {
  const THalftoneKernels& kernels = HalftoneKernels();
  const int first = yTaps_.First[std::size_t(y)], count = yTaps_.Count[std::size_t(y)];
  const std::uint16_t* w = yTaps_.Weights.data() + yTaps_.Offset[std::size_t(y)];
  rowWeights_.assign(w, w + count);
  if (sameColumns_) {
    // The row average of single pixels is the pixel: (4096 v shl 8 + 2^19) shr 20 = v.
    const std::size_t at = 3 * std::size_t(sourceLeft_ + c0), bytes = 3 * std::size_t(c1 - c0);
    if (count == 1) {
      // A stretch made in place may copy a row onto itself.
      std::memmove(out, source_.Row(first) + at, bytes);
      return;
    }
    byteRows_.resize(std::size_t(count));
    for (int m = 0; m < count; ++m) byteRows_[std::size_t(m)] = source_.Row(first + m) + at;
    kernels.ColumnOfBytes(byteRows_.data(), rowWeights_.data(), count, 0, int(bytes), out);
    return;
  }
  // The padded taps are built on the first call needing a horizontal pass; a mismatched output
  // count marks them as not yet built.
  if (padded_.Outputs != columnCount_) {
    const std::size_t k = std::size_t(firstColumn_);
    padded_ = PadHalftoneTaps(xTaps_.First.data() + k, xTaps_.Count.data() + k, xTaps_.Offset.data() + k,
                              xTaps_.Weights.data(), columnCount_, source_.Width,
                              int(BytesPerScanline(source_.Width, 24)));
  }
  // One tap without row sharing means equal heights, so each source row serves a single
  // destination row and goes straight to bytes, bypassing the word cache.
  if (count == 1 && !rowsShared_) {
    FetchAhead(first + rowStep_);
    kernels.RowToBytes(source_.Row(first), padded_, c0 - firstColumn_, c1 - firstColumn_, out);
    return;
  }
  wordRows_.resize(std::size_t(count));
  for (int m = 0; m < count; ++m)
    wordRows_[std::size_t(m)] = FilteredWords(first + m) + 3 * std::ptrdiff_t(c0 - firstColumn_);
  kernels.ColumnOfWords(wordRows_.data(), rowWeights_.data(), count, 0, 3 * (c1 - c0), out);
}
