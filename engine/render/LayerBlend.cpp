#include "engine/render/LayerBlend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define PX_WIDE 1
#define PX_AVX2 __attribute__((target("avx2")))
#endif

#include "engine/base/NumericHelpers.h"
#include "engine/render/RenderOperations.h"
#include "platform/rtl/CpuFeatures.h"

namespace {

constexpr unsigned Full = FullCover;

// v / 65535 rounded down, for v below 2^32 - 65536: the division by 2^16 - 1 as shifts.
unsigned Div65535(unsigned v) { return (v + 1 + (v >> 16)) >> 16; }

// b x s of two channels, rounded.
unsigned Product(unsigned b, unsigned s) { return Div65535(b * s + Full / 2); }

// x + (y - x) x t, rounded.
unsigned Mix(unsigned x, unsigned y, unsigned t) { return Div65535(x * (Full - t) + y * t + Full / 2); }

#if PX_WIDE
// The same on eight channels in 32-bit lanes.
PX_AVX2 __m256i Div65535(__m256i v) {
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1)), _mm256_srli_epi32(v, 16)), 16);
}
PX_AVX2 __m256i Product(__m256i b, __m256i s) {
  return Div65535(_mm256_add_epi32(_mm256_mullo_epi32(b, s), _mm256_set1_epi32(Full / 2)));
}
PX_AVX2 __m256i Mix(__m256i x, __m256i y, __m256i t) {
  const __m256i xs = _mm256_mullo_epi32(x, _mm256_sub_epi32(_mm256_set1_epi32(Full), t));
  return Div65535(_mm256_add_epi32(_mm256_add_epi32(xs, _mm256_mullo_epi32(y, t)), _mm256_set1_epi32(Full / 2)));
}
PX_AVX2 __m256i Load8(const Word* p) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// Eight lanes of at most 65535 back to words; the pack works within 128-bit halves.
PX_AVX2 void Store8(Word* p, __m256i v) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}
#endif

// The separable blend modes: One on a channel and, for those of sums, products and
// comparisons, Eight on eight channels in 32-bit lanes, with the same results.
struct TMultiply {
  static unsigned One(unsigned b, unsigned s) { return Product(b, s); }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) { return Product(b, s); }
#endif
};

struct TScreen {
  static unsigned One(unsigned b, unsigned s) { return b + s - Product(b, s); }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) {
    return _mm256_sub_epi32(_mm256_add_epi32(b, s), Product(b, s));
  }
#endif
};

// Multiply by 2s up to one half, else screen with 2s - 1; both sides worked out, so that no
// branch depends on the colours.
struct THardLight {
  static unsigned One(unsigned b, unsigned s) {
    const bool low = s <= Full / 2;
    const unsigned m = low ? 2 * s : 2 * s - Full, p = Product(b, m);
    return low ? p : b + m - p;
  }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) {
    const __m256i high = _mm256_cmpgt_epi32(s, _mm256_set1_epi32(Full / 2));
    const __m256i m = _mm256_sub_epi32(_mm256_add_epi32(s, s), _mm256_and_si256(high, _mm256_set1_epi32(Full)));
    const __m256i p = Product(b, m);
    return _mm256_blendv_epi8(p, _mm256_sub_epi32(_mm256_add_epi32(b, m), p), high);
  }
#endif
};

struct TOverlay {
  static unsigned One(unsigned b, unsigned s) { return THardLight::One(s, b); }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) { return THardLight::Eight(s, b); }
#endif
};

struct TDarken {
  static unsigned One(unsigned b, unsigned s) { return std::min(b, s); }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) { return _mm256_min_epu32(b, s); }
#endif
};

struct TLighten {
  static unsigned One(unsigned b, unsigned s) { return std::max(b, s); }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) { return _mm256_max_epu32(b, s); }
#endif
};

struct TDifference {
  static unsigned One(unsigned b, unsigned s) { return b > s ? b - s : s - b; }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) {
    return _mm256_sub_epi32(_mm256_max_epu32(b, s), _mm256_min_epu32(b, s));
  }
#endif
};

// b + s - 2bs, which the rounding of the product could take below 0.
struct TExclusion {
  static unsigned One(unsigned b, unsigned s) {
    const unsigned p = 2 * Product(b, s);
    return b + s > p ? b + s - p : 0;
  }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) {
    const __m256i p = Product(b, s);
    return _mm256_max_epi32(_mm256_sub_epi32(_mm256_add_epi32(b, s), _mm256_add_epi32(p, p)), _mm256_setzero_si256());
  }
#endif
};

