// Writing the image data: rows converted back to PNG samples, filtered with
// a filter chosen per row, deflated and cut into IDAT chunks.
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "kits/png/graphic/PixelRows.h"
#include "kits/png/graphic/PngGraphic.h"

namespace {

// Appends zlib's text for the result to the PNG error and never returns, so callers need no path
// after it.
[[noreturn]] void DeflateFailed(int result) {
  TMXPNGObj::RaisePngError<EPngError>(EPNGDeflateErrorText + ZlibResultText(result));
}

// Deflates into an output buffer of IdatChunkSize bytes, writing each full
// buffer as one IDAT chunk.
class TIdatWriter {
 public:
  // The output buffer is the chunk size, so every full buffer becomes one IDAT chunk of exactly
  // chunkSize bytes and only the last chunk can be shorter.
  TIdatWriter(TStream& stream, int level, std::int32_t chunkSize) : stream_(stream) {
    const int result = deflateInit(&z_, level);
    if (result != Z_OK) DeflateFailed(result);
    output_.reset(new (std::nothrow) Byte[std::size_t(chunkSize)]);
    // zlib is already set up here, and a throwing constructor never runs the destructor, so
    // deflateEnd must be called before raising.
    if (!output_) {
      deflateEnd(&z_);
      TMXPNGObj::RaisePngError<EPNGOutMemory>(EPNGOutMemoryText);
    }
    size_ = uInt(chunkSize);
    Reset();
  }
  ~TIdatWriter() { deflateEnd(&z_); }
  TIdatWriter(const TIdatWriter&) = delete;
  TIdatWriter& operator=(const TIdatWriter&) = delete;

  // A chunk is written only when the buffer is completely full; bytes zlib holds back stay pending
  // until a later call or FlushIDAT.
  void DeflateToIDAT(const Byte* buffer, std::size_t length) {
    z_.next_in = const_cast<Byte*>(buffer);
    z_.avail_in = uInt(length);
    while (z_.avail_in > 0) {
      const int result = deflate(&z_, Z_NO_FLUSH);
      if (result != Z_OK) DeflateFailed(result);
      if (z_.avail_out == 0) {
        WriteChunkFrame(stream_, "IDAT", output_.get(), size_);
        Reset();
      }
    }
  }

  // Z_OK from Z_FINISH means the buffer filled before the stream ended, so that part is written
  // and the buffer reused; on Z_STREAM_END the remainder is written below, and nothing is written
  // when the buffer is empty.
  void FlushIDAT() {
    for (;;) {
      const int result = deflate(&z_, Z_FINISH);
      if (result == Z_STREAM_END) break;
      if (result != Z_OK) DeflateFailed(result);
      WriteChunkFrame(stream_, "IDAT", output_.get(), size_ - z_.avail_out);
      Reset();
    }
    if (z_.avail_out < size_) WriteChunkFrame(stream_, "IDAT", output_.get(), size_ - z_.avail_out);
  }

 private:
  void Reset() {
    z_.next_out = output_.get();
    z_.avail_out = size_;
  }

  TStream& stream_;
  z_stream z_{};
  std::unique_ptr<Byte[]> output_;
  uInt size_ = 0;
};

// Holds the raw row, the previous raw row (which doubles as the output of
// filter None, behind a type byte of 0) and the outputs of the enabled filters.
class TRowFilterChooser {
 public:
  // previous_ and each filter output carry a leading type byte, so Choose can return a chunk-ready
  // row of maxRow + 1 bytes without copying; only enabled filters get storage, and Choose skips
  // the empty ones.
  TRowFilterChooser(TPNGRowFilters filters, std::int64_t maxRow, int distance)
      : filters_(filters), distance_(distance) {
    raw_.assign(std::size_t(maxRow), 0);
    previous_.assign(std::size_t(maxRow + 1), 0);
    for (int t = filtSub; t <= filtPaeth; ++t) {
      if (filters.Contains(TPNGRowFilter(t))) {
        outputs_[t].assign(std::size_t(maxRow + 1), 0);
        outputs_[t][0] = Byte(t);
      }
    }
  }

  Byte* Raw() { return raw_.data(); }
  // The first row of each interlace pass must be filtered against a zero row, so the row left over
  // from the previous pass is cleared, together with its type byte.
  void StartPass(std::int64_t n) { std::fill(previous_.begin(), previous_.begin() + n + 1, Byte(0)); }

