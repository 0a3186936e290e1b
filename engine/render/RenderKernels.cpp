// The renderer's kernels. Each source format is a small reader that turns a source row into
// destination colours through the column table; one opaque and one blended row loop serve them
// all, chosen once per call, so no pixel goes through a virtual call or a branch on its format.
#include "engine/render/RenderKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/pixels/PixelRows.h"
#include "engine/render/RenderOperations.h"

namespace {

// Truncated toward zero and kept within 0..255 (NaN gives 0).
Byte TruncToByte(double v) { return v >= 255 ? 255 : v > 0 ? Byte(Integer(v)) : 0; }

void Store(Byte* d, Byte g) { d[0] = d[1] = d[2] = g; }

// d + floor((c - d) x a / 256) on each channel.
void Blend(Byte* d, const TRGB& c, Integer a) {
  d[0] = Byte(d[0] + (((c.b - d[0]) * a) >> 8));
  d[1] = Byte(d[1] + (((c.g - d[1]) * a) >> 8));
  d[2] = Byte(d[2] + (((c.r - d[2]) * a) >> 8));
}

// Gray pixels: Write puts n destination pixels, Colours gives them for blending.
template <class Derived>
struct TGrayPixels {
  static constexpr bool Repeats = false;
  const Integer* map;
  explicit TGrayPixels(const TRenderJob& job) : map(job.XMap) {}
  bool Ready() const { return true; }
  void Write(const Byte* s, Byte* d, Integer n, const Byte*) {
    for (Integer i = 0; i < n; ++i, d += 3) Store(d, static_cast<Derived*>(this)->Gray(s, map[i]));
  }
  void Colours(const Byte* s, const TRGB*, TRGB* c, Integer n) {
    for (Integer i = 0; i < n; ++i) {
      const Byte g = static_cast<Derived*>(this)->Gray(s, map[i]);
      c[i] = TRGB{g, g, g};
    }
  }
};

// A set bit is white.
struct TPixels1g : TGrayPixels<TPixels1g> {
  static constexpr bool Repeats = true;
  using TGrayPixels::TGrayPixels;
  Byte Gray(const Byte* s, Integer x) const { return GetBit(s, Cardinal(x)) ? 255 : 0; }
};

// Display range Lo..Hi (when Hi - Lo is not 0): v clamped into [Trunc(Lo), Trunc(Hi)] shows as
// Trunc((v - Trunc(Lo)) / (Hi - Lo) x 255), all in reals so that no range can overflow.
Byte RangeGray(Integer v, double Lo, double Hi) {
  const double lo = std::trunc(Lo), hi = std::trunc(Hi);
  const double c = v <= lo ? lo : v < hi ? v : hi;
  return TruncToByte((c - lo) / (Hi - Lo) * 255);
}

bool HasRange(const TMXORVBitmap& b) { return b.DisplayRangeMax() - b.DisplayRangeMin() != 0; }

struct TPixels8g : TGrayPixels<TPixels8g> {
  Byte lut[256];
  explicit TPixels8g(const TRenderJob& job) : TGrayPixels(job) {
    const double lo = job.Source->DisplayRangeMin(), hi = job.Source->DisplayRangeMax();
    for (Integer v = 0; v < 256; ++v) lut[v] = HasRange(*job.Source) ? RangeGray(v, lo, hi) : Byte(v);
  }
  Byte Gray(const Byte* s, Integer x) const { return lut[s[x]]; }
};

// Without a display range the high byte of each value.
struct TPixels16g : TGrayPixels<TPixels16g> {
  std::vector<Byte> lut;
  explicit TPixels16g(const TRenderJob& job) : TGrayPixels(job) {
    if (!HasRange(*job.Source)) return;
    const double lo = job.Source->DisplayRangeMin(), hi = job.Source->DisplayRangeMax();
    lut.resize(65536);
    for (Integer v = 0; v < 65536; ++v) lut[std::size_t(v)] = RangeGray(v, lo, hi);
  }
  Byte Gray(const Byte* s, Integer x) const {
    return lut.empty() ? s[2 * x + 1] : lut[GetLE16(s + 2 * std::size_t(x))];
  }
};

// Values clamped into the display range, a value not above Lo (or not a number) becoming Lo;
// without a range Trunc(value x 255), of which the byte keeps the low bits.
struct TPixels32f : TGrayPixels<TPixels32f> {
  double lo, hi;
  bool range;
  explicit TPixels32f(const TRenderJob& job)
      : TGrayPixels(job), lo(job.Source->DisplayRangeMin()), hi(job.Source->DisplayRangeMax()),
        range(HasRange(*job.Source)) {}
  Byte Gray(const Byte* s, Integer x) const {
    float f;
    std::memcpy(&f, s + 4 * std::size_t(x), 4);
    double v = f;
    if (!range) return Byte(TruncAny(v * 255));
    if (!(v > lo)) v = lo;
    else if (v > hi) v = hi;
    return TruncToByte((v - lo) / (hi - lo) * 255);
  }
};

// Colour pixels of the formats without operations.
template <class Derived>
struct TColourPixels {
  static constexpr bool Repeats = false;
  const Integer* map;
  explicit TColourPixels(const TRenderJob& job) : map(job.XMap) {}
  bool Ready() const { return true; }
  void Write(const Byte* s, Byte* d, Integer n, const Byte*) {
    for (Integer i = 0; i < n; ++i, d += 3) {
      const TRGB c = static_cast<Derived*>(this)->Colour(s, map[i]);
      std::memcpy(d, &c, 3);
    }
  }
  void Colours(const Byte* s, const TRGB*, TRGB* c, Integer n) {
    for (Integer i = 0; i < n; ++i) c[i] = static_cast<Derived*>(this)->Colour(s, map[i]);
  }
};

// Palette entries, black past the palette's end; nothing is drawn without a palette.
struct TPixels8p : TColourPixels<TPixels8p> {
  TRGB palette[256] = {};
  bool ready;
  explicit TPixels8p(const TRenderJob& job) : TColourPixels(job), ready(job.Source->Palette() && job.Source->PaletteLength() > 0) {
    if (ready) std::memcpy(palette, job.Source->Palette(), std::size_t(IMin(job.Source->PaletteLength(), 256)) * 3);
  }
  bool Ready() const { return ready; }
  TRGB Colour(const Byte* s, Integer x) const { return palette[s[x]]; }
};

struct TPixelsCMYK : TColourPixels<TPixelsCMYK> {
  using TColourPixels::TColourPixels;
  TRGB Colour(const Byte* s, Integer x) const {
    TCMYK c;
    std::memcpy(&c, s + 4 * std::size_t(x), 4);
    return CMYKToRGB(c);
  }
};

// The conversion is costly; runs of one colour convert once.
struct TPixelsCIELab : TColourPixels<TPixelsCIELab> {
  TCIELab last{};
  TRGB lastColour = CIELabToRGB(TCIELab{});
  using TColourPixels::TColourPixels;
  TRGB Colour(const Byte* s, Integer x) {
    TCIELab lab;
    std::memcpy(&lab, s + 3 * std::size_t(x), 3);
    if (!(lab == last)) {
      last = lab;
      lastColour = CIELabToRGB(lab);
    }
    return lastColour;
  }
};

// The channel adjustment of ie24RGB and ieRGB48 sources (offsets and contrast), active with
// an operation too.
struct TAdjustment {
  bool active;
  double factor;
  Integer offset[3];  // red, green, blue
  TAdjustment(TMXORVBitmap& s, TMXORVRenderOperation op)
      : active(s.ChannelOffsetsActive() || s.Contrast() != 0 || op != 0),
        factor(s.Contrast() < 0 ? 1 - std::sqrt(-double(s.Contrast())) / 10 : s.Contrast() / 10.0 + 1),
        offset{s.ChannelOffsets()[0], s.ChannelOffsets()[1], s.ChannelOffsets()[2]} {}
};

Byte ClampByte64(Int64 v) { return v < 0 ? 0 : v > 255 ? 255 : Byte(v); }

// ie24RGB: the pixel, or after the adjustment (by table) and the operation.
struct TPixels24 {
  static constexpr bool Repeats = true;
  const Integer* map;
  TMXORVRenderOperation op;
  bool adjust;
  Integer safe;                  // the last byte offset a 4-byte read may start at
  std::vector<Integer> offsets;  // byte offset of each column's source pixel
  std::vector<TRGB> adjusted;
  Byte lut[3][256];              // blue, green, red

