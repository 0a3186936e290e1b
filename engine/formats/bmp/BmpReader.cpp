/*
 * Reads a BMP: the file header and bitmap info are checked and copied into the parameters, then
 * the pixel data is located and bounded before anything is allocated, and decoded as RLE or as
 * plain rows with an optional alpha mask. Each refusal or short decode sets the aborting flag.
 */
#include "engine/formats/bmp/BmpReader.h"

#include <algorithm>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/bmp/DibReader.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

void FillParams(const TDibInfo& Info, TIOParamsVals& Params) {
  Params.Width = Info.Width;
  Params.Height = Info.Height;
  // Palette formats report their own depth; deeper ones are reported as three 8-bit samples.
  if (Info.BitCount <= 8) {
    Params.BitsPerSample = Info.BitCount;
    Params.SamplesPerPixel = 1;
  } else {
    Params.BitsPerSample = 8;
    Params.SamplesPerPixel = 3;
  }
  Params.SetDpiX(DpiOfPelsPerMeter(Info.XPelsPerMeter));
  Params.SetDpiY(DpiOfPelsPerMeter(Info.YPelsPerMeter));
  Params.FreePalette();
  for (Integer i = 0; i < Info.ColorsGiven; ++i) {
    const RGBQUAD& c = Info.Colors[std::size_t(i)];
    Params.Palette.push_back(MakeRGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
  }
  Params.BmpCompressed = Info.Compression == BI_RLE8 || Info.Compression == BI_RLE4;
  Params.BmpTopDown = Info.TopDown;
}

}  // namespace

Integer DpiOfPelsPerMeter(Int64 PelsPerMeter) {
  // An inch is 0.0254 m: 2835 pixels per meter give 72.009, rounded to 72.
  return PelsPerMeter > 0 ? Integer(Round(double(PelsPerMeter) * 0.0254)) : 0;
}

Int64 PelsPerMeterOfDpi(Integer Dpi) { return Dpi > 0 ? Round(Dpi / 0.0254) : 0; }

void LoadBmp(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool IgnoreAlpha, std::unique_ptr<TMXORVMask>& Mask) {
  // Cleared first so a refused file hands back no mask.
  Mask.reset();
  const Int64 start = Stream.Position();
  const Int64 available = Stream.Size() - start;
  Byte fileHeader[14];
  if (available < 14 || Stream.Read(fileHeader, 14) != 14 || fileHeader[0] != 'B' || fileHeader[1] != 'M') {
    Progress.SetAborting();
    return;
  }
  // At most the largest info block the parser takes, and never more than the file has after its
  // header.
  std::vector<Byte> head(std::size_t(std::min<Int64>(available - 14, Int64(kMaxDibInfoSize))));
  TDibInfo info;
  if (Stream.Read(head.data(), Int64(head.size())) != Int64(head.size()) ||
      !ParseDibInfo(head.data(), head.size(), info) || !ReaderSizeAllowed(info.Width, info.Height)) {
    Progress.SetAborting();
    return;
  }
  FillParams(info, Params);
  // The pixels: at bfOffBits when given, else right after the table; never inside the header,
  // its masks or a palette.
  const Int64 masksEnd = 14 + Int64(info.HeaderSize) + (info.HeaderSize == 40 && info.Compression == BI_BITFIELDS ? 12 : 0);
  // masksEnd adds 12 bytes of colour masks after a 40-byte header with BI_BITFIELDS; paletted data
  // must also lie past the colour table.
  const Int64 minimum = info.BitCount <= 8 ? 14 + Int64(info.PixelOffset) : masksEnd;
  const Cardinal offBits = GetLE32(fileHeader + 10);
  // A bfOffBits of 0 falls back to the position right after the colour table.
  const Int64 dataStart = offBits ? Int64(offBits) : 14 + Int64(info.PixelOffset);
  if (dataStart < minimum || dataStart > available) {
    Progress.SetAborting();
    return;
  }
  const bool rle = info.Compression == BI_RLE8 || info.Compression == BI_RLE4;
  // RLE data is bounded instead by the read cap below.
  if (!rle && !PixelDataAllowsAllocation(DibStride(info) * info.Height, available - dataStart)) {
    Progress.SetAborting();
    return;
  }
  Stream.SetPosition(start + dataStart);
  AllocateForDib(info, Bitmap);

  if (rle) {
    // What the longest encoding of every pixel and row takes; bytes beyond it are never read.
    const Int64 most = 4 * Int64(info.Width) * info.Height + 4 * Int64(info.Height) + 64;
    // The cap is 4 bytes per pixel and per row plus 64: 10 by 2 pixels allow 80 + 8 + 64 = 152
    // bytes.
    std::vector<Byte> data(std::size_t(std::min(available - dataStart, most)));
    Stream.ReadBuffer(data.data(), Int64(data.size()));
    if (!DecodeDibRleRows(data.data(), data.size(), info, Bitmap)) Progress.SetAborting();
    return;
  }
  std::unique_ptr<TMXORVMask> alpha;
  if (!IgnoreAlpha && DibAlphaMask(info) != 0) alpha = std::make_unique<TMXORVMask>();
  // Fewer rows than the height mark the load as cut short; the rows read and any alpha are kept.
  if (ReadDibRows(Stream, info, Bitmap, alpha.get(), Progress) < info.Height) Progress.SetAborting();
  if (alpha) {
    alpha->UpdateFullFlag();
    Params.SamplesPerPixel = 4;
    Mask = std::move(alpha);
  }
}
