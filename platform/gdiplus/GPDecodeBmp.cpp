// Windows bitmap files: core, info and v2 to v5 headers; 1, 4, 8, 16, 24 and
// 32 bits per pixel, uncompressed or with bit-field masks. Every header field
// is checked against the file before a byte of pixels is touched.
#include <algorithm>
#include <bit>

#include "platform/gdiplus/GPDecoders.h"

namespace gdiplus_detail {
namespace {

// The compression codes accepted: uncompressed, bit fields with three masks, and bit fields with
// an alpha mask.
constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

// A little-endian reader; Has is its only bounds check, and each read below is covered by an
// earlier Has.
class TBytes {
 public:
  TBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Written as n <= size_ - at so that at + n can never wrap around.
  bool Has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  std::uint32_t U16(std::size_t at) const { return data_[at] | data_[at + 1] << 8; }
  std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::int32_t S32(std::size_t at) const { return std::int32_t(U32(at)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// One colour channel of a bit-field pixel, scaled to 8 bits: wider fields keep
// their top 8 bits, narrower ones go through a table.
struct TChannel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  std::uint8_t Scale[256] = {};
  // Shift counts the zero bits below the mask and Bits the run of ones above them: for 0x03E0,
  // Shift is 5 and Bits is 5, so Scale maps 0..31 onto 0..255 (16 becomes 16*255/31 = 131).
  explicit TChannel(std::uint32_t mask = 0) : Mask(mask) {
    if (!mask) return;
    Shift = std::countr_zero(mask);
    Bits = std::countr_one(mask >> Shift);
    if (Bits < 8) {
      std::uint32_t max = (1u << Bits) - 1;
      for (std::uint32_t v = 0; v <= max; ++v) Scale[v] = std::uint8_t(v * 255 / max);
    }
  }
  // A channel without a mask yields `none`, which is 255 for alpha and 0 for the colours.
  std::uint8_t Get(std::uint32_t pixel, std::uint8_t none) const {
    if (!Mask) return none;
    // A 32-bit field is special-cased because 1u << 32 is undefined.
    std::uint32_t v = (pixel >> Shift) & (Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1);
    // Wide fields drop low bits: a 10-bit value is shifted right by 2.
    return Bits >= 8 ? std::uint8_t(v >> (Bits - 8)) : Scale[v];
  }
};

}  // namespace

bool DecodeBmp(const std::uint8_t* data, std::size_t size, TDecodedImage& out) {
  TBytes in(data, size);
  // 18 bytes cover the 14-byte file header plus the header-size field.
  if (!in.Has(0, 18) || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t offBits = in.U32(10);
  const std::uint32_t headerSize = in.U32(14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return false;
  // With the whole header inside the file, every fixed-offset field read below is in range (the
  // info fields end at byte 50 of 54).
  if (!in.Has(14, headerSize)) return false;

  std::int64_t width, height;
  std::uint32_t planes, bpp, compression = kRgb, colorsUsed = 0;
  // The core header holds unsigned 16-bit sizes, so such a file is never top-down.
  if (headerSize == 12) {
    width = in.U16(18);
    height = in.U16(20);
    planes = in.U16(22);
    bpp = in.U16(24);
  } else {
    width = in.S32(18);
    height = in.S32(22);
    planes = in.U16(26);
    bpp = in.U16(28);
    compression = in.U32(30);
    colorsUsed = in.U32(46);
  }
  // A negative height means the first stored row is the top one.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // SizeAllowed also rejects a zero or negative width.
  if (planes != 1 || !SizeAllowed(width, height)) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  TChannel red, green, blue, alpha;
  std::size_t tableAt = 14 + headerSize;
  // Uncompressed 16- and 32-bit pixels use fixed 5-5-5 and 8-8-8 masks without alpha, so alpha
  // reads 255.
  if (compression == kRgb) {
    if (bpp == 16) red = TChannel(0x7C00), green = TChannel(0x03E0), blue = TChannel(0x001F);
    if (bpp == 32) red = TChannel(0xFF0000), green = TChannel(0xFF00), blue = TChannel(0xFF);
  } else if ((compression == kBitFields || compression == kAlphaBitFields) && (bpp == 16 || bpp == 32)) {
    // The info header keeps its masks after it; later headers hold them.
    std::size_t masksAt = headerSize == 40 ? tableAt : 54;
    // Four masks are read for alpha bit fields or for v3 and later headers, which carry an alpha
    // mask.
    int count = compression == kAlphaBitFields || headerSize >= 56 ? 4 : 3;
    if (!in.Has(masksAt, std::size_t(count) * 4)) return false;
    red = TChannel(in.U32(masksAt));
    green = TChannel(in.U32(masksAt + 4));
    blue = TChannel(in.U32(masksAt + 8));
    if (count == 4) alpha = TChannel(in.U32(masksAt + 12));
    // Masks stored after a 40-byte header push the palette back by their size.
    if (headerSize == 40) tableAt += std::size_t(count) * 4;
  } else {
    // Any other compression, or bit fields at 1 to 8 or 24 bits, is refused.
    return false;
  }

  std::vector<ARGB> palette;
  if (bpp <= 8) {
    // Core palettes hold 3-byte BGR entries; the others hold 4 bytes with a spare one.
    const std::size_t entrySize = headerSize == 12 ? 3 : 4;
    // A colour count of 0 means the full 1 << bpp entries.
    std::size_t entries = colorsUsed ? colorsUsed : std::size_t(1) << bpp;
    if (entries > 256) return false;
    // Entries are read only up to the pixel offset and the end of the file, so a short palette is
    // accepted.
    std::size_t end = std::min<std::size_t>(offBits, size);
    std::size_t room = end > tableAt ? (end - tableAt) / entrySize : 0;
    entries = std::min(entries, room);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = data + tableAt + i * entrySize;
      palette.push_back(MakeColor(e[2], e[1], e[0]));
    }
    // Padding with black, or cutting, to exactly 1 << bpp entries makes every index unpacked below
    // valid.
    palette.resize(std::size_t(1) << bpp, MakeColor(0, 0, 0));
  }

  // Rows are padded to 4 bytes: 3 pixels at 24 bpp is 72 bits, giving (72 + 31) / 32 * 4 = 12
  // bytes.
  const std::int64_t stride = (width * bpp + 31) / 32 * 4;
  // offBits is checked first so size - offBits cannot wrap; then all rows must fit between offBits
  // and the end of the file.
  if (offBits > size || stride * height > std::int64_t(size - offBits)) return false;

  out.Width = int(width);
  out.Height = int(height);
  out.Pixels.assign(std::size_t(width) * std::size_t(height), 0);
  for (std::int64_t y = 0; y < height; ++y) {
    // In a bottom-up file, output row y comes from stored row height - 1 - y.
    const std::uint8_t* row = data + offBits + std::size_t((topDown ? y : height - 1 - y) * stride);
    ARGB* dst = &out.Pixels[std::size_t(y * width)];
    switch (bpp) {
      case 1:
        // The leftmost pixel sits in the highest bit.
        for (std::int64_t x = 0; x < width; ++x) dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        // The high nibble holds the left pixel.
        for (std::int64_t x = 0; x < width; ++x) dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = palette[row[x]];
        break;
      case 24:
        // Stored order is blue, green, red.
        for (std::int64_t x = 0; x < width; ++x) dst[x] = MakeColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
      default:
        for (std::int64_t x = 0; x < width; ++x) {
          const std::uint8_t* q = row + x * (bpp / 8);
          // 16- and 32-bit pixels are read little-endian and then split by the channel masks.
          std::uint32_t p = bpp == 16 ? std::uint32_t(q[0] | q[1] << 8)
                                      : std::uint32_t(q[0] | q[1] << 8 | q[2] << 16 | std::uint32_t(q[3]) << 24);
          dst[x] = MakeColor(alpha.Get(p, 255), red.Get(p, 0), green.Get(p, 0), blue.Get(p, 0));
        }
    }
  }
  switch (bpp) {
    case 1: out.Format = PixelFormat1bppIndexed; break;
    case 4: out.Format = PixelFormat4bppIndexed; break;
    case 8: out.Format = PixelFormat8bppIndexed; break;
    case 16: out.Format = PixelFormat16bppRGB555; break;
    case 24: out.Format = PixelFormat24bppRGB; break;
    // 32-bit images count as ARGB only when an alpha mask was read.
    default: out.Format = alpha.Mask ? PixelFormat32bppARGB : PixelFormat32bppRGB;
  }
  return true;
}

}  // namespace gdiplus_detail
