#include "platform/graphics/BmpCodec.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const Byte* p) { return std::uint16_t(p[0] | p[1] << 8); }
void Put32(Byte* p, std::uint32_t v) {
  p[0] = Byte(v), p[1] = Byte(v >> 8), p[2] = Byte(v >> 16), p[3] = Byte(v >> 24);
}
void Put16(Byte* p, std::uint16_t v) { p[0] = Byte(v), p[1] = Byte(v >> 8); }

void ReadExact(TStream& s, void* buffer, std::int64_t count) {
  if (count > 0 && s.Read(buffer, count) != count) Invalid();
}

// A mask must be one run of set bits inside the pixel.
bool ValidMask(std::uint32_t m, int bitCount) {
  if (m == 0) return false;
  if (bitCount < 32 && (m >> bitCount) != 0) return false;
  std::uint32_t shifted = m >> std::countr_zero(m);
  return (shifted & (shifted + 1)) == 0;
}

// Run-length data into bottom-up rows of 8-bit (or 4-bit) indexes.
void DecodeRle(const Byte* data, std::size_t size, int bitCount, int width, int height, Byte* rows,
               std::size_t stride) {
  int x = 0, y = 0;  // y counts from the bottom row, as the rows are stored
  auto put = [&](int v) {
    if (x >= width || y >= height) return;
    Byte* row = rows + std::size_t(y) * stride;
    if (bitCount == 8) {
      row[x] = Byte(v);
    } else {
      Byte& b = row[x >> 1];
      b = (x & 1) ? Byte((b & 0xF0) | (v & 15)) : Byte((b & 0x0F) | (v & 15) << 4);
    }
    ++x;
  };
  std::size_t i = 0;
  while (i + 1 < size && y < height) {
    int n = data[i], c = data[i + 1];
    i += 2;
    if (n > 0) {
      for (int k = 0; k < n; ++k) put(bitCount == 8 ? c : ((k & 1) ? c & 15 : c >> 4));
      continue;
    }
    if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      return;
    } else if (c == 2) {
      if (i + 1 >= size) return;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {
      std::size_t bytes = bitCount == 8 ? std::size_t(c) : (std::size_t(c) + 1) / 2;
      if (i + bytes > size) return;
      for (int k = 0; k < c; ++k) put(bitCount == 8 ? data[i + k] : ((k & 1) ? data[i + k / 2] & 15 : data[i + k / 2] >> 4));
      i += (bytes + 1) & ~std::size_t(1);
    }
  }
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

  Byte header[124] = {};
  ReadExact(stream, header, 4);
  const std::uint32_t headerSize = U32(header);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
      headerSize != 108 && headerSize != 124) {
    Invalid();
  }
  ReadExact(stream, header + 4, headerSize - 4);

  std::int64_t width, height;
  int planes, bitCount;
  std::uint32_t compression = BI_RGB, clrUsed = 0;
  if (headerSize == 12) {
    width = U16(header + 4);
    height = std::int16_t(U16(header + 6));
    planes = U16(header + 8);
    bitCount = U16(header + 10);
  } else {
    width = std::int32_t(U32(header + 4));
    height = std::int32_t(U32(header + 8));
    planes = U16(header + 12);
    bitCount = U16(header + 14);
    compression = U32(header + 16);
    clrUsed = U32(header + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxBmpDimension || height > kMaxBmpDimension) Invalid();
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) Invalid();
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (compression == BI_RLE8 && bitCount != 8) Invalid();
  if (compression == BI_RLE4 && bitCount != 4) Invalid();
  if (compression == BI_BITFIELDS && bitCount != 16 && bitCount != 32) Invalid();
  if (compression != BI_RGB && !rle && compression != BI_BITFIELDS) Invalid();
  if (rle && (topDown || width * height > kMaxBmpRlePixels)) Invalid();

  // Colour masks: in the larger headers, or after a 40-byte one.
  std::uint32_t masks[4] = {0, 0, 0, 0};
  std::int64_t pos = 14 + headerSize;
  if (compression == BI_BITFIELDS) {
    if (headerSize == 40) {
      Byte m[12];
      ReadExact(stream, m, 12);
      pos += 12;
      for (int i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
    } else if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = U32(header + 40 + 4 * i);
    } else {
      Invalid();
    }
    if (headerSize >= 56) masks[3] = U32(header + 52);
    for (int i = 0; i < 3; ++i) {
      if (!ValidMask(masks[i], bitCount)) Invalid();
      for (int j = 0; j < i; ++j) {
        if (masks[i] & masks[j]) Invalid();
      }
    }
    if (masks[3] && (!ValidMask(masks[3], bitCount) || (masks[3] & (masks[0] | masks[1] | masks[2])))) masks[3] = 0;
  } else if (bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bitCount == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }

  // Colour table.
  std::vector<RGBQUAD> colors;
  if (bitCount <= 8) {
    const std::uint32_t maxColors = 1u << bitCount;
    std::uint32_t count = clrUsed ? clrUsed : maxColors;
    if (count > maxColors) Invalid();
    const int entrySize = headerSize == 12 ? 3 : 4;
    std::vector<Byte> table(std::size_t(count) * entrySize);
    ReadExact(stream, table.data(), std::int64_t(table.size()));
    pos += std::int64_t(table.size());
    colors.assign(maxColors, RGBQUAD{});
    for (std::uint32_t i = 0; i < count; ++i) {
      const Byte* e = table.data() + std::size_t(i) * entrySize;
      colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
  }

  // Pixel data: at bfOffBits when given, else right after the table.
  std::int64_t dataStart = offBits ? std::int64_t(offBits) : pos;
  if (dataStart < pos || dataStart > available) Invalid();
  const std::int64_t dataSize = available - dataStart;
  stream.SetPosition(start + dataStart);

  const std::int64_t fileStride = BytesPerScanline(width, bitCount);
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
    DecodeRle(data.data(), data.size(), bitCount, int(width), int(height), bits.get(), std::size_t(stride));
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
      std::int64_t target = topDown ? height - 1 - r : r;  // stored bottom-up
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
