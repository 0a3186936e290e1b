/*
 * Writes a picture as PCX: the bitmap is first brought to one of four formats, which decides the
 * header's kind, planes and line length. The header is written, then each row split into its
 * planes, either raw or run-length coded plane by plane, and for 8-bit indexed pictures a
 * marker-led table of 256 colours follows the rows. Progress is reported per row; once the
 * aborting byte is set, no more rows are written and the colour table is skipped.
 */
#include "engine/formats/pcx/PcxWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/WriterPicture.h"
#include "engine/formats/pcx/PcxFormat.h"
#include "platform/rtl/Arith.h"

namespace {

// Runs of up to 63 equal bytes as two bytes; a single byte stands for itself unless its two high
// bits are set. Runs end with the line, as every reader expects.
void EncodeRuns(const Byte* In, Integer Count, std::vector<Byte>& Out) {
  // Example: three bytes 0x05 become 0xC3 0x05; a lone 0xC5 becomes 0xC1 0xC5. The cap of 63 is
  // what the six low bits of a count byte can hold.
  for (Integer i = 0; i < Count;) {
    const Byte b = In[i];
    Integer run = 1;
    while (run < 63 && i + run < Count && In[i + run] == b) ++run;
    // A byte with both high bits set would be read as a count, so even a single one needs the
    // count byte 0xC1.
    if (run > 1 || (b & 0xC0) == 0xC0) Out.push_back(Byte(0xC0 | run));
    Out.push_back(b);
    i += run;
  }
}

// The planes of row Y as the file stores them: BytesPerLine bytes each, padded with zero (the
// bits after a 1-bit row's last pixel too).
void PlanesOfRow(const TPcxHeader& H, const Byte* Row, Byte* Line) {
  const Integer w = H.Width, bpl = H.BytesPerLine;
  // Zeroing first fills the bytes past the last pixel, since BytesPerLine is rounded up to an even
  // count.
  std::memset(Line, 0, std::size_t(bpl) * H.Planes);
  if (H.Kind == TPcxKind::Rgb24) {
    Byte *r = Line, *g = Line + bpl, *b = Line + 2 * bpl;
    // The scanline holds blue first, but the file stores the red plane first.
    for (Integer x = 0; x < w; ++x, Row += 3) b[x] = Row[0], g[x] = Row[1], r[x] = Row[2];
  } else if (H.Kind == TPcxKind::Mono) {
    std::memcpy(Line, Row, std::size_t(w + 7) / 8);
    ClearPaddingBits(Line, w);
  } else {
    std::memcpy(Line, Row, std::size_t(w));
  }
}

Integer ClampWord(Integer V) { return std::clamp<Integer>(V, 0, 65535); }

// Bytes of one plane's line: an even count, as the format asks. Every format but ie1g is
// written at 8 bits a plane.
Int64 BytesPerLine(Integer Width, TMXORVPixelFormat Format) {
  const Int64 bits = Format == ie1g ? 1 : 8;
  // Example: width 5 at 8 bits gives (40 + 15) / 16 * 2 = 6 bytes; width 9 at 1 bit gives 2 bytes.
  return (Int64(Width) * bits + 15) / 16 * 2;
}

}  // namespace

bool PcxWritable(TMXORVBitmap& Bitmap) {
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  // A width of 65535 at 8 bits needs 65536 bytes a line, so it is refused.
  return !Bitmap.IsEmpty() && w <= 65535 && h <= 65535 && BytesPerLine(w, Bitmap.PixelFormat()) <= 65535;
}

void SavePcx(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  if (!PcxWritable(Bitmap)) {
    Progress.SetAborting();
    return;
  }
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  std::unique_ptr<TMXORVBitmap> copy;
  // When a conversion is needed, the result lives in copy, which must outlive picture.
  TMXORVBitmap* picture = &PictureToWrite(Bitmap, {ie1g, ie8p, ie8g, ie24RGB}, ie24RGB, copy);
  TPcxHeader head;
  head.Version = Params.PcxVersion >= 0 && Params.PcxVersion <= 5 ? Byte(Params.PcxVersion) : 5;
  head.Encoding = Params.PcxEncoding == 1 ? 1 : 0;
  head.Width = w;
  head.Height = h;
  head.DpiX = ClampWord(Params.DpiX);
  head.DpiY = ClampWord(Params.DpiY);
  switch (picture->PixelFormat()) {
    case ie1g:
      head.Kind = TPcxKind::Mono;
      head.BitsPerPixel = 1;
      // Entry 1 is white, so set bits are read as white.
      head.Colors[1] = MakeRGB(255, 255, 255);
      break;
    case ie24RGB:
      head.Kind = TPcxKind::Rgb24;
      head.Planes = 3;
      break;
    default:
      head.Kind = TPcxKind::Indexed8;
      head.PaletteInfo = picture->PixelFormat() == ie8g ? 2 : 1;
      break;
  }
  head.BytesPerLine = Integer(BytesPerLine(w, picture->PixelFormat()));
  Byte bytes[PcxHeaderSize];
  PutPcxHeader(head, bytes);
  WriteToStreamChecked(Stream, Progress.Aborting, bytes, PcxHeaderSize);

  // For three planes of a 5-pixel row this is 6 * 3 = 18 bytes.
  const Integer lineBytes = head.BytesPerLine * head.Planes;
  std::vector<Byte> line(static_cast<std::size_t>(lineBytes)), coded;
  // At worst, each byte is coded as two, so one reserve covers every row.
  coded.reserve(std::size_t(lineBytes) * 2);
  const double factor = 100.0 / h;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope reading(*picture, AccessRead);
  for (Integer y = 0; y < h && !Progress.IsAborting(); ++y) {
    PlanesOfRow(head, picture->Scanline(y), line.data());
    if (head.Encoding) {
      coded.clear();
      // Each plane is coded on its own, so no run crosses from one plane into the next.
      for (Integer p = 0; p < head.Planes; ++p) EncodeRuns(line.data() + p * head.BytesPerLine, head.BytesPerLine, coded);
      WriteToStreamChecked(Stream, Progress.Aborting, coded.data(), Int64(coded.size()));
    } else {
      WriteToStreamChecked(Stream, Progress.Aborting, line.data(), lineBytes);
    }
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
  }
  if (head.Kind == TPcxKind::Indexed8 && !Progress.IsAborting()) {
    // The first byte is the marker and the rest start at zero; 256 entries of three bytes follow
    // it.
    Byte table[PcxPaletteSize] = {PcxPaletteMarker};
    for (Integer i = 0; i < 256; ++i) {
      // The grey ramp is used for ie8g; for ie8p it is replaced by the picture's own entry.
      TRGB c = MakeRGB(Byte(i), Byte(i), Byte(i));
      if (picture->PixelFormat() == ie8p) picture->GetPaletteEntry(i, c);
      table[1 + 3 * i] = c.r;
      table[2 + 3 * i] = c.g;
      table[3 + 3 * i] = c.b;
    }
    WriteToStreamChecked(Stream, Progress.Aborting, table, PcxPaletteSize);
  }
}
