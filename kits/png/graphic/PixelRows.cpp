/*
 * Converts rows between PNG's sample packing and the held image, which keeps 1-, 4- or 8-bit
 * indexes or grey, 24-bit pixels in B, G, R order, and alpha in a separate plane of one byte per
 * pixel. Decoding runs DecodePlainRow, which falls back to UnpackPngRow, into the held row.
 * Encoding runs EncodePlainRow, which falls back to PackPngRow, into a PNG row. Colour samples
 * pass the gamma map on read and the inverse map on write, while grey, index and alpha bytes are
 * stored unchanged. 16-bit samples keep their high byte, and 2-bit samples are widened to 4 bits
 * on read. For interlaced rows, GatherPixels and ScatterPixels move one pass's pixels between
 * packed values and their columns in a full row.
 */
#include "kits/png/graphic/PixelRows.h"

#include <array>
#include <cstring>

namespace {

// A byte of four 2-bit samples as two bytes of two 4-bit ones (grey samples times 5).
struct TTwoBitTable {
  std::array<std::uint16_t, 256> grey;
  std::array<std::uint16_t, 256> index;
  TTwoBitTable() {
    for (int b = 0; b < 256; ++b) {
      const int s[4] = {b >> 6 & 3, b >> 4 & 3, b >> 2 & 3, b & 3};
      // Byte 0xE4 splits into 3, 2, 1, 0. The index entry becomes 0x1032, stored as 0x32 then
      // 0x10. The grey entry becomes 0x50FA.
      index[std::size_t(b)] = std::uint16_t((s[0] << 4 | s[1]) | (s[2] << 4 | s[3]) << 8);
      grey[std::size_t(b)] = std::uint16_t((5 * s[0] << 4 | 5 * s[1]) | (5 * s[2] << 4 | 5 * s[3]) << 8);
    }
  }
};

const TTwoBitTable& TwoBitTable() {
  // The table is built once, on first use, and C++ guarantees this static is initialised only
  // once, even across threads.
  static const TTwoBitTable table;
  return table;
}

void UnpackSamples(const Byte* raw, int n, int depth, bool greyTwoBit, Byte* values) {
  switch (depth) {
    case 1:
      // Samples run from the most significant bits of each byte. The default case covers 16-bit
      // samples and takes each one's high byte. 2-bit grey is multiplied by 5, so 3 becomes 15 on
      // the grey ramp.
      for (int k = 0; k < n; ++k) values[k] = raw[k >> 3] >> (7 - (k & 7)) & 1;
      break;
    case 2: {
      const int scale = greyTwoBit ? 5 : 1;
      for (int k = 0; k < n; ++k) values[k] = Byte((raw[k >> 2] >> (6 - 2 * (k & 3)) & 3) * scale);
      break;
    }
    case 4:
      for (int k = 0; k < n; ++k) values[k] = raw[k >> 1] >> (4 - 4 * (k & 1)) & 15;
      break;
    case 8: std::memcpy(values, raw, std::size_t(n)); break;
    default:
      for (int k = 0; k < n; ++k) values[k] = raw[2 * k];
      break;
  }
}

void PackSamples(const Byte* values, int n, int depth, Byte* raw) {
  switch (depth) {
    case 1:
    case 4: {
      const int perByte = 8 / depth;
      // Samples are ORed into bytes, so the bytes are cleared first; at depth 4, values {0xA, 0x3}
      // give 0xA3. There is no 2-bit case, because the writer promotes such headers to 4 bits.
      std::memset(raw, 0, std::size_t((n + perByte - 1) / perByte));
      for (int k = 0; k < n; ++k) {
        const int shift = 8 - depth - depth * (k % perByte);
        raw[k / perByte] |= Byte((values[k] & ((1 << depth) - 1)) << shift);
      }
      break;
    }
    case 8: std::memcpy(raw, values, std::size_t(n)); break;
    default:
      // The low byte is written as 0, since only the high byte was kept.
      for (int k = 0; k < n; ++k) raw[2 * k] = values[k], raw[2 * k + 1] = 0;
      break;
  }
}

// The 16-bit samples of a pixel equal the key's.
bool MatchesKey(const TPixelRowFormat& f, const Byte* raw) {
  for (int c = 0; c < f.KeyCount; ++c)
    if ((raw[2 * c] << 8 | raw[2 * c + 1]) != f.Key[c]) return false;
  return true;
}

// A keyed row's alpha: 0 for the pixels that match the key.
void KeyAlpha(const TPixelRowFormat& f, const Byte* raw, int n, Byte* alpha) {
  // Each channel takes 2 bytes: KeyCount is 1 for grey and 3 for RGB, and all samples are 16-bit.
  const int step = 2 * f.KeyCount;
  for (int k = 0; k < n; ++k, raw += step) alpha[k] = MatchesKey(f, raw) ? 0 : 255;
}

// Transparent pixels of a keyed row take the key; an opaque one whose samples came out equal
// to it is moved off it by one step of its last sample.
void KeyPixels(const TPixelRowFormat& f, const Byte* alpha, int n, Byte* raw) {
  const int step = 2 * f.KeyCount;
  for (int k = 0; k < n; ++k, raw += step) {
    if (alpha[k] == 0) {
      // Transparent pixels get the full 16-bit key, which the kept high byte alone could not
      // restore.
      for (int c = 0; c < f.KeyCount; ++c) raw[2 * c] = Byte(f.Key[c] >> 8), raw[2 * c + 1] = Byte(f.Key[c]);
    } else if (MatchesKey(f, raw)) {
      // With a key of 0x1200, an opaque pixel held as 0x12 is written as 0x12 0x00, which equals
      // the key; it becomes 0x12 0x01, so it reads back opaque.
      raw[step - 1] = Byte(raw[step - 1] ^ 1);
    }
  }
}

}  // namespace

