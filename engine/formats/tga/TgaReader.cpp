/*
 * Decodes a TGA file from the stream's current position into the engine bitmap and an optional
 * 8-bit alpha mask. LoadTga checks the header, reads identifier and colour map, fills the
 * parameter record (with the extension area's fields when a version 2 footer names one) and,
 * unless only parameters are wanted, checks the pixel budget before allocating. Rows come from
 * TTgaPixels, whose packet state carries on from row to row, through ConvertRow into the bitmap,
 * placed from the top or the bottom and mirrored as the descriptor says. The mask reaches the
 * caller only at the end.
 */
#include "engine/formats/tga/TgaReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/formats/BoundedInput.h"
#include "engine/base/ByteOrder.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "engine/formats/tga/TgaFormat.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

// A run packet of 1 + n bytes gives 128 pixels of n bytes.
constexpr Int64 TgaRunExpansion = 128;

// A 5-bit level as 8 bits, rounded.
const std::array<Byte, 32>& Levels5() {
  // Built once on first use; the + 15 rounds the division by 31 to nearest: 31 gives 255, 16 gives
  // 132, 1 gives 8.
  static const std::array<Byte, 32> table = [] {
    std::array<Byte, 32> t{};
    for (int i = 0; i < 32; ++i) t[std::size_t(i)] = Byte((i * 255 + 15) / 31);
    return t;
  }();
  return table;
}

TRGB Color15(Word V) {
  const auto& l = Levels5();
  // Bits 10 to 14 are red, 5 to 9 green and 0 to 4 blue; bit 15 is dropped, so these pixels give
  // no alpha.
  return MakeRGB(l[(V >> 10) & 31], l[(V >> 5) & 31], l[V & 31]);
}

// Pixels of PixelBytes bytes, stored as they are or in packets: a byte whose high bit is set
// repeats the one pixel after it (its low seven bits + 1) times, any other byte is followed by
// that many pixels. Packets may go on into the next row.
class TTgaPixels {
 public:
  // Keeps a reference to Input, which must outlive the object.
  TTgaPixels(TBoundedInput& Input, Integer PixelBytes, bool Coded)
      : input_(Input), pixelBytes_(PixelBytes), coded_(Coded) {}
  // Fills Count pixels; answers how many there were before the data ended.
  Integer Fill(Byte* Out, Integer Count) {
    const Integer pb = pixelBytes_;
    // A trailing part of a pixel is dropped by the division, so a pixel counts only when all its
    // bytes arrived.
    if (!coded_) return Integer(input_.Read(Out, Int64(Count) * pb) / pb);
    Integer n = 0;
    while (n < Count) {
      // A packet byte is read only when the last packet is used up; left_, repeat_ and pixel_
      // survive between calls, so a packet crossing a row's end goes on in the next Fill.
      if (left_ == 0) {
        Byte b;
        if (!input_.Next(b)) break;
        // 0x00 gives 1 pixel; 0x7F and 0xFF give 128.
        left_ = (b & 0x7F) + 1;
        repeat_ = (b & 0x80) != 0;
        // The repeated pixel is read once into pixel_, whose 4 bytes hold the widest pixel, 32
        // bits.
        if (repeat_ && input_.Read(pixel_, pb) != pb) {
          // Without its full pixel the packet is dropped, so the next call sees the data as ended.
          left_ = 0;
          break;
        }
      }
      // The smaller of what the packet has left and what the row still needs; the rest waits in
      // left_.
      const Integer take = std::min(left_, Count - n);
      Byte* out = Out + Int64(n) * pb;
      if (repeat_) {
        for (Integer i = 0; i < take; ++i, out += pb) std::memcpy(out, pixel_, std::size_t(pb));
      } else {
        const Int64 got = input_.Read(out, Int64(take) * pb);
        // A literal packet cut short counts its whole pixels and ends the fill.
        if (got < Int64(take) * pb) {
          n += Integer(got / pb);
          left_ = 0;
          break;
        }
      }
      n += take;
      left_ -= take;
    }
    return n;
  }

