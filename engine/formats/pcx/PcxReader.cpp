/*
 * Loads a PCX picture from the stream's position, within DataLength bytes: the header is parsed
 * and checked, the palette found, the record filled, and then each line is pulled through TPcxRuns
 * from a bounded input and turned into a bitmap row by ConvertLine according to the header's kind.
 * Data that end early keep the part decoded, set the aborting byte and clear the rows not reached;
 * an abort from the progress record stops after the current row.
 */
#include "engine/formats/pcx/PcxReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/formats/BoundedInput.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "engine/formats/pcx/PcxFormat.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

// One two-byte run gives at most 63 bytes.
constexpr Int64 PcxRunExpansion = 32;

// The run-length coding of PCX: a byte with its two high bits set repeats the next byte its
// low six bits times; any other byte stands for itself. Runs may go on into the next line.
class TPcxRuns {
 public:
  TPcxRuns(TBoundedInput& Input, bool Coded) : input_(Input), coded_(Coded) {}
  // Fills Count bytes; answers how many there were before the data ended.
  Integer Fill(Byte* Out, Integer Count) {
    if (!coded_) return Integer(input_.Read(Out, Count));
    Integer n = 0;
    while (n < Count) {
      // A run left over from the last call is spent first, so a run may cross from one line into
      // the next.
      if (runLeft_ > 0) {
        const Integer take = std::min(runLeft_, Count - n);
        std::memset(Out + n, runValue_, std::size_t(take));
        n += take;
        runLeft_ -= take;
        continue;
      }
      Byte b;
      if (!input_.Next(b)) break;
      if ((b & 0xC0) != 0xC0) {
        Out[n++] = b;
      } else if (input_.Next(runValue_)) {
        runLeft_ = b & 0x3F;
      } else {
        break;
      }
    }
    return n;
  }

 private:
  TBoundedInput& input_;
  bool coded_;
  Byte runValue_ = 0;
  Integer runLeft_ = 0;
};

// Each byte's eight bits as eight bytes of 0 or 1, the highest bit first (in memory order).
const std::array<std::uint64_t, 256>& BitSpread() {
  // Built once: bit 0x80 >> k of v makes byte k of the word 1, so 0xA0 gives 1, 0, 1, 0, 0, 0, 0,
  // 0.
  static const std::array<std::uint64_t, 256> table = [] {
    std::array<std::uint64_t, 256> t{};
    for (int v = 0; v < 256; ++v)
      for (int k = 0; k < 8; ++k)
        if (v & (0x80 >> k)) t[std::size_t(v)] |= std::uint64_t(1) << (8 * k);
    return t;
  }();
  return table;
}

// One decoded line (the planes one after another) into a row of the bitmap.
void ConvertLine(const TPcxHeader& H, const Byte* Line, Byte* Row) {
  const Integer w = H.Width, bpl = H.BytesPerLine;
  switch (H.Kind) {
    case TPcxKind::Mono:
      std::memcpy(Row, Line, std::size_t((w + 7) / 8));
      ClearPaddingBits(Row, w);
      break;
    case TPcxKind::Planar: {
      const auto& spread = BitSpread();
      for (Integer i = 0; 8 * i < w; ++i) {
        std::uint64_t v = 0;
        // Plane p's bits, shifted by p, become bit p of each pixel's byte: bits from planes 0 and
        // 2 make index 5.
        for (Integer p = 0; p < H.Planes; ++p) v |= spread[Line[p * bpl + i]] << p;
        Byte bytes[8];
        std::memcpy(bytes, &v, 8);
        // The last group of eight takes only the pixels left in the width.
        std::memcpy(Row + 8 * i, bytes, std::size_t(std::min<Integer>(8, w - 8 * i)));
      }
      break;
    }
    case TPcxKind::Packed: {
      // Each byte's pixels, the highest bits first; the last byte's only as far as the width.
      const Integer bits = H.BitsPerPixel, mask = (1 << bits) - 1;
      for (Integer x = 0; x < w; ++Line)
        for (Integer shift = 8 - bits; shift >= 0 && x < w; shift -= bits) Row[x++] = Byte(*Line >> shift & mask);
      break;
    }
    case TPcxKind::Indexed8:
      std::memcpy(Row, Line, std::size_t(w));
      break;
    case TPcxKind::Rgb24: {
      const Byte *r = Line, *g = Line + bpl, *b = Line + 2 * bpl;
      // The planes are red, green, blue; the bitmap keeps blue, green, red.
      for (Integer x = 0; x < w; ++x, Row += 3) Row[0] = b[x], Row[1] = g[x], Row[2] = r[x];
      break;
    }
  }
}

TMXORVPixelFormat FormatOf(TPcxKind Kind, bool HasColors256) {
  switch (Kind) {
    case TPcxKind::Mono: return ie1g;
    case TPcxKind::Rgb24: return ie24RGB;
    case TPcxKind::Indexed8: return HasColors256 ? ie8p : ie8g;
    default: return ie8p;
  }
}

