#include "platform/graphics/Blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasPainter.h"
#include "platform/graphics/Stretch.h"

namespace {

std::uint32_t Rop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0xEE: return s | d;
    case 0x88: return s & d;
    case 0x66: return s ^ d;
    case 0x44: return s & ~d;
    case 0x33: return ~s;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0xF0: return p;
    case 0xFB: return p | ~s | d;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xAA: return d;
    case 0x22: return ~s & d;
    case 0xB8: return (p & ~s) | (s & d);
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
  }
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r;
}

bool UsesSource(unsigned code) { return (((code >> 2) ^ code) & 0x33) != 0; }

// Everything one transfer needs to know about its source.
struct TSource {
  TPixelView View;
  TColor BkColor = clWhite;  // background colour of the source canvas
};

bool SameTables(const TPixelView& a, const TPixelView& b) {
  if (a.ColorCount != b.ColorCount) return false;
  for (int i = 0; i < a.ColorCount; ++i) {
    if (!(a.Colors[i] == b.Colors[i])) return false;
  }
  return true;
}

bool RawCompatible(const TPixelView& s, const TPixelView& d) {
  if (s.BitCount != d.BitCount || s.Monochrome != d.Monochrome) return false;
  if (s.BitCount <= 8) return SameTables(s, d);
  for (int i = 0; i < 3; ++i) {
    if (s.Masks[i] != d.Masks[i]) return false;
  }
  return true;
}

// Copies the source rectangle into memory of its own (for copies within one bitmap).
struct TDetached {
  std::unique_ptr<Byte[]> bits;
  TPixelView view;
};

TDetached Detach(const TPixelView& v, const TRect& r) {
  TDetached d;
  d.view = v;
  d.view.Width = r.Width();
  d.view.Height = r.Height();
  const std::size_t stride = std::size_t(BytesPerScanline(r.Width(), v.BitCount)), size = stride * std::size_t(r.Height());
  d.view.Stride = std::ptrdiff_t(stride);
  if (v.BitCount % 8 == 0) {
    // Whole bytes: the rows are copied and only their padding is cleared.
    d.bits.reset(new Byte[size]);
    d.view.Bits = d.bits.get();
    const std::size_t bytes = std::size_t(v.BitCount / 8) * std::size_t(r.Width());
    for (int y = 0; y < r.Height(); ++y) {
      std::memcpy(d.view.Row(y), v.Row(r.Top + y) + std::size_t(r.Left) * std::size_t(v.BitCount / 8), bytes);
      std::memset(d.view.Row(y) + bytes, 0, stride - bytes);
    }
    return d;
  }
  d.bits.reset(new Byte[size]());
  d.view.Bits = d.bits.get();
  std::vector<std::uint32_t> row(std::size_t(r.Width()));
  for (int y = 0; y < r.Height(); ++y) {
    ReadRowValues(v, r.Top + y, r.Left, r.Width(), row.data());
    WriteRowValues(d.view, y, 0, r.Width(), row.data());
  }
  return d;
}

