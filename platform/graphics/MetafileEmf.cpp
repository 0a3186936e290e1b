// EMF records: 32-bit metafiles. Every record's size is checked against the file, every field
// it reads against the record, and every offset and length inside it against its size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DibDecode.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// The header fields that ReadEmfInfo reads end at offset 88, after the reference device's
// millimetres at 80 and 84.
constexpr std::size_t kHeaderSize = 88;
// A handle with this bit set names a stock object by its low bits instead of a slot in the object
// table.
constexpr std::uint32_t kStockObject = 0x80000000u;
// Text records carrying this option hold glyph indices, not characters, and are refused.
constexpr unsigned ETO_GLYPH_INDEX = 0x10;

// Reads little-endian. The last byte is widened before its shift so that setting bit 31 does not
// shift into the sign of an int.
std::uint32_t U32(const Byte* p) { return std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24); }
std::int32_t I32(const Byte* p) { return std::int32_t(U32(p)); }
// An object slot or count as an int (beyond every table the player keeps when large).
int Slot(std::uint32_t v) { return int(std::min<std::uint32_t>(v, 1u << 30)); }

// One record: its type and the bytes after its type and size.
struct TRecord {
  const Byte* Start;  // the record itself (offsets inside it count from here)
  std::size_t Size;   // the whole record
  std::uint32_t Type;
  const Byte* P() const { return Start + 8; }
  // Fields are counted from P(), after the 8-byte type and size. PlayEmfRecords builds records
  // only with Size of at least 8, so Size - 8 cannot wrap.
  bool Has(std::size_t bytes) const { return bytes <= Size - 8; }
  // The readers do no checking of their own; the caller checks Has with the end of the last field
  // first.
  std::int32_t I(std::size_t at) const { return I32(P() + at); }
  std::uint32_t U(std::size_t at) const { return U32(P() + at); }
  float F(std::size_t at) const {
    float f;
    const std::uint32_t bits = U(at);
    // memcpy gives the four bytes as a float without aliasing the integer.
    std::memcpy(&f, &bits, 4);
    return f;
  }
  TColor Color(std::size_t at) const { return TColor(U(at)); }
  TPointF Point(std::size_t at) const { return {double(I(at)), double(I(at + 4))}; }
  TRect Box(std::size_t at) const { return Rect(I(at), I(at + 4), I(at + 8), I(at + 12)); }
  // A block given by an offset from the record's start and a length; null when it is not inside.
  const Byte* Block(std::uint32_t offset, std::uint32_t length) const {
    // An offset below 8 would point into the type and size. The length is compared with Size -
    // offset instead of adding the two, so the sum cannot wrap: a 100-byte record accepts offset
    // 60 with length 40 but not with 41.
    if (offset < 8 || offset > Size || length > Size - offset) return nullptr;
    return Start + offset;
  }
};

// Count points from At: 32-bit pairs, or 16-bit pairs for Small.
bool Points(const TRecord& r, std::size_t at, std::uint64_t count, bool small, std::vector<TPointF>& out) {
  // The count comes from 32 bits, so in 64 bits count x 8 cannot overflow. All the points must fit
  // between At and the record's end.
  const std::uint64_t size = count * (small ? 4 : 8);
  if (!r.Has(at) || size > r.Size - 8 - at) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Byte* p = r.P() + at + i * (small ? 4 : 8);
    // 16-bit coordinates are sign-extended through int16_t.
    out.push_back(small ? TPointF{double(std::int16_t(p[0] | p[1] << 8)), double(std::int16_t(p[2] | p[3] << 8))}
                        : TPointF{double(I32(p)), double(I32(p + 4))});
  }
  return true;
}