struct TLinearDodge {
  static unsigned One(unsigned b, unsigned s) { return std::min(b + s, Full); }
#if PX_WIDE
  PX_AVX2 static __m256i Eight(__m256i b, __m256i s) {
    return _mm256_min_epu32(_mm256_add_epi32(b, s), _mm256_set1_epi32(Full));
  }
#endif
};

// The modes with a quotient or a root, in reals from 0 to 1.
unsigned FromReal(double v) { return unsigned(std::clamp(v, 0.0, 1.0) * Full + 0.5); }

struct TColorDodge {
  static unsigned One(unsigned b, unsigned s) {
    if (b == 0) return 0;
    if (s >= Full) return Full;
    return FromReal(double(b) / (Full - s));
  }
};

struct TColorBurn {
  static unsigned One(unsigned b, unsigned s) {
    if (b >= Full) return Full;
    if (s == 0) return 0;
    return FromReal(1 - double(Full - b) / s);
  }
};

// Photoshop's soft light, which psd-tools follows: the light half moves towards sqrt(Cb) over
// every backdrop (the W3C's form takes a polynomial below 0.25 instead, up to 17 levels darker).
struct TSoftLight {
  static unsigned One(unsigned b, unsigned s) {
    const double cb = double(b) / Full, cs = double(s) / Full;
    if (cs <= 0.5) return FromReal(cb - (1 - 2 * cs) * cb * (1 - cb));
    return FromReal(cb + (2 * cs - 1) * (std::sqrt(cb) - cb));
  }
};

#if PX_WIDE
template <class M>
concept TWideMode = requires(__m256i v) { M::Eight(v, v); };

// The channels eight at a time; returns how many were done.
template <TWideMode M>
PX_AVX2 Integer WideRow(const Word* Backdrop, const Word* Source, Word* Blended, Integer Count) {
  Integer i = 0;
  for (; i + 8 <= Count; i += 8) Store8(Blended + i, M::Eight(Load8(Backdrop + i), Load8(Source + i)));
  return i;
}
#endif

template <class M>
void SeparableRow(TMXORVRenderOperation, const Word* Backdrop, const Word* Source, Word* Blended, Integer Count) {
  const Integer n = 3 * Count;
  Integer i = 0;
#if PX_WIDE
  if constexpr (TWideMode<M>)
    if (CpuHasAvx2()) i = WideRow<M>(Backdrop, Source, Blended, n);
#endif
  for (; i < n; ++i) Blended[i] = Word(M::One(Backdrop[i], Source[i]));
}

// The renderer's operation on the colours as bytes.
void RendererRow(TMXORVRenderOperation Operation, const Word* Backdrop, const Word* Source, Word* Blended,
                 Integer Count) {
  std::vector<TRGB> d(static_cast<std::size_t>(Count)), s(d.size());
  NarrowWords(Backdrop, reinterpret_cast<Byte*>(d.data()), 3 * Count);
  NarrowWords(Source, reinterpret_cast<Byte*>(s.data()), 3 * Count);
  ApplyRenderOperationRow(Operation, s.data(), d.data(), d.data(), Count);
  WidenBytes(reinterpret_cast<const Byte*>(d.data()), Blended, 3 * Count);
}

// A pixel that covers and lies over a partly covered one: the whole formula, in reals.
void LayOverPartly(Word* c, Word& Cover, const Word* s, const Word* b, unsigned as, unsigned ab) {
  const double fs = double(as) / Full, fb = double(ab) / Full, ao = fs + fb * (1 - fs);
  for (int k = 0; k < 3; ++k) {
    const double blended = s[k] + fb * (b[k] - s[k]);
    c[k] = Word(std::min((fs * blended + (1 - fs) * fb * c[k]) / ao + 0.5, double(Full)));
  }
  Cover = Word(ao * Full + 0.5);
}

// The formula's common cases in integers: over a fully covered pixel Co = Cb + as x (B - Cb);
// an opaque pixel over a partly covered one gives Co = Cs + ab x (B - Cs) and covers fully; a
// normal layer's B is Cs.
template <bool Normal>
void LayOverRow(Word* Colours, Word* Cover, const Word* Source, const Word* Blended, const Byte* Alpha,
                const Word* SourceCover, Integer Count) {
  for (Integer i = 0; i < Count; ++i) {
    const unsigned as = SourceCover[Alpha ? Alpha[i] : 255];
    if (as == 0) continue;
    Word* c = Colours + 3 * i;
    const Word* s = Source + 3 * i;
    const Word* b = Normal ? s : Blended + 3 * i;
    const unsigned ab = Cover[i];
    if (ab == Full && as == Full) {
      std::copy_n(b, 3, c);
    } else if (ab == Full) {
      for (int k = 0; k < 3; ++k) c[k] = Word(Mix(c[k], b[k], as));
    } else if (as == Full) {
      if (Normal)
        std::copy_n(s, 3, c);
      else
        for (int k = 0; k < 3; ++k) c[k] = Word(Mix(s[k], b[k], ab));
      Cover[i] = Full;
    } else {
      LayOverPartly(c, Cover[i], s, b, as, ab);
    }
  }
}

