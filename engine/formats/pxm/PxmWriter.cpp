/*
 * Writes a raw netpbm file. PlanFor decides which picture is written and as which kind, from the
 * record's SamplesPerPixel and BitsPerSample and whether a colour table has colour. A converted
 * copy, when one is needed, is owned by SavePxm, so the plan's pointer stays valid while rows are
 * written. Header gives the text part: the kind, the record's comments, the size and the maxval.
 * StoredRow turns each bitmap row into file bytes. SavePxm writes the header, then the rows,
 * stopping on a short write or an abort.
 */
#include "engine/formats/pxm/PxmWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/base/Definitions.h"
#include "engine/base/NumericHelpers.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/WriterPicture.h"
#include "platform/rtl/Arith.h"

namespace {

// The picture written, and how: P4, P5 or P6, 8 or 16 bits a sample.
struct TPxmPlan {
  // Either the caller's bitmap or the copy PlanFor made.
  TMXORVBitmap* Picture = nullptr;
  // '4' bitmap, '5' grey map or '6' pixel map.
  char Kind = '6';
  // Samples of 16 bits, maxval 65535.
  bool Wide = false;
};

bool HasColour(const TRGB* Entries, std::size_t Count) {
  // An empty table has no colour; one entry with unequal channels is enough to count.
  return std::any_of(Entries, Entries + Count, [](TRGB c) { return c.r != c.g || c.g != c.b; });
}

// One sample a pixel is an index where the picture came with a colour table (the record's, or
// an ie8p picture's own): such pictures keep their colours.
bool ColourTable(TMXORVBitmap& Bitmap, const TIOParamsVals& Params) {
  // The record's palette counts for every format; the bitmap's own palette counts only for ie8p.
  return HasColour(Params.Palette.data(), Params.Palette.size()) ||
         (Bitmap.PixelFormat() == ie8p && HasColour(Bitmap.Palette(), std::size_t(Bitmap.PaletteLength())));
}

// A picture asked for at one bit: grey levels stay levels; other pictures go to black and white,
// one of one or two colours by their brightness (OneBitPictureToWrite).
TMXORVBitmap& MonoPicture(TMXORVBitmap& Bitmap, std::unique_ptr<TMXORVBitmap>& Copy) {
  // 8- and 16-bit grey pictures are returned unchanged and become P5 below, not P4.
  if (Bitmap.PixelFormat() == ie8g || Bitmap.PixelFormat() == ie16g) return Bitmap;
  TRGB colors[2];
  return OneBitPictureToWrite(Bitmap, Copy, colors);
}

TPxmPlan PlanFor(TMXORVBitmap& Bitmap, const TIOParamsVals& Params, std::unique_ptr<TMXORVBitmap>& Copy) {
  // Grey needs one sample a pixel and no coloured table; one bit is honoured only on top of grey.
  const bool grey = Params.SamplesPerPixel == 1 && !ColourTable(Bitmap, Params);
  const bool mono = grey && Params.BitsPerSample == 1;
  TMXORVBitmap& picture = mono ? MonoPicture(Bitmap, Copy)
                               : PictureToWrite(Bitmap, {ie1g, ie8g, ie16g, ie24RGB, ieRGB48}, ie24RGB, Copy);
  const TMXORVPixelFormat format = picture.PixelFormat();
  // ie1g is always P4, grey formats or a grey request give P5, and the rest give P6. For example,
  // ie24RGB with SamplesPerPixel 1 and a grey or empty palette becomes an 8-bit P5.
  const char kind = format == ie1g ? '4' : (format == ie8g || format == ie16g || grey) ? '5' : '6';
  return {&picture, kind, format == ie16g || format == ieRGB48};
}

// Row Y as the file stores it; samples of 16 bits big-endian.
void StoredRow(const TPxmPlan& Plan, Integer Y, Byte* Out) {
  TMXORVBitmap& p = *Plan.Picture;
  const Integer w = p.Width();
  const Byte* row = p.Scanline(Y);
  // High byte first: 0x1234 is stored as 0x12, 0x34.
  auto put16 = [&](Integer i, Integer v) { Out[2 * i] = Byte(v >> 8), Out[2 * i + 1] = Byte(v); };
  switch (p.PixelFormat()) {
    case ie1g:
      // ie1g holds 1 for white and PBM 1 for black; inverting also sets the padding bits, so they
      // are cleared after.
      for (Integer i = 0; i < (w + 7) / 8; ++i) Out[i] = Byte(~row[i]);  // 1 is black
      ClearPaddingBits(Out, w);
      break;
    case ie8g:
      std::memcpy(Out, row, std::size_t(w));
      break;
    case ie16g:
      for (Integer x = 0; x < w; ++x) put16(x, reinterpret_cast<const Word*>(row)[x]);
      break;
    case ie24RGB:
      if (Plan.Kind == '5') {
        // One grey byte a pixel from the three samples.
        for (Integer x = 0; x < w; ++x, row += 3) Out[x] = Byte(RGBToGrayLevel(TRGB{row[0], row[1], row[2]}));
      } else {
        // The bitmap's blue, green, red become the file's red, green, blue.
        for (Integer x = 0; x < w; ++x, row += 3, Out += 3) Out[0] = row[2], Out[1] = row[1], Out[2] = row[0];
      }
      break;
    default: {
      const Word* s = reinterpret_cast<const Word*>(row);
      if (Plan.Kind == '5') {
        // A weighted sum of the three 16-bit samples, divided by 100, as one 16-bit grey sample.
        for (Integer x = 0; x < w; ++x, s += 3)
          put16(x, (s[0] * GrayWeightRed + s[1] * GrayWeightGreen + s[2] * GrayWeightBlue) / 100);
      } else {
        // All 3·w samples in the bitmap's order, each big-endian.
        for (Integer i = 0; i < 3 * w; ++i) put16(i, s[i]);
      }
      break;
    }
  }
}

std::string Header(const TPxmPlan& Plan, const TIOParamsVals& Params) {
  std::string text = std::string("P") + Plan.Kind + "\n";
  for (Integer i = 0; i < Params.PxmComments.Count(); ++i) {
    std::string line = Params.PxmComments.Strings(i);
    // A line break inside a comment would end it early and put its rest into the header, so it
    // becomes a space.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    text += "# " + line + "\n";
  }
  text += std::to_string(Plan.Picture->Width()) + " " + std::to_string(Plan.Picture->Height()) + "\n";
  // A P4 has no maxval. A 640×480 grey map with one comment reads "P5\n# text\n640 480\n255\n".
  if (Plan.Kind != '4') text += Plan.Wide ? "65535\n" : "255\n";
  return text;
}

}  // namespace

