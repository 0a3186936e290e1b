#include "engine/formats/ico/IcoReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/PixelFormat.h"
#include "engine/base/ByteOrder.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/bmp/DibReader.h"
#include "engine/formats/png/PngReader.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

constexpr Word IconType = 1, CursorType = 2;

// A file's name chooses between icon and cursor, so a cursor file that holds an icon's
// directory is read as that icon; the icon reader takes icons only.
bool TypeAccepted(Word Stored, Word Asked) { return Stored == Asked || (Asked == CursorType && Stored == IconType); }

void FillParams(const TDibInfo& Info, bool Alpha, TIOParamsVals& Params) {
  Params.Width = Info.Width;
  Params.Height = Info.Height;
  Params.BitsPerSample = Info.BitCount <= 8 ? Info.BitCount : 8;
  Params.SamplesPerPixel = Info.BitCount <= 8 ? 1 : Alpha ? 4 : 3;
  Params.SetDpiX(0);
  Params.SetDpiY(0);
  Params.FreePalette();
  for (Integer i = 0; i < Info.ColorsGiven; ++i) {
    const RGBQUAD& c = Info.Colors[std::size_t(i)];
    Params.Palette.push_back(MakeRGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
  }
}

bool AllZero(TMXORVMask& Mask) {
  for (Integer y = 0; y < Mask.Height(); ++y) {
    const Byte* row = Mask.GetScanline(y);
    if (std::any_of(row, row + Mask.Width(), [](Byte v) { return v != 0; })) return false;
  }
  return true;
}

// The AND mask after the image's rows: a set bit makes the pixel transparent. Rows the data
// do not hold stay opaque; false then.
bool ReadAndMask(TStream& Stream, const TDibInfo& Info, TMXORVMask& Mask) {
  const Integer width = Info.Width, height = Info.Height;
  const std::int64_t stride = (std::int64_t(width) + 31) / 32 * 4;
  Mask.Allocate(width, height, 8);
  Mask.Fill(255);
  std::vector<Byte> row(static_cast<std::size_t>(stride));
  for (Integer r = 0; r < height; ++r) {
    if (Stream.Read(row.data(), stride) != stride) return false;
    Byte* out = Mask.GetScanline(Info.TopDown ? r : height - 1 - r);
    for (Integer x = 0; x < width; ++x) out[x] = (row[std::size_t(x >> 3)] >> (7 - (x & 7))) & 1 ? 0 : 255;
  }
  return true;
}

// The mask of an image whose rows end early, and its AND mask with them: the rows read are
// opaque, those never reached transparent.
void MaskOfRowsRead(const TDibInfo& Info, Integer Rows, TMXORVMask& Mask) {
  Mask.Allocate(Info.Width, Info.Height, 8);
  for (Integer r = 0; r < Rows; ++r)
    std::memset(Mask.GetScanline(Info.TopDown ? r : Info.Height - 1 - r), 255, std::size_t(Info.Width));
}

// What reading an entry allocates: its bitmap in the engine format and the 8-bit mask beside it.
Int64 EntryPixelBytes(const TDibInfo& Info) {
  const Int64 rowBytes = (Int64(Info.Width) * PixelFormatBitCount(DibPixelFormat(Info)) + 7) / 8;
  return (rowBytes + Info.Width) * Info.Height;
}

// A DIB entry: the image's rows, then its AND mask.
void LoadDibEntry(const std::vector<Byte>& Data, TMXORVBitmap& Bitmap, TIOParamsVals& Params,
                  TMXORVProgressRec& Progress, std::unique_ptr<TMXORVMask>& Mask) {
  TDibInfo info;
  // The header counts the rows of the image and of its mask.
  if (!ParseDibInfo(Data.data(), Data.size(), info) || info.Compression == BI_RLE8 || info.Compression == BI_RLE4 ||
      info.Height < 2 || info.PixelOffset > Data.size()) {
    Progress.SetAborting();
    return;
  }
  info.Height /= 2;
  if (!ReaderSizeAllowed(info.Width, info.Height) ||
      !PixelDataAllowsAllocation(EntryPixelBytes(info), Int64(Data.size() - info.PixelOffset))) {
    Progress.SetAborting();
    return;
  }
  TMXORVMemStream stream(Data.data(), Int64(Data.size()));
  stream.SetPosition(Int64(info.PixelOffset));
  AllocateForDib(info, Bitmap);
  auto alpha = std::make_unique<TMXORVMask>();
  const bool hasAlpha = DibAlphaMask(info) != 0;
  const Integer rows = ReadDibRows(stream, info, Bitmap, hasAlpha ? alpha.get() : nullptr, Progress);
  // 32-bit images whose alpha bytes are all 0 were made for the AND mask.
  const bool ownAlpha = hasAlpha && !AllZero(*alpha);
  if (rows < info.Height) {
    Progress.SetAborting();
    if (!ownAlpha) MaskOfRowsRead(info, rows, *alpha);
  } else if (!ownAlpha && !ReadAndMask(stream, info, *alpha)) {
    Progress.SetAborting();
  }
  FillParams(info, ownAlpha, Params);
  alpha->UpdateFullFlag();
  Mask = std::move(alpha);
}

void LoadIconFile(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                  std::unique_ptr<TMXORVMask>& Mask, Word Type) {
  Mask.reset();
  const Int64 start = Stream.Position();
  const Int64 available = Stream.Size() - start;
  Byte head[6];
  if (available < 6 || Stream.Read(head, 6) != 6 || GetLE16(head) != 0 || GetLE16(head + 4) == 0 ||
      !TypeAccepted(GetLE16(head + 2), Type)) {
    Progress.SetAborting();
    return;
  }
  // An icon named as a cursor is read as the icon it is: its entries hold no hot spot.
  const bool cursor = GetLE16(head + 2) == CursorType;
  const Integer count = GetLE16(head + 4);
  const Integer index = Type == IconType ? Params.IcoImageIndex : Params.CurImageIndex;
  if (available < 6 + 16 * Int64(count) || index < 0 || index >= count) {
    Progress.SetAborting();
    return;
  }
  Params.ImageCount = count;
  Byte entry[16];
  Stream.SetPosition(start + 6 + 16 * Int64(index));
  Stream.ReadBuffer(entry, 16);
  const Int64 size = GetLE32(entry + 8), offset = GetLE32(entry + 12);
  if (size < 8 || offset < 6 + 16 * Int64(count) || offset > available - size) {
    Progress.SetAborting();
    return;
  }
  if (cursor) {
    Params.CurHotX = GetLE16(entry + 4);
    Params.CurHotY = GetLE16(entry + 6);
  }
  std::vector<Byte> data(static_cast<std::size_t>(size));
  Stream.SetPosition(start + offset);
  Stream.ReadBuffer(data.data(), size);
  static const Byte pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(data.data(), pngSignature, 8) == 0) {
    TMXORVMemStream png(data.data(), size);
    LoadPng(png, &Bitmap, Params, Progress, false);
    return;
  }
  LoadDibEntry(data, Bitmap, Params, Progress, Mask);
}

}  // namespace

void LoadIco(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             std::unique_ptr<TMXORVMask>& Mask) {
  LoadIconFile(Stream, Bitmap, Params, Progress, Mask, IconType);
}

void LoadCur(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             std::unique_ptr<TMXORVMask>& Mask) {
  LoadIconFile(Stream, Bitmap, Params, Progress, Mask, CursorType);
}
