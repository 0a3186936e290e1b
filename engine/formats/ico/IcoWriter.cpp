/*
 * Writes the bitmap as an ICO file built wholly in memory: a 6-byte header, one 16-byte directory
 * entry per image, then the images' data one after another. SaveIco checks every size and bit
 * count before any work, then converts a copy of the bitmap to 24-bit RGB. For each image it
 * resizes that copy (ResizedImage), appends a PNG (AppendPng) or a DIB (AppendDib), and fills the
 * entry with that image's byte count and offset. Nothing reaches the stream until every image is
 * built, so an abort part-way writes nothing.
 */
#include "engine/formats/ico/IcoWriter.h"

#include <cstring>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/bmp/DibWriter.h"
#include "engine/formats/png/PngWriter.h"
#include "engine/pixels/Resample.h"
#include "platform/rtl/Arith.h"

namespace {

// An entry keeps each side in one byte, so 256 is the largest side and is stored as 0.
constexpr Integer MaxIcoImages = 16, MaxIcoSide = 256, PngIcoSide = 256;

bool KnownBitCount(Integer Bits) { return Bits == 1 || Bits == 4 || Bits == 8 || Bits == 24 || Bits == 32; }

// The source at the image's size, its alpha channel with it.
void ResizedImage(TMXORVBitmap& Source, TSize Size, TMXORVBitmap& Image) {
  // At the same size the source is assigned as it stands; any other size gets a freshly allocated
  // 24-bit image filled by ResampleBitmap.
  if (Size.cx == Source.Width() && Size.cy == Source.Height()) {
    Image.Assign(&Source);
    return;
  }
  Image.Allocate(Size.cx, Size.cy, ie24RGB);
  ResampleBitmap(Source, Image, rfFastLinear, nullptr, {});
}

void AppendPng(TMXORVBitmap& Image, std::vector<Byte>& Out, TMXORVProgressRec& Progress) {
  TIOParamsVals params(nullptr);
  TMemoryStream png;
  // The PNG writer gets a record of its own that shares only the caller's aborting byte, so a
  // failed PNG still aborts the whole save.
  TMXORVProgressRec quiet;
  quiet.Aborting = Progress.Aborting;
  // The alpha channel goes to SavePng as a mask so the PNG keeps the transparency; the mask's full
  // flag is updated after the copy.
  if (TMXORVBitmap* alpha = Image.AlphaChannel()) {
    TMXORVMask mask;
    alpha->CopyToMask(mask);
    mask.UpdateFullFlag();
    SavePng(png, Image, params, &mask, quiet);
  } else {
    SavePng(png, Image, params, nullptr, quiet);
  }
  Out.insert(Out.end(), png.Memory(), png.Memory() + png.Size());
}

// A DIB image: its header (counting the rows of the image and of the mask), colour table,
// rows and AND mask, bottom row first.
void AppendDib(TMXORVBitmap& Image, Integer Bits, std::vector<Byte>& Out) {
  TMXORVBitmap* alpha = Image.AlphaChannel();
  // Only 32-bit rows take the alpha channel into their fourth byte; lower depths get colour alone
  // and leave transparency to the AND mask.
  TDibRows rows(Image, int(Bits), Bits == 32 ? alpha : nullptr);
  const Integer width = rows.Width(), height = rows.Height();
  // The mask is 1 bit per pixel, each row padded to a multiple of 4 bytes: width 20 gives
  // (20+31)/32*4 = 4 bytes, width 33 gives 8.
  const std::int64_t stride = rows.Stride(), maskStride = (std::int64_t(width) + 31) / 32 * 4;
  const std::size_t start = Out.size();
  const std::size_t colors = rows.Colors().size() * 4;
  // resize zero-fills the buffer, so every mask bit starts clear (opaque); an image with no alpha
  // channel keeps an all-opaque mask.
  Out.resize(start + 40 + colors + std::size_t((stride + maskStride) * height), 0);
  Byte* p = Out.data() + start;
  PutDibHeader(p, width, 2 * height, int(Bits), BI_RGB, std::uint32_t((stride + maskStride) * height), 0, 0,
               Bits <= 8 ? std::uint32_t(rows.Colors().size()) : 0);
  if (colors) std::memcpy(p + 40, rows.Colors().data(), colors);
  Byte* pixels = p + 40 + colors;
  Byte* mask = pixels + stride * height;
  for (Integer r = 0; r < height; ++r) {
    // Row r = 0 takes the bottom row (y = height-1), which the DIB layout needs.
    const Integer y = height - 1 - r;
    rows.Row(y, pixels + r * stride);
    if (!alpha) continue;
    const Byte* a = alpha->Scanline(y);
    Byte* m = mask + r * maskStride;
    for (Integer x = 0; x < width; ++x)
      if (a[x] < 128) m[x >> 3] |= Byte(0x80 >> (x & 7));
  }
}

}  // namespace

void SaveIco(TStream& Stream, TMXORVBitmap& Bitmap, TMXORVProgressRec& Progress, const TSize* Sizes,
             const Integer* BitCounts, Integer Count) {
  // All arguments are checked before anything is built, so a bad entry anywhere writes nothing at
  // all.
  bool valid = Count >= 1 && Count <= MaxIcoImages && !Bitmap.IsEmpty();
  for (Integer i = 0; valid && i < Count; ++i) {
    valid = Sizes[i].cx >= 1 && Sizes[i].cx <= MaxIcoSide && Sizes[i].cy >= 1 && Sizes[i].cy <= MaxIcoSide &&
            KnownBitCount(BitCounts[i]);
  }
  if (!valid) {
    Progress.SetAborting();
    return;
  }
  TMXORVBitmap source;
  source.Assign(&Bitmap);
  source.SetPixelFormat(ie24RGB);
  std::vector<Byte> directory(6 + 16 * std::size_t(Count), 0), images;
  PutLE16(directory.data() + 2, 1);
  PutLE16(directory.data() + 4, Word(Count));
  for (Integer i = 0; i < Count && !Progress.IsAborting(); ++i) {
    const TSize size = Sizes[i];
    const Integer bits = BitCounts[i];
    TMXORVBitmap image;
    ResizedImage(source, size, image);
    const std::size_t at = images.size();
    // A side of 256 in either direction makes the image a PNG, whatever its bit count.
    if (size.cx == PngIcoSide || size.cy == PngIcoSide)
      AppendPng(image, images, Progress);
    else
      AppendDib(image, bits, images);
    Byte* e = directory.data() + 6 + 16 * std::size_t(i);
    e[0] = Byte(size.cx == 256 ? 0 : size.cx);
    e[1] = Byte(size.cy == 256 ? 0 : size.cy);
    // Colour count: 2 for 1 bit and 16 for 4 bits; 0 for 8 bits and above.
    e[2] = Byte(bits < 8 ? 1 << bits : 0);
    PutLE16(e + 4, 1);
    PutLE16(e + 6, Word(bits));
    PutLE32(e + 8, std::uint32_t(images.size() - at));
    // The images follow the directory, so the offset is the directory's size plus the image's
    // place among them: with Count 2 the first image starts at 6+32 = 38.
    PutLE32(e + 12, std::uint32_t(directory.size() + at));
    // Progress goes by images done: the first of 4 reports 25.
    Progress.Report(Integer(Trunc((i + 1) * (100.0 / Count))));
  }
  // An abort during the loop returns here, before the directory is written.
  if (Progress.IsAborting()) return;
  WriteToStreamChecked(Stream, Progress.Aborting, directory.data(), Int64(directory.size()));
  WriteToStreamChecked(Stream, Progress.Aborting, images.data(), Int64(images.size()));
}
