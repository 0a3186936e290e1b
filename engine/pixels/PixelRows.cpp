/*
 * Converts rows of pixels between formats: CMYK, CIELab, gray and 1-bit, palette, 16-bit, float
 * and 48-bit rows are turned into 3-byte colour rows, and 3-byte rows are turned into CMYK, CIELab
 * or gray. CMYK to colour, colour to gray and gray to colour first run a vector helper over blocks
 * of 16 pixels when the CPU has SSSE3 (and AVX2 for the wider helpers). Each helper returns how
 * many pixels it did, and a scalar loop finishes the rest. RowToRGB picks the conversion for a
 * pixel format and fills a TRGB array.
 */
#include "engine/pixels/PixelRows.h"

#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
// Defined only for x86-64; elsewhere the vector helpers are not compiled and the scalar loops
// handle every pixel.
#define PX_SSSE3 1
#endif

#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/PixelFormat.h"
#include "platform/rtl/CpuFeatures.h"

// NaN gives 0. Values at or beyond ±9.2e18, just inside the Int64 range, saturate to its limits
// instead of overflowing the cast.
Int64 TruncAny(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18L) return std::numeric_limits<Int64>::max();
  if (v <= -9.2e18L) return std::numeric_limits<Int64>::min();
  return Int64(v);
}

#if PX_SSSE3
namespace {

// t div 255 on 16-bit lanes: (t x 0x8081) shr 23, exact for t <= 65025.
__attribute__((target("ssse3"))) __m128i Div255Lanes(__m128i t) {
  // mulhi takes the top 16 bits of the product and the shift drops 7 more, 23 in all. For t = 255
  // * 255 = 65025 this gives 255.
  return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(short(0x8081))), 7);
}

// Four CMYK pixels to twelve bytes blue, green, red in the low lanes, zeros above.
__attribute__((target("ssse3"))) __m128i CMYKQuad(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  // Byte 3 of each 4-byte pixel is copied into all four byte positions of that pixel, so each byte
  // can be multiplied by it.
  const __m128i k = _mm_shuffle_epi8(v, _mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
  // The bytes are widened to 16 bits, each colour byte is multiplied by byte 3 (at most 65025),
  // and the product is divided by 255.
  const __m128i lo = Div255Lanes(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(k, zero)));
  const __m128i hi = Div255Lanes(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(k, zero)));
  // After packing back to bytes, bytes 2, 1 and 0 of each pixel are kept in that reversed order
  // and byte 3 is dropped; the -1 indices zero the top 4 bytes.
  return _mm_shuffle_epi8(_mm_packus_epi16(lo, hi),
                          _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

// Sixteen pixels at a time; returns the pixels done.
__attribute__((target("ssse3"))) Integer CMYKRowToRGBWide(const Byte* s, Byte* d, Integer Count) {
  Integer i = 0;
  // Each pass reads 64 source bytes (16 pixels) and writes 48 (16 pixels of 3 bytes).
  for (; i + 16 <= Count; i += 16, s += 64, d += 48) {
    const __m128i q0 = CMYKQuad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    const __m128i q1 = CMYKQuad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)));
    const __m128i q2 = CMYKQuad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)));
    const __m128i q3 = CMYKQuad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48)));
    // Each quad yields 12 bytes. The three 16-byte stores stitch them together by shifting the
    // next quad into the free top bytes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(q0, _mm_slli_si128(q1, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_or_si128(_mm_srli_si128(q1, 4), _mm_slli_si128(q2, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_or_si128(_mm_srli_si128(q2, 8), _mm_slli_si128(q3, 4)));
  }
  return i;
}

// Two quads of CMYKQuad side by side, one in each 128-bit lane.
__attribute__((target("avx2"))) __m256i CMYKOctet(__m256i v) {
  const __m256i zero = _mm256_setzero_si256();
  // AVX2 byte shuffles and unpacks work within each 128-bit lane, so each lane handles its own
  // four pixels exactly as CMYKQuad does.
  const __m256i k = _mm256_shuffle_epi8(v, _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3,
                                                             3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
  const __m256i magic = _mm256_set1_epi16(short(0x8081));
  const __m256i lo = _mm256_srli_epi16(
      _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(k, zero)), magic), 7);
  const __m256i hi = _mm256_srli_epi16(
      _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(k, zero)), magic), 7);
  return _mm256_shuffle_epi8(_mm256_packus_epi16(lo, hi),
                             _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5,
                                              4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
}