// The rectangles of a region's data.
bool RegionRects(const Byte* data, std::size_t size, std::vector<TRect>& rects) {
  // The region header must say it is 32 bytes long and of type 1. Its count is at 8, and the
  // rectangles of 16 bytes each follow the header.
  if (!data || size < 32 || U32(data) != 32 || U32(data + 4) != 1) return false;
  const std::uint64_t count = U32(data + 8);
  // Dividing the space left, rather than multiplying the count, keeps the check from overflowing.
  if (count > (size - 32) / 16) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Byte* p = data + 32 + i * 16;
    rects.push_back(Rect(I32(p), I32(p + 4), I32(p + 8), I32(p + 12)));
  }
  return true;
}

// A bitmap record's source rectangle from its corner and extent, summed in 64 bits; false when
// an edge lies outside 32 bits, which no picture reaches.
bool SourceRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, TRect& out) {
  // Summing in 64 bits catches, for example, left 2^31 - 1 plus width 1 instead of letting it
  // wrap.
  const std::int64_t right = left + width, bottom = top + height;
  for (std::int64_t v : {left, top, right, bottom})
    if (v < INT32_MIN || v > INT32_MAX) return false;
  out = Rect(int(left), int(top), int(right), int(bottom));
  return true;
}

// Fields holds four values: header offset, header length, bits offset and bits length. Both blocks
// must lie inside the record, and the header must parse before the bits are decoded. Info gets the
// header's height and row order, which the source rectangles use.
bool DecodeDib(const TRecord& r, std::size_t fields, TBitmap& bitmap, TDibInfo& info) {
  const Byte* header = r.Block(r.U(fields), r.U(fields + 4));
  const Byte* bits = r.Block(r.U(fields + 8), r.U(fields + 12));
  if (!header || !bits || !ParseDibInfo(header, r.U(fields + 4), info)) return false;
  return DecodePackedDib(header, r.U(fields + 4), bits, r.U(fields + 12), bitmap);
}

// Reads 92 bytes from At, which the caller has checked: five 32-bit fields, eight single bytes,
// then a UTF-16 face name that ends at its first null or after 32 characters.
LOGFONT Font(const TRecord& r, std::size_t at) {
  LOGFONT f;
  f.lfHeight = r.I(at);
  f.lfWidth = r.I(at + 4);
  f.lfEscapement = r.I(at + 8);
  f.lfOrientation = r.I(at + 12);
  f.lfWeight = r.I(at + 16);
  const Byte* b = r.P() + at + 20;
  f.lfItalic = b[0];
  f.lfUnderline = b[1];
  f.lfStrikeOut = b[2];
  f.lfCharSet = b[3];
  f.lfOutPrecision = b[4];
  f.lfClipPrecision = b[5];
  f.lfQuality = b[6];
  f.lfPitchAndFamily = b[7];
  std::u16string name;
  for (int i = 0; i < 32; ++i) {
    const char16_t c = char16_t(b[8 + 2 * i] | b[9 + 2 * i] << 8);
    if (!c) break;
    name.push_back(c);
  }
  f.lfFaceName = UTF16ToUTF8(name);
  return f;
}

// Decodes each record's fields and passes them to the shared player. A member returns false when
// it refuses a record, and PlayEmfRecords then counts that record as skipped.
struct TEmfPlayer {
  TMetafilePlayer& P;

  bool Poly(const TRecord& r, bool small) {
    std::vector<TPointF> pts;
    // Fields 0 to 15 are not read. The point count is at 16, and the points start at 20.
    if (!r.Has(20) || !Points(r, 20, r.U(16), small, pts)) return false;
    // Types 2 to 6 carry 32-bit points and 85 to 89 the 16-bit forms; 6 and 89 reach the default,
    // PolylineTo.
    switch (r.Type) {
      case 2:
      case 85: P.PolyBezier(pts, false); break;
      case 3:
      // A single polygon is played as a polypolygon of one.
      case 86: P.PolyPolygon(pts, {int(pts.size())}); break;
      case 4:
      case 87: P.Polyline(pts); break;
      case 5:
      case 88: P.PolyBezier(pts, true); break;
      default: P.PolylineTo(pts); break;
    }
    return true;
  }