void SavePxm(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  if (Bitmap.IsEmpty()) {
    Progress.SetAborting();
    return;
  }
  // The copy lives here so a converted picture outlasts the row loop.
  std::unique_ptr<TMXORVBitmap> copy;
  const TPxmPlan plan = PlanFor(Bitmap, Params, copy);
  const std::string header = Header(plan, Params);
  // A short write sets the aborting byte, and the loop below then writes no rows.
  WriteToStreamChecked(Stream, Progress.Aborting, header.data(), Int64(header.size()));
  const Integer w = plan.Picture->Width(), h = plan.Picture->Height();
  // 100 pixels of 16-bit P6 make 600 bytes a row; a P4 of width 10 makes 2.
  const Int64 rowBytes = plan.Kind == '4' ? (Int64(w) + 7) / 8 : Int64(w) * (plan.Kind == '6' ? 3 : 1) * (plan.Wide ? 2 : 1);
  std::vector<Byte> stored(static_cast<std::size_t>(rowBytes));
  const double factor = 100.0 / h;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope reading(*plan.Picture, AccessRead);
  // The loop stops after a short write or when the progress record asks to stop.
  for (Integer y = 0; y < h && !Progress.IsAborting(); ++y) {
    StoredRow(plan, y, stored.data());
    WriteToStreamChecked(Stream, Progress.Aborting, stored.data(), rowBytes);
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
  }
}
