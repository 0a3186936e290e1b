/*
 * Converts between the pixel values of each depth and xrgb colours, and reads and writes single
 * pixels and row segments. Palette depths map to colours through the view's table, and colours map
 * back through TColorMatcher's nearest-entry search. 16-bit and masked 32-bit pixels go through
 * TMasks, built from the view's masks or the 5-5-5 and 8-8-8 defaults. 24-bit and plain 32-bit
 * pixels already have the xrgb layout. The row functions use bulk copies where the layout allows
 * and otherwise fall back to GetPixelValue and SetPixelValue.
 */
#include "platform/graphics/PixelFormats.h"

#include <bit>
#include <cstring>

// pf15bit and pf16bit both store 16 bits and pfDevice 32; pfCustom and unknown values give 0.
int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pfDevice:
    case pf32bit: return 32;
    default: return 0;
  }
}

// Rounds the bits up to whole 32-bit words: width 3 at 24 bits is 72 bits, three words, 12 bytes.
std::int64_t BytesPerScanline(std::int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

DWORD BitFieldMask(const BITMAPINFO& info, int index) {
  // Reads a colour-table entry as a little-endian mask: blue is the low byte and reserved the high
  // one.
  const RGBQUAD& q = info.bmiColors[index];
  return DWORD(q.rgbBlue) | DWORD(q.rgbGreen) << 8 | DWORD(q.rgbRed) << 16 | DWORD(q.rgbReserved) << 24;
}

void SetBitFieldMasks(BITMAPINFO& info, DWORD red, DWORD green, DWORD blue) {
  // Stores the three masks in the first three colour-table entries, in the byte order BitFieldMask
  // reads back.
  const DWORD masks[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    info.bmiColors[i] = RGBQUAD{Byte(masks[i]), Byte(masks[i] >> 8), Byte(masks[i] >> 16), Byte(masks[i] >> 24)};
  }
}

namespace {

// One colour channel of a masked pixel: where it lies and how wide it is.
struct TChannel {
  // Position of the channel's lowest bit and its number of bits; both stay 0 for a zero mask,
  // which makes Expand and Reduce return 0.
  int shift = 0;
  int bits = 0;
  DWORD mask = 0;
  explicit TChannel(DWORD m) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      bits = std::popcount(m);
    }
  }
  std::uint32_t Expand(std::uint32_t v) const {
    if (!bits) return 0;
    std::uint32_t c = (v & mask) >> shift;
    // A channel wider than 8 bits keeps its top 8.
    if (bits >= 8) return c >> (bits - 8);
    // Repeat the high bits into the low ones so that full scale stays full scale.
    std::uint32_t r = 0;
    // For 5 bits, c = 31 repeats to 10 bits and shifts down by 2 to give 255; c = 16 gives
    // 1000010000, which becomes 132.
    for (int filled = 0; filled < 8; filled += bits) r = r << bits | c;
    int total = ((8 + bits - 1) / bits) * bits;
    return (r >> (total - 8)) & 0xFF;
  }
  std::uint32_t Reduce(std::uint32_t c8) const {
    if (!bits) return 0;
    // Narrows to the channel's width by dropping low bits, or pads with zeros for channels over 8
    // bits, then moves the value into place under the mask.
    std::uint32_t c = bits >= 8 ? c8 << (bits - 8) : c8 >> (8 - bits);
    return (c << shift) & mask;
  }
};

struct TMasks {
  TChannel r, g, b;
  // A zero mask picks the default layout of its depth: 5-5-5 for 16 bits, 8-8-8 otherwise.
  explicit TMasks(const TPixelView& v)
      : r(v.Masks[0] ? v.Masks[0] : (v.BitCount == 16 ? 0x7C00 : 0xFF0000)),
        g(v.Masks[1] ? v.Masks[1] : (v.BitCount == 16 ? 0x03E0 : 0xFF00)),
        b(v.Masks[2] ? v.Masks[2] : (v.BitCount == 16 ? 0x001F : 0xFF)) {}
  std::uint32_t ToXrgb(std::uint32_t v) const { return r.Expand(v) << 16 | g.Expand(v) << 8 | b.Expand(v); }
  std::uint32_t FromXrgb(std::uint32_t x) const {
    return r.Reduce(x >> 16 & 0xFF) | g.Reduce(x >> 8 & 0xFF) | b.Reduce(x & 0xFF);
  }
};