void UnpackPngRow(const TPixelRowFormat& f, const Byte* raw, int n, Byte* values, Byte* alpha) {
  const TGammaMap& g = *f.Gamma;
  const bool wide = f.BitDepth == 16;
  switch (f.ColorType) {
    case 0:
    case 3:
      UnpackSamples(raw, n, f.BitDepth, f.ColorType == 0, values);
      // UnpackSamples does not advance raw, so the key test reads the row from its start.
      if (f.KeyCount) KeyAlpha(f, raw, n, alpha);
      break;
    case 2:
      if (wide) {
        // The key check must run before the loop below, which advances raw.
        if (f.KeyCount) KeyAlpha(f, raw, n, alpha);
        // Channels are reversed into B, G, R order, and each is read from its high byte at an even
        // offset.
        for (int k = 0; k < n; ++k, raw += 6, values += 3) values[0] = g[raw[4]], values[1] = g[raw[2]], values[2] = g[raw[0]];
      } else {
        for (int k = 0; k < n; ++k, raw += 3, values += 3) values[0] = g[raw[2]], values[1] = g[raw[1]], values[2] = g[raw[0]];
      }
      break;
    case 4: {
      const int step = wide ? 4 : 2;
      // Grey and alpha bypass the gamma map; alpha sits at offset 1 in 8-bit pixels and at offset
      // 2, its high byte, in 16-bit ones.
      for (int k = 0; k < n; ++k, raw += step) values[k] = raw[0], alpha[k] = raw[step / 2];
      break;
    }
    case 6:
      if (wide) {
        for (int k = 0; k < n; ++k, raw += 8, values += 3) {
          values[0] = g[raw[4]], values[1] = g[raw[2]], values[2] = g[raw[0]], alpha[k] = raw[6];
        }
      } else {
        for (int k = 0; k < n; ++k, raw += 4, values += 3) {
          values[0] = g[raw[2]], values[1] = g[raw[1]], values[2] = g[raw[0]], alpha[k] = raw[3];
        }
      }
      break;
    default: break;
  }
}

void PackPngRow(const TPixelRowFormat& f, const Byte* values, const Byte* alpha, int n, Byte* raw) {
  const TGammaMap& ig = *f.Inverse;
  const bool wide = f.BitDepth == 16;
  switch (f.ColorType) {
    case 0:
    case 3:
      PackSamples(values, n, f.BitDepth, raw);
      if (f.KeyCount) KeyPixels(f, alpha, n, raw);
      break;
    case 2:
      if (wide) {
        // start keeps the beginning of the row for KeyPixels, which runs after the loop has
        // advanced raw.
        Byte* start = raw;
        for (int k = 0; k < n; ++k, raw += 6, values += 3) {
          raw[0] = ig[values[2]], raw[2] = ig[values[1]], raw[4] = ig[values[0]];
          raw[1] = raw[3] = raw[5] = 0;
        }
        if (f.KeyCount) KeyPixels(f, alpha, n, start);
      } else {
        for (int k = 0; k < n; ++k, raw += 3, values += 3) raw[0] = ig[values[2]], raw[1] = ig[values[1]], raw[2] = ig[values[0]];
      }
      break;
    case 4:
      if (wide) {
        for (int k = 0; k < n; ++k, raw += 4) raw[0] = values[k], raw[1] = 0, raw[2] = alpha[k], raw[3] = 0;
      } else {
        for (int k = 0; k < n; ++k, raw += 2) raw[0] = values[k], raw[1] = alpha[k];
      }
      break;
    case 6:
      if (wide) {
        for (int k = 0; k < n; ++k, raw += 8, values += 3) {
          raw[0] = ig[values[2]], raw[2] = ig[values[1]], raw[4] = ig[values[0]], raw[6] = alpha[k];
          raw[1] = raw[3] = raw[5] = raw[7] = 0;
        }
      } else {
        for (int k = 0; k < n; ++k, raw += 4, values += 3) {
          raw[0] = ig[values[2]], raw[1] = ig[values[1]], raw[2] = ig[values[0]], raw[3] = alpha[k];
        }
      }
      break;
    default: break;
  }
}