// memcpy for the short runs that clipping regions of bars and shreds cut a row into, where
// a library call per run costs more than the copy: two overlapping moves cover 4 to 32 bytes.
inline void CopyBytes(Byte* d, const Byte* s, std::size_t n) {
  auto two = [&]<class T>(T) {
    T head, tail;
    std::memcpy(&head, s, sizeof(T));
    std::memcpy(&tail, s + n - sizeof(T), sizeof(T));
    std::memcpy(d, &head, sizeof(T));
    std::memcpy(d + n - sizeof(T), &tail, sizeof(T));
  };
  if (n > 32) {
    std::memcpy(d, s, n);
  } else if (n >= 16) {
    struct T16 {
      std::uint64_t a, b;
    };
    two(T16{});
  } else if (n >= 8) {
    two(std::uint64_t{});
  } else if (n >= 4) {
    two(std::uint32_t{});
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// The source pixels that destination pixels `visible` (relative to the destination
// rectangle) of a stretch of `source` to dw x dh read, by nearest pixel or by averaging.
// Mirrored, destination i reads the mirror image of what it reads unmirrored.
TRect SourceUnder(const TRect& source, int dw, int dh, const TRect& visible, bool flipX, bool flipY) {
  auto range = [](int start, int size, int count, int first, int end, bool flip, int& lo, int& hi) {
    // Source indexes [floor(first x size / count), ceil(end x size / count)).
    const int a = int(std::int64_t(first) * size / count);
    const int b = int((std::int64_t(end) * size + count - 1) / count);
    lo = flip ? start + size - b : start + a;
    hi = flip ? start + size - a : start + b;
  };
  TRect r;
  range(source.Left, source.Width(), dw, visible.Left, visible.Right, flipX, r.Left, r.Right);
  range(source.Top, source.Height(), dh, visible.Top, visible.Bottom, flipY, r.Top, r.Bottom);
  return r;
}

// The order in which the destination rows Top .. Bottom - 1 (of a dh-row destination at Dest)
// of an averaged stretch of the sh source rows from Source may be made in one bitmap, each row
// from rows that are not written yet or is itself: 1 from the top (every row reads rows at or
// below itself), -1 from the bottom (at or above), 0 in neither.
int InPlaceRowOrder(int Source, int sh, int Dest, int dh, int Top, int Bottom) {
  bool down = true, up = true;
  for (int i = Top; i < Bottom; ++i) {
    // The rows that destination row i averages (as THalftone's taps).
    const int first = Source + int(std::int64_t(i) * sh / dh), last = Source + int((std::int64_t(i + 1) * sh - 1) / dh);
    down = down && first >= Dest + i;
    up = up && last <= Dest + i;
  }
  return down ? 1 : up ? -1 : 0;
}

// Pixel values of the destination for source values.
class TConvert {
 public:
  TConvert(const TPixelView& src, const TPixelView& dst, const TCanvas* dest, TColor srcBk, TColorMatcher& matcher)
      : src_(src), dst_(dst), matcher_(matcher) {
    raw_ = RawCompatible(src, dst);
    if (src.Monochrome && !dst.Monochrome && dest) {
      // Monochrome sources take the destination's text (0) and background (1) colours.
      std::uint32_t t = ColorToXrgb(ColorToRGB(dest->State().TextColor));
      std::uint32_t b = ColorToXrgb(ColorToRGB(dest->State().BkColor));
      mono_[0] = RGBQUAD{Byte(t), Byte(t >> 8), Byte(t >> 16), 0};
      mono_[1] = RGBQUAD{Byte(b), Byte(b >> 8), Byte(b >> 16), 0};
      src_.Colors = mono_;
      src_.ColorCount = 2;
    }
    toMono_ = dst.Monochrome && !src.Monochrome;
    srcBk_ = ColorToXrgb(ColorToRGB(srcBk)) & 0xFFFFFF;
  }
  bool Raw() const { return raw_; }
  std::uint32_t Xrgb(std::uint32_t v) const { return PixelToXrgb(src_, v); }
  std::uint32_t FromXrgb(std::uint32_t x) {
    // Colour to monochrome: the source's background colour becomes white, all else black.
    if (toMono_) return (x & 0xFFFFFF) == srcBk_ ? 1 : 0;
    return XrgbToPixel(dst_, x, matcher_);
  }
  std::uint32_t Value(std::uint32_t v) { return raw_ ? v : FromXrgb(Xrgb(v)); }

 private:
  TPixelView src_;
  const TPixelView& dst_;
  TColorMatcher& matcher_;
  RGBQUAD mono_[2];
  bool raw_ = false;
  bool toMono_ = false;
  std::uint32_t srcBk_ = 0;
};

struct TPattern {
  std::uint32_t Fore = 0, Back = 0;
  const Byte* Hatch = nullptr;
  int OrgX = 0, OrgY = 0;
  std::uint32_t At(int x, int y) const {
    if (!Hatch) return Fore;
    Byte row = Hatch[((y - OrgY) % 8 + 8) % 8];
    return ((row >> (7 - ((x - OrgX) % 8 + 8) % 8)) & 1) ? Fore : Back;
  }
};

TPattern PatternOf(TCanvasPainter& painter) {
  TFill f = painter.BrushFill(false);
  TPattern p;
  p.Fore = f.Fore;
  p.Back = f.Back;
  p.Hatch = f.Hatch;
  p.OrgX = f.OrgX;
  p.OrgY = f.OrgY;
  return p;
}

struct TStretchJob {
  TCanvas* Dest = nullptr;
  TRect DestRect;  // bitmap pixels, normalised
  TSource Source;
  TRect SourceRect;  // source pixels, normalised (may reach outside the source)
  bool FlipX = false, FlipY = false;
  unsigned Rop = 0xCC;
  int Mode = COLORONCOLOR;
  const TColor* Transparent = nullptr;
};

void RunStretch(TStretchJob& job) {
  TCanvasPainter painter(*job.Dest);
  const TPixelView& dst = painter.View();
  if (dst.Empty()) return;
  const int dw = job.DestRect.Width(), dh = job.DestRect.Height();
  const int sw = job.SourceRect.Width(), sh = job.SourceRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  TRect clipBox;
  if (!IntersectRect(clipBox, job.DestRect, painter.Clip().Bounds())) return;

  TPixelView src = job.Source.View;
  TRect srcRect = job.SourceRect;
  TRect valid{0, 0, src.Width, src.Height};
  const bool halftone = job.Mode == HALFTONE && (sw != dw || sh != dh) && !src.Monochrome && !dst.Monochrome &&
                        !job.Transparent;
  // Averaging reads only pixels that exist; other sources fall back to the nearest pixel.
  TRect inside;
  const bool average = halftone && IntersectRect(inside, srcRect, valid) && inside == srcRect;
  // A source that shares the destination's pixels is read from a copy of the part that the
  // visible destination reads; coordinates stay those of the whole source, shifted.
  // When each destination row averages only its own row (a squeeze along the rows), the row
  // read is copied just before it is written instead: the source then is one row buffer that
  // every row index reads (stride 0). When the columns stay and every row reads only rows at
  // or below itself (or only at or above), the rows are made in place from the top (or from
  // the bottom), each before the rows it reads are written.
  TDetached detached;
  TPixelView shared;
  std::vector<Byte> sharedRow;
  TRect part;
  int rowOrder = 1;
  if (src.Bits && src.Bits == dst.Bits && src.Stride == dst.Stride) {
    const TRect visible = Rect(clipBox.Left - job.DestRect.Left, clipBox.Top - job.DestRect.Top,
                               clipBox.Right - job.DestRect.Left, clipBox.Bottom - job.DestRect.Top);
    if (!IntersectRect(part, SourceUnder(srcRect, dw, dh, visible, job.FlipX, job.FlipY), valid)) return;
    const bool rows24 = average && job.Rop == 0xCC && src.BitCount == 24 && dst.BitCount == 24 && !job.FlipY;
    const bool columnsStay = rows24 && sw == dw && !job.FlipX && srcRect.Left == job.DestRect.Left;
    const bool rowsStay = rows24 && sh == dh && srcRect.Top == job.DestRect.Top;
    if (columnsStay) rowOrder = InPlaceRowOrder(srcRect.Top, sh, job.DestRect.Top, dh, visible.Top, visible.Bottom);
    if (columnsStay && rowOrder != 0) {
      // The rows are read where they are.
    } else if (rowsStay) {
      shared = src;
      sharedRow.assign(std::size_t(BytesPerScanline(src.Width, 24)), 0);
      src.Bits = sharedRow.data();
      src.Stride = 0;
    } else {
      rowOrder = 1;
      detached = Detach(src, part);
      src = detached.view;
      OffsetRect(srcRect, -part.Left, -part.Top);
      OffsetRect(valid, -part.Left, -part.Top);
    }
  }
  int sharedY = -1;

  TConvert convert(src, dst, job.Dest, job.Source.BkColor, painter.Matcher());
  const TPattern pattern = PatternOf(painter);
  const std::uint32_t mask = dst.BitCount == 32 ? 0xFFFFFFFFu : PixelMask(dst.BitCount);
  const bool copy = job.Rop == 0xCC && !job.Transparent;
  const std::uint32_t key = job.Transparent ? ColorToXrgb(*job.Transparent) & 0xFFFFFF : 0;

  const bool oneToOne = sw == dw && sh == dh && !job.FlipX && !job.FlipY;
  const Byte bpp = Byte(dst.BitCount);
  if (copy && oneToOne && convert.Raw() && bpp >= 8) {
    // Plain 1:1 copies between equal formats: the runs of a band of the clip are cut to the
    // source once and then copied row after row (a region of bars has hundreds a row).
    const std::size_t bytes = bpp / 8;
    struct TRun {
      std::size_t to, from, count;
      bool ahead;
    };
    // Short runs after gaps of a cache line or more leave the processor's own fetching
    // behind (runs that are long or close together it follows well): their lines on the
    // next row (the same runs within a band, nearly so across bands) are asked for while
    // this row is copied.
    constexpr std::size_t ShortRun = 1024, Line = 64;
    std::vector<TRun> runs;
    bool fetchAhead = false;
    ForClippedBands(painter.Clip(), clipBox, [&](const TRect& r, int y0, int y1, const int* s, int n) {
      runs.clear();
      fetchAhead = false;
      for (int k = 0; k < n; ++k) {
        const int a = std::max(std::max(r.Left, s[2 * k]) - job.DestRect.Left, valid.Left - srcRect.Left);
        const int z = std::min(std::min(r.Right, s[2 * k + 1]) - job.DestRect.Left, valid.Right - srcRect.Left);
        if (a < z) {
          const std::size_t to = std::size_t(job.DestRect.Left + a) * bytes, count = std::size_t(z - a) * bytes;
          const bool ahead = count <= ShortRun && (runs.empty() || to >= runs.back().to + runs.back().count + Line);
          runs.push_back(TRun{to, std::size_t(srcRect.Left + a) * bytes, count, ahead});
          fetchAhead = fetchAhead || ahead;
        }
      }
      for (int y = y0; y < y1; ++y) {
        const int sy = srcRect.Top + y - job.DestRect.Top;
        if (sy < valid.Top || sy >= valid.Bottom) continue;
        if (fetchAhead && y + 1 < clipBox.Bottom && sy + 1 < valid.Bottom) {
          const Byte* snext = src.Row(sy + 1);
          Byte* dnext = dst.Row(y + 1);
          for (const TRun& run : runs) {
            if (!run.ahead) continue;
            for (std::size_t at = run.to & ~(Line - 1), from = run.from & ~(Line - 1); at < run.to + run.count;
                 at += Line, from += Line) {
              __builtin_prefetch(snext + from);
              __builtin_prefetch(dnext + at, 1);
            }
          }
        }
        const Byte* srow = src.Row(sy);
        Byte* drow = dst.Row(y);
        for (const TRun& run : runs) CopyBytes(drow + run.to, srow + run.from, run.count);
      }
    });
    return;
  }

  std::vector<int> cols = NearestMap(srcRect.Left, sw, dw, job.FlipX);
  std::vector<int> rows = NearestMap(srcRect.Top, sh, dh, job.FlipY);
  const int firstCol = clipBox.Left - job.DestRect.Left, endCol = clipBox.Right - job.DestRect.Left;
  const bool colsValid = std::all_of(cols.begin() + firstCol, cols.begin() + endCol,
                                     [&](int c) { return c >= valid.Left && c < valid.Right; });
  std::unique_ptr<THalftone> averager;
  if (average) averager = std::make_unique<THalftone>(src, srcRect, dw, dh, job.FlipX, job.FlipY, firstCol, endCol);

  std::vector<std::uint32_t> buf, vals;
  std::vector<Byte> skip;
  auto run = [&](int y, int x0, int x1) {
    const int i0 = x0 - job.DestRect.Left, i1 = x1 - job.DestRect.Left;
    const int ry = y - job.DestRect.Top;
    const int sy = rows[std::size_t(ry)];
    if (!averager && (sy < valid.Top || sy >= valid.Bottom)) return;
    // Fast paths: plain copies between equal formats.
    if (copy && !averager && convert.Raw() && bpp >= 8) {
      const int bytes = bpp / 8;
      const Byte* srow = src.Row(sy);
      Byte* drow = dst.Row(y);
      if (colsValid && bytes == 4) {
        // The common case: whole 32-bit pixels picked by the column map.
        const auto* s = reinterpret_cast<const std::uint32_t*>(srow);
        // From the span's first pixel, which lies in the row even where DestRect.Left does not.
        auto* d = reinterpret_cast<std::uint32_t*>(drow) + x0;
        const int* c = cols.data() + i0;
        // The next row's source is fetched ahead; its pixels are far apart in memory.
        const int nextRow = y + 1 < clipBox.Bottom ? rows[std::size_t(ry + 1)] : -1;
        if (nextRow >= valid.Top && nextRow < valid.Bottom) {
          const Byte* next = src.Row(nextRow);
          const std::size_t bytesInRow = 4 * std::size_t(src.Width);
          for (std::size_t off = 0; off < bytesInRow; off += 64) __builtin_prefetch(next + off);
        }
        const int n = i1 - i0;
        int i = 0;
        for (; i + 4 <= n; i += 4) {
          const std::uint32_t a = s[c[i]], b = s[c[i + 1]], e = s[c[i + 2]], f = s[c[i + 3]];
          d[i] = a, d[i + 1] = b, d[i + 2] = e, d[i + 3] = f;
        }
        for (; i < n; ++i) d[i] = s[c[i]];
        return;
      }
      if (colsValid && bytes == 3) {
        for (int i = i0; i < i1; ++i) {
          const Byte* p = srow + 3 * std::size_t(cols[std::size_t(i)]);
          Byte* d = drow + 3 * std::size_t(job.DestRect.Left + i);
          d[0] = p[0], d[1] = p[1], d[2] = p[2];
        }
        return;
      }
      for (int i = i0; i < i1; ++i) {
        int sx = cols[std::size_t(i)];
        if (sx < valid.Left || sx >= valid.Right) continue;
        const Byte* s = srow + std::size_t(sx) * bytes;
        Byte* d = drow + std::size_t(job.DestRect.Left + i) * bytes;
        if (bytes == 4) {
          std::memcpy(d, s, 4);
        } else if (bytes == 3) {
          d[0] = s[0], d[1] = s[1], d[2] = s[2];
        } else {
          std::memcpy(d, s, std::size_t(bytes));
        }
      }
      return;
    }
    // A 24-bit picture copied to a 32-bit surface (the back buffer of a view presented on a
    // window): whole rows, the fourth byte 0.
    if (copy && !averager && src.BitCount == 24 && bpp == 32 && colsValid) {
      const Byte* srow = src.Row(sy);
      auto* d = reinterpret_cast<std::uint32_t*>(dst.Row(y)) + job.DestRect.Left;
      if (oneToOne) {
        const Byte* p = srow + 3 * std::size_t(srcRect.Left + i0);
        for (int i = i0; i < i1; ++i, p += 3) d[i] = p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
      } else {
        for (int i = i0; i < i1; ++i) {
          const Byte* p = srow + 3 * std::size_t(cols[std::size_t(i)]);
          d[i] = p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
        }
      }
      return;
    }
    if (averager && job.Rop == 0xCC && src.BitCount == 24 && bpp == 24) {
      if (!sharedRow.empty() && sharedY != y) {
        std::memcpy(sharedRow.data() + 3 * std::size_t(part.Left), shared.Row(y) + 3 * std::size_t(part.Left),
                    3 * std::size_t(part.Width()));
        sharedY = y;
      }
      averager->Row24(ry, i0, i1, dst.Row(y) + 3 * std::size_t(x0));
      return;
    }
    const int n = i1 - i0;
    buf.resize(std::size_t(n));
    vals.resize(std::size_t(n));
    skip.assign(std::size_t(n), 0);
    if (averager) {
      averager->Row(ry, i0, i1, buf.data());
      if (job.Rop == 0xCC) {
        WriteRowXrgb(dst, y, x0, n, buf.data(), painter.Matcher());
        return;
      }
      for (int k = 0; k < n; ++k) vals[std::size_t(k)] = convert.FromXrgb(buf[std::size_t(k)]);
    } else {
      for (int k = 0; k < n; ++k) {
        int sx = cols[std::size_t(i0 + k)];
        if (sx < valid.Left || sx >= valid.Right) {
          skip[std::size_t(k)] = 1;
          continue;
        }
        std::uint32_t v = GetPixelValue(src, sx, sy);
        if (job.Transparent && (convert.Xrgb(v) & 0xFFFFFF) == key) {
          skip[std::size_t(k)] = 1;
          continue;
        }
        vals[std::size_t(k)] = convert.Value(v);
      }
    }
    for (int k = 0; k < n; ++k) {
      if (skip[std::size_t(k)]) continue;
      const int x = x0 + k;
      std::uint32_t s = vals[std::size_t(k)];
      std::uint32_t out;
      if (job.Rop == 0xCC) {
        out = s;
      } else {
        std::uint32_t d = GetPixelValue(dst, x, y);
        out = Rop3(job.Rop, pattern.At(x, y), s, d);
      }
      SetPixelValue(dst, x, y, out & mask);
    }
  };
  if (rowOrder > 0) {
    ForClippedRect(painter.Clip(), clipBox, run);
    return;
  }
  std::vector<std::array<int, 3>> runs;
  ForClippedRect(painter.Clip(), clipBox, [&](int y, int x0, int x1) { runs.push_back({y, x0, x1}); });
  for (auto r = runs.rbegin(); r != runs.rend(); ++r) run((*r)[0], (*r)[1], (*r)[2]);
}

// Builds a job from window-system arguments (logical destination, signed extents).
bool Stretch(TCanvas* dest, int x, int y, int w, int h, const TSource& source, int sx, int sy, int sw, int sh,
             DWORD rop, int mode, const TColor* transparent) {
  if (!dest || !dest->Bitmap()) return false;
  TStretchJob job;
  job.Dest = dest;
  job.Source = source;
  job.Rop = (rop >> 16) & 0xFF;
  job.Mode = mode;
  job.Transparent = transparent;
  if (w == 0 || h == 0) return true;
  job.FlipX = (w < 0) != (sw < 0);
  job.FlipY = (h < 0) != (sh < 0);
  // A negative extent runs from the given corner backwards, the corner included.
  TRect d = w < 0 ? Rect(x + w + 1, 0, x + 1, 0) : Rect(x, 0, x + w, 0);
  if (h < 0) d.Top = y + h + 1, d.Bottom = y + 1;
  else d.Top = y, d.Bottom = y + h;
  job.DestRect = dest->ToBitmap(d);
  TRect s = sw < 0 ? Rect(sx + sw + 1, 0, sx + 1, 0) : Rect(sx, 0, sx + sw, 0);
  if (sh < 0) s.Top = sy + sh + 1, s.Bottom = sy + 1;
  else s.Top = sy, s.Bottom = sy + sh;
  job.SourceRect = s;
  RunStretch(job);
  return true;
}

TSource SourceOf(TCanvas* canvas) {
  TSource s;
  if (canvas && canvas->Bitmap()) s.View = canvas->Bitmap()->View();
  if (canvas) s.BkColor = canvas->State().BkColor;
  return s;
}

void PatternFill(TCanvas* dest, const TRect& r, unsigned code) {
  TCanvasPainter painter(*dest);
  const TPixelView& dst = painter.View();
  if (dst.Empty()) return;
  const TPattern pattern = PatternOf(painter);
  const std::uint32_t mask = dst.BitCount == 32 ? 0xFFFFFFFFu : PixelMask(dst.BitCount);
  ForClippedRect(painter.Clip(), r, [&](int y, int x0, int x1) {
    if (code == 0xF0 && !pattern.Hatch) {
      TFill f;
      f.Fore = pattern.Fore;
      PaintSpan(dst, y, x0, x1, f);
      return;
    }
    for (int x = x0; x < x1; ++x) {
      std::uint32_t d = GetPixelValue(dst, x, y);
      SetPixelValue(dst, x, y, Rop3(code, pattern.At(x, y), 0, d) & mask);
    }
  });
}

// A picture's rows described by a header, as a view (row 0 at the top).
bool DibView(const BITMAPINFO& info, const void* bits, TPixelView& v) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  if (!bits || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  const int bc = h.biBitCount;
  if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bc == 16 || bc == 32))) return false;
  v.Width = h.biWidth;
  v.Height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  v.BitCount = bc;
  std::ptrdiff_t stride = std::ptrdiff_t(BytesPerScanline(v.Width, bc));
  Byte* base = static_cast<Byte*>(const_cast<void*>(bits));
  if (h.biHeight > 0) {
    v.Bits = base + stride * (v.Height - 1);
    v.Stride = -stride;
  } else {
    v.Bits = base;
    v.Stride = stride;
  }
  if (bc <= 8) {
    v.Colors = info.bmiColors;
    v.ColorCount = h.biClrUsed && h.biClrUsed < (1u << bc) ? int(h.biClrUsed) : 1 << bc;
  } else if (h.biCompression == BI_BITFIELDS) {
    for (int i = 0; i < 3; ++i) v.Masks[i] = BitFieldMask(info, i);
  }
  return true;
}

}  // namespace

