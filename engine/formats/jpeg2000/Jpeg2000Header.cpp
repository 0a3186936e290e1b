#include "engine/formats/jpeg2000/Jpeg2000Header.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "platform/rtl/SizeArith.h"

namespace {

constexpr Byte Jp2Signature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
// A file has a few boxes before its codestream; more than this is no JP2 file of ours.
constexpr Integer MaxBoxes = 1024;

// Reads Count bytes at Offset from the data's start; false when they are not all there.
bool ReadAt(TStream& Stream, Int64 Start, Int64 Offset, void* Buffer, Int64 Count) {
  Stream.SetPosition(Start + Offset);
  return Stream.Read(Buffer, Count) == Count;
}

struct TBox {
  Cardinal Type = 0;
  Int64 Content = 0;  // where the content starts
  Int64 End = 0;      // where the box ends
};

// The box at At: false when its header is not all there or its length is less than the
// header's. Its end may lie past the data.
bool ReadBoxHeader(TStream& Stream, Int64 Start, Int64 At, Int64 Limit, TBox& Box) {
  Byte head[16];
  if (At + 8 > Limit || !ReadAt(Stream, Start, At, head, 8)) return false;
  Int64 length = GetBE32(head);
  Box.Type = GetBE32(head + 4);
  Box.Content = At + 8;
  if (length == 1) {
    if (At + 16 > Limit || !ReadAt(Stream, Start, At + 8, head + 8, 8)) return false;
    const Int64 high = GetBE32(head + 8), low = GetBE32(head + 12);
    if (high >= 0x7FFFFFFF) return false;
    length = high << 32 | low;
    Box.Content = At + 16;
  } else if (length == 0) {
    length = Limit - At;
  }
  Box.End = SizeAdd(At, length);
  return length >= Box.Content - At && Box.End >= 0;
}

// The box at At, inside Limit; false when its length does not fit.
bool ReadBox(TStream& Stream, Int64 Start, Int64 At, Int64 Limit, TBox& Box) {
  return ReadBoxHeader(Stream, Start, At, Limit, Box) && Box.End <= Limit;
}

constexpr Cardinal Tag(const char (&Name)[5]) {
  return Cardinal(Byte(Name[0])) << 24 | Cardinal(Byte(Name[1])) << 16 | Cardinal(Byte(Name[2])) << 8 | Byte(Name[3]);
}

// Pixels per inch of a resolution box's vertical and horizontal grid points per metre.
void ReadResolution(TStream& Stream, Int64 Start, const TBox& Box, TJpeg2000Header& Header) {
  Byte r[10];
  if (Box.End - Box.Content < 10 || !ReadAt(Stream, Start, Box.Content, r, 10)) return;
  const auto dpi = [](Cardinal Num, Cardinal Den, signed char Exp) -> Integer {
    if (Num == 0 || Den == 0 || Exp < -10 || Exp > 10) return 0;
    const double perInch = double(Num) / Den * std::pow(10.0, Exp) * 0.0254;
    return perInch >= 1 && perInch <= 1e6 ? Integer(std::lround(perInch)) : 0;
  };
  const Integer y = dpi(GetBE16(r), GetBE16(r + 2), static_cast<signed char>(r[8]));
  const Integer x = dpi(GetBE16(r + 4), GetBE16(r + 6), static_cast<signed char>(r[9]));
  if (x > 0 && y > 0) {
    Header.DpiX = x;
    Header.DpiY = y;
  }
}

// The boxes of the JP2 header box that the reader uses: the palette and the resolutions.
void ReadJp2HeaderBox(TStream& Stream, Int64 Start, const TBox& Outer, TJpeg2000Header& Header) {
  bool capture = false;
  for (Int64 at = Outer.Content; at < Outer.End;) {
    TBox box;
    if (!ReadBox(Stream, Start, at, Outer.End, box)) return;
    if (box.Type == Tag("pclr") && box.End - box.Content >= 4) {
      Byte p[4];
      if (ReadAt(Stream, Start, box.Content, p, 4)) {
        Header.PaletteColumns = p[2];
        Header.PaletteBits = (p[3] & 0x7F) + 1;
      }
    } else if (box.Type == Tag("res ")) {
      for (Int64 inner = box.Content; inner < box.End;) {
        TBox res;
        if (!ReadBox(Stream, Start, inner, box.End, res)) break;
        // The capture resolution wins over the display resolution.
        if (res.Type == Tag("resc")) {
          ReadResolution(Stream, Start, res, Header);
          capture = Header.DpiX > 0;
        } else if (res.Type == Tag("resd") && !capture) {
          ReadResolution(Stream, Start, res, Header);
        }
        inner = res.End;
      }
    }
    at = box.End;
  }
}

bool ReadSiz(TStream& Stream, Int64 Start, Int64 At, Int64 End, TJpeg2000Header& Header) {
  Byte s[42];
  if (End - At < 42 || !ReadAt(Stream, Start, At, s, 42)) return false;
  if (GetBE16(s) != 0xFF4F || GetBE16(s + 2) != 0xFF51) return false;
  const Cardinal lsiz = GetBE16(s + 4), csiz = GetBE16(s + 40);
  Header.X1 = GetBE32(s + 8);
  Header.Y1 = GetBE32(s + 12);
  Header.X0 = GetBE32(s + 16);
  Header.Y0 = GetBE32(s + 20);
  const Int64 tileW = GetBE32(s + 24), tileH = GetBE32(s + 28), tileX0 = GetBE32(s + 32), tileY0 = GetBE32(s + 36);
  if (csiz < 1 || csiz > 16384 || lsiz != 38 + 3 * csiz || Header.X0 >= Header.X1 || Header.Y0 >= Header.Y1 ||
      tileW == 0 || tileH == 0 || tileX0 > Header.X0 || tileY0 > Header.Y0 || tileX0 + tileW <= Header.X0 ||
      tileY0 + tileH <= Header.Y0)
    return false;
  Header.Tiles = SizeMul(CeilDiv(Header.X1 - tileX0, tileW), CeilDiv(Header.Y1 - tileY0, tileH));
  Header.TileX0 = tileX0;
  Header.TileY0 = tileY0;
  Header.TileWidth = tileW;
  Header.TileHeight = tileH;
  std::vector<Byte> comps(std::size_t(csiz) * 3);
  if (End - At - 42 < Int64(comps.size()) || !ReadAt(Stream, Start, At + 42, comps.data(), Int64(comps.size())))
    return false;
  Header.Components.clear();
  Header.Samples = 0;
  for (Cardinal c = 0; c < csiz; ++c) {
    const Byte* p = &comps[std::size_t(c) * 3];
    TJpeg2000Component comp{(p[0] & 0x7F) + 1, (p[0] & 0x80) != 0, p[1], p[2]};
    if (comp.Precision > 38 || comp.Dx == 0 || comp.Dy == 0) return false;
    const Int64 w = CeilDiv(Header.X1, comp.Dx) - CeilDiv(Header.X0, comp.Dx);
    const Int64 h = CeilDiv(Header.Y1, comp.Dy) - CeilDiv(Header.Y0, comp.Dy);
    Header.Samples = SizeAdd(Header.Samples, SizeMul(w, h));
    Header.Components.push_back(comp);
  }
  return Header.Samples > 0;
}

constexpr Cardinal Sot = 0xFF90, Sod = 0xFF93, Eoc = 0xFFD9, Cod = 0xFF52, Coc = 0xFF53;

// The wavelets, code-block sizes and what else sets a decoder's work that the COD and COC marker
// segments walked over name.
struct TCodingStyles {
  bool Reversible = false, Other = false;
  Integer CodeBlockWidth = 0, CodeBlockHeight = 0;
  TJpeg2000Blocks Blocks;
};

// Notes the coding style of the COD or COC marker segment at At, its length (after the marker)
// Length. COD: Scod, progression, layers (2 bytes), component transform; COC: the component (2
// bytes beyond 256 components), Scoc; then both: levels, code-block width and height exponents,
// code-block style, wavelet (1: reversible 5/3) and, where Scod or Scoc has its lowest bit set,
// a byte of precinct size exponents for each resolution from the lowest.
void NoteCodingStyle(TStream& Stream, Int64 Start, Int64 At, Cardinal Marker, Cardinal Length, Integer Components,
                     TCodingStyles& Styles) {
  constexpr Integer most = TJpeg2000Blocks::MostLevels;
  const Cardinal before = Marker == Cod ? 5 : (Components > 256 ? 3 : 2);
  Byte s[5 + 5 + most + 1];
  const Int64 length = std::min<Int64>(Int64(Length) - 2, before + 5 + most + 1);
  if (length < before + 5 || !ReadAt(Stream, Start, At + 4, s, length)) {
    Styles.Other = true;
    return;
  }
  const Byte* style = s + before;
  (style[4] == 1 ? Styles.Reversible : Styles.Other) = true;
  Styles.CodeBlockWidth = std::max(Styles.CodeBlockWidth, Integer(1) << std::min(style[1] + 2, 16));
  Styles.CodeBlockHeight = std::max(Styles.CodeBlockHeight, Integer(1) << std::min(style[2] + 2, 16));
  TJpeg2000Blocks& b = Styles.Blocks;
  const Integer levels = std::min<Integer>(style[0], most);
  b.Levels = std::max(b.Levels, levels);
  if (Marker == Cod) b.Layers = std::max<Integer>(b.Layers, GetBE16(s + 2));
  b.BlockX = std::min<Integer>(b.BlockX, std::min(style[1] + 2, 15));
  b.BlockY = std::min<Integer>(b.BlockY, std::min(style[2] + 2, 15));
  if ((s[Marker == Cod ? 0 : before - 1] & 1) == 0) return;
  if (length < before + 5 + levels + 1) Styles.Other = true;
  for (Integer r = 0; r <= levels && before + 5 + r < length; ++r) {
    const Integer fromTop = levels - r;
    b.PrecinctX[fromTop] = std::min<Byte>(b.PrecinctX[fromTop], style[5 + r] & 15);
    b.PrecinctY[fromTop] = std::min<Byte>(b.PrecinctY[fromTop], style[5 + r] >> 4);
  }
}

// The marker segments of the main and tile-part headers that libopenjp2 steps over by their
// lengths. Behind any other marker it looks for the next marker it knows two bytes at a time,
// so it may find SOT markers there that no walk by lengths meets.
bool SteppedOver(Cardinal Marker) {
  switch (Marker) {
    case 0xFF51: case 0xFF52: case 0xFF53: case 0xFF55: case 0xFF57: case 0xFF58: case 0xFF5C:
    case 0xFF5D: case 0xFF5E: case 0xFF5F: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64:
      return true;
    default:
      return false;
  }
}

// The marker segments from At on, stepped over by their lengths up to the first marker Until:
// where it lies, or -1 when they do not lead to it inside End. Stop is where the walk stopped;
// Other becomes where the first segment of a marker the library does not step over lies, if
// it has none yet.
// Styles, when given, notes the COD and COC marker segments stepped over (Components as for
// NoteCodingStyle).
Int64 SkipSegments(TStream& Stream, Int64 Start, Int64 At, Int64 End, Cardinal Until, Int64& Stop, Int64& Other,
                   TCodingStyles* Styles = nullptr, Integer Components = 0) {
  Byte m[4];
  Int64 at = At;
  for (; at + 2 <= End && ReadAt(Stream, Start, at, m, 2); at += 2 + GetBE16(m + 2)) {
    if (GetBE16(m) == Until) return Stop = at;
    if (m[0] != 0xFF || at + 4 > End || !ReadAt(Stream, Start, at, m, 4) || GetBE16(m + 2) < 2) break;
    if (Other < 0 && !SteppedOver(GetBE16(m))) Other = at;
    if (Styles && (GetBE16(m) == Cod || GetBE16(m) == Coc))
      NoteCodingStyle(Stream, Start, at, GetBE16(m), GetBE16(m + 2), Components, *Styles);
  }
  Stop = std::min(at, End);
  return -1;
}

Int64 SkipSegments(TStream& Stream, Int64 Start, Int64 At, Int64 End, Cardinal Until) {
  Int64 stop = 0, other = -1;
  return SkipSegments(Stream, Start, At, End, Until, stop, other);
}

// Whether the tile-part at Sot, Length bytes long, ends inside its own header: its marker
// segments, stepped over towards its SOD marker, pass its length (Other as for SkipSegments). The library takes the length
// less the header for the size of the coded data, and below zero that is 4 GB.
// Steps counts the segments read for all tile-parts down to 0: whole files hold fewer segments
// than 4-byte groups, so headers stepped over more often overlap, and only hostile data do that.
// Styles, when given, notes the COD and COC marker segments of the header (Components as for
// NoteCodingStyle).
bool EndsInItsHeader(TStream& Stream, Int64 Start, Int64 Sot, Int64 Length, Int64 End, Int64& Steps, Int64& Other,
                     TCodingStyles* Styles = nullptr, Integer Components = 0) {
  Byte m[4];
  for (Int64 at = Sot + 12; at + 2 <= End && ReadAt(Stream, Start, at, m, 2); --Steps) {
    if (GetBE16(m) == Sod || m[0] != 0xFF || at + 4 > End || !ReadAt(Stream, Start, at, m, 4) || GetBE16(m + 2) < 2)
      return false;
    if (Other < 0 && !SteppedOver(GetBE16(m))) Other = at;
    if (Styles && (GetBE16(m) == Cod || GetBE16(m) == Coc))
      NoteCodingStyle(Stream, Start, at, GetBE16(m), GetBE16(m + 2), Components, *Styles);
    if (Steps <= 0) return true;
    at += 2 + GetBE16(m + 2);
    if (at + 2 > Sot + Length) return true;
  }
  return false;
}

// Where the coded data of a tile-part of length 0 (its SOD marker at Sod) end inside End: just
// past the EOC marker when they run to it, at the SOT marker of a tile-part after them (length
// 0 runs to the end on the last tile-part only, so the data are damaged), else at End. Coded
// data hold no marker beyond 0xFF8F other than SOP and EPH, so the first of the two is the one.
Int64 EndOfLastTilePart(TStream& Stream, Int64 Start, Int64 Sod, Int64 End, bool& AtEoc) {
  constexpr Int64 Block = 65536;
  std::vector<Byte> buffer(std::size_t(Block + 1));
  AtEoc = false;
  for (Int64 at = Sod + 2; at + 2 <= End; at += Block) {
    const Int64 want = std::min(Block + 1, End - at);
    Stream.SetPosition(Start + at);
    const Int64 got = Stream.Read(buffer.data(), want);
    if (got < 2) break;
    const Byte* p = buffer.data();
    const Byte* last = p + got - 1;
    while ((p = static_cast<const Byte*>(std::memchr(p, 0xFF, std::size_t(last - p))))) {
      const Int64 marker = at + (p - buffer.data());
      if (p[1] == 0xD9) {
        AtEoc = true;
        return marker + 2;
      }
      if (p[1] == 0x90) return marker;
      ++p;
    }
    if (got < want) break;
  }
  return End;
}

// Every SOT marker segment from At to End, wherever it lies: the longest length (Psot; 0 runs to
// the end), and whether one ends inside its own header. The library may find these behind a
// marker it does not step over; entropy-coded data cannot hold the marker (0xFF is followed
// there by a byte below 0x90).
void BoundTileParts(TStream& Stream, Int64 Start, Int64 At, Int64 End, Int64& Steps, TJpeg2000Header& Header) {
  constexpr Int64 Block = 65536, Segment = 10;  // SOT, Lsot, Isot, Psot
  constexpr Byte Head[4] = {0xFF, 0x90, 0x00, 0x0A};  // SOT, Lsot
  std::vector<Byte> buffer(std::size_t(Block + Segment));
  Int64 other = 0;
  for (Int64 at = At; at < End; at += Block) {
    const Int64 want = std::min(Block + Segment - 1, End - at);
    Stream.SetPosition(Start + at);
    const Int64 got = Stream.Read(buffer.data(), want);
    const Byte* p = buffer.data();
    // Segments are looked at where all their bytes are in the block.
    const Byte* last = p + std::max<Int64>(0, got - Segment + 1);
    while (p < last && (p = static_cast<const Byte*>(std::memchr(p, 0xFF, std::size_t(last - p))))) {
      if (std::memcmp(p, Head, 4) == 0) {
        const Int64 sot = at + (p - buffer.data()), length = GetBE32(p + 6);
        Header.LongestTilePart = std::max(Header.LongestTilePart, length == 0 ? End - sot : length);
        if (length > 0 && EndsInItsHeader(Stream, Start, sot, length, End, Steps, other))
          Header.TilePartInsideHeader = true;
      }
      ++p;
    }
    if (got < want) break;
  }
}

// Whether the bytes up to End end before the coded data of the tile-part whose SOT is at At:
// inside its header, or right after a SOD marker, whichever tile-part the library takes that
// for.
bool EndsBeforeCodedData(TStream& Stream, Int64 Start, Int64 At, Int64 End) {
  if (At < 0) return false;
  Byte m[2];
  const Int64 sod = SkipSegments(Stream, Start, At + 12, End, Sod);
  return sod < 0 || sod + 2 >= End || (ReadAt(Stream, Start, End - 2, m, 2) && GetBE16(m) == Sod);
}

// The tile-parts of the codestream from At (its SOC) to End: the main header's segments stepped
// over by their lengths, then the tile-parts by theirs (Psot) until the EOC marker. The library
// allocates a tile-part's length before it reads its data, so every length walked over is
// noted; where the walk stops, the bytes handed to the library end. A last tile-part of length
// 0 runs to the EOC marker. From the first marker the library does not step over on, every SOT
// marker segment is taken for one it may read.
void ReadCodestream(TStream& Stream, Int64 Start, Int64 At, Int64 End, TJpeg2000Header& Header) {
  Header.CodestreamStart = At;
  Int64 other = -1;
  TCodingStyles styles;
  const Integer components = Integer(Header.Components.size());
  Int64 at = SkipSegments(Stream, Start, At + 2, End, Sot, Header.CheckedEnd, other, &styles, components);
  Int64 steps = (End - At) / 4 + 4096, tile = -1;
  Byte sot[12];
  // The bytes of each tile's tile-parts; tile-parts name their tile in 16 bits.
  std::vector<Int64> tileBytes(std::size_t(std::clamp<Int64>(Header.Tiles, 0, 65535)));
  const auto count = [&](Int64 Length) {
    const std::size_t index = GetBE16(sot + 4);
    if (index < tileBytes.size()) tileBytes[index] += Length;
  };
  while (at >= 0) {
    Header.CheckedEnd = std::min(at, End);
    if (at + 2 > End || !ReadAt(Stream, Start, at, sot, 2)) break;
    if (GetBE16(sot) == Eoc) {
      Header.Whole = true;
      Header.CheckedEnd = at + 2;
      break;
    }
    const Int64 got = std::min<Int64>(12, End - at);
    if (!ReadAt(Stream, Start, at, sot, got) || GetBE16(sot) != Sot || (got >= 4 && GetBE16(sot + 2) != 10)) break;
    Header.LastTilePart = at;
    if (got >= 6 && GetBE16(sot + 4) != tile) {
      tile = GetBE16(sot + 4);
      Header.LastTile = at;
    }
    if (got < 12) {
      Header.CheckedEnd = End;
      break;
    }
    Int64 length = GetBE32(sot + 6);
    if (length == 0) {
      Int64 stop = 0;
      const Int64 sod = SkipSegments(Stream, Start, at + 12, End, Sod, stop, other, &styles, components);
      bool atEoc = false;
      Header.CheckedEnd = sod < 0 ? End : EndOfLastTilePart(Stream, Start, sod, End, atEoc);
      Header.Whole = atEoc;
      if (atEoc) Header.ToEocLength = Header.CheckedEnd - 2 - at;
      Header.LongestTilePart = std::max(Header.LongestTilePart, Header.CheckedEnd - at);
      count(Header.CheckedEnd - at);
      break;
    }
    if (length < 14) break;
    if (EndsInItsHeader(Stream, Start, at, length, End, steps, other, &styles, components))
      Header.TilePartInsideHeader = true;
    Header.LongestTilePart = std::max(Header.LongestTilePart, length);
    count(std::min(length, End - at));
    if (at + length > End) {
      Header.CheckedEnd = End;
      break;
    }
    at += length;
  }
  for (const Int64 bytes : tileBytes) Header.LargestTileBytes = std::max(Header.LargestTileBytes, bytes);
  // Behind a marker it does not step over, the library may find coding styles our walk does not.
  Header.Reversible = styles.Reversible && !styles.Other && other < 0;
  Header.CodeBlockWidth = styles.CodeBlockWidth;
  Header.CodeBlockHeight = styles.CodeBlockHeight;
  Header.Blocks = styles.Blocks;
  if (other >= 0) BoundTileParts(Stream, Start, other, Header.CheckedEnd, steps, Header);
  Header.LastTilePartWithoutData = EndsBeforeCodedData(Stream, Start, Header.LastTilePart, Header.CheckedEnd);
  if (!Header.Jp2) Header.CodestreamEnd = Header.Whole ? Header.CheckedEnd : End;
}

bool ReadHeaderFrom(TStream& Stream, Int64 Start, Int64 Size, TJpeg2000Header& Header) {
  Byte signature[12];
  if (ReadAt(Stream, Start, 0, signature, 12) && std::memcmp(signature, Jp2Signature, 12) == 0) {
    Header.Jp2 = true;
    Int64 at = 12;
    for (Integer count = 0; count < MaxBoxes && at < Size; ++count) {
      TBox box;
      if (!ReadBoxHeader(Stream, Start, at, Size, box)) return false;
      // A file cut short keeps the codestream box's length its writer gave it: like a box of
      // length 0, that box runs to the end of the data.
      if (box.Type == Tag("jp2c")) box.End = std::min(box.End, Size);
      if (box.End > Size) return false;
      if (box.Type == Tag("jp2h")) ReadJp2HeaderBox(Stream, Start, box, Header);
      if (box.Type == Tag("jp2c")) {
        Header.CodestreamBox = at;
        Header.CodestreamEnd = box.End;
        if (!ReadSiz(Stream, Start, box.Content, box.End, Header)) return false;
        ReadCodestream(Stream, Start, box.Content, box.End, Header);
        return true;
      }
      at = box.End;
    }
    return false;
  }
  Header.Jp2 = false;
  if (!ReadSiz(Stream, Start, 0, Size, Header)) return false;
  ReadCodestream(Stream, Start, 0, Size, Header);
  return true;
}

}  // namespace

bool ReadJpeg2000Header(TStream& Stream, TJpeg2000Header& Header) {
  const Int64 start = Stream.Position();
  Header = TJpeg2000Header{};
  const bool ok = ReadHeaderFrom(Stream, start, Stream.Size() - start, Header);
  Stream.SetPosition(start);
  return ok;
}
