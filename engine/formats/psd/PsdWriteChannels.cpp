/*
 * Produces each channel's rows in the byte layout the file stores, and writes them packed with
 * big-endian byte counts for each row. ChannelRow picks a mask, alpha or colour source. ColorRow
 * pulls one colour channel out of the bitmap's pixel layout, optionally followed by
 * PsdBlendOverWhite. PsdWriteChannelRows packs each row and records its length.
 * PsdWriteLayerChannel wraps that with the compression code and a reserved count table, which it
 * patches once the rows are written.
 */
#include "engine/formats/psd/PsdWriteChannels.h"

#include <cstring>

#include "engine/base/BitUtils.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/psd/PsdUnblend.h"

namespace {

void BigEndianWords(const Word* Src, Integer Step, Byte* Dst, Integer Width) {
  for (Integer x = 0; x < Width; ++x, Src += Step, Dst += 2) {
    Dst[0] = Byte(*Src >> 8);
    // High byte first; Step skips the other samples of an interleaved pixel.
    Dst[1] = Byte(*Src);
  }
}

template <int Step>
void Gather(const Byte* Src, Byte* Dst, Integer Width, Byte Add) {
  // Add wraps modulo 256, which turns Lab's signed a and b into the file's offset form: -20
  // becomes 108.
  for (Integer x = 0; x < Width; ++x) Dst[x] = Byte(Src[x * Step] + Add);
}

// Row Y of colour channel C as the file stores it.
void ColorRow(TMXORVBitmap& Bitmap, Integer c, Integer Y, Byte* Row) {
  const Integer width = Bitmap.Width();
  const Byte* s = Bitmap.Scanline(Y);
  switch (Bitmap.PixelFormat()) {
    case ie1g: {
      // A file bit 1 is black; the bits past the width stay 0.
      const Integer n = (width + 7) / 8;
      // Inverting makes an engine bit 1 a file bit 0, which is not black.
      for (Integer i = 0; i < n; ++i) Row[i] = Byte(~s[i]);
      ClearPaddingBits(Row, width);
      return;
    }
    case ie8g:
    case ie8p: std::memcpy(Row, s, std::size_t(width)); return;
    case ie16g: BigEndianWords(reinterpret_cast<const Word*>(s), 1, Row, width); return;
    case ieRGB48: BigEndianWords(reinterpret_cast<const Word*>(s) + c, 3, Row, width); return;
    // The bitmap keeps the three bytes in reverse order, so channel 0 is read from the third byte
    // of each pixel.
    case ie24RGB: Gather<3>(s + (2 - c), Row, width, 0); return;
    case ieCMYK: Gather<4>(s + c, Row, width, 0); return;
    // Lab's a and b are stored 128 up.
    case ieCIELab: Gather<3>(s + c, Row, width, Byte(c > 0 ? 128 : 0)); return;
    default: return;
  }
}

// Row Y of the channel, unpacked as the file stores it.
void ChannelRow(TMXORVBitmap& Bitmap, const TPsdChannel& Channel, Word Depth, Integer Y, Byte* Row) {
  const Integer width = Bitmap.Width();
  const Integer c = Channel.Channel;
  if (Channel.Kind == TPsdChannelKind::Mask) {
    std::memcpy(Row, Bitmap.Scanline(Y), std::size_t(width));
    return;
  }
  if (Channel.Kind == TPsdChannelKind::Alpha) {
    TMXORVBitmap* alpha = Bitmap.AlphaChannel();
    if (!alpha) {
      // Without an alpha channel every pixel is written fully opaque, filling the whole row at the
      // channel's depth.
      std::memset(Row, 255, std::size_t(PsdChannelRowLength(width, Channel, Depth)));
      return;
    }
    const Byte* a = alpha->Scanline(Y);
    if (Depth == 16) {
      // Each 8-bit value b as the 16-bit sample b x 257.
      for (Integer x = 0; x < width; ++x) Row[2 * x] = Row[2 * x + 1] = a[x];
    } else {
      std::memcpy(Row, a, std::size_t(width));
    }
    return;
  }
  if (Channel.OverWhite) {
    ColorRow(Bitmap, c, Y, Row);
    // Lab's a and b are blended toward 128, their neutral value once ColorRow has added its
    // offset.
    const bool labColour = Bitmap.PixelFormat() == ieCIELab && c > 0;
    // OverWhite requires an alpha channel, because it is dereferenced here; the colour row is
    // built first and then blended in place.
    PsdBlendOverWhite(Row, Bitmap.AlphaChannel()->Scanline(Y), width, Depth, labColour ? 128 : 255);
    return;
  }
  ColorRow(Bitmap, c, Y, Row);
}

}  // namespace

Integer PsdChannelRowLength(Integer Width, const TPsdChannel& Channel, Word Depth) {
  if (Channel.Kind == TPsdChannelKind::Mask) return Width;
  // Rounded up to whole bytes in 64 bits: width 10 gives 2 bytes at depth 1 and 20 at depth 16.
  return Integer((Int64(Width) * Depth + 7) / 8);
}

void PsdWriteChannelRows(TPsdOutput& Out, TMXORVBitmap& Bitmap, const TPsdChannel& Channel, Word Depth,
                         Byte* Counts) {
  const std::size_t rowLength = std::size_t(PsdChannelRowLength(Bitmap.Width(), Channel, Depth));
  std::vector<Byte> row(rowLength), packed(PsdPackedRoom(rowLength));
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    ChannelRow(Bitmap, Channel, Depth, y, row.data());
    // n is this row's packed length, stored high byte first at Counts[2y].
    const std::size_t n = PsdPackBitsRow(row.data(), rowLength, packed.data());
    Out.WriteBytes(packed.data(), n);
    Counts[2 * y] = Byte(n >> 8);
    Counts[2 * y + 1] = Byte(n);
  }
}

Int64 PsdWriteLayerChannel(TPsdWriteState& State, TMXORVBitmap& Bitmap, const TPsdChannel& Channel) {
  TPsdOutput& out = State.Out;
  const Int64 start = out.Offset();
  // Compression code 1, then room for the row counts, which are known only after the rows are
  // packed.
  out.WriteWord(1);
  std::vector<Byte> counts(std::size_t(Bitmap.Height()) * 2);
  const Int64 table = out.Reserve(counts.size());
  PsdWriteChannelRows(out, Bitmap, Channel, State.Depth, counts.data());
  out.PatchBytes(table, counts.data(), counts.size());
  // The length covers the compression word, the count table and the packed rows.
  return out.Offset() - start;
}