void DecodePlainRow(const TPixelRowFormat& f, const Byte* raw, std::int64_t rowBytes, int width, Byte* row,
                    Byte* alphaRow) {
  // Only 2-bit grey or palette rows take this path. For example, width 5 at 2 bits is 2 raw bytes,
  // expanded to 4 bytes, of which 3 hold the pixels.
  if (f.HeldBits <= 4 && f.BitDepth == 2) {
    // Two bytes of 4-bit pixels for each byte of 2-bit ones; the last may
    // spill into the row's padding, which the stride always leaves.
    const auto& table = f.ColorType == 0 ? TwoBitTable().grey : TwoBitTable().index;
    for (std::int64_t i = 0; i < rowBytes; ++i) {
      const std::uint16_t pair = table[raw[i]];
      row[2 * i] = Byte(pair);
      row[2 * i + 1] = Byte(pair >> 8);
    }
  } else if (f.HeldBits <= 8 && f.BitDepth <= 8 && f.ColorType != 4) {
    std::memcpy(row, raw, std::size_t(rowBytes));
  } else {
    UnpackPngRow(f, raw, width, row, alphaRow);
  }
}

void EncodePlainRow(const TPixelRowFormat& f, const Byte* row, const Byte* alphaRow, std::int64_t rowBytes,
                    int width, Byte* raw) {
  // There is no 2-bit case, because the IDAT writer promotes the header to 4 bits before encoding.
  if (f.HeldBits <= 8 && f.BitDepth <= 8 && f.ColorType != 4) {
    std::memcpy(raw, row, std::size_t(rowBytes));
  } else {
    PackPngRow(f, row, alphaRow, width, raw);
  }
}

void ScatterPixels(int bits, const Byte* values, int n, int first, int step, Byte* row) {
  switch (bits) {
    case 1:
      // Bits are ORed into place, so the row must be cleared before a pass scatters into it; 4
      // bits at column 5 land in the low nibble of byte 2.
      for (int k = 0, c = first; k < n; ++k, c += step) row[c >> 3] |= Byte((values[k] & 1) << (7 - (c & 7)));
      break;
    case 4:
      for (int k = 0, c = first; k < n; ++k, c += step) row[c >> 1] |= Byte((values[k] & 15) << (4 - 4 * (c & 1)));
      break;
    case 8:
      for (int k = 0, c = first; k < n; ++k, c += step) row[c] = values[k];
      break;
    default:
      for (int k = 0, c = first; k < n; ++k, c += step) {
        Byte* p = row + 3 * std::ptrdiff_t(c);
        p[0] = values[3 * k], p[1] = values[3 * k + 1], p[2] = values[3 * k + 2];
      }
      break;
  }
}

void GatherPixels(int bits, const Byte* row, int n, int first, int step, Byte* values) {
  switch (bits) {
    case 1:
      // Gathering pass 2 (first column 4, step 8) on width 20 picks columns 4 and 12.
      for (int k = 0, c = first; k < n; ++k, c += step) values[k] = row[c >> 3] >> (7 - (c & 7)) & 1;
      break;
    case 4:
      for (int k = 0, c = first; k < n; ++k, c += step) values[k] = row[c >> 1] >> (4 - 4 * (c & 1)) & 15;
      break;
    case 8:
      for (int k = 0, c = first; k < n; ++k, c += step) values[k] = row[c];
      break;
    default:
      for (int k = 0, c = first; k < n; ++k, c += step) {
        const Byte* p = row + 3 * std::ptrdiff_t(c);
        values[3 * k] = p[0], values[3 * k + 1] = p[1], values[3 * k + 2] = p[2];
      }
      break;
  }
}
