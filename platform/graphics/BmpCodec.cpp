#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DibFormat.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
void Put32(Byte* p, std::uint32_t v) {
  p[0] = Byte(v), p[1] = Byte(v >> 8), p[2] = Byte(v >> 16), p[3] = Byte(v >> 24);
}
void Put16(Byte* p, std::uint16_t v) { p[0] = Byte(v), p[1] = Byte(v >> 8); }

void ReadExact(TStream& s, void* buffer, std::int64_t count) {
  if (count > 0 && s.Read(buffer, count) != count) Invalid();
}

// Run-length data into bottom-up rows of 8-bit or 4-bit indexes.
void DecodeRle(const std::vector<Byte>& data, const TDibInfo& info, Byte* rows, std::size_t stride) {
  if (info.BitCount == 8) {
    DecodeDibRle(data.data(), data.size(), 8, info.Width, info.Height,
                 [&](int y) { return rows + std::size_t(y) * stride; });
    return;
  }
  // Indexes one a byte into a row of its own, packed two a byte when the next row begins.
  std::vector<Byte> line(std::size_t(info.Width));
  int current = -1;
  auto pack = [&] {
    if (current < 0) return;
    Byte* out = rows + std::size_t(current) * stride;
    for (int x = 0; x < info.Width; ++x) out[x >> 1] |= Byte((x & 1) ? line[x] & 15 : line[x] << 4);
  };
  DecodeDibRle(data.data(), data.size(), 4, info.Width, info.Height, [&](int y) {
    pack();
    std::fill(line.begin(), line.end(), Byte(0));
    current = y;
    return line.data();
  });
  pack();
}

}  // namespace

bool ProbeBmp(TStream& stream) {
  std::int64_t start = stream.Position();
  Byte sig[2] = {0, 0};
  bool ok = stream.Read(sig, 2) == 2 && sig[0] == 'B' && sig[1] == 'M';
  stream.SetPosition(start);
  return ok;
}

