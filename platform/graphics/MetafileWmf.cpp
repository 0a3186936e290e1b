// WMF records: 16-bit metafiles, their parameters stored last first. Every record's size is
// checked against the file and every parameter it reads against the record.
#include <algorithm>
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DibDecode.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Compared with the first four bytes of the file to recognise the placeable header.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
// Eighteen bytes, which is the nine words the header's size field must give.
constexpr std::size_t kHeaderSize = 18;

// Little-endian: the first byte is the low one, and U32 puts the first word low.
std::uint16_t U16(const Byte* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t U32(const Byte* p) { return std::uint32_t(U16(p)) | std::uint32_t(U16(p + 2)) << 16; }

// One record: its function and its parameter words.
struct TRecord {
  // Points just past the record's six-byte head, which holds its size in words and its function.
  const Byte* Params;
  std::size_t Count;  // parameter words
  int Function;
  // Each reader checks Has against the highest word it will touch, plus one, before reading; S, U
  // and L themselves check nothing.
  bool Has(std::size_t words) const { return words <= Count; }
  int S(std::size_t i) const { return std::int16_t(U16(Params + 2 * i)); }
  int U(std::size_t i) const { return U16(Params + 2 * i); }
  std::uint32_t L(std::size_t i) const { return U32(Params + 2 * i); }
  TColor Color(std::size_t i) const { return TColor(L(i)); }
  // A single point is stored y first and then x, because the parameters run last first.
  TPointF Point(std::size_t yIndex) const { return {double(S(yIndex + 1)), double(S(yIndex))}; }
  // left, top, right, bottom stored as bottom, right, top, left from First.
  TRect Box(std::size_t first) const { return Rect(S(first + 3), S(first + 2), S(first + 1), S(first)); }
  const Byte* Bytes(std::size_t word) const { return Params + 2 * word; }
  // Counts the bytes from Word to the end of the record, and 0 when Word lies past it, so a size
  // never wraps below zero.
  std::size_t BytesFrom(std::size_t word) const { return word <= Count ? 2 * (Count - word) : 0; }
};

// Calls Each(record) for the records from First; false when one runs past the end.
template <class F>
bool ForRecords(const Byte* data, std::size_t size, std::size_t first, F&& each) {
  // A record's size is in words and includes its three-word head. A size under 3, or one running
  // past the file, returns false, which the players report as a stop. Function 0 ends the file,
  // and Each returning false ends the loop early with true.
  std::size_t at = first;
  while (at + 6 <= size) {
    const std::uint64_t words = U32(data + at);
    // The size is read into 64 bits so that words * 2 cannot overflow, and it is compared with the
    // bytes left rather than added to at.
    if (words < 3 || words * 2 > size - at) return false;
    const TRecord r{data + at + 6, std::size_t(words - 3), U16(data + at + 4)};
    if (r.Function == 0) return true;
    if (!each(r)) return true;
    at += std::size_t(words * 2);
  }
  // Leaving the loop means fewer than six bytes remain. Only an exact end counts as whole, so two
  // stray trailing bytes give false.
  return at == size;
}

// x, y pairs from word First on; false when the record does not hold N of them.
bool Points(const TRecord& r, std::size_t first, std::size_t n, std::vector<TPointF>& out) {
  // Point arrays run x first, unlike single points. For n points starting at word first, the
  // record must hold first + 2n words.
  if (!r.Has(first + 2 * n)) return false;
  for (std::size_t i = 0; i < n; ++i) out.push_back({double(r.S(first + 2 * i)), double(r.S(first + 2 * i + 1))});
  return true;
}

// The packed DIB from word First to the record's end.
bool Dib(const TRecord& r, std::size_t first, TBitmap& bitmap, TDibInfo& info) {
  const std::size_t size = r.BytesFrom(first);
  const Byte* p = r.Bytes(first);
  // The pixel offset must lie inside the record's bytes. The decoder gets the whole DIB and,
  // separately, its pixels from that offset on.
  if (!ParseDibInfo(p, size, info) || info.PixelOffset > size) return false;
  return DecodePackedDib(p, size, p + info.PixelOffset, size - std::size_t(info.PixelOffset), bitmap);
}

// A DIB record's picture into the logical rectangle, its source counted from the top row.
bool PlayDib(const TRecord& r, std::size_t dibWord, TMetafilePlayer& player, double x, double y, double w, double h,
             int sx, int sy, int sw, int sh, DWORD rop, bool bottomUpSource) {
  TBitmap bitmap;
  TDibInfo info;
  if (!Dib(r, dibWord, bitmap, info)) return false;
  // For a bottom-up DIB whose source y counts from the bottom row, the top row is Height - sy -
  // sh: a 100-row picture with sy 10 and sh 20 gives rows 70 to 89.
  const int top = bottomUpSource && !info.TopDown ? info.Height - sy - sh : sy;
  player.Picture(x, y, w, h, bitmap, Rect(sx, top, sx + sw, top + sh), rop);
  return true;
}

// The caller's Has(9) covers words 0 to 8, which hold the five numbers and eight bytes read here.
// The face name starts at word 9.
LOGFONT Font(const TRecord& r) {
  LOGFONT f;
  f.lfHeight = r.S(0);
  f.lfWidth = r.S(1);
  f.lfEscapement = r.S(2);
  f.lfOrientation = r.S(3);
  f.lfWeight = r.S(4);
  const Byte* b = r.Bytes(5);
  f.lfItalic = b[0];
  f.lfUnderline = b[1];
  f.lfStrikeOut = b[2];
  f.lfCharSet = b[3];
  f.lfOutPrecision = b[4];
  f.lfClipPrecision = b[5];
  f.lfQuality = b[6];
  f.lfPitchAndFamily = b[7];
  const Byte* name = b + 8;
  // The name takes at most 32 bytes, never reads past the record, and ends at the first zero byte.
  const std::size_t most = std::min<std::size_t>(32, r.BytesFrom(9));
  std::size_t n = 0;
  while (n < most && name[n]) ++n;
  f.lfFaceName = Latin1ToUTF8(std::string_view(reinterpret_cast<const char*>(name), n));
  return f;
}

// The rectangles of a region object's scans.
bool Region(const TRecord& r, std::vector<TRect>& rects) {
  // The scan count is word 5, and scans start at word 11. Each scan holds its count, its top and
  // bottom, count words of left-right pairs, and one more word. A count of 4 gives two rectangles
  // and moves 8 words on.
  if (!r.Has(11)) return false;
  const int scans = r.U(5);
  std::size_t at = 11;
  for (int i = 0; i < scans; ++i) {
    if (!r.Has(at + 3)) return false;
    const std::size_t count = std::size_t(r.U(at));
    const int top = r.S(at + 1), bottom = r.S(at + 2);
    // The pairs and the trailing word are checked before any is read, so a scan running past the
    // record refuses the whole region.
    if (!r.Has(at + 3 + count + 1)) return false;
    // An odd last word of a scan's list is ignored.
    for (std::size_t k = 0; k + 1 < count; k += 2) rects.push_back(Rect(r.S(at + 3 + k), top, r.S(at + 4 + k), bottom));
    at += 3 + count + 1;
  }
  return true;
}

// Plays one record; false when its contents were refused or its kind is not played.
bool Play(const TRecord& r, TMetafilePlayer& p) {
  // A full table gives a negative slot, which refuses the record and counts it as skipped.
  auto create = [&](auto&& make) {
    const int slot = p.FreeSlot();
    return slot >= 0 && make(slot);
  };
  switch (r.Function) {
    case 0x001E: p.SaveDC(); return true;
    // The word is read signed, so negative values reach RestoreDC as they are.
    case 0x0127: return r.Has(1) && p.RestoreDC(r.S(0));
    case 0x0035:  // REALIZEPALETTE: colours resolve through the selected palette anyway
    case 0x0105:  // SETRELABS does nothing
      return true;
    // The comma expression calls the setter and yields true, but only after Has has passed.
    case 0x0102: return r.Has(1) && (p.SetBkMode(r.U(0)), true);
    case 0x0103: return r.Has(1) && (p.SetMapMode(r.U(0)), true);
    case 0x0104: return r.Has(1) && (p.SetRop2(r.U(0)), true);
    case 0x0106: return r.Has(1) && (p.SetPolyFillMode(r.U(0)), true);
    case 0x0107: return r.Has(1) && (p.SetStretchMode(r.U(0)), true);
    case 0x012E: return r.Has(1) && (p.SetTextAlign(unsigned(r.U(0))), true);
    case 0x0201: return r.Has(2) && (p.SetBkColor(r.Color(0)), true);
    case 0x0209: return r.Has(2) && (p.SetTextColor(r.Color(0)), true);
    case 0x020B: return r.Has(2) && (p.SetWindowOrg(r.Point(0)), true);
    case 0x020C: return r.Has(2) && (p.SetWindowExt(r.Point(0)), true);
    case 0x020F: return r.Has(2) && (p.OffsetWindowOrg(r.Point(0)), true);
    case 0x0410: return r.Has(4) && (p.ScaleWindowExt(r.S(3), r.S(2), r.S(1), r.S(0)), true);
    case 0x0213: return r.Has(2) && (p.LineTo(r.Point(0)), true);
    case 0x0214: return r.Has(2) && (p.MoveTo(r.Point(0)), true);
    case 0x0220: return r.Has(2) && (p.OffsetClip(r.Point(0)), true);
    case 0x0415: return r.Has(4) && (p.ExcludeClipRect(r.Box(0)), true);
    case 0x0416: return r.Has(4) && (p.IntersectClipRect(r.Box(0)), true);
    case 0x012C: return r.Has(1) && p.SelectClipRegionObject(r.U(0));
    case 0x012D:
    case 0x0234: return r.Has(1) && p.SelectObject(r.U(0));
    case 0x01F0: return r.Has(1) && p.DeleteObject(r.U(0));
    case 0x02FA:
      return r.Has(5) && create([&](int slot) {
               // The style is the low four bits of word 0 and the width is word 1. Word 2 is not
               // read, and the colour is words 3 and 4.
               return p.CreatePen(slot, {r.U(0) & 0xF, double(r.S(1)), false, r.Color(3)});
             });
    case 0x02FC:
      return r.Has(4) && create([&](int slot) { return p.CreateBrush(slot, {r.U(0), r.Color(1), r.U(3)}); });
    case 0x02FB: return r.Has(9) && create([&](int slot) { return p.CreateFont(slot, Font(r)); });
    case 0x00F7: {
      // The entry count is word 1, and each entry takes two words: four bytes copied in their
      // stored order.
      if (!r.Has(2) || !r.Has(2 + 2 * std::size_t(r.U(1)))) return false;
      std::vector<TPaletteEntry> entries;
      for (int i = 0; i < r.U(1); ++i) {
        const Byte* e = r.Bytes(2 + 2 * std::size_t(i));
        entries.push_back({e[0], e[1], e[2], e[3]});
      }
      return create([&](int slot) { return p.CreatePalette(slot, std::move(entries)); });
    }
    case 0x0142: {
      // A pattern brush paints in its picture's average colour.
      if (!r.Has(2)) return false;
      TBitmap pattern;
      TDibInfo info;
      // The slot is taken even when the pattern is refused, holding a placeholder, so that objects
      // created later land in the slots the file expects. A refused pattern still counts as
      // skipped.
      const bool decoded = r.U(0) != 3 && r.U(1) == DIB_RGB_COLORS && Dib(r, 2, pattern, info);
      return create([&](int slot) {
        return decoded ? p.CreateBrush(slot, {BS_SOLID, TMetafilePlayer::PatternColor(pattern), 0})
                       : p.CreatePlaceholder(slot);
      }) && decoded;
    }
    case 0x06FF: {
      std::vector<TRect> rects;
      // A region that does not parse also keeps its slot through a placeholder and counts as
      // skipped.
      const bool read = Region(r, rects);
      return create([&](int slot) { return read ? p.CreateRegion(slot, std::move(rects)) : p.CreatePlaceholder(slot); }) &&
             read;
    }
    case 0x01F9:  // device-dependent pattern brushes keep their slot but are not drawn with
      // This record is always counted as skipped, yet its slot is still filled.
      create([&](int slot) { return p.CreatePlaceholder(slot); });
      return false;
    case 0x0228: return r.Has(2) && p.FillRegionObject(r.U(0), r.U(1));
    case 0x012B: return r.Has(1) && p.FillRegionObject(r.U(0), -1);
    case 0x0324:
    case 0x0325: {
      std::vector<TPointF> pts;
      // Word 0 is the point count, and the points follow from word 1.
      if (!r.Has(1) || !Points(r, 1, std::size_t(r.U(0)), pts)) return false;
      if (r.Function == 0x0325) {
        p.Polyline(pts);
      } else {
        // The polygon goes through PolyPolygon as a single ring.
        p.PolyPolygon(pts, {int(pts.size())});
      }
      return true;
    }
    case 0x0538: {
      if (!r.Has(1)) return false;
      const std::size_t polys = std::size_t(r.U(0));
      // One count word per polygon comes first, then all the points. The total is checked against
      // the record before any point is read.
      if (!r.Has(1 + polys)) return false;
      std::vector<int> counts;
      std::size_t total = 0;
      for (std::size_t i = 0; i < polys; ++i) counts.push_back(r.U(1 + i)), total += std::size_t(counts.back());
      std::vector<TPointF> pts;
      if (!Points(r, 1 + polys, total, pts)) return false;
      p.PolyPolygon(pts, counts);
      return true;
    }
    case 0x041B: return r.Has(4) && (p.Rectangle(r.Box(0)), true);
    case 0x0418: return r.Has(4) && (p.Ellipse(r.Box(0)), true);
    // The corner height is word 0 and the width is word 1, with the box from word 2.
    case 0x061C: return r.Has(6) && (p.RoundRect(r.Box(2), r.S(1), r.S(0)), true);
    case 0x0817:
    case 0x081A:
    case 0x0830: {
      if (!r.Has(8)) return false;
      const auto kind = r.Function == 0x0817   ? TMetafilePlayer::TArcKind::Arc
                        : r.Function == 0x081A ? TMetafilePlayer::TArcKind::Pie
                                               : TMetafilePlayer::TArcKind::Chord;
      // The end point is in words 0 and 1, the start in words 2 and 3, and the box from word 4.
      p.ArcShape(kind, r.Box(4), r.Point(2), r.Point(0));
      return true;
    }
    case 0x041F: return r.Has(4) && (p.SetPixel(r.Point(2), r.Color(0)), true);
    case 0x0521: {
      if (!r.Has(1)) return false;
      // The text is padded to whole words and the point follows it. For example, 5 bytes take 3
      // words, the point sits in words 4 and 5, and the record needs 6 words.
      const std::size_t length = std::size_t(r.U(0)), words = (length + 1) / 2;
      if (!r.Has(1 + words + 2)) return false;
      p.AnsiText(r.Point(1 + words), std::string_view(reinterpret_cast<const char*>(r.Bytes(1)), length), 0, nullptr);
      return true;
    }
    case 0x0A32: {
      if (!r.Has(4)) return false;
      const unsigned options = unsigned(r.U(3));
      // Rectangle words 4 to 7 are present only with one of these options, and they run left, top,
      // right, bottom in order, unlike Box. The text then starts at word 8, otherwise at word 4.
      const bool withRect = options & (ETO_OPAQUE | ETO_CLIPPED);
      const std::size_t textAt = withRect ? 8 : 4, length = std::size_t(r.U(2));
      if (!r.Has(textAt + (length + 1) / 2)) return false;
      const TRect box = withRect ? Rect(r.S(4), r.S(5), r.S(6), r.S(7)) : TRect{};
      p.AnsiText(r.Point(0), std::string_view(reinterpret_cast<const char*>(r.Bytes(textAt)), length), options,
                 withRect ? &box : nullptr);
      return true;
    }
    case 0x061D:
      // The raster operation is in words 0 and 1, followed by height, width, y and x.
      return r.Has(6) && (p.PatternBlt(r.S(5), r.S(4), r.S(3), r.S(2), r.L(0)), true);
    case 0x0940: {
      // Without a picture the record is one word longer before the destination and stops there.
      if (r.Count == 9) return (p.PatternBlt(r.S(8), r.S(7), r.S(6), r.S(5), r.L(0)), true);
      // With a picture, the destination size also serves as the source size, and the source is not
      // flipped.
      return r.Has(8) && PlayDib(r, 8, p, r.S(7), r.S(6), r.S(5), r.S(4), r.S(3), r.S(2), r.S(5), r.S(4), r.L(0), false);
    }
    case 0x0B41: {
      // Without a picture this record is 11 words long and its destination starts at word 7.
      if (r.Count == 11) return (p.PatternBlt(r.S(10), r.S(9), r.S(8), r.S(7), r.L(0)), true);
      return r.Has(10) &&
             PlayDib(r, 10, p, r.S(9), r.S(8), r.S(7), r.S(6), r.S(5), r.S(4), r.S(3), r.S(2), r.L(0), false);
    }
    // Only DIBs with RGB colours are played. The source y counts from the bottom, so it is flipped
    // for bottom-up pictures.
    case 0x0F43:
      return r.Has(11) && r.U(2) == DIB_RGB_COLORS &&
             PlayDib(r, 11, p, r.S(10), r.S(9), r.S(8), r.S(7), r.S(6), r.S(5), r.S(4), r.S(3), r.L(0), true);
    case 0x0D33:
      // The source extent is taken from the destination's, and the copy always uses SRCCOPY.
      return r.Has(9) && r.U(0) == DIB_RGB_COLORS &&
             PlayDib(r, 9, p, r.S(8), r.S(7), r.S(6), r.S(5), r.S(4), r.S(3), r.S(6), r.S(5), SRCCOPY, true);
    default: return false;
  }
}

}  // namespace