bool BitBlt(TCanvas* dest, int x, int y, int width, int height, TCanvas* source, int sourceX, int sourceY,
            DWORD rop) {
  if (!dest) return false;
  unsigned code = (rop >> 16) & 0xFF;
  if (!UsesSource(code)) return PatBlt(dest, x, y, width, height, rop);
  if (!source) return false;
  TPoint s = source->ToBitmap(TPoint{sourceX, sourceY});
  TCanvasChange change(*dest);
  return Stretch(dest, x, y, width, height, SourceOf(source), s.X, s.Y, width, height, rop, COLORONCOLOR, nullptr);
}

bool StretchBlt(TCanvas* dest, int x, int y, int width, int height, TCanvas* source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  if (!dest) return false;
  unsigned code = (rop >> 16) & 0xFF;
  if (!UsesSource(code)) return PatBlt(dest, x, y, width, height, rop);
  if (!source) return false;
  TPoint s = source->ToBitmap(TPoint{sourceX, sourceY});
  TCanvasChange change(*dest);
  return Stretch(dest, x, y, width, height, SourceOf(source), s.X, s.Y, sourceWidth, sourceHeight, rop,
                 dest->State().StretchMode, nullptr);
}

bool PatBlt(TCanvas* dest, int x, int y, int width, int height, DWORD rop) {
  if (!dest || !dest->Bitmap()) return false;
  TRect r = Rect(x, y, x + width, y + height);
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  TCanvasChange change(*dest);
  PatternFill(dest, dest->ToBitmap(r), (rop >> 16) & 0xFF);
  return true;
}