 private:
  TBoundedInput& input_;
  Integer pixelBytes_;
  bool coded_;
  Integer left_ = 0;
  bool repeat_ = false;
  Byte pixel_[4] = {};
};

// A row of stored pixels into a bitmap row (and an alpha row).
void ConvertRow(const TTgaHeader& H, const Byte* In, Byte* Row, Byte* Alpha) {
  // Row is a scanline in the format FormatOf picks; Alpha is null except where HasAlpha holds, the
  // only cases that write it.
  const Integer w = H.Width;
  switch (H.PixelBits) {
    // Palette indices or grey levels, both copied as they stand.
    case 8:
      std::memcpy(Row, In, std::size_t(w));
      break;
    case 15:
    case 16:
      if (H.BaseType() == TgaGray) {
        // 16-bit grey: first byte the level, second the alpha.
        for (Integer x = 0; x < w; ++x) Row[x] = In[2 * x], Alpha[x] = In[2 * x + 1];
      } else {
        for (Integer x = 0; x < w; ++x, Row += 3) {
          const TRGB c = Color15(GetLE16(In + 2 * x));
          // Bitmap rows hold blue, green, red, the byte order of 24 and 32-bit TGA pixels too, so
          // those need only a copy.
          Row[0] = c.b, Row[1] = c.g, Row[2] = c.r;
        }
      }
      break;
    case 24:
      std::memcpy(Row, In, std::size_t(w) * 3);
      break;
    default:
      // 32 bits: three colour bytes to the row, the fourth to the mask.
      for (Integer x = 0; x < w; ++x, In += 4, Row += 3) Row[0] = In[0], Row[1] = In[1], Row[2] = In[2], Alpha[x] = In[3];
      break;
  }
}

// Pixels stored from the right: the row turned round.
void MirrorRow(Byte* Row, Integer Width, Integer Bytes) {
  // Swaps from both ends towards the middle, Bytes at a time; with an odd width the middle pixel
  // stays.
  for (Integer a = 0, b = Width - 1; a < b; ++a, --b)
    for (Integer k = 0; k < Bytes; ++k) std::swap(Row[a * Bytes + k], Row[b * Bytes + k]);
}

bool HasAlpha(const TTgaHeader& H) { return H.PixelBits == 32 || (H.BaseType() == TgaGray && H.PixelBits == 16); }

TMXORVPixelFormat FormatOf(const TTgaHeader& H) {
  switch (H.BaseType()) {
    case TgaMapped: return ie8p;
    case TgaGray: return ie8g;
    default: return ie24RGB;
  }
}

// The colour map's entries as a 256-colour palette, black outside the map.
std::vector<TRGB> ReadPalette(const TTgaHeader& H, const Byte* Map) {
  // 256 black entries make any 8-bit index valid; ParseTgaHeader already keeps MapFirst +
  // MapLength within 256.
  std::vector<TRGB> palette(256);
  const Integer eb = H.MapEntryBytes();
  for (Integer i = 0; i < H.MapLength; ++i) {
    const Byte* e = Map + i * eb;
    // Two-byte entries use the 15-bit layout; 24 and 32-bit entries store blue first, and the
    // stride skips any fourth byte.
    palette[std::size_t(H.MapFirst + i)] = eb == 2 ? Color15(GetLE16(e)) : MakeRGB(e[2], e[1], e[0]);
  }
  return palette;
}

