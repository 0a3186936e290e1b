/*
 * Writes the bitmap as a TGA file. SaveTga picks 8-bit grey, 24 or 32-bit pixels from the
 * picture's format, the mask and the record, and gets through PictureToWrite a picture StoredRow
 * can read. It writes header and identifier, then each row from the top, plain or as packets from
 * EncodePackets, and last the extension area and a footer naming it. Each write goes through
 * WriteToStreamChecked with the aborting byte, and the rows stop once it is set.
 */
#include "engine/formats/tga/TgaWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Mask.h"
#include "engine/base/ByteOrder.h"
#include "engine/formats/StreamWrite.h"
#include "engine/formats/WriterPicture.h"
#include "engine/formats/tga/TgaFormat.h"
#include "platform/rtl/Arith.h"

namespace {

// Packets of up to 128 pixels of Bytes bytes each: runs of two or more equal pixels repeat one
// pixel, the rest go as they are.
void EncodePackets(const Byte* In, Integer Count, Integer Bytes, std::vector<Byte>& Out) {
  // Byte-for-byte comparison of pixels a and b.
  auto same = [&](Integer a, Integer b) { return std::memcmp(In + a * Bytes, In + b * Bytes, std::size_t(Bytes)) == 0; };
  for (Integer i = 0; i < Count;) {
    // Counts equal pixels from i, up to the 128 a packet holds.
    Integer run = 1;
    while (run < 128 && i + run < Count && same(i, i + run)) ++run;
    if (run > 1) {
      // High bit set with count - 1 below it, then the pixel once.
      Out.push_back(Byte(0x80 | (run - 1)));
      Out.insert(Out.end(), In + i * Bytes, In + (i + 1) * Bytes);
      i += run;
      continue;
    }
    // A literal packet ends before a pair of equal pixels, which opens a repeat packet next: A A A
    // B C D D gives 0x82 A, then 0x01 B C, then 0x81 D.
    Integer literal = 1;
    while (literal < 128 && i + literal < Count && !(i + literal + 1 < Count && same(i + literal, i + literal + 1)))
      ++literal;
    Out.push_back(Byte(literal - 1));
    Out.insert(Out.end(), In + i * Bytes, In + (i + literal) * Bytes);
    i += literal;
  }
}

// Row Y as the file stores it: blue, green, red (and alpha), or grey.
void StoredRow(TMXORVBitmap& Picture, Integer Y, Integer PixelBits, TMXORVMask* Mask, Byte* Out) {
  // Picture is ie1g or ie24RGB, the formats PictureToWrite is asked for.
  const Integer w = Picture.Width();
  const Byte* row = Picture.Scanline(Y);
  if (Picture.PixelFormat() == ie1g) {
    // Eight pixels to a byte, the first in the high bit; a set bit becomes 255.
    for (Integer x = 0; x < w; ++x) Out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  } else if (PixelBits == 8) {
    // An ie24RGB row made grey when TgaGrayLevel asked for 8 bits.
    for (Integer x = 0; x < w; ++x, row += 3) Out[x] = Byte(RGBToGrayLevel(TRGB{row[0], row[1], row[2]}));
  } else if (PixelBits == 24) {
    // The bitmap's blue, green, red order is the file's, so this is a copy.
    std::memcpy(Out, row, std::size_t(w) * 3);
  } else {
    // 32 bits comes only with alpha set, which needs a fitting Mask, so Mask is not null here.
    const Byte* alpha = Mask->GetScanline(Y);
    for (Integer x = 0; x < w; ++x, row += 3, Out += 4) Out[0] = row[0], Out[1] = row[1], Out[2] = row[2], Out[3] = alpha[x];
  }
}

// True once any mask value is below 255.
bool HidesAnyPixel(TMXORVMask& Mask) {
  for (Integer y = 0; y < Mask.Height(); ++y) {
    const Byte* a = Mask.GetScanline(y);
    if (std::any_of(a, a + Mask.Width(), [](Byte v) { return v < 255; })) return true;
  }
  return false;
}

}  // namespace