int StretchDIBits(TCanvas* dest, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO& info, unsigned, DWORD rop) {
  TSource source;
  if (!dest || !DibView(info, bits, source.View)) return 0;
  // Bottom-up pictures count source rows from the bottom.
  int top = info.bmiHeader.biHeight > 0 ? source.View.Height - sourceY - sourceHeight : sourceY;
  if (info.bmiHeader.biHeight > 0 && sourceHeight < 0) top = source.View.Height - sourceY - 1;
  unsigned code = (rop >> 16) & 0xFF;
  if (!UsesSource(code)) {
    PatBlt(dest, x, y, width, height, rop);
  } else {
    TCanvasChange change(*dest);
    Stretch(dest, x, y, width, height, source, sourceX, top, sourceWidth, sourceHeight, rop,
            dest->State().StretchMode, nullptr);
  }
  return source.View.Height;
}

int GetDIBits(const TBitmap* bitmap, int startScan, int scanLines, void* bits, BITMAPINFO& info, unsigned) {
  if (!bitmap || bitmap->Empty() || !bits) return 0;
  BITMAPINFOHEADER& h = info.bmiHeader;
  h.biWidth = bitmap->Width();
  if (h.biHeight == 0) h.biHeight = bitmap->Height();
  if (h.biBitCount == 0) h.biBitCount = Word(BitsPerPixel(bitmap->PixelFormat()));
  h.biCompression = BI_RGB;
  const TPixelView src = bitmap->View();
  const int bc = h.biBitCount;
  if (bc <= 8) {
    std::vector<RGBQUAD> table = bc == BitsPerPixel(bitmap->PixelFormat())
                                     ? bitmap->ColorTable()
                                     : DefaultColorTable(bc == 1 ? pf1bit : bc == 4 ? pf4bit : pf8bit);
    for (std::size_t i = 0; i < table.size(); ++i) info.bmiColors[i] = table[i];
    h.biClrUsed = 0;
  }
  TPixelView dst;
  if (!DibView(info, bits, dst)) return 0;
  dst.Width = std::min(dst.Width, src.Width);
  const int total = src.Height;
  startScan = std::max(startScan, 0);
  const int end = std::min({startScan + scanLines, total, dst.Height});
  TColorMatcher matcher(dst);
  std::vector<std::uint32_t> row(std::size_t(src.Width));
  const bool raw = RawCompatible(src, dst);
  int copied = 0;
  for (int scan = startScan; scan < end; ++scan) {
    const int srcRow = total - 1 - scan;  // scans count from the bottom
    const int dstRow = h.biHeight > 0 ? dst.Height - 1 - (scan - startScan) : scan - startScan;
    if (raw) {
      ReadRowValues(src, srcRow, 0, dst.Width, row.data());
      WriteRowValues(dst, dstRow, 0, dst.Width, row.data());
    } else {
      ReadRowXrgb(src, srcRow, 0, dst.Width, row.data());
      WriteRowXrgb(dst, dstRow, 0, dst.Width, row.data(), matcher);
    }
    ++copied;
  }
  return copied;
}

void DrawBitmapView(TCanvas* canvas, const TRect& rect, const TPixelView& view, DWORD rop, const TColor* transparent) {
  TSource source;
  source.View = view;
  Stretch(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, view.Width, view.Height,
          transparent ? SRCCOPY : rop, canvas->State().StretchMode, transparent);
}