// True when 32-bit pixels need no conversion: no masks at all, or the standard 8-8-8 layout that
// matches xrgb.
bool PlainMasks32(const TPixelView& v) {
  return (v.Masks[0] | v.Masks[1] | v.Masks[2]) == 0 ||
         (v.Masks[0] == 0xFF0000 && v.Masks[1] == 0xFF00 && v.Masks[2] == 0xFF);
}

std::uint32_t TableXrgb(const TPixelView& v, std::uint32_t index) {
  // Indexes past the table, and views without a table, read as black.
  if (int(index) >= v.ColorCount || !v.Colors) return 0;
  const RGBQUAD& q = v.Colors[index];
  return std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

}  // namespace

TColorMatcher::TColorMatcher(const TPixelView& view) : colors_(view.Colors), count_(view.ColorCount) {
  // Every key becomes 0xFFFFFFFF, which no lookup can match because Index keeps only the low three
  // bytes, so all slots start empty.
  std::memset(keys_, 0xFF, sizeof keys_);
}

std::uint32_t TColorMatcher::Index(std::uint32_t xrgb) {
  xrgb &= 0xFFFFFF;
  if (count_ <= 0 || !colors_) return 0;
  // Multiplicative hash: the top 10 bits of the wrapped 32-bit product pick one of the 1024 slots,
  // and a colliding colour overwrites the slot.
  unsigned slot = (xrgb * 2654435761u) >> 22;
  if (keys_[slot] == xrgb) return values_[slot];
  int r = int(xrgb >> 16 & 0xFF), g = int(xrgb >> 8 & 0xFF), b = int(xrgb & 0xFF);
  int best = 0;
  int bestDistance = 1 << 30;
  // The strict comparison keeps the lowest index among equal distances, and an exact match ends
  // the search early.
  for (int i = 0; i < count_; ++i) {
    int dr = r - colors_[i].rgbRed, dg = g - colors_[i].rgbGreen, db = b - colors_[i].rgbBlue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  keys_[slot] = xrgb;
  values_[slot] = std::uint16_t(best);
  return std::uint32_t(best);
}

std::uint32_t XrgbToPixel(const TPixelView& view, std::uint32_t xrgb, TColorMatcher& matcher) {
  switch (view.BitCount) {
    case 1:
    case 4:
    case 8: return matcher.Index(xrgb);
    case 16: return TMasks(view).FromXrgb(xrgb);
    case 24: return xrgb & 0xFFFFFF;
    // Plain 32-bit views pass the colour through, fourth byte included.
    case 32: return PlainMasks32(view) ? xrgb : TMasks(view).FromXrgb(xrgb);
    default: return 0;
  }
}

std::uint32_t PixelToXrgb(const TPixelView& view, std::uint32_t value) {
  switch (view.BitCount) {
    case 1:
    case 4:
    case 8: return TableXrgb(view, value);
    case 16: return TMasks(view).ToXrgb(value);
    case 24: return value & 0xFFFFFF;
    case 32: return PlainMasks32(view) ? value : TMasks(view).ToXrgb(value);
    default: return 0;
  }
}

std::uint32_t GetPixelValue(const TPixelView& view, int x, int y) {
  const Byte* row = view.Row(y);
  switch (view.BitCount) {
    // 1-bit pixels sit most significant bit first; at 4 bits, even columns are the high nibble.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    case 16: return std::uint32_t(row[2 * x]) | std::uint32_t(row[2 * x + 1]) << 8;
    case 24: {
      const Byte* p = row + 3 * x;
      return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    case 32: {
      std::uint32_t v;
      // memcpy reads the pixel without relying on the row being 4-byte aligned.
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
    default: return 0;
  }
}

void SetPixelValue(const TPixelView& view, int x, int y, std::uint32_t value) {
  Byte* row = view.Row(y);
  switch (view.BitCount) {
    // Sub-byte depths read, modify and write back the byte so that neighbouring pixels keep their
    // bits.
    case 1: {
      Byte bit = Byte(0x80 >> (x & 7));
      row[x >> 3] = Byte((row[x >> 3] & ~bit) | ((value & 1) ? bit : 0));
      break;
    }
    case 4: {
      Byte& b = row[x >> 1];
      b = (x & 1) ? Byte((b & 0xF0) | (value & 15)) : Byte((b & 0x0F) | (value & 15) << 4);
      break;
    }
    case 8: row[x] = Byte(value); break;
    case 16:
      row[2 * x] = Byte(value);
      row[2 * x + 1] = Byte(value >> 8);
      break;
    case 24: {
      Byte* p = row + 3 * x;
      p[0] = Byte(value);
      p[1] = Byte(value >> 8);
      p[2] = Byte(value >> 16);
      break;
    }
    case 32: std::memcpy(row + 4 * x, &value, 4); break;
    default: break;
  }
}

void ReadRowValues(const TPixelView& view, int y, int x, int n, std::uint32_t* out) {
  const Byte* row = view.Row(y);
  switch (view.BitCount) {
    // 8- and 32-bit rows map one element to each pixel directly; other depths go through
    // GetPixelValue.
    case 8:
      for (int i = 0; i < n; ++i) out[i] = row[x + i];
      break;
    case 32: std::memcpy(out, row + 4 * std::size_t(x), 4 * std::size_t(n)); break;
    default:
      for (int i = 0; i < n; ++i) out[i] = GetPixelValue(view, x + i, y);
      break;
  }
}

void WriteRowValues(const TPixelView& view, int y, int x, int n, const std::uint32_t* in) {
  Byte* row = view.Row(y);
  switch (view.BitCount) {
    case 8:
      for (int i = 0; i < n; ++i) row[x + i] = Byte(in[i]);
      break;
    case 32: std::memcpy(row + 4 * std::size_t(x), in, 4 * std::size_t(n)); break;
    default:
      for (int i = 0; i < n; ++i) SetPixelValue(view, x + i, y, in[i]);
      break;
  }
}

void ReadRowXrgb(const TPixelView& view, int y, int x, int n, std::uint32_t* out) {
  const Byte* row = view.Row(y);
  switch (view.BitCount) {
    case 24: {
      const Byte* p = row + 3 * std::size_t(x);
      for (int i = 0; i < n; ++i, p += 3) {
        out[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
      }
      break;
    }
    case 32:
      if (PlainMasks32(view)) {
        std::memcpy(out, row + 4 * std::size_t(x), 4 * std::size_t(n));
      } else {
        TMasks m(view);
        for (int i = 0; i < n; ++i) out[i] = m.ToXrgb(GetPixelValue(view, x + i, y));
      }
      break;
    case 16: {
      TMasks m(view);
      for (int i = 0; i < n; ++i) out[i] = m.ToXrgb(GetPixelValue(view, x + i, y));
      break;
    }
    case 1:
    case 4:
    case 8: {
      // The table is built once per call with 1 << BitCount entries (at most 256), then each pixel
      // is a lookup; 8-bit rows index it with the raw byte.
      std::uint32_t table[256];
      int count = 1 << view.BitCount;
      for (int i = 0; i < count; ++i) table[i] = TableXrgb(view, std::uint32_t(i));
      if (view.BitCount == 8) {
        for (int i = 0; i < n; ++i) out[i] = table[row[x + i]];
      } else {
        for (int i = 0; i < n; ++i) out[i] = table[GetPixelValue(view, x + i, y)];
      }
      break;
    }
    // Unknown depths yield black rather than leaving out unwritten.
    default:
      for (int i = 0; i < n; ++i) out[i] = 0;
      break;
  }
}

void WriteRowXrgb(const TPixelView& view, int y, int x, int n, const std::uint32_t* in, TColorMatcher& matcher) {
  Byte* row = view.Row(y);
  switch (view.BitCount) {
    case 24: {
      Byte* p = row + 3 * std::size_t(x);
      for (int i = 0; i < n; ++i, p += 3) {
        // The fourth byte of each colour is dropped.
        p[0] = Byte(in[i]);
        p[1] = Byte(in[i] >> 8);
        p[2] = Byte(in[i] >> 16);
      }
      break;
    }
    case 32:
      if (PlainMasks32(view)) {
        std::memcpy(row + 4 * std::size_t(x), in, 4 * std::size_t(n));
        break;
      }
      // Masked 32-bit views share the 16-bit path: each colour is reduced through TMasks and
      // stored pixel by pixel.
      [[fallthrough]];
    case 16: {
      TMasks m(view);
      for (int i = 0; i < n; ++i) SetPixelValue(view, x + i, y, m.FromXrgb(in[i]));
      break;
    }
    case 8:
      for (int i = 0; i < n; ++i) row[x + i] = Byte(matcher.Index(in[i]));
      break;
    case 1:
    case 4:
      for (int i = 0; i < n; ++i) SetPixelValue(view, x + i, y, matcher.Index(in[i]));
      break;
    default: break;
  }
}
