/*
 * Reads pixel data without a header, laid out as the parameter record's Width, Height,
 * SamplesPerPixel and BitsPerSample describe it, from the stream's position. FormatOf picks the
 * bitmap format, or none for an unsupported layout, and ConvertRow turns each read row into that
 * format. With four samples a pixel, the fourth goes into an 8-bit mask handed back through Mask.
 * A short read or an abort keeps the rows read and clears the rest.
 */
#include "engine/formats/raw/RawPixels.h"

#include <cstring>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

TMXORVPixelFormat FormatOf(Integer Samples, Integer Bits) {
  // One sample is taken at 1, 8 or 16 bits, three at 8 or 16, and four only at 8; every other
  // pairing has no format.
  if (Samples == 1) return Bits == 1 ? ie1g : Bits == 8 ? ie8g : Bits == 16 ? ie16g : ieNoFormat;
  if (Samples == 3) return Bits == 8 ? ie24RGB : Bits == 16 ? ieRGB48 : ieNoFormat;
  return Samples == 4 && Bits == 8 ? ie24RGB : ieNoFormat;
}

void ConvertRow(const Byte* In, Byte* Out, Byte* Alpha, Integer Width, Integer Samples, Integer Bits, Int64 RowBytes) {
  // Single-sample rows of 1 or 8 bits are copied as read, with the bits past the last 1-bit pixel
  // cleared.
  if (Samples == 1 && Bits != 16) {
    std::memcpy(Out, In, std::size_t(RowBytes));
    if (Bits == 1) ClearPaddingBits(Out, Width);
    return;
  }
  if (Bits == 16) {
    const Integer values = Width * Samples;
    for (Integer i = 0; i < values; ++i) {
      // The input's 16-bit samples are low byte first: 0x34, 0x12 gives 0x1234, stored as a native
      // Word.
      const Word v = Word(In[2 * i] | In[2 * i + 1] << 8);
      std::memcpy(Out + 2 * i, &v, 2);
    }
    return;
  }
  // Red, green, blue become the bitmap's blue, green, red; a fourth sample goes to Alpha when
  // there is one.
  for (Integer x = 0; x < Width; ++x, In += Samples, Out += 3) {
    Out[0] = In[2], Out[1] = In[1], Out[2] = In[0];
    if (Alpha) Alpha[x] = In[3];
  }
}

}  // namespace

void LoadRawPixels(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                   std::unique_ptr<TMXORVMask>& Mask) {
  // Cleared first, so a load that stops before reading hands back no mask.
  Mask.reset();
  const Integer width = Params.Width, height = Params.Height;
  const Integer samples = Params.SamplesPerPixel, bits = Params.BitsPerSample;
  const TMXORVPixelFormat format = FormatOf(samples, bits);
  if (format == ieNoFormat || !ReaderSizeAllowed(width, height)) {
    Progress.SetAborting();
    return;
  }
  // Bits are rounded up to whole bytes a row: width 10 at 1 bit and 1 sample is 2 bytes; at 8 bits
  // and 4 samples, 40.
  const Int64 rowBytes = (Int64(width) * bits * samples + 7) / 8;
  // The pixel data must fit the budget for what is left of the stream from its position.
  if (!PixelDataAllowsAllocation(rowBytes * height, Stream.Size() - Stream.Position())) {
    Progress.SetAborting();
    return;
  }
  Bitmap.Allocate(width, height, format);
  std::unique_ptr<TMXORVMask> alpha;
  if (samples == 4) {
    alpha = std::make_unique<TMXORVMask>();
    alpha->Allocate(width, height, 8);
  }
  std::vector<Byte> row(static_cast<std::size_t>(rowBytes));
  const double factor = 100.0 / height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope writing(Bitmap, AccessWrite);
  Integer y = 0;
  for (; y < height; ++y) {
    // A short read stops with rows y and on not written; they are cleared below.
    if (Stream.Read(row.data(), rowBytes) != rowBytes) {
      Progress.SetAborting();
      break;
    }
    ConvertRow(row.data(), Bitmap.Scanline(y), alpha ? alpha->GetScanline(y) : nullptr, width, samples, bits, rowBytes);
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
    if (Progress.IsAborting()) {
      // Row y was already stored, so it is counted before leaving the loop.
      ++y;
      break;
    }
  }
  ClearRowsNotReached(Bitmap, y, height);
  if (alpha) {
    // The mask is updated and handed over even when reading stopped early.
    alpha->UpdateFullFlag();
    Mask = std::move(alpha);
  }
}