void ReadBmp(TStream& stream, TBitmap& bitmap) {
  const std::int64_t start = stream.Position();
  const std::int64_t available = stream.Size() - start;
  Byte fileHeader[14];
  ReadExact(stream, fileHeader, 14);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') Invalid();
  const std::uint32_t offBits = U32(fileHeader + 10);

  // The header, its masks and colour table, as far as the file holds them.
  std::vector<Byte> head(std::size_t(std::min<std::int64_t>(available - 14, std::int64_t(kMaxDibInfoSize))));
  ReadExact(stream, head.data(), std::int64_t(head.size()));
  TDibInfo info;
  if (!ParseDibInfo(head.data(), head.size(), info)) Invalid();
  const std::int64_t width = info.Width, height = info.Height;
  const int bitCount = info.BitCount;
  const std::uint32_t* masks = info.Masks;
  const bool rle = info.Compression == BI_RLE8 || info.Compression == BI_RLE4;

  // Pixel data: at bfOffBits when given, else right after the table; never inside the header,
  // its masks or a palette.
  const std::int64_t masksEnd = 14 + info.HeaderSize + (info.HeaderSize == 40 && info.Compression == BI_BITFIELDS ? 12 : 0);
  const std::int64_t minimum = bitCount <= 8 ? 14 + std::int64_t(info.PixelOffset) : masksEnd;
  const std::int64_t dataStart = offBits ? std::int64_t(offBits) : 14 + std::int64_t(info.PixelOffset);
  if (dataStart < minimum || dataStart > available) Invalid();
  const std::int64_t dataSize = available - dataStart;
  stream.SetPosition(start + dataStart);

  const std::int64_t fileStride = DibStride(info);
  TPixelFormat format;
  switch (bitCount) {
    case 1: format = pf1bit; break;
    case 4: format = pf4bit; break;
    case 8: format = pf8bit; break;
    case 16:
      format = masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F   ? pf15bit
               : masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F ? pf16bit
                                                                                 : pf24bit;
      break;
    case 24: format = pf24bit; break;
    default: format = pf32bit; break;
  }
  const std::int64_t stride = BytesPerScanline(width, BitsPerPixel(format));
  TPixelMemory bits;

  if (rle) {
    std::vector<Byte> data(static_cast<std::size_t>(dataSize));
    ReadExact(stream, data.data(), dataSize);
    bits = AllocatePixelMemory(stride * height);
    DecodeRle(data, info, bits.get(), std::size_t(stride));
  } else {
    if (fileStride * height > dataSize) Invalid();
    bits = AllocatePixelMemory(stride * height);
    std::vector<Byte> row(static_cast<std::size_t>(fileStride));
    const bool raw = BitsPerPixel(format) == bitCount && (bitCount != 32 || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF));
    TPixelView src;
    src.Bits = row.data();
    src.Width = int(width);
    src.Height = 1;
    src.BitCount = bitCount;
    src.Masks[0] = masks[0], src.Masks[1] = masks[1], src.Masks[2] = masks[2];
    std::vector<std::uint32_t> xrgb(raw ? 0 : std::size_t(width));
    TPixelView dst;
    dst.Width = int(width);
    dst.Height = 1;
    dst.BitCount = BitsPerPixel(format);
    TColorMatcher matcher(dst);
    for (std::int64_t r = 0; r < height; ++r) {
      ReadExact(stream, row.data(), fileStride);
      std::int64_t target = info.TopDown ? height - 1 - r : r;  // stored bottom-up
      Byte* out = bits.get() + target * stride;
      if (raw) {
        std::memcpy(out, row.data(), std::size_t(stride));
        continue;
      }
      ReadRowXrgb(src, 0, 0, int(width), xrgb.data());
      if (masks[3]) {
        const int shift = std::countr_zero(masks[3]), bits = std::popcount(masks[3]);
        for (std::int64_t x = 0; x < width; ++x) {
          std::uint32_t a = (GetPixelValue(src, int(x), 0) & masks[3]) >> shift;
          a = bits >= 8 ? a >> (bits - 8) : a * 255 / ((1u << bits) - 1);
          xrgb[std::size_t(x)] = (xrgb[std::size_t(x)] & 0xFFFFFF) | a << 24;
        }
      } else {
        for (auto& v : xrgb) v &= 0xFFFFFF;
      }
      dst.Bits = out;
      WriteRowXrgb(dst, 0, 0, int(width), xrgb.data(), matcher);
    }
  }
  std::vector<RGBQUAD> colors = std::move(info.Colors);
  bitmap.TakePixels(int(width), int(height), format, std::move(bits), std::move(colors));
}

void WriteBmp(TStream& stream, const TBitmap& bitmap) {
  BITMAPINFO info;
  bitmap.GetBitmapInfo(info);
  const BITMAPINFOHEADER& h = info.bmiHeader;
  const std::uint32_t tableBytes =
      bitmap.PixelFormat() == pf16bit ? 12 : std::uint32_t(bitmap.ColorTable().size()) * 4;
  const std::uint32_t imageBytes = bitmap.Empty() ? 0 : h.biSizeImage;
  const std::uint32_t offBits = 14 + 40 + tableBytes;
  std::vector<Byte> head(offBits, 0);
  head[0] = 'B';
  head[1] = 'M';
  Put32(&head[2], offBits + imageBytes);
  Put32(&head[10], offBits);
  Byte* ih = &head[14];
  Put32(ih, 40);
  Put32(ih + 4, std::uint32_t(h.biWidth));
  Put32(ih + 8, std::uint32_t(h.biHeight));
  Put16(ih + 12, 1);
  Put16(ih + 14, h.biBitCount);
  Put32(ih + 16, h.biCompression);
  Put32(ih + 20, imageBytes);
  Put32(ih + 32, h.biClrUsed);
  std::memcpy(&head[54], info.bmiColors, tableBytes);
  stream.WriteBuffer(head.data(), std::int64_t(head.size()));
  if (imageBytes) stream.WriteBuffer(bitmap.Bits(), imageBytes);
}