  explicit TPixels24(const TRenderJob& job)
      : map(job.XMap), op(job.Operation), safe(job.Source->RowLen() - 4),
        offsets(std::size_t(job.X2 - job.X1 + 1)) {
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = job.XMap[i] * 3;
    const TAdjustment a(*job.Source, op);
    adjust = a.active;
    if (!adjust) return;
    adjusted.resize(offsets.size());
    // Beyond 2^31 every channel but 128 saturates anyway; the bound keeps the product in 64 bits.
    const Int64 F = std::clamp<Int64>(Int64(a.factor * 65536), -(Int64(1) << 31), Int64(1) << 31);
    for (int c = 0; c < 3; ++c)
      for (Integer v = 0; v < 256; ++v) lut[c][v] = ClampByte64(F * (Int64(v) + a.offset[2 - c] - 128) / 65536 + 128);
  }
  bool Ready() const { return true; }

  // 4-byte moves where the source row has a byte to spare: the fourth byte lands on the next
  // destination pixel, which is written right after; the last pixel moves 3 bytes. The same
  // places of the next source row, when given, are fetched into the cache meanwhile.
  void Gather(const Byte* s, Byte* d, Integer n, const Byte* next) const {
    const Integer* o = offsets.data();
    for (Integer i = 0; i < n - 1; ++i, d += 3) {
      if (next) __builtin_prefetch(next + o[i]);
      if (o[i] <= safe) {
        std::uint32_t v;
        std::memcpy(&v, s + o[i], 4);
        std::memcpy(d, &v, 4);
      } else {
        std::memcpy(d, s + o[i], 3);
      }
    }
    std::memcpy(d, s + o[n - 1], 3);
  }
  void GatherAdjusted(const Byte* s, TRGB* c, Integer n) const {
    for (Integer i = 0; i < n; ++i) {
      const Byte* p = s + offsets[std::size_t(i)];
      c[i] = TRGB{lut[0][p[0]], lut[1][p[1]], lut[2][p[2]]};
    }
  }
  void Write(const Byte* s, Byte* d, Integer n, const Byte* next) {
    if (!adjust) return Gather(s, d, n, next);
    GatherAdjusted(s, adjusted.data(), n);
    TRGB* dest = reinterpret_cast<TRGB*>(d);
    ApplyRenderOperationRow(op, adjusted.data(), dest, dest, n);
  }
  void Colours(const Byte* s, const TRGB* d, TRGB* c, Integer n) {
    if (!adjust) return Gather(s, reinterpret_cast<Byte*>(c), n, nullptr);
    GatherAdjusted(s, c, n);
    ApplyRenderOperationRow(op, c, d, c, n);
  }
};

// ieRGB48 (red first): the high bytes, or after the adjustment and the operation.
struct TPixelsRGB48 {
  static constexpr bool Repeats = false;
  const Integer* map;
  TMXORVRenderOperation op;
  TAdjustment adjustment;
  std::vector<TRGB> adjusted;

