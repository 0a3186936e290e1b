/*
 * Writes a bitmap as a single-frame GIF. MakePlan decides, from the pixel format and the alpha
 * channel, how rows become colour indices and which colours fill the global table, and it keeps a
 * 24-bit copy and a quantizer when they are needed. WriteGif then writes the screen descriptor,
 * for GIF89a the comments and a graphic control extension, one image descriptor at the origin, and
 * the rows through MapRow in file line order. Pixels with alpha below Opaque become the
 * transparent index.
 */
#include "engine/formats/gif/GifWriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/gif/GifIO.h"
#include "platform/imaging/Quantizer.h"

namespace {

// GIF stores width and height in 16-bit fields.
constexpr Integer MaxGifSide = 65535;
constexpr Byte Opaque = 128;  // alpha from which a pixel is written

enum class TRowKind { Bits, Indices, Quantized };

// What the file holds and how a row of the picture becomes indices.
struct TGifPlan {
  TRowKind Kind = TRowKind::Quantized;
  // Points to the bitmap itself, or to Copy when the rows had to be converted to 24 bits.
  TMXORVBitmap* Work = nullptr;  // the bitmap whose rows are mapped
  std::unique_ptr<TMXORVBitmap> Copy;
  std::unique_ptr<TMXORVQuantizer> Quantizer;
  std::vector<TRGB> Colors;
  // Index of the transparent entry in Colors; -1 when no pixel is hidden.
  Integer Transparent = -1;
};

// Frees the colour map on every return path of WriteGif.
struct TColorMapFree {
  void operator()(ColorMapObject* Map) const { GifFreeMapObject(Map); }
};

// True when some pixel's alpha is below Opaque: the writer leaves it transparent.
bool HasHiddenPixels(TMXORVBitmap& Bitmap) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  if (!alpha || alpha->IsEmpty()) return false;
  // Only the part that the alpha channel and the bitmap share is examined.
  const Integer width = std::min(alpha->Width(), Bitmap.Width()), height = std::min(alpha->Height(), Bitmap.Height());
  TAccessModeScope reading(*alpha, AccessRead);
  for (Integer y = 0; y < height; ++y) {
    const Byte* row = alpha->Scanline(y);
    if (std::any_of(row, row + width, [](Byte a) { return a < Opaque; })) return true;
  }
  return false;
}

const Byte* AlphaRow(TMXORVBitmap& Bitmap, Integer Y) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  // A missing row, or an alpha channel that is too short or too narrow, gives null, and the caller
  // then treats the row as shown.
  return alpha && Y < alpha->Height() && alpha->Width() >= Bitmap.Width() ? alpha->Scanline(Y) : nullptr;
}

// An ie8p picture keeps its indices: the table runs to the highest one used, and a transparent
// picture takes an entry it does not use. False when it uses all 256 and needs one more.
bool PlanIndices(TGifPlan& Plan, TMXORVBitmap& Bitmap, bool Masked, TRGB TransparentColor) {
  std::array<bool, 256> used{};
  TAccessModeScope reading(Bitmap, AccessRead);
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* row = Bitmap.Scanline(y);
    const Byte* alpha = Masked ? AlphaRow(Bitmap, y) : nullptr;
    for (Integer x = 0; x < Bitmap.Width(); ++x)
      if (!alpha || alpha[x] >= Opaque) used[row[x]] = true;
  }
  Integer count = 0;
  for (Integer i = 0; i < 256; ++i)
    if (used[std::size_t(i)]) count = i + 1;
  if (Masked) {
    const auto free = std::find(used.begin(), used.end(), false);
    if (free == used.end()) return false;
    // Takes the first unused index: with 0 to 5 used it is 6, and the table grows to 7 entries; a
    // gap below the highest used index leaves the count as it is.
    Plan.Transparent = Integer(free - used.begin());
    count = std::max(count, Plan.Transparent + 1);
  }
  Plan.Kind = TRowKind::Indices;
  Plan.Work = &Bitmap;
  for (Integer i = 0; i < count; ++i) {
    TRGB color{};
    if (i < Bitmap.PaletteLength()) Bitmap.GetPaletteEntry(i, color);
    Plan.Colors.push_back(i == Plan.Transparent ? TransparentColor : color);
  }
  return true;
}