// A placeable header, when present, gives the window and the units (1440 when its field is 0), and
// the standard header follows it. The standard header must pass its fixed checks before the first
// record offset and the object count are taken.
bool ReadWmfInfo(const Byte* data, std::size_t size, TMetafileInfo& info) {
  info = TMetafileInfo{};
  std::size_t at = 0;
  if (size >= kPlaceableSize && U32(data) == kPlaceableKey) {
    info.Window = Rect(std::int16_t(U16(data + 6)), std::int16_t(U16(data + 8)), std::int16_t(U16(data + 10)),
                       std::int16_t(U16(data + 12)));
    info.Units = U16(data + 14) ? U16(data + 14) : 1440;
    at = kPlaceableSize;
  }
  if (size < at + kHeaderSize) return false;
  const Byte* h = data + at;
  if ((U16(h) != 1 && U16(h) != 2) || U16(h + 2) != 9 || (U16(h + 4) != 0x100 && U16(h + 4) != 0x300)) return false;
  info.FirstRecord = at + kHeaderSize;
  info.Objects = U16(h + 10);
  // Units is nonzero exactly when the placeable header was read, since a zero field becomes 1440.
  if (info.Units) return true;
  // Without the placeable header the window the records set first is the picture's.
  bool origin = false, extent = false;
  // ForRecords' result is ignored, so a damaged file still yields its header, with whatever window
  // was found before the damage. With neither record present the window stays empty.
  ForRecords(data, size, info.FirstRecord, [&](const TRecord& r) {
    if (r.Function == 0x020B && !origin && r.Has(2)) {
      // The origin moves the window but keeps any extent already set, and the extent sets right
      // and bottom from the current left and top, so either order gives the same rectangle.
      OffsetRect(info.Window, r.S(1) - info.Window.Left, r.S(0) - info.Window.Top);
      origin = true;
    } else if (r.Function == 0x020C && !extent && r.Has(2)) {
      info.Window.Right = info.Window.Left + r.S(1);
      info.Window.Bottom = info.Window.Top + r.S(0);
      extent = true;
    }
    return !(origin && extent);
  });
  return true;
}

void PlayWmfRecords(const Byte* data, std::size_t size, const TMetafileInfo& info, TMetafilePlayer& player) {
  // Every record is offered to Play, and a refused one is counted as skipped while playing goes
  // on.
  const bool whole = ForRecords(data, size, info.FirstRecord, [&](const TRecord& r) {
    if (!Play(r, player)) player.Skip();
    return true;
  });
  // Stopped is set only when a record's size is damaged or the file ends part-way through a
  // record; what was drawn stays.
  if (!whole) player.Result().Stopped = true;
}
