/*
 * Parses packed DIBs and moves their pixels into engine bitmaps or DIB bitmaps, and writes a
 * region of an engine bitmap out as a packed DIB. ReadHeader fills a TDib from the header, and
 * PlaceTable or PlaceMasks then locate what follows it. PlacePixels sets where the rows are,
 * RowsFit confirms that every row lies within the bytes, and only after that is the target
 * allocated. Both readers return the header's bit count whether or not they succeed, so the return
 * value alone does not tell success from failure.
 */
#include "engine/pixels/DibTransfer.h"

#include <cstring>
#include <memory>

#include "engine/base/BitRun.h"
#include "engine/base/BitUtils.h"
#include "engine/pixels/YUV.h"
#include "platform/graphics/Blit.h"
#include "platform/rtl/Arith.h"

namespace {

// Little-endian 32-bit reads and writes, the byte order of DIB headers.
DWORD Le32(const Byte* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
void PutLe32(Byte* p, DWORD v) { p[0] = Byte(v), p[1] = Byte(v >> 8), p[2] = Byte(v >> 16), p[3] = Byte(v >> 24); }

// What a DIB's header says and where its parts lie, all checked against the bytes given.
struct TDib {
  Integer width = 0, height = 0;  // height without its sign
  bool topDown = false;           // a negative height: the first row in memory is the top one
  Integer bits = 0;
  DWORD compression = 0;
  // Colour table of the palette depths; tableEntries is how many 4-byte entries it holds.
  const Byte* table = nullptr;
  Integer tableEntries = 0;
  // Red, green and blue bit-field masks, in that order.
  DWORD masks[3] = {};
  const Byte* pixels = nullptr;
  std::size_t pixelBytes = 0;
  // Bytes per row, rounded up to a multiple of 4; 64-bit so that a large width times the depth
  // cannot overflow.
  Int64 stride = 0;
};

// Reads the header; false when it is not there or its size is not believable.
bool ReadHeader(const Byte* dib, std::size_t size, TDib& d, std::size_t& headerSize) {
  // 40 is the size of a BITMAPINFOHEADER; anything shorter is refused.
  if (!dib || size < 40) return false;
  headerSize = Le32(dib);
  if (headerSize < 40 || headerSize > size) return false;
  const Integer width = Integer(Le32(dib + 4)), height = Integer(Le32(dib + 8));
  d.bits = dib[14] | dib[15] << 8;
  d.compression = Le32(dib + 16);
  // The most negative height has no positive counterpart, so it is refused along with zero.
  if (width <= 0 || height == 0 || height == Integer(0x80000000)) return false;
  d.width = width;
  d.height = height < 0 ? -height : height;
  d.topDown = height < 0;
  // Example: 5 pixels of 24 bits give (120 + 31) / 32 x 4 = 16 bytes.
  d.stride = (Int64(d.bits) * width + 31) / 32 * 4;
  return true;
}

// The pixels: Pixels when given, else those at Offset in the DIB.
void PlacePixels(const Byte* dib, std::size_t size, std::size_t offset, const void* Pixels, std::size_t PixelsSize,
                 TDib& d) {
  // With no Pixels and an offset past the end, pixels stays null and RowsFit refuses the DIB.
  if (Pixels) {
    d.pixels = static_cast<const Byte*>(Pixels);
    d.pixelBytes = PixelsSize;
  } else if (offset <= size) {
    d.pixels = dib + offset;
    d.pixelBytes = size - offset;
  }
}

// The colour table of the palette depths, biClrUsed entries or the depth's full count.
bool PlaceTable(const Byte* dib, std::size_t size, std::size_t headerSize, TDib& d, std::size_t& end) {
  // biClrUsed sits at offset 32; 0 means the full 2^bits entries, e.g. 256 for 8 bits.
  const DWORD used = Le32(dib + 32);
  const Int64 entries = used ? Int64(used) : Int64(1) << d.bits;
  // Computed in 64 bits, so a huge biClrUsed cannot wrap past the size check.
  if (Int64(headerSize) + entries * 4 > Int64(size)) return false;
  d.table = dib + headerSize;
  d.tableEntries = Integer(entries);
  end = std::size_t(headerSize + entries * 4);
  return true;
}

bool PlaceMasks(const Byte* dib, std::size_t size, std::size_t headerSize, TDib& d) {
  // The three 4-byte masks must lie right after the header.
  if (headerSize + 12 > size) return false;
  for (int i = 0; i < 3; ++i) d.masks[i] = Le32(dib + headerSize + 4 * i);
  return true;
}

// Dividing the bytes by the height rather than multiplying stride by it avoids overflow; a stride
// no larger than pixelBytes / height means every row fits.
bool RowsFit(const TDib& d) { return d.pixels && d.height > 0 && d.stride <= Int64(d.pixelBytes) / d.height; }

// Value shifted right by Shift, left for a negative shift; nothing survives a shift of 32 or more.
DWORD ShiftSigned(DWORD v, Integer Shift) {
  // A shift of 32 or more is undefined in C++, hence the explicit zero.
  if (Shift >= 32 || Shift <= -32) return 0;
  return Shift >= 0 ? v >> Shift : v << -Shift;
}

}  // namespace

std::vector<Byte> _CopyBitmaptoDIBEx(TMXORVBitmap& Bitmap, Integer X1, Integer Y1, Integer X2, Integer Y2,
                                     Integer DpiX, Integer DpiY) {
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  if (Bitmap.IsEmpty()) return {};
  // Other formats are converted on a copy and the call recurses once; a copy that cannot become
  // ie24RGB gives an empty block.
  if (format != ie1g && format != ie8p && format != ie8g && format != ie24RGB) {
    TMXORVBitmap copy;
    copy.Assign(&Bitmap);
    copy.SetPixelFormat(ie24RGB);
    if (copy.PixelFormat() != ie24RGB) return {};
    return _CopyBitmaptoDIBEx(copy, X1, Y1, X2, Y2, DpiX, DpiY);
  }
  if (X2 == 0) X2 = Bitmap.Width();
  if (Y2 == 0) Y2 = Bitmap.Height();
  // Clipping example: X1 = -5 and X2 = 0 on a bitmap 100 wide give 0 .. 100.
  X1 = IMax(X1, 0), Y1 = IMax(Y1, 0), X2 = IMin(X2, Bitmap.Width()), Y2 = IMin(Y2, Bitmap.Height());
  if (X2 <= X1 || Y2 <= Y1) return {};
  const Integer width = X2 - X1, height = Y2 - Y1;
  const Integer bits = format == ie1g ? 1 : format == ie24RGB ? 24 : 8;
  const std::size_t stride = std::size_t((Int64(width) * bits + 31) / 32 * 4);
  const std::size_t tableSize = bits == 1 ? 8 : bits == 8 ? 1024 : 0;
  // 40 bytes of header plus 4 spare, then the 1-bit or 8-bit table, then the rows. The vector is
  // zero-filled, which leaves compression BI_RGB, biClrUsed 0 and any unset table entries black.
  std::vector<Byte> block(tableSize + stride * std::size_t(height) + 44);
  Byte* h = block.data();
  PutLe32(h, 40);
  PutLe32(h + 4, DWORD(width));
  PutLe32(h + 8, DWORD(height));
  // One colour plane, as the format requires.
  h[12] = 1;
  h[14] = Byte(bits);
  // Dots per inch to pixels per metre: 96 dpi gives Trunc(3779.527...) = 3779.
  PutLe32(h + 24, DWORD(Integer(Trunc(DpiX * 39.3700787))));
  PutLe32(h + 28, DWORD(Integer(Trunc(DpiY * 39.3700787))));
  Byte* table = h + 40;
  if (bits == 1) {
    // Entry 0 stays zero, black; entry 1 is all 0xFF, white.
    std::memset(table + 4, 0xFF, 4);
  } else if (format == ie8g) {
    for (int i = 0; i < 256; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = Byte(i);
  } else if (format == ie8p) {
    for (Integer i = 0; i < IMin(256, Bitmap.PaletteLength()); ++i) std::memcpy(table + 4 * i, &Bitmap.Palette()[i], 3);
  }
  Byte* row = table + tableSize;
  TAccessModeScope reading(Bitmap, AccessRead);
  // Rows go out bottom first, as the positive height in the header says.
  for (Integer y = Y2 - 1; y >= Y1; --y, row += stride) {
    const Byte* s = Bitmap.Scanline(y);
    if (bits == 1)
      CopyBitRun(row, s, 0, X1, width, Bitmap.RowLen());
    else
      std::memcpy(row, s + std::size_t(X1) * std::size_t(bits / 8), std::size_t(width) * std::size_t(bits / 8));
  }
  return block;
}

Integer DIBToDibBitmap(const void* Dib, std::size_t DibSize, TMXORVDibbitmap& Target, const void* Pixels,
                       std::size_t PixelsSize) {
  const Byte* dib = static_cast<const Byte*>(Dib);
  TDib d;
  std::size_t headerSize = 0, end = 0;
  // An unreadable header still returns the bit count at offset 14 when at least 16 bytes are
  // there.
  if (!ReadHeader(dib, DibSize, d, headerSize)) return DibSize >= 16 && dib ? dib[14] | dib[15] << 8 : 0;
  BITMAPINFO info;
  info.bmiHeader.biWidth = d.width;
  info.bmiHeader.biHeight = d.topDown ? -d.height : d.height;
  info.bmiHeader.biBitCount = Word(d.bits);
  info.bmiHeader.biCompression = d.compression;
  switch (d.bits) {
    case 1:
    case 4:
    case 8:
      if (!PlaceTable(dib, DibSize, headerSize, d, end)) return d.bits;
      for (Integer i = 0; i < IMin(d.tableEntries, 256); ++i) std::memcpy(&info.bmiColors[i], d.table + 4 * i, 4);
      info.bmiHeader.biClrUsed = DWORD(IMin(d.tableEntries, 256));
      break;
    case 16:
    case 24:
    case 32:
      end = headerSize;
      // Bit-field masks stand between the header and the pixels, for 16 bits as for 32.
      if (d.bits != 24 && d.compression == BI_BITFIELDS) {
        if (!PlaceMasks(dib, DibSize, headerSize, d)) return d.bits;
        SetBitFieldMasks(info, d.masks[0], d.masks[1], d.masks[2]);
        end += 12;
      } else if (d.bits == 32 && d.compression != BI_RGB) {
        return d.bits;
      }
      break;
    default: return d.bits;
  }
  PlacePixels(dib, DibSize, end, Pixels, PixelsSize, d);
  if (!RowsFit(d)) return d.bits;
  // A 1-bit DIB keeps 1 bit; every other depth is drawn into 24 bits.
  Target.AllocateDIB(d.width, d.height, d.bits == 1 ? 1 : 24);
  // Without a canvas, Target is allocated but nothing is drawn.
  if (TCanvas* canvas = Target.Canvas())
    StretchDIBits(canvas, 0, 0, d.width, d.height, 0, 0, d.width, d.height, d.pixels, info, DIB_RGB_COLORS, SRCCOPY);
  return d.bits;
}

Integer CopyDIBToBitmap(const void* Dib, std::size_t DibSize, TMXORVBitmap& Bitmap, const void* Pixels,
                        std::size_t PixelsSize) {
  const Byte* dib = static_cast<const Byte*>(Dib);
  TDib d;
  std::size_t headerSize = 0, end = 0;
  if (!ReadHeader(dib, DibSize, d, headerSize)) return DibSize >= 16 && dib ? dib[14] | dib[15] << 8 : 0;
  // YUV pixels are never taken from the DIB itself, only from Pixels.
  if (IsYUVFourCC(d.compression)) {
    // The height's sign says the row order the other way round for these two layouts.
    const bool positive = !d.topDown;
    const bool topDown = d.compression == FourCC('Y', '4', '1', 'P') || d.compression == FourCC('c', 'y', 'u', 'v')
                             ? !positive
                             : positive;
    const Int64 size = YUVDataSize(d.compression, d.width, d.height);
    // A negative size from YUVDataSize refuses the layout.
    if (!Pixels || size < 0 || size > Int64(PixelsSize)) return d.bits;
    Bitmap.Allocate(d.width, d.height, ie24RGB);
    CopyYUVToBitmap(d.compression, static_cast<const Byte*>(Pixels), Bitmap, topDown);
    return d.bits;
  }
  if (d.compression > BI_BITFIELDS) return d.bits;
  // 5-5-5 masks for 16-bit pixels without bit fields; only 16-bit pixels use these masks, while
  // 32-bit ones copy their first three bytes.
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  switch (d.bits) {
    case 1:
    case 4:
    case 8:
      if (!PlaceTable(dib, DibSize, headerSize, d, end)) return d.bits;
      break;
    case 16:
    case 32:
      end = headerSize;
      if (d.compression == BI_BITFIELDS) {
        if (!PlaceMasks(dib, DibSize, headerSize, d)) return d.bits;
        if (d.bits == 16) std::memcpy(masks, d.masks, sizeof masks);
        end += 12;
      } else if (d.bits == 32 && d.compression != BI_RGB) {
        return d.bits;
      }
      break;
    case 24:
      if (d.compression != BI_RGB) return d.bits;
      end = headerSize;
      break;
    default: return d.bits;
  }
  PlacePixels(dib, DibSize, end, Pixels, PixelsSize, d);
  if (!RowsFit(d)) return d.bits;
  Bitmap.Allocate(d.width, d.height, d.bits == 1 ? ie1g : ie24RGB);
  const Integer rw = BitfieldWidth(masks[0]), gw = BitfieldWidth(masks[1]), bw = BitfieldWidth(masks[2]);
  auto entry = [&](Integer i, Byte* out) {
    if (i < d.tableEntries)
      std::memcpy(out, d.table + 4 * i, 3);
    else
      std::memset(out, 0, 3);
  };
  TAccessModeScope writing(Bitmap, AccessWrite);
  for (Integer r = 0; r < d.height; ++r) {
    const Byte* s = d.pixels + std::size_t(r) * std::size_t(d.stride);
    // Stored rows run bottom to top unless the height was negative.
    Byte* out = Bitmap.Scanline(d.topDown ? r : d.height - 1 - r);
    switch (d.bits) {
      // At most the shorter of the two row lengths is copied.
      case 1: std::memcpy(out, s, std::size_t(IMin(Integer(d.stride), Bitmap.RowLen()))); break;
      case 4:
        // Even pixels are in the high nibble; an index past the table gives black.
        for (Integer x = 0; x < d.width; ++x) entry(x & 1 ? s[x >> 1] & 15 : s[x >> 1] >> 4, out + 3 * x);
        break;
      case 8:
        for (Integer x = 0; x < d.width; ++x) entry(s[x], out + 3 * x);
        break;
      case 16:
        for (Integer x = 0; x < d.width; ++x, out += 3) {
          const DWORD v = s[2 * x] | s[2 * x + 1] << 8;
          // Each field is shifted so its top bit lands at bit 7, taking red above green above blue
          // from bit 0. With fields 5 bits wide, red shifts right 7, green right 2 and blue left
          // 3, so 0x7FFF gives 0xF8 in each channel.
          out[2] = Byte(ShiftSigned(v & masks[0], rw + gw + bw - 8));
          out[1] = Byte(ShiftSigned(v & masks[1], gw + bw - 8));
          out[0] = Byte(ShiftSigned(v & masks[2] & 0xFF, bw - 8));
        }
        break;
      case 24: std::memcpy(out, s, std::size_t(IMin(Integer(d.stride), Bitmap.RowLen()))); break;
      case 32:
        // The fourth byte of each pixel is dropped.
        for (Integer x = 0; x < d.width; ++x) std::memcpy(out + 3 * x, s + 4 * x, 3);
        break;
      default: break;
    }
  }
  return d.bits;
}