// The 256 colours before End, when the marker byte is there.
bool ReadColors256(TStream& Stream, Int64 DataStart, Int64 End, std::vector<TRGB>& Colors) {
  // The palette is the last 769 bytes of the span and needs that many after the header; the stream
  // is left moved, which LoadPcx undoes before reading pixels.
  if (End - DataStart < PcxPaletteSize) return false;
  Byte table[PcxPaletteSize];
  Stream.SetPosition(End - PcxPaletteSize);
  if (Stream.Read(table, PcxPaletteSize) != PcxPaletteSize || table[0] != PcxPaletteMarker) return false;
  for (int i = 0; i < 256; ++i) Colors.push_back(MakeRGB(table[1 + 3 * i], table[2 + 3 * i], table[3 + 3 * i]));
  return true;
}

void FillParams(const TPcxHeader& H, const std::vector<TRGB>& Colors, TIOParamsVals& Params) {
  Params.Width = H.Width;
  Params.Height = H.Height;
  // Planar pictures report one bit a plane as their depth: 4 planes give 4 bits.
  Params.BitsPerSample = H.Kind == TPcxKind::Planar ? H.Planes : H.BitsPerPixel;
  Params.SamplesPerPixel = H.Kind == TPcxKind::Rgb24 ? 3 : 1;
  Params.SetDpiX(H.DpiX);
  Params.SetDpiY(H.DpiY);
  Params.Palette = Colors;
  Params.PcxVersion = H.Version;
  Params.PcxEncoding = H.Encoding;
  Params.PcxPlanes = H.Planes;
}

}  // namespace

void LoadPcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly, Int64 DataLength) {
  const Int64 start = Stream.Position();
  // DataLength is clamped to the stream's size, and the end never passes the stream's end.
  const Int64 end = std::min(Stream.Size(), start + std::clamp<Int64>(DataLength, 0, Stream.Size()));
  Byte head[PcxHeaderSize];
  TPcxHeader h;
  if (end - start < PcxHeaderSize || Stream.Read(head, PcxHeaderSize) != PcxHeaderSize || !ParsePcxHeader(head, h) ||
      !ReaderSizeAllowed(h.Width, h.Height)) {
    Progress.SetAborting();
    return;
  }
  const Int64 dataStart = start + PcxHeaderSize;
  std::vector<TRGB> colors;
  if (h.Kind == TPcxKind::Indexed8) {
    // Without the marker no colours are kept and the picture loads as grey.
    ReadColors256(Stream, dataStart, end, colors);
  } else if (h.Kind == TPcxKind::Planar || h.Kind == TPcxKind::Packed) {
    // Planar and Packed take 2 to the power of bits times planes of the 16 header colours: 4
    // planes give 16, 2 bits give 4.
    colors.assign(h.Colors, h.Colors + (1 << (h.BitsPerPixel * h.Planes)));
  }
  FillParams(h, colors, Params);
  if (ParamsOnly) return;
  const Integer lineBytes = h.BytesPerLine * h.Planes;
  const Int64 dataBytes = Int64(lineBytes) * h.Height, available = end - dataStart;
  // The bytes the lines need are weighed against the bytes behind the header, run-coded data
  // allowed up to PcxRunExpansion times their size.
  if (!(h.Encoding ? RunDataAllowsAllocation(dataBytes, available, PcxRunExpansion)
                   : PixelDataAllowsAllocation(dataBytes, available))) {
    Progress.SetAborting();
    return;
  }
  // Back to the pixels, since the palette read moved the stream.
  Stream.SetPosition(dataStart);
  Bitmap.Allocate(h.Width, h.Height, FormatOf(h.Kind, !colors.empty()));
  for (std::size_t i = 0; i < colors.size(); ++i) Bitmap.SetPaletteEntry(Integer(i), colors[i]);

  TBoundedInput input(Stream, end);
  TPcxRuns runs(input, h.Encoding != 0);
  std::vector<Byte> line(static_cast<std::size_t>(lineBytes));
  const double factor = 100.0 / h.Height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope writing(Bitmap, AccessWrite);
  Integer y = 0;
  for (; y < h.Height; ++y) {
    const Integer got = runs.Fill(line.data(), lineBytes);
    // The short line is still drawn with its missing bytes as 0 and counted, so clearing starts
    // below it.
    if (got < lineBytes) {
      // The part of the line that is there is kept.
      std::memset(line.data() + got, 0, std::size_t(lineBytes - got));
      ConvertLine(h, line.data(), Bitmap.Scanline(y));
      Progress.SetAborting();
      ++y;
      break;
    }
    ConvertLine(h, line.data(), Bitmap.Scanline(y));
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
    if (Progress.IsAborting()) {
      ++y;
      break;
    }
  }
  // Rows from y to the bottom are cleared.
  ClearRowsNotReached(Bitmap, y, h.Height);
}