__attribute__((target("avx2"))) Integer CMYKRowToRGBWider(const Byte* s, Byte* d, Integer Count) {
  Integer i = 0;
  for (; i + 16 <= Count; i += 16, s += 64, d += 48) {
    const __m256i a = CMYKOctet(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    const __m256i b = CMYKOctet(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32)));
    // The lanes are split back into four quads and stored with the same stitching as
    // CMYKRowToRGBWide.
    const __m128i q0 = _mm256_castsi256_si128(a), q1 = _mm256_extracti128_si256(a, 1);
    const __m128i q2 = _mm256_castsi256_si128(b), q3 = _mm256_extracti128_si256(b, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(q0, _mm_slli_si128(q1, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_or_si128(_mm_srli_si128(q1, 4), _mm_slli_si128(q2, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_or_si128(_mm_srli_si128(q2, 8), _mm_slli_si128(q3, 4)));
  }
  return i;
}

// Sixteen pixels at a time with weights that sum to 100 and fit signed bytes.
__attribute__((target("ssse3"))) Integer RGBRowToGrayWide(const Byte* s, Byte* d, Integer Count) {
  // maddubs multiplies unsigned pixel bytes by signed weight bytes, so each weight must fit in a
  // signed byte; the fourth slot of each pixel has weight 0.
  const __m128i weights = _mm_setr_epi8(Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0,
                                        Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0,
                                        Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0,
                                        Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0);
  // Spreads four 3-byte pixels into 4-byte slots; the -1 indices write zero bytes.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i magic = _mm_set1_epi16(short(41944));  // x div 100 = (x x 41944) shr 22 for x <= 25500
  Integer i = 0;
  for (; i + 16 <= Count; i += 16, s += 48, d += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
    // Each pixel gives two 16-bit partial sums (blue and green, then red and 0); hadd below adds
    // each pair, giving one total per pixel of at most 255 * 100 = 25500.
    const __m128i p0 = _mm_maddubs_epi16(_mm_shuffle_epi8(a, spread), weights);
    // The shifts align the loads with pixels 4, 8 and 12, which start at source bytes 12, 24 and
    // 36.
    const __m128i p1 = _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread), weights);
    const __m128i p2 = _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread), weights);
    const __m128i p3 = _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_srli_si128(c, 4), spread), weights);
    // lo holds the gray values of pixels 0 to 7 and hi those of 8 to 15; packus then saturates
    // them to bytes.
    const __m128i lo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_hadd_epi16(p0, p1), magic), 6);
    const __m128i hi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_hadd_epi16(p2, p3), magic), 6);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
  }
  return i;
}

// The same with the arithmetic on two quads at once.
__attribute__((target("avx2"))) Integer RGBRowToGrayWider(const Byte* s, Byte* d, Integer Count) {
  const __m256i weights = _mm256_setr_epi8(
      Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0, Byte(GrayWeightBlue), Byte(GrayWeightGreen),
      Byte(GrayWeightRed), 0, Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0,
      Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0, Byte(GrayWeightBlue), Byte(GrayWeightGreen),
      Byte(GrayWeightRed), 0, Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0,
      Byte(GrayWeightBlue), Byte(GrayWeightGreen), Byte(GrayWeightRed), 0, Byte(GrayWeightBlue), Byte(GrayWeightGreen),
      Byte(GrayWeightRed), 0);
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                          -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i magic = _mm256_set1_epi16(short(41944));
  Integer i = 0;
  for (; i + 16 <= Count; i += 16, s += 48, d += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
    // Lanes: pixels 0-3 and 8-11, pixels 4-7 and 12-15; hadd pairs them into 0-7 and 8-15.
    const __m256i even = _mm256_set_m128i(_mm_alignr_epi8(c, b, 8), a);
    const __m256i odd = _mm256_set_m128i(_mm_srli_si128(c, 4), _mm_alignr_epi8(b, a, 12));
    const __m256i sums = _mm256_hadd_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(even, spread), weights),
                                           _mm256_maddubs_epi16(_mm256_shuffle_epi8(odd, spread), weights));
    // Same division by 100 as RGBRowToGrayWide, applied to all 16 sums in one step.
    const __m256i gray = _mm256_srli_epi16(_mm256_mulhi_epu16(sums, magic), 6);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_packus_epi16(_mm256_castsi256_si128(gray), _mm256_extracti128_si256(gray, 1)));
  }
  return i;
}

__attribute__((target("ssse3"))) Integer GrayRowToRGBWide(const Byte* s, Byte* d, Integer Count) {
  // The three masks repeat each of the 16 gray bytes three times across 48 output bytes.
  const __m128i m0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i m1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i m2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  Integer i = 0;
  for (; i + 16 <= Count; i += 16, s += 16, d += 48) {
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(g, m0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(g, m1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_shuffle_epi8(g, m2));
  }
  return i;
}

}  // namespace
#endif

void CMYKRowToRGB(const Byte* s, Byte* d, Integer Count) {
#if PX_SSSE3
  // With Count = 37 the helper does 32 pixels and the scalar loop does the last 5; below 16 pixels
  // the scalar loop does all of them.
  if (CpuHasSsse3() && Count >= 16) {
    const Integer done = CpuHasAvx2() ? CMYKRowToRGBWider(s, d, Count) : CMYKRowToRGBWide(s, d, Count);
    s += 4 * done, d += 3 * done, Count -= done;
  }
#endif
  for (Integer i = 0; i < Count; ++i, s += 4, d += 3) {
    const Integer k = s[3];
    // The byte order is reversed here just as in the vector shuffle: output byte 0 comes from
    // source byte 2.
    d[0] = Byte(Div255(s[2] * k));
    d[1] = Byte(Div255(s[1] * k));
    d[2] = Byte(Div255(s[0] * k));
  }
}

