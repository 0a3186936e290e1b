// Reading the image data: one zlib stream across consecutive IDAT chunks,
// inflated a row at a time, unfiltered and copied into the held image.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kits/png/graphic/PixelRows.h"
#include "kits/png/graphic/PngGraphic.h"

namespace {

constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr std::size_t kInputSize = 65535;

// Inflates the data of the IDAT chunk the stream stands in and of the IDAT
// chunks after it, checking each chunk's CRC.
class TIdatReader {
 public:
  TIdatReader(TStream& stream, std::uint32_t length) : stream_(stream), input_(kInputSize) {
    position_ = stream.Position();
    size_ = stream.Size();
    end_ = position_ + length;
    crc_ = UpdateCrc32(0xFFFFFFFFu, "IDAT", 4);
    const int result = inflateInit(&z_);
    if (result != Z_OK) TMXPNGObj::RaisePngError<EPNGZLIBError>(EPNGZLIBErrorText + ZlibResultText(result));
  }
  ~TIdatReader() { inflateEnd(&z_); }
  TIdatReader(const TIdatReader&) = delete;
  TIdatReader& operator=(const TIdatReader&) = delete;

  // Fills buffer with up to count inflated bytes; fewer once the zlib stream has ended.
  std::int64_t ReadCompressed(Byte* buffer, std::int64_t count) {
    z_.next_out = buffer;
    z_.avail_out = uInt(count);
    while (z_.avail_out > 0 && !finished_) {
      if (z_.avail_in == 0) {
        if (position_ == end_) {
          CheckChunkCrc();
          NextChunk();
          continue;
        }
        const std::int64_t want = std::min<std::int64_t>(end_ - position_, std::int64_t(kInputSize));
        const std::int64_t got = stream_.Read(input_.data(), want);
        if (got <= 0) break;
        position_ += got;
        crc_ = UpdateCrc32(crc_, input_.data(), std::size_t(got));
        z_.next_in = input_.data();
        z_.avail_in = uInt(got);
      }
      const int result = inflate(&z_, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        finished_ = true;
      } else if (result != Z_OK) {
        // Errors, and a preset dictionary, which image data never has.
        TMXPNGObj::RaisePngError<EPNGZLIBError>(EPNGZLIBErrorText + ZlibResultText(result));
      }
    }
    return count - std::int64_t(z_.avail_out);
  }

  // Reads what is left of the current chunk, then checks its CRC; the
  // stream then stands after it.
  void FinishChunk() {
    while (position_ < end_) {
      const std::int64_t want = std::min<std::int64_t>(end_ - position_, std::int64_t(kInputSize));
      const std::int64_t got = stream_.Read(input_.data(), want);
      if (got <= 0) TMXPNGObj::RaisePngError<EPngUnexpectedEnd>(EPngUnexpectedEndText);
      position_ += got;
      crc_ = UpdateCrc32(crc_, input_.data(), std::size_t(got));
    }
    CheckChunkCrc();
  }

 private:
  void CheckChunkCrc() {
    Byte b[4];
    if (stream_.Read(b, 4) != 4) TMXPNGObj::RaisePngError<EPngUnexpectedEnd>(EPngUnexpectedEndText);
    position_ += 4;
    if (ReadBigEndian32(b) != ~crc_) TMXPNGObj::RaisePngError<EPngInvalidCRC>(EPngInvalidCRCText);
  }

  void NextChunk() {
    Byte head[8];
    if (stream_.Read(head, 8) != 8) TMXPNGObj::RaisePngError<EPngUnexpectedEnd>(EPngUnexpectedEndText);
    position_ += 8;
    if (std::memcmp(head + 4, "IDAT", 4) != 0) {
      TMXPNGObj::RaisePngError<EPNGMissingMultipleIDAT>(EPNGMissingMultipleIDATText);
    }
    const std::uint32_t length = ReadBigEndian32(head);
    if (length > kMaxChunkLength || std::int64_t(length) + 4 > size_ - position_) {
      TMXPNGObj::RaisePngError<EPngUnexpectedEnd>(EPngUnexpectedEndText);
    }
    crc_ = UpdateCrc32(0xFFFFFFFFu, head + 4, 4);
    end_ = position_ + length;
  }

