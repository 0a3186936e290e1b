/*
 * Writes a BMP in three steps: the 14-byte file header, then the info header, then every row from
 * the bottom up. The info header is either a version 5 header for 32 bits or a 40-byte header
 * followed by its colour table. TDibRows, built for the depth DepthOf chooses, picks or converts
 * the picture, and its stride, height and colours size the headers, so it must exist before any
 * header byte is set. The whole header block goes out in one write before the first row.
 */
#include "engine/formats/bmp/BmpWriter.h"

#include <cstring>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/bmp/BmpReader.h"
#include "engine/formats/bmp/DibWriter.h"
#include "platform/rtl/Arith.h"

namespace {

// Sizes in bytes of BITMAPFILEHEADER and BITMAPV5HEADER.
constexpr std::uint32_t FileHeaderSize = 14, V5HeaderSize = 124;
constexpr std::uint32_t LcsSRGB = 0x73524742;  // "sRGB"
constexpr std::uint32_t LcsGmImages = 4;

int DepthOf(const TIOParamsVals& Params, bool UseAlpha) {
  if (UseAlpha) return 32;
  // The product is taken in Int64 so large record values cannot overflow; 8 bits x 3 samples gives
  // 24, and 2 bits x 1 sample gives the 4-bit depth.
  const Int64 bits = Int64(Params.BitsPerSample) * Params.SamplesPerPixel;
  if (bits == 1) return 1;
  if (bits >= 2 && bits <= 4) return 4;
  if (bits >= 5 && bits <= 8) return 8;
  return 24;
}

// The 32-bit header: version 5, bit fields naming the alpha byte, sRGB.
void PutV5Header(Byte* Out, const TDibRows& Rows, std::uint32_t ImageSize, Int64 PpmX, Int64 PpmY) {
  std::memset(Out, 0, V5HeaderSize);
  // The 40-byte part is written first, then its size field is overwritten with 124. The red,
  // green, blue and alpha masks follow at offsets 40 to 52, matching the byte order of the 32-bit
  // rows TDibRows gives: blue, green, red, alpha.
  PutDibHeader(Out, Rows.Width(), Rows.Height(), 32, BI_BITFIELDS, ImageSize, PpmX, PpmY, 0);
  PutLE32(Out, V5HeaderSize);
  PutLE32(Out + 40, 0x00FF0000);
  PutLE32(Out + 44, 0x0000FF00);
  PutLE32(Out + 48, 0x000000FF);
  PutLE32(Out + 52, 0xFF000000);
  PutLE32(Out + 56, LcsSRGB);
  PutLE32(Out + 108, LcsGmImages);
}

}  // namespace

void SaveBmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool UseAlpha) {
  if (Bitmap.IsEmpty()) {
    Progress.SetAborting();
    return;
  }
  const int depth = DepthOf(Params, UseAlpha);
  TDibRows rows(Bitmap, depth, UseAlpha ? Bitmap.AlphaChannel() : nullptr);
  const std::int64_t stride = rows.Stride();
  // Computed in 64 bits because a large 32-bit picture can pass 4 GB; such a size is stored as 0.
  const std::uint64_t imageSize = std::uint64_t(stride) * std::uint64_t(rows.Height());
  // A palette of 2^Depth entries adds 4 bytes each; 8 bits give 40 + 1024 bytes and a pixel offset
  // of 1078.
  const std::uint32_t infoSize = depth == 32 ? V5HeaderSize : 40 + std::uint32_t(rows.Colors().size()) * 4;
  const std::uint32_t offBits = FileHeaderSize + infoSize;
  std::vector<Byte> head(offBits, 0);
  head[0] = 'B';
  head[1] = 'M';
  // Files past 4 GB cannot say their size; readers take it from the header.
  const std::uint64_t fileSize = offBits + imageSize;
  PutLE32(&head[2], fileSize <= 0xFFFFFFFFu ? std::uint32_t(fileSize) : 0);
  PutLE32(&head[10], offBits);
  Byte* info = &head[FileHeaderSize];
  const Int64 ppmX = PelsPerMeterOfDpi(Params.DpiX), ppmY = PelsPerMeterOfDpi(Params.DpiY);
  const std::uint32_t storedSize = imageSize <= 0xFFFFFFFFu ? std::uint32_t(imageSize) : 0;
  if (depth == 32) {
    PutV5Header(info, rows, storedSize, ppmX, ppmY);
  } else {
    PutDibHeader(info, rows.Width(), rows.Height(), depth, BI_RGB, storedSize, ppmX, ppmY,
                 std::uint32_t(rows.Colors().size()));
    if (!rows.Colors().empty()) std::memcpy(info + 40, rows.Colors().data(), rows.Colors().size() * 4);
  }
  WriteToStreamChecked(Stream, Progress.Aborting, head.data(), Int64(head.size()));
  std::vector<Byte> row(static_cast<std::size_t>(stride));
  const Integer height = rows.Height();
  // The percentage each row adds; 200 rows give 0.5 each.
  const double factor = 100.0 / height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope reading(Bitmap, AccessRead);
  // A positive header height means bottom-up storage, so the first row written is the bitmap's
  // last. A short write sets the aborting byte, which ends the loop.
  for (Integer r = 0; r < height && !Progress.IsAborting(); ++r) {
    rows.Row(height - 1 - r, row.data());
    WriteToStreamChecked(Stream, Progress.Aborting, row.data(), stride);
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
  }
}