  bool PolyPoly(const TRecord& r, bool small) {
    if (!r.Has(24)) return false;
    const std::uint64_t polys = r.U(16), total = r.U(20);
    // All the per-polygon counts at 24 must fit in the record before any is read.
    if (polys > (r.Size - 8 - 24) / 4) return false;
    std::vector<int> counts;
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < polys; ++i) {
      // Slot caps each count at 2^30, so the 64-bit sum cannot overflow. The sum must equal the
      // total, and the points follow the counts.
      counts.push_back(Slot(r.U(24 + i * 4)));
      sum += std::uint64_t(counts.back());
    }
    std::vector<TPointF> pts;
    if (sum != total || !Points(r, 24 + polys * 4, total, small, pts)) return false;
    // Types 8 and 91 are polygons; 7 and 90 are polylines.
    if (r.Type == 8 || r.Type == 91) {
      P.PolyPolygon(pts, counts);
    } else {
      P.PolyPolyline(pts, counts);
    }
    return true;
  }

  bool Pen(const TRecord& r, bool extended) {
    const std::uint32_t slot = r.U(0);
    // Slot 0 is refused for a new object.
    if (slot == 0) return false;
    // Style is the low four bits of field 4, width is at 8 and colour at 16.
    if (!extended) return P.CreatePen(Slot(slot), {int(r.U(4) & 0xF), double(r.I(8)), false, r.Color(16)});
    const std::uint32_t style = r.U(20);
    // For the extended pen, style is at 20, width at 24, brush style at 28 and colour at 32. The
    // third member is true when bit 16 of the style is clear. A null brush style turns the pen
    // off.
    TMetafilePlayer::TLogPen pen{int(style & 0xF), double(r.U(24)), (style & 0x10000) == 0, r.Color(32)};
    if (r.U(28) == BS_NULL) pen.Style = PS_NULL;
    return P.CreatePen(Slot(slot), pen);
  }

  bool Bitmap(const TRecord& r) {
    TBitmap bitmap;
    TDibInfo info;
    switch (r.Type) {
      case 76:
      case 77: {
        const bool stretch = r.Type == 77;
        // Type 77 has its own source extent at 92 and 96; type 76 takes the destination's extent.
        // Colour usage is at 72 and the DIB fields start at 76.
        if (!r.Has(stretch ? 100 : 92)) return false;
        const double x = r.I(16), y = r.I(20), w = r.I(24), h = r.I(28);
        // A zero header length at 80 means there is no source bitmap, so only the raster operation
        // at 32 is played, as a pattern fill.
        if (r.U(80) == 0) {
          P.PatternBlt(x, y, w, h, r.U(32));
          return true;
        }
        TRect source;
        if (!SourceRect(r.I(36), r.I(40), stretch ? r.I(92) : r.I(24), stretch ? r.I(96) : r.I(28), source) ||
            r.U(72) != DIB_RGB_COLORS || !DecodeDib(r, 76, bitmap, info))
          return false;
        P.Picture(x, y, w, h, bitmap, source, r.U(32));
        return true;
      }
      case 80:
      case 81: {
        const bool stretch = r.Type == 81;
        // The DIB fields start at 40 and colour usage is at 56; only RGB colour tables are
        // decoded.
        if (!r.Has(stretch ? 72 : 68) || r.U(56) != DIB_RGB_COLORS || !DecodeDib(r, 40, bitmap, info)) return false;
        const std::int64_t sy = r.I(28), sh = r.I(36);
        // Bottom-up pictures count the source's rows from their last.
        TRect source;
        // In a bottom-up picture 100 rows high, source rows starting at sy 10 with height 20 begin
        // at row 100 - 10 - 20 = 70.
        if (!SourceRect(r.I(24), info.TopDown ? sy : info.Height - sy - sh, r.I(32), sh, source)) return false;
        const double w = stretch ? r.I(64) : r.I(32), h = stretch ? r.I(68) : r.I(36);
        // Type 80 has no extent of its own and always copies. Type 81 stretches to the extent at
        // 64 and 68 with the operation at 60.
        P.Picture(r.I(16), r.I(20), w, h, bitmap, source, stretch ? r.U(60) : SRCCOPY);
        return true;
      }
      case 114:
      case 116: {
        // Both types use the DIB fields at 76, with the source extent at 92 and 96.
        if (!r.Has(100) || r.U(72) != DIB_RGB_COLORS || !DecodeDib(r, 76, bitmap, info)) return false;
        const double x = r.I(16), y = r.I(20), w = r.I(24), h = r.I(28);
        TRect source;
        if (!SourceRect(r.I(36), r.I(40), r.I(92), r.I(96), source)) return false;
        // Type 116 makes the colour at 32 transparent.
        if (r.Type == 116) return P.TransparentPicture(x, y, w, h, bitmap, source, r.Color(32));
        // The blend function: operation, flags, constant alpha, and whether the source has alpha.
        const Byte* blend = r.P() + 32;
        // Only blend operation 0 is played. The constant alpha and the source-alpha bit go to the
        // player.
        return blend[0] == 0 && P.AlphaPicture(x, y, w, h, bitmap, source, blend[2], blend[3] & 1);
      }
      default: return false;
    }
  }

  bool Gradient(const TRecord& r) {
    if (!r.Has(28)) return false;
    const std::uint64_t vertices = r.U(16), rects = r.U(20);
    const std::uint32_t mode = r.U(24);
    // The vertex count is at 16, the rectangle count at 20 and the mode at 24, and only modes 0
    // and 1 are played. Vertices of 16 bytes and rectangles of 8 bytes must both fit. The second
    // bound subtracts only after the first has limited the vertices, so it cannot wrap.
    if (mode > 1 || vertices > (r.Size - 8 - 28) / 16 || rects > (r.Size - 8 - 28 - vertices * 16) / 8) return false;
    std::vector<TRIVERTEX> v;
    for (std::uint64_t i = 0; i < vertices; ++i) {
      const Byte* p = r.P() + 28 + i * 16;
      // Each vertex holds 32-bit x and y and four 16-bit colour channels.
      v.push_back({I32(p), I32(p + 4), Word(p[8] | p[9] << 8), Word(p[10] | p[11] << 8), Word(p[12] | p[13] << 8),
                   Word(p[14] | p[15] << 8)});
    }
    std::vector<GRADIENT_RECT> g;
    for (std::uint64_t i = 0; i < rects; ++i) {
      const Byte* p = r.P() + 28 + vertices * 16 + i * 8;
      // Each rectangle is a pair of vertex indices.
      g.push_back({U32(p), U32(p + 4)});
    }
    return P.Gradient(std::move(v), g, mode == 1);
  }

  bool Text(const TRecord& r) {
    if (!r.Has(64)) return false;
    // The reference point is at 28, the character count at 36, the text offset at 40, the options
    // at 44 and the clip box at 48.
    const std::uint32_t chars = r.U(36), options = r.U(44);
    if (options & ETO_GLYPH_INDEX) return false;
    const bool wide = r.Type == 84;
    // Type 84 holds UTF-16 at two bytes a character. The length is capped to 32 bits before Block
    // checks it, so a huge count fails there instead of wrapping.
    const Byte* text = r.Block(r.U(40), std::uint32_t(std::min<std::uint64_t>(std::uint64_t(chars) * (wide ? 2 : 1), 0xFFFFFFFFu)));
    // An empty string needs no block.
    if (!text && chars) return false;
    const TRect box = r.Box(48);
    if (!wide) {
      P.AnsiText(r.Point(28), std::string_view(reinterpret_cast<const char*>(text), chars), options, &box);
      return true;
    }
    std::u16string s;
    // Decodes the characters as little-endian UTF-16.
    for (std::uint32_t i = 0; i < chars; ++i) s.push_back(char16_t(text[2 * i] | text[2 * i + 1] << 8));
    P.Text(r.Point(28), UTF16ToUTF8(s), options, &box);
    return true;
  }

  bool Objects(const TRecord& r) {
    switch (r.Type) {
      case 37:
      case 48: {
        if (!r.Has(4)) return false;
        const std::uint32_t h = r.U(0);
        // Types 37 and 48 select by handle, and the top bit picks a stock object.
        return h & kStockObject ? P.SelectStockObject(int(h & ~kStockObject)) : P.SelectObject(Slot(h));
      }
      case 38: return r.Has(20) && Pen(r, false);
      case 95: return r.Has(44) && Pen(r, true);
      case 39:
        return r.Has(16) && r.U(0) != 0 &&
               P.CreateBrush(Slot(r.U(0)), {int(r.U(4)), r.Color(8), int(r.U(12))});
      case 93:
      case 94: {
        if (!r.Has(24) || r.U(0) == 0) return false;
        TBitmap pattern;
        TDibInfo info;
        const int slot = Slot(r.U(0));
        // A pattern brush paints in its picture's average colour.
        if (r.U(4) != DIB_RGB_COLORS || !DecodeDib(r, 8, pattern, info)) {
          // A refused pattern still fills its slot with a placeholder before the record counts as
          // skipped.
          P.CreatePlaceholder(slot);
          return false;
        }
        return P.CreateBrush(slot, {BS_SOLID, TMetafilePlayer::PatternColor(pattern), 0});
      }
      case 82:
        // The slot is at 0, with the 92-byte font after it.
        return r.Has(4 + 92) && r.U(0) != 0 && P.CreateFont(Slot(r.U(0)), Font(r, 4));
      case 40: return r.Has(4) && P.DeleteObject(Slot(r.U(0)));
      case 49:
      case 50: {
        const bool create = r.Type == 49;
        const std::size_t at = create ? 8 : 12;
        if (!r.Has(at)) return false;
        // Type 49 keeps its count in the upper 16 bits of field 4, with entries from 8. Type 50
        // has the start index at 4, the count at 8 and entries from 12.
        const std::uint64_t count = create ? (r.U(4) >> 16) : r.U(8);
        if (count > (r.Size - 8 - at) / 4) return false;
        std::vector<TPaletteEntry> entries;
        for (std::uint64_t i = 0; i < count; ++i) {
          const Byte* e = r.P() + at + i * 4;
          // Each entry's four bytes are passed in order.
          entries.push_back({e[0], e[1], e[2], e[3]});
        }
        const int slot = Slot(r.U(0));
        if (create) return slot != 0 && P.CreatePalette(slot, std::move(entries));
        return P.SetPaletteEntries(slot, Slot(r.U(4)), entries);
      }
      default: return false;
    }
  }

  bool Regions(const TRecord& r) {
    std::vector<TRect> rects;
    switch (r.Type) {
      case 75: {
        if (!r.Has(8)) return false;
        const std::uint32_t size = r.U(0), mode = r.U(4);
        // A zero size is accepted only with RGN_COPY, which passes no region at all.
        if (size == 0) {
          if (mode != RGN_COPY) return false;
          P.SelectClipDevice(std::nullopt, RGN_COPY);
          return true;
        }
        // The region data follows the size and mode and must fit in the Size - 16 bytes left.
        if (size > r.Size - 16 || !RegionRects(r.P() + 8, size, rects)) return false;
        P.SelectClipDevice(TRegion::FromRects(std::move(rects)), int(mode));
        return true;
      }
      case 71:
        // Type 71 has the region size at 16, the brush slot at 20 and data from 24. Type 74 paints
        // with -1 instead of a slot, with its data from 20.
        return r.Has(24) && r.U(16) <= r.Size - 8 - 24 && RegionRects(r.P() + 24, r.U(16), rects) &&
               P.FillRegion(rects, Slot(r.U(20)));
      case 74:
        return r.Has(20) && r.U(16) <= r.Size - 8 - 20 && RegionRects(r.P() + 20, r.U(16), rects) &&
               P.FillRegion(rects, -1);
      default: return false;
    }
  }

  // Plays one record; false when its contents were refused or its kind is not played.
  bool Play(const TRecord& r) {
    switch (r.Type) {
      case 1:    // the header, read before
      case 16:   // SETMAPPERFLAGS: fonts are matched by name
      case 52:   // REALIZEPALETTE: colours resolve through the selected palette anyway
        return true;
      case 2:
      case 3:
      case 4:
      case 5:
      case 6: return Poly(r, false);
      case 85:
      case 86:
      case 87:
      case 88:
      case 89: return Poly(r, true);
      case 7:
      case 8: return PolyPoly(r, false);
      case 90:
      case 91: return PolyPoly(r, true);
      // The setters return true once their fields fit; the comma operator turns the void call into
      // true.
      case 9: return r.Has(8) && (P.SetWindowExt(r.Point(0)), true);
      case 10: return r.Has(8) && (P.SetWindowOrg(r.Point(0)), true);
      case 11: return r.Has(8) && (P.SetViewportExt(r.Point(0)), true);
      case 12: return r.Has(8) && (P.SetViewportOrg(r.Point(0)), true);
      case 15: return r.Has(12) && (P.SetPixel(r.Point(0), r.Color(8)), true);
      case 17: return r.Has(4) && (P.SetMapMode(r.I(0)), true);
      case 18: return r.Has(4) && (P.SetBkMode(r.I(0)), true);
      case 19: return r.Has(4) && (P.SetPolyFillMode(r.I(0)), true);
      case 20: return r.Has(4) && (P.SetRop2(r.I(0)), true);
      case 21: return r.Has(4) && (P.SetStretchMode(r.I(0)), true);
      case 22: return r.Has(4) && (P.SetTextAlign(r.U(0)), true);
      case 24: return r.Has(4) && (P.SetTextColor(r.Color(0)), true);
      case 25: return r.Has(4) && (P.SetBkColor(r.Color(0)), true);
      case 26: return r.Has(8) && (P.OffsetClip(r.Point(0)), true);
      case 27: return r.Has(8) && (P.MoveTo(r.Point(0)), true);
      case 29: return r.Has(16) && (P.ExcludeClipRect(r.Box(0)), true);
      case 30: return r.Has(16) && (P.IntersectClipRect(r.Box(0)), true);
      case 31: return r.Has(16) && (P.ScaleViewportExt(r.I(0), r.I(4), r.I(8), r.I(12)), true);
      case 32: return r.Has(16) && (P.ScaleWindowExt(r.I(0), r.I(4), r.I(8), r.I(12)), true);
      case 33: P.SaveDC(); return true;
      // The player's answer decides whether the record counts as skipped.
      case 34: return r.Has(4) && P.RestoreDC(r.I(0));
      case 35:
      case 36: {
        if (!r.Has(r.Type == 35 ? 24 : 28)) return false;
        // Six 32-bit floats at 0 to 23; type 36 also carries its combining mode at 24.
        const TAffine x{r.F(0), r.F(4), r.F(8), r.F(12), r.F(16), r.F(20)};
        return r.Type == 35 ? P.SetWorldTransform(x) : P.ModifyWorldTransform(x, r.I(24));
      }
      case 42: return r.Has(16) && (P.Ellipse(r.Box(0)), true);
      case 43: return r.Has(16) && (P.Rectangle(r.Box(0)), true);
      case 44: return r.Has(24) && (P.RoundRect(r.Box(0), r.I(16), r.I(20)), true);
      case 45:
      case 46:
      case 47: {
        if (!r.Has(32)) return false;
        // Types 45, 46 and 47 share one layout: the box at 0 and two points at 16 and 24.
        const auto kind = r.Type == 45   ? TMetafilePlayer::TArcKind::Arc
                          : r.Type == 46 ? TMetafilePlayer::TArcKind::Chord
                                         : TMetafilePlayer::TArcKind::Pie;
        P.ArcShape(kind, r.Box(0), r.Point(16), r.Point(24));
        return true;
      }
      case 54: return r.Has(8) && (P.LineTo(r.Point(0)), true);
      case 59: P.BeginPath(); return true;
      case 60: P.EndPath(); return true;
      case 61: P.CloseFigure(); return true;
      case 62: return P.DrawPath(true, false);
      case 63: return P.DrawPath(true, true);
      case 64: return P.DrawPath(false, true);
      case 65: return true;  // FLATTENPATH: the path holds lines only already
      case 67: return r.Has(4) && P.SelectClipPath(r.I(0));
      case 68: P.AbortPath(); return true;
      case 57: return r.Has(4) && (P.SetArcDirection(r.I(0)), true);
      case 37:
      case 38:
      case 39:
      case 40:
      case 48:
      case 49:
      case 50:
      case 82:
      case 93:
      case 94:
      case 95: return Objects(r);
      case 71:
      case 74:
      case 75: return Regions(r);
      case 76:
      case 77:
      case 80:
      case 81:
      case 114:
      case 116: return Bitmap(r);
      case 118: return Gradient(r);
      case 83:
      case 84: return Text(r);
      // Unknown types are refused and counted as skipped.
      default: return false;
    }
  }
};

}  // namespace

