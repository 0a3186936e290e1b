/*
 * Picks one entry of an icon directory, checks that its data lies within the file and is not PNG,
 * and decodes it as a device-independent bitmap: an info header, an optional colour table, the
 * bottom-up XOR bitmap and then the 1-bit AND mask. Output pixels are premultiplied with rows
 * top-down, and `out` is written only on success.
 */
#include "platform/pictureloader/IconReader.h"

#include <cstring>

namespace {

constexpr std::size_t kDirectorySize = 6, kEntrySize = 16, kInfoHeaderSize = 40;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Icon fields are little-endian.
std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// Each bitmap row is padded to a multiple of 4 bytes: 5 pixels at 4 bits are 20 bits, so (20 + 31)
// / 32 * 4 = 4 bytes.
std::size_t Stride(std::int64_t width, int bits) { return std::size_t((width * bits + 31) / 32 * 4); }

// The colour of pixel x of a row of the XOR bitmap.
std::uint32_t XorPixel(const std::uint8_t* row, std::size_t x, int bits, const std::uint32_t* table) {
  switch (bits) {
    // Packed formats hold the leftmost pixel in the highest bits of a byte.
    case 1: return table[(row[x >> 3] >> (7 - (x & 7))) & 1];
    case 4: return table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
    case 8: return table[row[x]];
    case 24: return OpaquePixel(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return OpaquePixel(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

std::uint32_t Premultiplied(const std::uint8_t* bgra) {
  const unsigned a = bgra[3];
  // Rounded, not truncated: colour 255 at alpha 128 gives (32640 + 127) / 255 = 128.
  auto scale = [a](unsigned c) { return (c * a + 127) / 255; };
  return std::uint32_t(a) << 24 | scale(bgra[2]) << 16 | scale(bgra[1]) << 8 | scale(bgra[0]);
}

// Which entry the loader shows: the first 32 pixels wide, else the first.
std::size_t ChosenEntry(const std::uint8_t* data, std::size_t count) {
  // Byte 0 of each directory entry is its width.
  for (std::size_t i = 0; i < count; ++i)
    if (data[kDirectorySize + i * kEntrySize] == 32) return i;
  return 0;
}

bool ReadDib(const std::uint8_t* dib, std::size_t size, TPictureBits& out) {
  if (size < kInfoHeaderSize) return false;
  const std::uint32_t headerSize = U32(dib);
  const std::int64_t width = std::int32_t(U32(dib + 4));
  const std::int64_t height = std::int32_t(U32(dib + 8)) / 2;  // the XOR bitmap and the mask
  const int bits = int(U16(dib + 14));
  const std::uint32_t compression = U32(dib + 16), colorsUsed = U32(dib + 32);
  if (headerSize < kInfoHeaderSize || headerSize > size || compression != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  if (!PictureSizeAllowed(width, height)) return false;

  std::uint32_t table[256];
  std::size_t at = headerSize;
  if (bits <= 8) {
    // A colorsUsed of 0 means the full 1 << bits entries.
    const std::uint32_t entries = colorsUsed ? colorsUsed : 1u << bits;
    // `at` is at most size here, since headerSize was checked against size, so size - at cannot
    // wrap.
    if (entries > (1u << bits) || entries * 4 > size - at) return false;
    for (std::uint32_t i = 0; i < 256; ++i) {
      const std::uint8_t* e = dib + at + 4 * i;
      table[i] = i < entries ? OpaquePixel(e[2], e[1], e[0]) : OpaquePixel(0, 0, 0);
    }
    at += entries * 4;
  }
  const std::size_t xorStride = Stride(width, bits), andStride = Stride(width, 1);
  const std::size_t rows = std::size_t(height);
  if (xorStride * rows > size - at) return false;
  const std::uint8_t* xorBits = dib + at;
  at += xorStride * rows;
  // A mask cut short by the end of the data is ignored, and the image is then drawn opaque.
  const std::uint8_t* andBits = andStride * rows <= size - at ? dib + at : nullptr;

  bool useAlpha = false;
  // A 32-bit image whose alpha bytes are all 0 is treated like the other depths, opaque apart from
  // its mask, rather than as wholly transparent.
  if (bits == 32)
    for (std::size_t y = 0; y < rows && !useAlpha; ++y)
      for (std::size_t x = 0; x < std::size_t(width) && !useAlpha; ++x) useAlpha = xorBits[y * xorStride + 4 * x + 3];

  TPictureBits picture;
  picture.Width = int(width);
  picture.Height = int(height);
  picture.Pixels.resize(std::size_t(width) * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    // DIB rows are stored bottom-up.
    const std::size_t fromBottom = rows - 1 - y;
    const std::uint8_t* row = xorBits + fromBottom * xorStride;
    const std::uint8_t* mask = andBits ? andBits + fromBottom * andStride : nullptr;
    std::uint32_t* target = &picture.Pixels[y * std::size_t(width)];
    for (std::size_t x = 0; x < std::size_t(width); ++x) {
      if (useAlpha) target[x] = Premultiplied(row + 4 * x);
      else if (mask && (mask[x >> 3] >> (7 - (x & 7)) & 1)) target[x] = 0;
      else target[x] = XorPixel(row, x, bits, table);
    }
  }
  out = std::move(picture);
  return true;
}

}  // namespace

bool ReadIcon(const std::uint8_t* data, std::size_t size, TPictureBits& out) {
  if (size < kDirectorySize || U16(data) != 0 || U16(data + 2) != 1) return false;
  const std::size_t count = U16(data + 4);
  // The count must fit in the bytes after the directory header, so that ChosenEntry can read every
  // entry.
  if (count == 0 || count > (size - kDirectorySize) / kEntrySize) return false;
  const std::uint8_t* entry = data + kDirectorySize + ChosenEntry(data, count) * kEntrySize;
  const std::uint64_t length = U32(entry + 8), offset = U32(entry + 12);
  // Both values are 64-bit, so offset + length cannot overflow; the image must end inside the
  // file.
  if (offset > size || length > size - offset) return false;
  const std::uint8_t* image = data + offset;
  if (length >= sizeof kPngSignature && std::memcmp(image, kPngSignature, sizeof kPngSignature) == 0) return false;
  return ReadDib(image, std::size_t(length), out);
}
