/*
 * Fills runs of one row with a colour. A plain copy of a solid colour takes a bulk path for each
 * depth, while hatches and other mix modes go pixel by pixel through MixRop2, reading back the
 * destination. Hatch rows come from a fixed table of six 8 x 8 patterns, aligned to the fill's
 * origin.
 */
#include "platform/graphics/Painter.h"

#include <cstring>

namespace {

// Rows 0 to 7 of each hatch style; bit 7 is the leftmost pixel.
constexpr Byte kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal: top left to bottom right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal: bottom left to top right
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Writes value into pixels x0 to x1 - 1 of row y for each depth it handles; PaintSpan calls it
// only when x0 < x1.
void FillSolidCopy(const TPixelView& v, int y, int x0, int x1, std::uint32_t value) {
  Byte* row = v.Row(y);
  const int n = x1 - x0;
  switch (v.BitCount) {
    case 32: {
      auto* p = reinterpret_cast<std::uint32_t*>(row) + x0;
      std::fill_n(p, n, value & 0xFFFFFF);
      break;
    }
    case 24: {
      Byte* p = row + 3 * std::size_t(x0);
      // Sixteen pixels (48 bytes) are built once, so the row is filled in 48-byte copies and the
      // remainder in one shorter copy.
      Byte chunk[48];
      for (int i = 0; i < 16; ++i) {
        chunk[3 * i] = Byte(value);
        chunk[3 * i + 1] = Byte(value >> 8);
        chunk[3 * i + 2] = Byte(value >> 16);
      }
      int left = n;
      while (left >= 16) {
        std::memcpy(p, chunk, 48);
        p += 48;
        left -= 16;
      }
      std::memcpy(p, chunk, 3 * std::size_t(left));
      break;
    }
    case 16: {
      Byte* p = row + 2 * std::size_t(x0);
      for (int i = 0; i < n; ++i) {
        p[2 * i] = Byte(value);
        p[2 * i + 1] = Byte(value >> 8);
      }
      break;
    }
    case 8: std::memset(row + x0, int(value & 0xFF), std::size_t(n)); break;
    case 4:
    case 1: {
      const int bpp = v.BitCount, perByte = 8 / bpp;
      int x = x0;
      while (x < x1 && x % perByte) SetPixelValue(v, x++, y, value);
      Byte full = bpp == 4 ? Byte((value & 15) * 0x11) : Byte((value & 1) ? 0xFF : 0);
      int wholeBytes = (x1 - x) / perByte;
      std::memset(row + x / perByte, full, std::size_t(wholeBytes));
      x += wholeBytes * perByte;
      while (x < x1) SetPixelValue(v, x++, y, value);
      break;
    }
    default: break;
  }
}

}  // namespace

const Byte* HatchPattern(int hatchStyle) {
  // Styles outside 0 to 5 fall back to the horizontal pattern.
  return hatchStyle >= 0 && hatchStyle < 6 ? kHatches[hatchStyle] : kHatches[0];
}

// 24, 32 and any other depth keep the low three bytes.
std::uint32_t PixelMask(int bitCount) {
  switch (bitCount) {
    case 1: return 1;
    case 4: return 15;
    case 8: return 0xFF;
    case 16: return 0xFFFF;
    default: return 0xFFFFFF;
  }
}

void PaintSpan(const TPixelView& v, int y, int x0, int x1, const TFill& fill) {
  if (x0 >= x1) return;
  if (!fill.Hatch && fill.Rop2 == R2_COPYPEN) {
    FillSolidCopy(v, y, x0, x1, fill.Fore);
    return;
  }
  if (fill.Rop2 == R2_NOP) return;
  const std::uint32_t mask = PixelMask(v.BitCount);
  // The double modulo keeps the row in 0 to 7 when y lies above the origin: y - OrgY = -3 picks
  // row 5.
  const Byte pattern = fill.Hatch ? fill.Hatch[((y - fill.OrgY) % 8 + 8) % 8] : 0;
  for (int x = x0; x < x1; ++x) {
    std::uint32_t p = fill.Fore;
    if (fill.Hatch) {
      int bit = ((x - fill.OrgX) % 8 + 8) % 8;
      // Bit 7 of the row byte is pattern column 0; a clear bit takes the background colour or
      // leaves the pixel untouched.
      if (!((pattern >> (7 - bit)) & 1)) {
        if (!fill.OpaqueBack) continue;
        p = fill.Back;
      }
    }
    std::uint32_t d = GetPixelValue(v, x, y);
    // The mix works on all 32 bits, so the mask trims the result to the view's depth.
    SetPixelValue(v, x, y, MixRop2(fill.Rop2, p, d) & mask);
  }
}