bool ReadEmfInfo(const Byte* data, std::size_t size, TMetafileInfo& info) {
  info = TMetafileInfo{};
  // The first record must be type 1, with the signature at 40 and at least the 88 bytes read
  // below.
  if (size < kHeaderSize || U32(data) != 1 || U32(data + 40) != kSignature) return false;
  const std::uint32_t headerSize = U32(data + 4);
  // The header's own length must fit the data and be a multiple of 4.
  if (headerSize < kHeaderSize || headerSize > size || headerSize % 4) return false;
  info.Enhanced = true;
  info.Bounds = Rect(I32(data + 8), I32(data + 12), I32(data + 16), I32(data + 20));
  info.Frame = Rect(I32(data + 24), I32(data + 28), I32(data + 32), I32(data + 36));
  // Only the low 16 bits of the handle count at 56 size the object table.
  info.Objects = int(U32(data + 56) & 0xFFFF);
  info.DevicePixels = {I32(data + 72), I32(data + 76)};
  info.DeviceMillimeters = {I32(data + 80), I32(data + 84)};
  // A reference device without a size is taken as a screen of 96 pixels an inch.
  if (info.DevicePixels.cx <= 0 || info.DevicePixels.cy <= 0 || info.DeviceMillimeters.cx <= 0 ||
      info.DeviceMillimeters.cy <= 0) {
    // 960 pixels across 254 mm is 96 an inch.
    info.DevicePixels = {960, 960};
    info.DeviceMillimeters = {254, 254};
  }
  return true;
}

// Walks the records from offset 0, header included. Each needs 8 bytes, and a length of at least 8
// that is a multiple of 4 and fits the data. The first length that fails ends the walk.
void PlayEmfRecords(const Byte* data, std::size_t size, const TMetafileInfo&, TMetafilePlayer& player) {
  TEmfPlayer emf{player};
  std::size_t at = 0;
  while (true) {
    // size - at cannot wrap, because at grows only by lengths already checked to fit.
    if (size - at < 8) break;
    const std::uint32_t length = U32(data + at + 4);
    if (length < 8 || length % 4 || length > size - at) break;
    const TRecord r{data + at, length, U32(data + at)};
    // An EOF record ends the play without marking it stopped, even when bytes follow.
    if (r.Type == 14) return;  // EOF
    if (!emf.Play(r)) player.Skip();
    at += length;
  }
  // Running out of well-formed records before the data's end marks the result stopped; ending
  // exactly at the end does not.
  if (at != size) player.Result().Stopped = true;
}