void SaveTga(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             TMXORVMask* Mask) {
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  // Width and height go into 16-bit header words.
  if (Bitmap.IsEmpty() || w > 65535 || h > 65535) {
    Progress.SetAborting();
    return;
  }
  const Int64 start = Stream.Position();
  // A mask of another size or depth is ignored and the picture goes without alpha.
  const bool fits = Mask && Mask->Width() == w && Mask->Height() == h && Mask->BitsPerPixel() == 8;
  // Grey pixels have no alpha here: a black-and-white picture that the mask hides in part goes
  // through a 24-bit copy to keep it.
  const bool alpha = fits && (Bitmap.PixelFormat() != ie1g || HidesAnyPixel(*Mask));
  // Holds a converted copy when one is made; picture may point into it, so it lives until the rows
  // are written.
  std::unique_ptr<TMXORVBitmap> copy;
  TMXORVBitmap* picture = alpha ? &PictureToWrite(Bitmap, {ie24RGB}, ie24RGB, copy)
                                : &PictureToWrite(Bitmap, {ie1g, ie24RGB}, ie24RGB, copy);
  // Grey only without alpha, so a mask with TgaGrayLevel still gives 32 bits.
  const bool gray = !alpha && (picture->PixelFormat() == ie1g || Params.TgaGrayLevel);
  TTgaHeader head;
  // The length field is a byte, so a longer descriptor is cut to 255 characters.
  head.IdLength = Byte(std::min<std::size_t>(Params.TgaDescriptor.size(), 255));
  head.ImageType = Byte((gray ? TgaGray : TgaTrueColor) | (Params.TgaCompressed ? TgaRunLength : 0));
  // PutTgaHeader keeps only the low 16 bits of each field.
  head.XOrigin = std::clamp<Integer>(Params.TgaXPos, 0, 65535);
  head.YOrigin = std::clamp<Integer>(Params.TgaYPos, 0, 65535);
  head.Width = w;
  head.Height = h;
  head.PixelBits = gray ? 8 : alpha ? 32 : 24;
  // Bits 0 to 3 give the 8 alpha bits of 32-bit pixels; bit 5 matches the loop's order from y = 0.
  head.Descriptor = Byte((alpha ? 8 : 0) | 0x20);  // rows from the top
  Byte bytes[TgaHeaderSize];
  PutTgaHeader(head, bytes);
  WriteToStreamChecked(Stream, Progress.Aborting, bytes, TgaHeaderSize);
  WriteToStreamChecked(Stream, Progress.Aborting, Params.TgaDescriptor.data(), head.IdLength);

  const Integer pb = head.PixelBytes();
  std::vector<Byte> stored(std::size_t(w) * std::size_t(pb)), coded;
  const double factor = 100.0 / h;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope reading(*picture, AccessRead);
  // Ends once the aborting byte is set, after the row in progress.
  for (Integer y = 0; y < h && !Progress.IsAborting(); ++y) {
    StoredRow(*picture, y, head.PixelBits, Mask, stored.data());
    if (Params.TgaCompressed) {
      coded.clear();
      // Coded per row, so no packet crosses into the next row.
      EncodePackets(stored.data(), w, pb, coded);
      WriteToStreamChecked(Stream, Progress.Aborting, coded.data(), Int64(coded.size()));
    } else {
      WriteToStreamChecked(Stream, Progress.Aborting, stored.data(), Int64(stored.size()));
    }
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
  }
  // An aborted save leaves the file without extension area and footer.
  if (Progress.IsAborting()) return;

  // The extension area and the footer that names it, offsets from the file's first byte.
  TTgaExtension extension;
  extension.Author = Params.TgaAuthor;
  extension.JobName = Params.TgaImageName;
  extension.Date = Params.TgaDate;
  extension.KeyColor = Params.TgaBackground;
  extension.AspectRatio = Params.TgaAspectRatio;
  extension.Gamma = Params.TgaGamma;
  // Attribute type 3 marks each pixel's fourth byte as alpha.
  extension.AttributesType = alpha ? 3 : 0;
  // Zero-initialised, so footer bytes 4 to 7 stay 0.
  Byte tail[TgaExtensionSize + TgaFooterSize] = {};
  PutTgaExtension(extension, tail);
  Byte* footer = tail + TgaExtensionSize;
  // The area begins where the pixels end, so its offset is the count of bytes written since start.
  PutLE32(footer, Cardinal(Stream.Position() - start));
  // 18 bytes with the zero, filling the footer to its 26.
  std::memcpy(footer + 8, TgaSignature, sizeof(TgaSignature));
  WriteToStreamChecked(Stream, Progress.Aborting, tail, sizeof(tail));
}