// The extension area named by a version 2 footer, when there is one.
bool ReadExtension(TStream& Stream, Int64 Start, Int64 Available, TTgaExtension& Extension) {
  // Shorter data cannot hold a header and a separate footer.
  if (Available < TgaHeaderSize + TgaFooterSize) return false;
  Byte footer[TgaFooterSize];
  Stream.SetPosition(Start + Available - TgaFooterSize);
  // Compared with its zero, 18 bytes from byte 8; without the signature there is no extension
  // area.
  if (Stream.Read(footer, TgaFooterSize) != TgaFooterSize ||
      std::memcmp(footer + 8, TgaSignature, sizeof(TgaSignature)) != 0)
    return false;
  const Int64 offset = GetLE32(footer);
  // The area must start after the header and end before the footer: in a 2000-byte file an offset
  // of 1500 is refused, as 1500 + 495 passes 1974.
  if (offset < TgaHeaderSize || offset + TgaExtensionSize > Available - TgaFooterSize) return false;
  Byte area[TgaExtensionSize];
  Stream.SetPosition(Start + offset);
  // Leaves the stream past the area; LoadTga sets the position again before the pixels.
  return Stream.Read(area, TgaExtensionSize) == TgaExtensionSize && ParseTgaExtension(area, Extension);
}

void FillParams(const TTgaHeader& H, const std::string& Id, const std::vector<TRGB>& Palette, TIOParamsVals& Params) {
  Params.Width = H.Width;
  Params.Height = H.Height;
  const bool rgb = H.BaseType() == TgaTrueColor;
  // 15 and 16-bit colour reports 5 bits per sample; every other layout 8.
  Params.BitsPerSample = rgb && H.PixelBits <= 16 ? 5 : 8;
  // Grey with alpha reports 2 samples, mapped and plain grey 1.
  Params.SamplesPerPixel = rgb ? (H.PixelBits == 32 ? 4 : 3) : (HasAlpha(H) ? 2 : 1);
  Params.SetDpiX(0);
  Params.SetDpiY(0);
  Params.Palette = Palette;
  Params.TgaXPos = H.XOrigin;
  Params.TgaYPos = H.YOrigin;
  Params.TgaCompressed = H.RunLengthCoded();
  Params.TgaGrayLevel = H.BaseType() == TgaGray;
  Params.TgaDescriptor = Id;
}

void FillExtensionParams(const TTgaExtension& E, TIOParamsVals& Params) {
  Params.TgaAuthor = E.Author;
  Params.TgaImageName = E.JobName;
  // Zero means none, so these fields keep the record's earlier values.
  if (E.Date > 0) Params.TgaDate = E.Date;
  Params.TgaBackground = E.KeyColor;
  if (E.AspectRatio > 0) Params.TgaAspectRatio = E.AspectRatio;
  if (E.Gamma > 0) Params.TgaGamma = E.Gamma;
}

}  // namespace