void PlanQuantized(TGifPlan& Plan, TMXORVBitmap& Bitmap, bool Masked, TRGB TransparentColor) {
  Plan.Kind = TRowKind::Quantized;
  Plan.Work = &Bitmap;
  // The quantizer reads 24-bit rows; other formats are converted in the plan's copy, and the
  // bitmap stays as it is.
  if (Bitmap.PixelFormat() != ie24RGB) {
    Plan.Copy = std::make_unique<TMXORVBitmap>();
    Plan.Copy->Assign(&Bitmap);
    Plan.Copy->SetPixelFormat(ie24RGB);
    Plan.Work = Plan.Copy.get();
  }
  TMXORVBitmap& work = *Plan.Work;
  // One of the 256 entries is kept back for the transparent colour.
  const Integer colors = Masked ? 255 : 256;
  std::vector<Byte> palette(std::size_t(colors) * 3);
  // Hidden pixels take the transparent index: their colours take no entry from the shown ones.
  std::vector<Byte> shown;
  TQuantizerRowFlags counted;
  if (Masked) {
    shown.resize(std::size_t(work.Width()));
    counted = [&Bitmap, &shown](Integer Row) -> const Byte* {
      const Byte* alpha = AlphaRow(Bitmap, Row);
      for (std::size_t x = 0; x < shown.size(); ++x) shown[x] = !alpha || alpha[x] >= Opaque;
      return shown.data();
    };
  }
  TAccessModeScope reading(work, AccessRead);
  Plan.Quantizer = std::make_unique<TMXORVQuantizer>(
      work.Width(), work.Height(), [&work](Integer Row) -> const Byte* { return work.Scanline(Row); }, colors,
      palette.data(), colors, counted);
  for (Integer i = 0; i < Plan.Quantizer->ColorCount(); ++i) {
    const Byte* p = &palette[std::size_t(i) * 3];
    // The quantizer's palette holds its bytes in blue, green, red order, and only ColorCount
    // entries are taken from it.
    Plan.Colors.push_back(MakeRGB(p[2], p[1], p[0]));
  }
  if (Masked) {
    Plan.Transparent = Integer(Plan.Colors.size());
    Plan.Colors.push_back(TransparentColor);
  }
}

TGifPlan MakePlan(TMXORVBitmap& Bitmap, TRGB TransparentColor) {
  TGifPlan plan;
  const bool masked = HasHiddenPixels(Bitmap);
  if (Bitmap.PixelFormat() == ie1g) {
    plan.Kind = TRowKind::Bits;
    plan.Work = &Bitmap;
    // Bits map straight to indices, 0 to black and 1 to white; hidden pixels take index 2, which
    // makes a table of 4 entries.
    plan.Colors = {MakeRGB(0, 0, 0), MakeRGB(255, 255, 255)};
    if (masked) {
      plan.Transparent = 2;
      plan.Colors.push_back(TransparentColor);
    }
    return plan;
  }
  // A picture that is not ie8p, or a masked one that uses all 256 indices, is quantized instead;
  // the next two lines undo what PlanIndices set.
  if (Bitmap.PixelFormat() == ie8p && PlanIndices(plan, Bitmap, masked, TransparentColor)) return plan;
  plan.Colors.clear();
  plan.Transparent = -1;
  PlanQuantized(plan, Bitmap, masked, TransparentColor);
  return plan;
}

// The quantizer's indices of a row's shown pixels, run by run. Hidden pixels take the transparent
// index without a lookup: their colours are not in the table, where a lookup is a search.
void MapShown(TMXORVQuantizer& Quantizer, const Byte* Row, const Byte* Alpha, Integer Width,
              GifPixelType Transparent, GifPixelType* Line) {
  for (Integer x = 0; x < Width;) {
    // Hidden and shown runs alternate: each hidden run is filled with the transparent index, then
    // the next shown run is mapped in one call at 3 bytes a pixel. With alpha values 200, 200, 10,
    // 200, pixels 0 and 1 are mapped, pixel 2 is transparent and pixel 3 is mapped.
    for (; x < Width && Alpha[x] < Opaque; ++x) Line[x] = Transparent;
    const Integer start = x;
    while (x < Width && Alpha[x] >= Opaque) ++x;
    Quantizer.MapRow(Row + std::size_t(start) * 3, Line + start, x - start);
  }
}