  TStream& stream_;
  z_stream z_{};
  std::vector<Byte> input_;
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  std::int64_t end_ = 0;
  std::uint32_t crc_ = 0;
  bool finished_ = false;
};

// Filter types 1 to 4 undone on row[1..n] (row[0] is the type); any other type leaves the row.
void UnfilterRow(Byte* row, const Byte* previous, std::int64_t n, int d) {
  Byte* r = row + 1;
  const Byte* p = previous + 1;
  switch (row[0]) {
    case 1:
      for (std::int64_t i = d; i < n; ++i) r[i] = Byte(r[i] + r[i - d]);
      break;
    case 2:
      for (std::int64_t i = 0; i < n; ++i) r[i] = Byte(r[i] + p[i]);
      break;
    case 3:
      for (std::int64_t i = 0; i < std::min<std::int64_t>(d, n); ++i) r[i] = Byte(r[i] + p[i] / 2);
      for (std::int64_t i = d; i < n; ++i) r[i] = Byte(r[i] + (p[i] + r[i - d]) / 2);
      break;
    case 4:
      for (std::int64_t i = 0; i < std::min<std::int64_t>(d, n); ++i) r[i] = Byte(r[i] + PaethSelect(0, p[i], 0));
      for (std::int64_t i = d; i < n; ++i) r[i] = Byte(r[i] + PaethSelect(r[i - d], p[i], p[i - d]));
      break;
    default: break;
  }
}

struct TAdam7Pass {
  int FirstRow, FirstColumn, RowStep, ColumnStep;
};
constexpr TAdam7Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                                  {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

}  // namespace

std::unique_ptr<TChunk> TChunkIDAT::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkIDAT>(owner);
}

bool TChunkIDAT::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  name_ = name;
  TMXPNGObj& image = *Owner();
  TChunkIHDR* header = image.HeaderChunk();
  // The ramp of grey images follows the gamma of a gAMA chunk read after the header.
  if (header->HasColorTable() && (header->ColorType() == 0 || header->ColorType() == 4)) {
    image.SetPalette(MakeGreyRamp(1 << header->BitsPerPixel(), image.GammaMap()));
  }
  // A tRNS colour of 16-bit samples is matched on the whole samples, so its pixels go into
  // an alpha plane as they decode.
  header->PrepareKeyAlpha();
  const TPNGRowLayout layout = image.RowLayout();
  const int width = int(header->Width());
  const int height = int(header->Height());
  const TPixelRowFormat format = image.RowFormat();

  TIdatReader reader(stream, length);
  std::vector<Byte> current(std::size_t(layout.RowBytes + 1)), previous(std::size_t(layout.RowBytes + 1));
  if (image.InterlaceMethod() == 0) {
    for (int y = 0; y < height; ++y) {
      if (reader.ReadCompressed(current.data(), layout.RowBytes + 1) == 0) break;
      UnfilterRow(current.data(), previous.data(), layout.RowBytes, layout.FilterDistance);
      DecodePlainRow(format, current.data() + 1, layout.RowBytes, width, image.RowPointer(y),
                     image.AlphaRowPointer(y));
      current.swap(previous);
    }
  } else {
    std::vector<Byte> values(std::size_t(width) * 3);
    std::vector<Byte> alpha(static_cast<std::size_t>(width));
    for (const TAdam7Pass& pass : kAdam7) {
      const int passWidth = (width - pass.FirstColumn + pass.ColumnStep - 1) / pass.ColumnStep;
      const std::int64_t rowBytes = passWidth > 0 ? RowByteCount(passWidth, format.ColorType, format.BitDepth) : 0;
      if (rowBytes <= 0) continue;
      std::fill(previous.begin(), previous.begin() + rowBytes + 1, Byte(0));
      for (int y = pass.FirstRow; y < height; y += pass.RowStep) {
        if (reader.ReadCompressed(current.data(), rowBytes + 1) == 0) break;
        UnfilterRow(current.data(), previous.data(), rowBytes, layout.FilterDistance);
        UnpackPngRow(format, current.data() + 1, passWidth, values.data(), alpha.data());
        ScatterPixels(format.HeldBits, values.data(), passWidth, pass.FirstColumn, pass.ColumnStep,
                      image.RowPointer(y));
        if (Byte* alphaRow = image.AlphaRowPointer(y)) {
          ScatterPixels(8, alpha.data(), passWidth, pass.FirstColumn, pass.ColumnStep, alphaRow);
        }
        current.swap(previous);
      }
    }
  }
  reader.FinishChunk();
  return true;
}