void LoadTga(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly, std::unique_ptr<TMXORVMask>& Mask) {
  // Cleared first so an aborted load never hands back an earlier mask.
  Mask.reset();
  // Positions count from start, so a TGA inside a larger stream reads right.
  const Int64 start = Stream.Position(), available = Stream.Size() - start;
  Byte head[TgaHeaderSize];
  TTgaHeader h;
  if (available < TgaHeaderSize || Stream.Read(head, TgaHeaderSize) != TgaHeaderSize || !ParseTgaHeader(head, h) ||
      !ReaderSizeAllowed(h.Width, h.Height)) {
    Progress.SetAborting();
    return;
  }
  // A map is skipped whatever the image type, so its bytes count towards where the pixels begin
  // even when no palette is built.
  const Int64 mapBytes = h.MapType ? Int64(h.MapLength) * h.MapEntryBytes() : 0;
  const Int64 dataStart = TgaHeaderSize + h.IdLength + mapBytes;
  // The identifier and map must fit in the stream before their buffer is made.
  if (dataStart > available) {
    Progress.SetAborting();
    return;
  }
  std::vector<Byte> idAndMap(std::size_t(dataStart - TgaHeaderSize));
  Stream.ReadBuffer(idAndMap.data(), Int64(idAndMap.size()));
  // Up to the first zero, or all IdLength bytes when there is none.
  const std::string id(idAndMap.begin(), std::find(idAndMap.begin(), idAndMap.begin() + h.IdLength, 0));
  const std::vector<TRGB> palette = h.BaseType() == TgaMapped ? ReadPalette(h, idAndMap.data() + h.IdLength)
                                                              : std::vector<TRGB>();
  FillParams(h, id, palette, Params);
  TTgaExtension extension;
  // Read before the ParamsOnly return, so a parameter query gets these fields too.
  if (ReadExtension(Stream, start, available, extension)) FillExtensionParams(extension, Params);
  if (ParamsOnly) return;

  const Integer pb = h.PixelBytes();
  const Int64 pixelBytes = Int64(h.Width) * h.Height * pb;
  // Plain data must cover the pixel bytes; run-length data is weighed against the 128-fold growth
  // a run packet gives.
  if (!(h.RunLengthCoded() ? RunDataAllowsAllocation(pixelBytes, available - dataStart, TgaRunExpansion)
                           : PixelDataAllowsAllocation(pixelBytes, available - dataStart))) {
    Progress.SetAborting();
    return;
  }
  // ReadExtension moved the stream; this returns it to the first pixel.
  Stream.SetPosition(start + dataStart);
  Bitmap.Allocate(h.Width, h.Height, FormatOf(h));
  for (std::size_t i = 0; i < palette.size(); ++i) Bitmap.SetPaletteEntry(Integer(i), palette[i]);
  std::unique_ptr<TMXORVMask> alpha;
  if (HasAlpha(h)) {
    alpha = std::make_unique<TMXORVMask>();
    alpha->Allocate(h.Width, h.Height, 8);
  }

  TBoundedInput input(Stream, Stream.Size());
  TTgaPixels pixels(input, pb, h.RunLengthCoded());
  // Descriptor bit 5: rows stored from the top; bit 4: pixels stored from the right.
  const bool topDown = (h.Descriptor & 0x20) != 0, rightToLeft = (h.Descriptor & 0x10) != 0;
  const Integer rowPixelBytes = PixelFormatBytes(FormatOf(h));
  // One stored row, which ConvertRow turns into the bitmap's format.
  std::vector<Byte> stored(std::size_t(h.Width) * std::size_t(pb));
  const double factor = 100.0 / h.Height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope writing(Bitmap, AccessWrite);
  // Without bit 5 the first stored row is the bottom one: with 10 rows, stored row 0 lands in
  // bitmap row 9.
  auto rowOf = [&](Integer Stored) { return topDown ? Stored : h.Height - 1 - Stored; };
  Integer r = 0;
  while (r < h.Height) {
    const Integer got = pixels.Fill(stored.data(), h.Width);
    // Pixels that never arrived become zero, so a cut row ends in black and transparent.
    if (got < h.Width) std::memset(&stored[std::size_t(got) * std::size_t(pb)], 0, std::size_t(h.Width - got) * std::size_t(pb));
    Byte* row = Bitmap.Scanline(rowOf(r));
    Byte* alphaRow = alpha ? alpha->GetScanline(rowOf(r)) : nullptr;
    ConvertRow(h, stored.data(), row, alphaRow);
    if (rightToLeft) {
      MirrorRow(row, h.Width, rowPixelBytes);
      if (alphaRow) MirrorRow(alphaRow, h.Width, 1);
    }
    // Counted before the check so a part row is kept: with 10 rows from the bottom and 4 read, r
    // is 4, rows 6 to 9 hold data and the clearing gets 0 and 6.
    ++r;
    if (got < h.Width) {
      Progress.SetAborting();
      break;
    }
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
    // An abort raised during Report also ends the loop.
    if (Progress.IsAborting()) break;
  }
  // The rows not read are black (and transparent: the mask was allocated clear).
  if (topDown)
    ClearRowsNotReached(Bitmap, r, h.Height);
  else
    ClearRowsNotReached(Bitmap, 0, h.Height - r);
  // Handed over even after an abort, holding the rows read.
  if (alpha) {
    alpha->UpdateFullFlag();
    Mask = std::move(alpha);
  }
}
