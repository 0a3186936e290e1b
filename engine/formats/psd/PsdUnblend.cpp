/*
 * Reverses the over-white blending of a merged image's colours using its alpha, and performs that
 * same blending for the writer. Unblend and UnblendSigned compute one sample. UnblendRow applies
 * them across a row for each pixel format, taking each pixel's alpha from a callable so that 8-bit
 * and 16-bit alpha share one loop. UnblendRow8 sends grey, RGB and CMYK with 8-bit alpha through a
 * lookup table built on first use. PsdReadMergedAlpha changes Target's scanlines in place, so
 * Target's colours must already be read when it runs.
 */
#include "engine/formats/psd/PsdUnblend.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/psd/PsdChannel.h"

namespace {

// ((m - White) x AlphaMax + White x a) / a, rounded, in 0..White: m with the white taken out.
Integer Unblend(Int64 M, Int64 White, Int64 A, Int64 AlphaMax) {
  // A zero alpha leaves the sample unchanged, which also keeps the division below from dividing by
  // zero.
  if (A == 0) return Integer(M);
  const Int64 n = (M - White) * AlphaMax + White * A;
  // Results at or below zero become 0 and the top is capped at White; M 200, White 255, A 128,
  // AlphaMax 255 gives n = -55 x 255 + 255 x 128 = 18615, and (18615 + 64) / 128 = 145.
  if (n <= 0) return 0;
  return Integer(std::min((n + A / 2) / A, White));
}

// Lab's a and b around their neutral 0: s x AlphaMax / a, rounded half away from zero.
Integer UnblendSigned(Int64 S, Int64 A, Int64 AlphaMax) {
  if (A == 0) return Integer(S);
  const Int64 n = S * AlphaMax;
  // Rounds the magnitude and restores the sign, so halves go away from zero; S -20, A 128,
  // AlphaMax 255 gives n -5100 and q -(5164 / 128) = -40.
  const Int64 q = n >= 0 ? (n + A / 2) / A : -((-n + A / 2) / A);
  return Integer(std::clamp<Int64>(q, -128, 127));
}

// Every 8-bit result of an 8-bit alpha: entry a x 256 + m.
const Byte* Table8() {
  // Built once, on first use, by a static initializer: 256 alpha rows of 256 results, and rows 0
  // and 255 map every m to itself.
  static const std::unique_ptr<Byte[]> table = [] {
    auto t = std::make_unique<Byte[]>(65536);
    for (Integer a = 0; a < 256; ++a)
      for (Integer m = 0; m < 256; ++m) t[std::size_t(a << 8 | m)] = Byte(Unblend(m, 255, a, 255));
    return t;
  }();
  return table.get();
}

// Bytes per pixel of the formats whose every byte is measured from 255.
Integer WhiteBytes(TMXORVPixelFormat Format) {
  switch (Format) {
    case ie8g: return 1;
    case ie24RGB: return 3;
    case ieCMYK: return 4;
    default: return 0;
  }
}

// One row against alpha values A(x) out of AlphaMax.
template <class Alpha>
void UnblendRow(TMXORVPixelFormat Format, Byte* P, Integer Count, Int64 AlphaMax, Alpha A) {
  switch (Format) {
    case ie8g:
    case ie24RGB:
    case ieCMYK: {
      const Integer n = WhiteBytes(Format);
      for (Integer x = 0; x < Count; ++x, P += n) {
        const Int64 a = A(x);
        // Opaque and fully clear pixels keep their samples, which matches Unblend's identity
        // results at those two ends.
        if (a == AlphaMax || a == 0) continue;
        for (Integer k = 0; k < n; ++k) P[k] = Byte(Unblend(P[k], 255, a, AlphaMax));
      }
      return;
    }
    case ieCIELab:
      for (Integer x = 0; x < Count; ++x, P += 3) {
        const Int64 a = A(x);
        if (a == AlphaMax || a == 0) continue;
        P[0] = Byte(Unblend(P[0], 255, a, AlphaMax));
        // a and b are held as signed bytes, so the byte is reinterpreted before un-blending and
        // written back as its two's-complement byte.
        P[1] = Byte(UnblendSigned(static_cast<signed char>(P[1]), a, AlphaMax));
        P[2] = Byte(UnblendSigned(static_cast<signed char>(P[2]), a, AlphaMax));
      }
      return;
    case ie16g:
    case ieRGB48: {
      const Integer n = Format == ie16g ? 1 : 3;
      Word* w = reinterpret_cast<Word*>(P);
      for (Integer x = 0; x < Count; ++x, w += n) {
        const Int64 a = A(x);
        if (a == AlphaMax || a == 0) continue;
        // An 8-bit alpha stands for the 16-bit sample a x 257.
        const Int64 wide = AlphaMax == 255 ? a * 257 : a;
        for (Integer k = 0; k < n; ++k) w[k] = Word(Unblend(w[k], 65535, wide, 65535));
      }
      return;
    }
    default: return;
  }
}

void UnblendRow8(TMXORVPixelFormat Format, Byte* P, const Byte* Alpha, Integer Count) {
  const Integer n = WhiteBytes(Format);
  // Formats without a table (Lab, 16-bit and all others) take the general path, which leaves
  // formats it does not list untouched.
  if (n == 0) {
    UnblendRow(Format, P, Count, 255, [Alpha](Integer x) { return Int64(Alpha[x]); });
    return;
  }
  const Byte* table = Table8();
  for (Integer x = 0; x < Count; ++x, P += n) {
    const Byte a = Alpha[x];
    if (a == 255 || a == 0) continue;
    // Selects this alpha's table row; each colour byte then indexes it directly.
    const Byte* t = table + (std::size_t(a) << 8);
    for (Integer k = 0; k < n; ++k) P[k] = t[P[k]];
  }
}

}  // namespace