  // The chosen filter's type byte and output, n + 1 bytes.
  const Byte* Choose(std::int64_t n) {
    const Byte* raw = raw_.data();
    const Byte* prev = previous_.data() + 1;
    const int d = distance_;
    // The first head bytes have no pixel to their left and count it as 0, so Sub copies them as
    // they are. With d = 3 (8-bit RGB) and raw {10, 20, 30, 12, 22, 32}, Sub gives {10, 20, 30, 2,
    // 2, 2}.
    const std::int64_t head = std::min<std::int64_t>(d, n);
    if (!outputs_[filtSub].empty()) {
      Byte* out = outputs_[filtSub].data() + 1;
      std::memcpy(out, raw, std::size_t(head));
      for (std::int64_t i = d; i < n; ++i) out[i] = Byte(raw[i] - raw[i - d]);
    }
    if (!outputs_[filtUp].empty()) {
      Byte* out = outputs_[filtUp].data() + 1;
      for (std::int64_t i = 0; i < n; ++i) out[i] = Byte(raw[i] - prev[i]);
    }
    if (!outputs_[filtAverage].empty()) {
      Byte* out = outputs_[filtAverage].data() + 1;
      for (std::int64_t i = 0; i < head; ++i) out[i] = Byte(raw[i] - prev[i] / 2);
      for (std::int64_t i = d; i < n; ++i) out[i] = Byte(raw[i] - (prev[i] + raw[i - d]) / 2);
    }
    if (!outputs_[filtPaeth].empty()) {
      Byte* out = outputs_[filtPaeth].data() + 1;
      for (std::int64_t i = 0; i < head; ++i) out[i] = Byte(raw[i] - PaethSelect(0, prev[i], 0));
      for (std::int64_t i = d; i < n; ++i) out[i] = Byte(raw[i] - PaethSelect(raw[i - d], prev[i], prev[i - d]));
    }
    // Up, Average and Paeth have now read the prior row, so only at this point may it be
    // overwritten; previous_ then serves both as the None candidate and as the prior row for the
    // next call.
    std::memcpy(previous_.data() + 1, raw, std::size_t(n));
    if (filters_.Empty() || filters_ == TPNGRowFilters{filtNone}) return previous_.data();
    const bool single = std::popcount(filters_.Bits()) == 1;
    const Byte* best = previous_.data();
    // best starts at the None output with score 0, and only a strictly higher score replaces it.
    // Ties therefore keep the lower filter type, and a row where no candidate scores goes out with
    // type 0.
    std::int64_t bestScore = 0;
    for (int t = filtNone; t <= filtPaeth; ++t) {
      if (!filters_.Contains(TPNGRowFilter(t))) continue;
      const Byte* candidate = t == filtNone ? previous_.data() : outputs_[t].data();
      if (single) return candidate;
      const std::int64_t score = Score(candidate + 1, n);
      if (score > bestScore) best = candidate, bestScore = score;
    }
    return best;
  }

 private:
  // Positions whose byte repeats one of the two before it.
  static std::int64_t Score(const Byte* out, std::int64_t n) {
    std::int64_t score = 0;
    // Counting starts at k = 2, so rows shorter than 3 bytes score 0. For example, {5, 5, 5, 7}
    // scores 1: k = 2 matches and k = 3 does not. A higher score means more repeated bytes for
    // deflate.
    for (std::int64_t k = 2; k < n; ++k) score += out[k] == out[k - 1] || out[k] == out[k - 2];
    return score;
  }

  TPNGRowFilters filters_;
  int distance_;
  std::vector<Byte> raw_;
  std::vector<Byte> previous_;
  std::vector<Byte> outputs_[filtPaeth + 1];
};

struct TAdam7Pass {
  int FirstRow, FirstColumn, RowStep, ColumnStep;
};
// Each pass is first row, first column, row step, column step; pass 2, for instance, takes columns
// 4, 12, 20 and so on of rows 0, 8, 16 and so on.
constexpr TAdam7Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                  {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

}  // namespace

bool TChunkIDAT::WriteChunk(TStream& stream) {
  TMXPNGObj& image = *Owner();
  TChunkIHDR* header = image.HeaderChunk();
  // The image holds 2-bit samples at 4 bits, so the header is promoted first; RowLayout and
  // RowFormat read afterwards then describe the samples actually held.
  header->PromoteTwoBitDepth();
  const TPNGRowLayout layout = image.RowLayout();
  const int width = int(header->Width());
  const int height = int(header->Height());
  const TPixelRowFormat format = image.RowFormat();

  TRowFilterChooser chooser(image.RowFilters(), layout.RowBytes, layout.FilterDistance);
  TIdatWriter writer(stream, image.DeflateLevel(), image.IdatChunkSize());
  if (image.InterlaceMethod() == 0) {
    for (int y = 0; y < height; ++y) {
      EncodePlainRow(format, image.RowPointer(y), image.AlphaRowPointer(y), layout.RowBytes, width, chooser.Raw());
      writer.DeflateToIDAT(chooser.Choose(layout.RowBytes), std::size_t(layout.RowBytes + 1));
    }
  } else {
    // Three bytes per pixel covers the widest held pixel (24-bit B, G, R), and alpha needs one
    // byte per pixel.
    std::vector<Byte> values(std::size_t(width) * 3);
    std::vector<Byte> alpha(static_cast<std::size_t>(width));
    for (const TAdam7Pass& pass : kAdam7) {
      // This is a ceiling division of the columns from FirstColumn on. For width 10 in pass 2
      // (first column 4, step 8), (10 - 4 + 7) / 8 = 1 pixel; width 3 gives 0, and the pass is
      // skipped.
      const int passWidth = (width - pass.FirstColumn + pass.ColumnStep - 1) / pass.ColumnStep;
      const std::int64_t rowBytes = passWidth > 0 ? RowByteCount(passWidth, format.ColorType, format.BitDepth) : 0;
      // A pass with no pixels contributes nothing to the stream, not even filter bytes.
      if (rowBytes <= 0) continue;
      chooser.StartPass(rowBytes);
      for (int y = pass.FirstRow; y < height; y += pass.RowStep) {
        GatherPixels(format.HeldBits, image.RowPointer(y), passWidth, pass.FirstColumn, pass.ColumnStep,
                     values.data());
        if (const Byte* alphaRow = image.AlphaRowPointer(y)) {
          GatherPixels(8, alphaRow, passWidth, pass.FirstColumn, pass.ColumnStep, alpha.data());
        }
        PackPngRow(format, values.data(), alpha.data(), passWidth, chooser.Raw());
        writer.DeflateToIDAT(chooser.Choose(rowBytes), std::size_t(rowBytes + 1));
      }
    }
  }
  writer.FlushIDAT();
  return true;
}