void MapRow(TGifPlan& Plan, TMXORVBitmap& Bitmap, Integer Y, GifPixelType* Line) {
  const Integer width = Plan.Work->Width();
  const Byte* row = Plan.Work->Scanline(Y);
  const Byte* alpha = Plan.Transparent >= 0 ? AlphaRow(Bitmap, Y) : nullptr;
  switch (Plan.Kind) {
    case TRowKind::Bits:
      for (Integer x = 0; x < width; ++x) Line[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case TRowKind::Indices:
      std::copy_n(row, width, Line);
      break;
    case TRowKind::Quantized:
      if (alpha)
        MapShown(*Plan.Quantizer, row, alpha, width, GifPixelType(Plan.Transparent), Line);
      else
        Plan.Quantizer->MapRow(row, Line, width);
      // Quantized rows already have their hidden pixels set, so the pass below is skipped for
      // them.
      return;
  }
  if (!alpha) return;
  // Copied bits and indices get their hidden pixels overwritten here.
  for (Integer x = 0; x < width; ++x)
    if (alpha[x] < Opaque) Line[x] = GifPixelType(Plan.Transparent);
}

// The smallest table of 2, 4, ..., 256 entries that holds Count colours, and its bits.
Integer TableBits(std::size_t Count) {
  Integer bits = 1;
  while ((std::size_t(1) << bits) < Count) ++bits;
  return bits;
}

bool WriteGif(GifFileType* Gif, TGifPlan& Plan, TMXORVBitmap& Bitmap, TIOParamsVals& Params,
              TMXORVProgressRec& Progress) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  const bool interlaced = Params.GifInterlaced != 0;
  // GIF89a is needed for transparency, comments and a delay; any version text other than "GIF87a"
  // also selects it.
  const bool gif89 = Params.GifVersion != "GIF87a" || Plan.Transparent >= 0 || Params.GifComments.Count() > 0 ||
                     Params.GifDelayTime > 0;
  EGifSetGifVersion(Gif, gif89);
  const Integer bits = TableBits(Plan.Colors.size());
  // The table is padded with black up to its power of two.
  std::vector<GifColorType> table(std::size_t(1) << bits, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < Plan.Colors.size(); ++i) table[i] = GifColorType{Plan.Colors[i].r, Plan.Colors[i].g, Plan.Colors[i].b};
  std::unique_ptr<ColorMapObject, TColorMapFree> map(GifMakeMapObject(Integer(table.size()), table.data()));
  if (!map || EGifPutScreenDesc(Gif, width, height, bits, 0, map.get()) == GIF_ERROR) return false;
  if (gif89) {
    for (Integer i = 0; i < Params.GifComments.Count(); ++i)
      if (EGifPutComment(Gif, Params.GifComments.Strings(i).c_str()) == GIF_ERROR) return false;
    GraphicsControlBlock control{};
    // Disposal is kept within 0 to 3, and the delay within the 16 bits the extension holds.
    control.DisposalMode = std::clamp<Integer>(Params.GifDisposal, 0, 3);
    control.UserInputFlag = false;
    control.DelayTime = std::clamp<Integer>(Params.GifDelayTime, 0, 65535);
    control.TransparentColor = Plan.Transparent >= 0 ? Plan.Transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) return false;
  }
  if (EGifPutImageDesc(Gif, 0, 0, width, height, interlaced, nullptr) == GIF_ERROR) return false;
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  TAccessModeScope reading(*Plan.Work, AccessRead);
  for (Integer l = 0; l < height; ++l) {
    // Lines are written in file order, and GifRowOfLine picks the picture row that each line comes
    // from.
    MapRow(Plan, Bitmap, GifRowOfLine(l, height, interlaced), line.data());
    if (EGifPutLine(Gif, line.data(), width) == GIF_ERROR) return false;
    Progress.Report(Integer(Int64(l + 1) * 100 / height));
    // Aborting stops the writing, and the false return makes SaveGif set the aborting byte.
    if (Progress.IsAborting()) return false;
  }
  return true;
}

}  // namespace

void SaveGif(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  if (Bitmap.IsEmpty() || Bitmap.Width() > MaxGifSide || Bitmap.Height() > MaxGifSide) {
    Progress.SetAborting();
    return;
  }
  TGifPlan plan = MakePlan(Bitmap, Params.GifTransparentColor);
  TGifWriteFile gif = OpenGifWriter(Stream);
  // CloseGifWriter is called only after every row was written without error.
  if (!gif || !WriteGif(gif.get(), plan, Bitmap, Params, Progress) || !CloseGifWriter(gif)) Progress.SetAborting();
}