Integer PsdReadMergedAlpha(TPsdInput& In, TPsdRows& Rows, TMXORVBitmap& Target, Integer Depth) {
  const Integer width = Target.Width(), height = Target.Height();
  const Integer rowLen = PsdRowLength(width, Depth);
  const TMXORVPixelFormat format = Target.PixelFormat();
  PsdLoadChannelBlock(In, height, Rows);
  // Scratch room for PsdReadRow, one byte longer than a row.
  std::vector<Byte> row(std::size_t(rowLen) + 1);
  TMXORVBitmap& alpha = *Target.GetAlphaChannel();
  // The channel is marked as not fully opaque before its rows are filled.
  alpha.SetAlphaFull(false);
  Integer whole = 0;
  for (Integer y = 0; y < height; ++y) {
    const Byte* src = PsdReadRow(Rows, row.data(), rowLen);
    // Counts only the unbroken run of whole rows from the top; once a row is not whole, whole
    // stops matching y and never advances again.
    if (whole == y && Rows.RowWhole) whole = y + 1;
    Byte* a = alpha.Scanline(y);
    if (Depth == 16) {
      // The alpha channel keeps the high byte of each big-endian sample, while the un-blend below
      // uses the full 16-bit value.
      for (Integer x = 0; x < width; ++x) a[x] = src[2 * x];
      UnblendRow(format, Target.Scanline(y), width, 65535,
                 [src](Integer x) { return Int64(src[2 * x]) << 8 | src[2 * x + 1]; });
    } else {
      std::memcpy(a, src, std::size_t(width));
      UnblendRow8(format, Target.Scanline(y), a, width);
    }
  }
  return whole;
}

void PsdUnblendMerged(TMXORVBitmap& Bitmap) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  // A fully opaque picture keeps its colours.
  if (!alpha || alpha->AlphaFull() || alpha->Width() != Bitmap.Width() || alpha->Height() != Bitmap.Height()) return;
  // Every row is un-blended with 8-bit alpha, and 16-bit colours widen it by 257.
  for (Integer y = 0; y < Bitmap.Height(); ++y) UnblendRow8(Bitmap.PixelFormat(), Bitmap.Scanline(y), alpha->Scanline(y), Bitmap.Width());
}

void PsdBlendOverWhite(Byte* Row, const Byte* Alpha, Integer Count, Integer Depth, Integer White) {
  // Rounded halves away from the white, so that the reader's rounding takes them back.
  const auto blend = [](Int64 C, Int64 W, Int64 A, Int64 AlphaMax) {
    const Int64 d = (C - W) * A;
    // C 100, White 255, A 128 gives d -19840 and 255 - 78 = 177, which Unblend turns back into
    // 100.
    return W + (d >= 0 ? (d + AlphaMax / 2) / AlphaMax : -((-d + AlphaMax / 2) / AlphaMax));
  };
  if (Depth == 16) {
    for (Integer x = 0; x < Count; ++x, Row += 2) {
      // 16-bit samples are read and written big-endian, the 8-bit alpha is widened by 257, and the
      // white is 65535 whatever White holds.
      const Word m = Word(blend(Row[0] << 8 | Row[1], 65535, Int64(Alpha[x]) * 257, 65535));
      Row[0] = Byte(m >> 8);
      Row[1] = Byte(m);
    }
    return;
  }
  for (Integer x = 0; x < Count; ++x) Row[x] = Byte(blend(Row[x], White, Alpha[x], 255));
}
