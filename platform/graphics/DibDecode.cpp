/*
 * Turns checked DIB pixel data into a bitmap. Run-length data arrive in one read and expand into
 * index rows. Other data arrive one stored row at a time and are either copied unchanged, when the
 * stored layout already matches the chosen format, or converted through XRGB with alpha taken from
 * the alpha mask. DecodePackedDib supplies the reads from a memory block and refuses any read that
 * runs past its end.
 */
#include "platform/graphics/DibDecode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

// Run-length data into bottom-up rows of 8-bit or 4-bit indexes.
void DecodeRle(const std::vector<Byte>& data, const TDibInfo& info, Byte* rows, std::size_t stride) {
  // 8-bit runs land directly in the bitmap's rows, both counted from the bottom; if the data end
  // early, the rows already decoded stay.
  if (info.BitCount == 8) {
    DecodeDibRle(data.data(), data.size(), 8, info.Width, info.Height,
                 [&](int y) { return rows + std::size_t(y) * stride; });
    return;
  }
  // Indexes one a byte into a row of its own, packed two a byte when the next row begins.
  std::vector<Byte> line(std::size_t(info.Width));
  int current = -1;
  // current is -1 until the first row is handed out. Packing puts the high nibble first, so
  // indexes 3 and 5 at x 0 and 1 make the byte 0x35. pack runs when the next row is asked for and
  // once more after decoding.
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

TPixelFormat FormatOf(const TDibInfo& info) {
  const std::uint32_t* masks = info.Masks;
  switch (info.BitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    // 16-bit pictures with the standard 5-5-5 or 5-6-5 masks keep their depth, and any other masks
    // widen to 24 bits. Every count not listed, 32 included, gives pf32bit.
    case 16:
      return masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F   ? pf15bit
             : masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F ? pf16bit
                                                                               : pf24bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

}  // namespace

bool DecodeDibPixels(const TDibInfo& info, std::int64_t dataSize, const TDibRead& read, TBitmap& bitmap) {
  const std::int64_t width = info.Width, height = info.Height;
  const int bitCount = info.BitCount;
  const std::uint32_t* masks = info.Masks;
  const TPixelFormat format = FormatOf(info);
  // stride is the bitmap's row size and fileStride the stored one, padded to 32 bits. Width 3 at
  // 24 bits stores 12 bytes a row, so height 2 needs 24 bytes.
  const std::int64_t stride = BytesPerScanline(width, BitsPerPixel(format));
  const std::int64_t fileStride = DibStride(info);
  TPixelMemory bits;

  if (info.Compression == BI_RLE8 || info.Compression == BI_RLE4) {
    std::vector<Byte> data(static_cast<std::size_t>(dataSize));
    if (!read(data.data(), dataSize)) return false;
    bits = AllocatePixelMemory(stride * height);
    DecodeRle(data, info, bits.get(), std::size_t(stride));
  } else {
    if (fileStride * height > dataSize) return false;
    bits = AllocatePixelMemory(stride * height);
    std::vector<Byte> row(static_cast<std::size_t>(fileStride));
    // Rows are copied unchanged when the format has the stored bit depth and, at 32 bits, the
    // masks are the standard 8-8-8 ones; xrgb is needed only in the other cases.
    const bool raw = BitsPerPixel(format) == bitCount &&
                     (bitCount != 32 || (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF));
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
      if (!read(row.data(), fileStride)) return false;
      std::int64_t target = info.TopDown ? height - 1 - r : r;  // stored bottom-up
      Byte* out = bits.get() + target * stride;
      if (raw) {
        std::memcpy(out, row.data(), std::size_t(stride));
        continue;
      }
      ReadRowXrgb(src, 0, 0, int(width), xrgb.data());
      if (masks[3]) {
        // The alpha field is scaled to 8 bits. Wider fields keep their top 8 bits and narrower
        // ones stretch to 0..255, so a 1-bit field gives 0 or 255 and a 4-bit value of 8 gives
        // 136.
        const int shift = std::countr_zero(masks[3]), alphaBits = std::popcount(masks[3]);
        for (std::int64_t x = 0; x < width; ++x) {
          std::uint32_t a = (GetPixelValue(src, int(x), 0) & masks[3]) >> shift;
          a = alphaBits >= 8 ? a >> (alphaBits - 8) : a * 255 / ((1u << alphaBits) - 1);
          xrgb[std::size_t(x)] = (xrgb[std::size_t(x)] & 0xFFFFFF) | a << 24;
        }
      } else {
        // Without an alpha mask the fourth byte is cleared.
        for (auto& v : xrgb) v &= 0xFFFFFF;
      }
      dst.Bits = out;
      WriteRowXrgb(dst, 0, 0, int(width), xrgb.data(), matcher);
    }
  }
  std::vector<RGBQUAD> colors = info.Colors;
  // The bitmap changes only here, so every earlier false return leaves it as it was.
  bitmap.TakePixels(int(width), int(height), format, std::move(bits), std::move(colors));
  return true;
}

bool DecodePackedDib(const Byte* Header, std::size_t HeaderSize, const Byte* Bits, std::size_t BitsSize,
                     TBitmap& Bitmap) {
  TDibInfo info;
  if (!ParseDibInfo(Header, HeaderSize, info) || !ReaderSizeAllowed(info.Width, info.Height)) return false;
  std::size_t at = 0;
  return DecodeDibPixels(info, std::int64_t(BitsSize), [&](Byte* Buffer, std::int64_t Count) {
    if (Count <= 0) return true;
    // Requests are served in order from at, and one longer than what remains fails; the unsigned
    // comparison cannot wrap because at never passes BitsSize.
    if (std::uint64_t(Count) > BitsSize - at) return false;
    std::memcpy(Buffer, Bits + at, std::size_t(Count));
    at += std::size_t(Count);
    return true;
  }, Bitmap);
}