void RGBRowToCMYK(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 3, d += 4) {
    TRGB c;
    // The struct is filled straight from the row bytes, so its byte order is the row's byte order.
    std::memcpy(&c, s, 3);
    const TCMYK k = RGBToCMYK(c);
    std::memcpy(d, &k, 4);
  }
}

void RGBRowToCIELab(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 3, d += 3) {
    TRGB c;
    std::memcpy(&c, s, 3);
    const TCIELab lab = RGBToCIELab(c);
    std::memcpy(d, &lab, 3);
  }
}

void CIELabRowToRGB(const Byte* s, Byte* d, Integer Count) {
  for (Integer i = 0; i < Count; ++i, s += 3, d += 3) {
    TCIELab lab;
    std::memcpy(&lab, s, 3);
    const TRGB c = CIELabToRGB(lab);
    std::memcpy(d, &c, 3);
  }
}

void RGBRowToGray(const Byte* s, Byte* d, Integer Count) {
#if PX_SSSE3
  // The vector paths divide by exactly 100 and need signed-byte weights, so they run only for
  // nonnegative weights that sum to 100; any other weights go entirely through the scalar loop.
  const bool usual = GrayWeightRed >= 0 && GrayWeightGreen >= 0 && GrayWeightBlue >= 0 &&
                     GrayWeightRed + GrayWeightGreen + GrayWeightBlue == 100;
  if (CpuHasSsse3() && usual && Count >= 16) {
    const Integer done = CpuHasAvx2() ? RGBRowToGrayWider(s, d, Count) : RGBRowToGrayWide(s, d, Count);
    s += 3 * done, d += done, Count -= done;
  }
#endif
  const unsigned wr = unsigned(GrayWeightRed), wg = unsigned(GrayWeightGreen), wb = unsigned(GrayWeightBlue);
  // Byte 2 is weighted as red and byte 0 as blue. With weights summing to 100, a pixel of (200,
  // 200, 200) gives 20000 / 100 = 200.
  for (Integer i = 0; i < Count; ++i, s += 3) d[i] = Byte((s[2] * wr + s[1] * wg + s[0] * wb) / 100u);
}

void GrayRowToRGB(const Byte* s, Byte* d, Integer Count) {
#if PX_SSSE3
  if (CpuHasSsse3() && Count >= 16) {
    // Gray to colour has only the SSSE3 helper; no AVX2 variant is used.
    const Integer done = GrayRowToRGBWide(s, d, Count);
    s += done, d += 3 * done, Count -= done;
  }
#endif
  for (Integer i = 0; i < Count; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
}

void RowToRGB(TMXORVPixelFormat Format, const Byte* s, TRGB* out, Integer Width, const TRGB* Palette,
              Integer PaletteLength) {
  switch (Format) {
    case ie1g:
      // A set bit gives white and a clear bit black.
      for (Integer x = 0; x < Width; ++x) out[x] = GetBit(s, Cardinal(x)) ? MakeRGB(255, 255, 255) : TRGB{};
      break;
    case ie8p:
      // An index at or beyond PaletteLength gives black instead of reading past the palette.
      for (Integer x = 0; x < Width; ++x) out[x] = s[x] < PaletteLength ? Palette[s[x]] : TRGB{};
      break;
    case ie8g:
      for (Integer x = 0; x < Width; ++x) out[x] = MakeRGB(s[x], s[x], s[x]);
      break;
    case ie16g:
      // Only the second byte of each 2-byte sample is used.
      for (Integer x = 0; x < Width; ++x) out[x] = MakeRGB(s[2 * x + 1], s[2 * x + 1], s[2 * x + 1]);
      break;
    case ie24RGB: std::memcpy(out, s, std::size_t(Width) * 3); break;
    case ie32f:
      for (Integer x = 0; x < Width; ++x) {
        float f;
        std::memcpy(&f, s + 4 * x, 4);
        // !(f > 0) also sends NaN to 0. Values of 1 and above give 255, and 0.5 gives 127 because
        // 127.5 is truncated.
        const Byte v = !(f > 0.0f) ? 0 : f >= 1.0f ? 255 : Byte(f * 255);
        out[x] = MakeRGB(v, v, v);
      }
      break;
    // CMYKRowToRGB writes 3 bytes per pixel straight into out.
    case ieCMYK: CMYKRowToRGB(s, reinterpret_cast<Byte*>(out), Width); break;
    case ieRGB48:
      // Byte 1 of each 2-byte sample is used for each of the three samples.
      for (Integer x = 0; x < Width; ++x, s += 6) out[x] = MakeRGB(s[1], s[3], s[5]);
      break;
    case ieCIELab: CIELabRowToRGB(s, reinterpret_cast<Byte*>(out), Width); break;
    default:
      // Any other format gives a black row.
      for (Integer x = 0; x < Width; ++x) out[x] = TRGB{};
      break;
  }
}