#if PX_WIDE
// Channels of a fully covered row mixed with the blended colours by Weights, one a channel,
// eight at a time; returns how many were done.
PX_AVX2 Integer MixCoveredWide(Word* Colours, const Word* Blended, const Word* Weights, Integer Count) {
  Integer i = 0;
  for (; i + 8 <= Count; i += 8)
    Store8(Colours + i, Mix(Load8(Colours + i), Load8(Blended + i), Load8(Weights + i)));
  return i;
}

PX_AVX2 Integer WidenWide(const Byte* Bytes, Word* Words, Integer Count) {
  Integer i = 0;
  for (; i + 16 <= Count; i += 16) {
    const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Bytes + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Words + i), _mm256_or_si256(v, _mm256_slli_epi16(v, 8)));
  }
  return i;
}

// (v + 128) / 257 as ((v x 65281) >> 16 + 128) >> 8, which is the same for every 16-bit v.
PX_AVX2 Integer NarrowWide(const Word* Words, Byte* Bytes, Integer Count) {
  Integer i = 0;
  const __m256i scale = _mm256_set1_epi16(short(65281)), half = _mm256_set1_epi16(128);
  for (; i + 16 <= Count; i += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words + i));
    const __m256i b = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(v, scale), half), 8);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(b, b), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Bytes + i), _mm256_castsi256_si128(packed));
  }
  return i;
}
#endif

}  // namespace

TLayerBlendRow LayerBlendFor(TMXORVRenderOperation Operation) {
  switch (Operation) {
    case 0: return nullptr;
    case 1: return SeparableRow<TLinearDodge>;
    case 2: return SeparableRow<TDifference>;
    case 4: return SeparableRow<TMultiply>;
    case 8: return SeparableRow<TLighten>;
    case 9: return SeparableRow<TDarken>;
    case 11: return SeparableRow<TScreen>;
    case 13: return SeparableRow<TExclusion>;
    case 14: return SeparableRow<TOverlay>;
    case 15: return SeparableRow<THardLight>;
    case 16: return SeparableRow<TSoftLight>;
    case 18: return SeparableRow<TColorDodge>;
    case 19: return SeparableRow<TColorBurn>;
    default: return RendererRow;
  }
}

void LayOver(Word* Colours, Word* Cover, const Word* Source, const Word* Blended, const Byte* Alpha,
             const Word* SourceCover, Integer Count) {
  if (Blended == Source)
    LayOverRow<true>(Colours, Cover, Source, Blended, Alpha, SourceCover, Count);
  else
    LayOverRow<false>(Colours, Cover, Source, Blended, Alpha, SourceCover, Count);
}

void LayOverCovered(Word* Colours, const Word* Blended, const Byte* Alpha, const Word* SourceCover, Integer Count) {
  // The weights of a stretch of pixels, one a channel, on the stack.
  constexpr Integer Stretch = 256;
  Word weights[3 * Stretch];
  for (Integer from = 0; from < Count; from += Stretch) {
    const Integer n = std::min(Stretch, Count - from);
    for (Integer i = 0; i < n; ++i) std::fill_n(weights + 3 * i, 3, SourceCover[Alpha ? Alpha[from + i] : 255]);
    Word* c = Colours + 3 * from;
    const Word* b = Blended + 3 * from;
    Integer k = 0;
#if PX_WIDE
    if (CpuHasAvx2()) k = MixCoveredWide(c, b, weights, 3 * n);
#endif
    for (; k < 3 * n; ++k) c[k] = Word(Mix(c[k], b[k], weights[k]));
  }
}

void WidenBytes(const Byte* Bytes, Word* Words, Integer Count) {
  Integer i = 0;
#if PX_WIDE
  if (CpuHasAvx2()) i = WidenWide(Bytes, Words, Count);
#endif
  for (; i < Count; ++i) Words[i] = Word(Bytes[i] * 257);
}

void NarrowWords(const Word* Words, Byte* Bytes, Integer Count) {
  Integer i = 0;
#if PX_WIDE
  if (CpuHasAvx2()) i = NarrowWide(Words, Bytes, Count);
#endif
  for (; i < Count; ++i) Bytes[i] = NarrowWord(Words[i]);
}