  explicit TPixelsRGB48(const TRenderJob& job)
      : map(job.XMap), op(job.Operation), adjustment(*job.Source, op), adjusted(std::size_t(job.X2 - job.X1 + 1)) {}
  bool Ready() const { return true; }
  Byte Channel(Word c, Integer offset) const {
    return ClampByte64(TruncAny((double(c) + offset - 32768) * adjustment.factor + 32768) >> 8);
  }
  void Colours(const Byte* s, const TRGB* d, TRGB* c, Integer n) {
    for (Integer i = 0; i < n; ++i) {
      const Byte* p = s + 6 * std::size_t(map[i]);
      if (adjustment.active)
        c[i] = TRGB{Channel(GetLE16(p + 4), adjustment.offset[2]), Channel(GetLE16(p + 2), adjustment.offset[1]),
                    Channel(GetLE16(p), adjustment.offset[0])};
      else
        c[i] = TRGB{p[5], p[3], p[1]};
    }
    if (adjustment.active) ApplyRenderOperationRow(op, c, d, c, n);
  }
  void Write(const Byte* s, Byte* d, Integer n, const Byte*) {
    TRGB* dest = reinterpret_cast<TRGB*>(d);
    Colours(s, dest, adjusted.data(), n);
    std::memcpy(d, adjusted.data(), std::size_t(n) * 3);
  }
};

template <class P>
void RenderOpaque(const TRenderJob& job) {
  P pixels(job);
  if (!pixels.Ready()) return;
  const Integer n = job.X2 - job.X1 + 1;
  const std::size_t left = std::size_t(job.X1) * 3;
  // Rows of a bitmap in one block can be looked at ahead; a file-backed one holds one row.
  const bool ahead = job.Source->Location() != ieFile;
  Integer previous = -1;
  for (Integer y = job.Y1; y <= job.Y2; ++y) {
    const Integer sy = job.YMap[y - job.Y1];
    Byte* d = job.DestRows[y] + left;
    if (P::Repeats && job.RepeatRows && sy == previous) {
      std::memcpy(d, job.DestRows[y - 1] + left, std::size_t(n) * 3);
      continue;
    }
    previous = sy;
    const Integer next = y < job.Y2 ? job.YMap[y + 1 - job.Y1] : sy;
    pixels.Write(job.Source->Scanline(sy), d, n, ahead && next != sy ? job.Source->Scanline(next) : nullptr);
  }
}

template <class P>
void RenderBlended(const TRenderJob& job) {
  P pixels(job);
  if (!pixels.Ready()) return;
  const Integer n = job.X2 - job.X1 + 1, t = job.Transparency;
  const std::size_t left = std::size_t(job.X1) * 3;
  std::vector<TRGB> colour(std::size_t(n) + 1);  // one spare for the 4-byte moves
  Integer previous = -1;
  for (Integer y = job.Y1; y <= job.Y2; ++y) {
    const Integer sy = job.YMap[y - job.Y1];
    Byte* d = job.DestRows[y] + left;
    if (P::Repeats && job.RepeatRows && sy == previous) {
      std::memcpy(d, job.DestRows[y - 1] + left, std::size_t(n) * 3);
      continue;
    }
    previous = sy;
    pixels.Colours(job.Source->Scanline(sy), reinterpret_cast<const TRGB*>(d), colour.data(), n);
    if (job.Alpha) {
      const Byte* a = job.Alpha->Scanline(sy);
      for (Integer i = 0; i < n; ++i, d += 3) Blend(d, colour[std::size_t(i)], IMin(t, a[job.XMap[i]]));
    } else {
      for (Integer i = 0; i < n; ++i, d += 3) Blend(d, colour[std::size_t(i)], t);
    }
  }
}

template <class P>
constexpr TRenderKernel Pair(bool Blended) {
  return Blended ? &RenderBlended<P> : &RenderOpaque<P>;
}

template <class P>
TColourRowReader ColourReader(const TRenderJob& job) {
  auto pixels = std::make_shared<P>(job);
  if (!pixels->Ready()) return nullptr;
  const Integer n = job.X2 - job.X1 + 1;
  // Without an operation the destination colours are not read: the colours stand in for them.
  return [pixels, job, n](Integer y, TRGB* colours) {
    pixels->Colours(job.Source->Scanline(job.YMap[y - job.Y1]), colours, colours, n);
  };
}

// Use.template operator()<P>() with the pixel reader P of Format; None for a format without one.
template <class R, class Use>
R WithPixels(TMXORVPixelFormat Format, R None, Use use) {
  switch (Format) {
    case ie1g: return use.template operator()<TPixels1g>();
    case ie8p: return use.template operator()<TPixels8p>();
    case ie8g: return use.template operator()<TPixels8g>();
    case ie16g: return use.template operator()<TPixels16g>();
    case ie24RGB: return use.template operator()<TPixels24>();
    case ie32f: return use.template operator()<TPixels32f>();
    case ieCMYK: return use.template operator()<TPixelsCMYK>();
    case ieRGB48: return use.template operator()<TPixelsRGB48>();
    case ieCIELab: return use.template operator()<TPixelsCIELab>();
    default: return None;
  }
}

}  // namespace

TRenderKernel RenderKernelFor(TMXORVPixelFormat Format, bool Blended) {
  return WithPixels<TRenderKernel>(Format, nullptr, [Blended]<class P>() { return Pair<P>(Blended); });
}

TColourRowReader ColourRowReader(const TRenderJob& Job) {
  return WithPixels<TColourRowReader>(Job.Source->PixelFormat(), nullptr,
                                      [&]<class P>() { return ColourReader<P>(Job); });
}

void RenderRowsDirect(const TRenderJob& Job, Integer Dx, Integer Dy) {
  const std::size_t left = std::size_t(Job.X1) * 3, bytes = std::size_t(Job.X2 - Job.X1 + 1) * 3;
  const std::size_t from = std::size_t(Job.X1 + Dx) * 3;
  for (Integer y = Job.Y1; y <= Job.Y2; ++y) std::memcpy(Job.DestRows[y] + left, Job.Source->Scanline(y + Dy) + from, bytes);
}
