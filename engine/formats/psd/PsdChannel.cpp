/*
 * Copies the channel planes of a PSD document or layer into an engine bitmap. PsdPixelFormat and
 * PsdColorChannels turn colour mode and depth into a pixel format, and PlacementOf turns a channel
 * number into a placement: where the channel's samples go in each pixel, how many bytes apart, and
 * whether they are flipped or cut to their high byte. Each reader loads a channel block, pulls
 * decoded rows with PsdReadRow, and scatters them with the copy helpers. Each reader returns how
 * many leading rows arrived whole. An 8-bit RGB image can instead be read three channels at once
 * and interleaved in one pass.
 */
#include "engine/formats/psd/PsdChannel.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/base/BitUtils.h"
#include "engine/bitmap/Bitmap.h"
#include "platform/rtl/CpuFeatures.h"

namespace {

// Bytes of an 8-bit row into every Step-th byte from Offset, each XORed with Flip.
template <int Step>
void PsdCopyChannel(const Byte* Src, Byte* Dst, Integer Width, Byte Flip) {
  // Dst has already been moved to the channel's offset, so Step 3 with offset 2 writes bytes 2, 5,
  // 8 and so on.
  for (Integer x = 0; x < Width; ++x) Dst[x * Step] = Src[x] ^ Flip;
}

// The high bytes of a row of big-endian 16-bit samples.
template <int Step>
void PsdCopyHighBytes(const Byte* Src, Byte* Dst, Integer Width, Byte Flip) {
  // Only byte 2x of each sample is kept, which narrows 16-bit CMYK, Lab and alpha to the 8 bits
  // their bitmap holds.
  for (Integer x = 0; x < Width; ++x) Dst[x * Step] = Src[2 * x] ^ Flip;
}

// Big-endian 16-bit samples into every Step-th native word.
template <int Step>
void PsdCopyChannel16(const Byte* Src, Word* Dst, Integer Width) {
  // Source bytes 0x12 0x34 become the word 0x1234 whatever the host's byte order is.
  for (Integer x = 0; x < Width; ++x) Dst[x * Step] = Word(Src[2 * x] << 8 | Src[2 * x + 1]);
}

// Gives alpha 0 to each pixel whose index equals Transparent and 255 to every other pixel.
void PsdAlphaFromIndex(const Byte* Indices, Byte* Alpha, Integer Width, Integer Transparent) {
  for (Integer x = 0; x < Width; ++x) Alpha[x] = Indices[x] == Transparent ? 0 : 255;
}

// None means the channel has nowhere to go in the bitmap and is not read into it.
enum class TPlace { None, Bits, Index, Bytes, High, Words, Alpha };

// Offset and Step count words for Words and bytes for the other kinds.
struct TPlacement {
  TPlace Kind = TPlace::None;
  Integer Offset = 0;  // byte (word) of the pixel
  Integer Step = 1;    // bytes (words) per pixel
  // XOR with 0x80 maps a stored 128 to 0 and a stored 126 to 0xFE, the two's-complement byte of
  // -2.
  Byte Flip = 0;       // Lab's a and b are stored 128 up
};

// Channel -1 is the transparency channel, and so is the channel just after the colour channels,
// except in bitmap and indexed modes. Colour channels past the mode's count, and unsupported mode
// and depth pairs, give None.
TPlacement PlacementOf(const TPsdChannelFormat& F, Integer Channel) {
  const TMXORVPixelFormat format = PsdPixelFormat(F.Depth, F.Mode);
  if (format == ieNoFormat) return {};
  const Integer colors = PsdColorChannels(F.Mode);
  const bool wide = F.Depth == 16;
  // Bitmap-mode documents have no transparency (and their 1-bit rows would not fill one).
  if (F.Mode == psdBitmap && Channel < 0) return {};
  if (Channel == -1 || (Channel == colors && F.Mode != psdBitmap && F.Mode != psdIndexed))
    return {TPlace::Alpha, 0, 1, 0};
  if (Channel < 0 || Channel >= colors) return {};
  switch (format) {
    case ie1g: return {TPlace::Bits};
    case ie8p: return {TPlace::Index};
    case ie8g: return {TPlace::Bytes, 0, 1, 0};
    case ie16g: return {TPlace::Words, 0, 1, 0};
    // The 24-bit pixel holds blue, green and red, so channel 0 (red) goes to byte 2 and channel 2
    // (blue) to byte 0.
    case ie24RGB: return {TPlace::Bytes, 2 - Channel, 3, 0};
    case ieRGB48: return {TPlace::Words, Channel, 3, 0};
    case ieCMYK: return {wide ? TPlace::High : TPlace::Bytes, Channel, 4, 0};
    case ieCIELab: return {wide ? TPlace::High : TPlace::Bytes, Channel, 3, Byte(Channel > 0 ? 0x80 : 0)};
    default: return {};
  }
}

void PlaceBytes(const TPlacement& P, bool High, const Byte* Src, Byte* Dst, Integer Width) {
  Dst += P.Offset;
  // Step and the 16-bit flag are folded into one case value, so 8 picks high bytes with steps 1, 3
  // and 4, giving 9, 11 and 12. The straight copy at Step 1 applies no Flip.
  switch (P.Step + (High ? 8 : 0)) {
    case 1: std::memcpy(Dst, Src, std::size_t(Width)); break;
    case 3: PsdCopyChannel<3>(Src, Dst, Width, P.Flip); break;
    case 4: PsdCopyChannel<4>(Src, Dst, Width, P.Flip); break;
    case 9: PsdCopyHighBytes<1>(Src, Dst, Width, P.Flip); break;
    case 11: PsdCopyHighBytes<3>(Src, Dst, Width, P.Flip); break;
    case 12: PsdCopyHighBytes<4>(Src, Dst, Width, P.Flip); break;
  }
}

// Red, green and blue rows into one row of blue, green, red pixels.
void InterleaveRgb(const Byte* R, const Byte* G, const Byte* B, Byte* Out, Integer Width, Integer From) {
  // From lets the vector version hand over only the pixels left after its 16-pixel blocks.
  for (Integer x = From; x < Width; ++x) {
    Out[3 * x] = B[x];
    Out[3 * x + 1] = G[x];
    Out[3 * x + 2] = R[x];
  }
}

#if defined(__x86_64__)
// Sixteen pixels at a time: each 16-byte piece of the output picks its bytes from the three
// rows with one shuffle each.
__attribute__((target("ssse3"))) void InterleaveRgbSsse3(const Byte* R, const Byte* G, const Byte* B, Byte* Out,
                                                          Integer Width) {
  // Output byte k of piece p is channel k % 3 (blue, green, red) of pixel (16 p + k) / 3.
  alignas(16) static const signed char pick[3][3][16] = {
      {{0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5},
       {-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1},
       {-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1}},
      {{-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1},
       {5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10},
       {-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1}},
      {{-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1},
       {-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1},
       {10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15}}};
  // Each block reads 16 bytes from each source row and writes 48 output bytes, which is why the
  // loop runs only while 16 pixels remain. The pick bytes of -1 make the shuffle put zero, so
  // ORing the three shuffles leaves each output byte from exactly one row.
  Integer x = 0;
  for (; x + 16 <= Width; x += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + x));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(G + x));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(R + x));
    for (int p = 0; p < 3; ++p) {
      const __m128i v =
          _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, _mm_load_si128(reinterpret_cast<const __m128i*>(pick[p][0]))),
                                    _mm_shuffle_epi8(g, _mm_load_si128(reinterpret_cast<const __m128i*>(pick[p][1])))),
                       _mm_shuffle_epi8(r, _mm_load_si128(reinterpret_cast<const __m128i*>(pick[p][2]))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 3 * x + 16 * p), v);
    }
  }
  // The last Width % 16 pixels go through the plain loop.
  InterleaveRgb(R, G, B, Out, Width, x);
}
#endif

}  // namespace

Integer PsdReadRgbChannels(TPsdInput& In, TPsdRows& Data, TMXORVBitmap& Bitmap) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  // Each channel starts where the one before it ends, as far as the stream holds them.
  TPsdRows channel[3];
  Int64 at = In.Position();
  for (Integer c = 0; c < 3; ++c) {
    channel[c].Compression = Data.Compression;
    channel[c].Counts = Data.Counts;
    // Counts holds every channel's row records one after another, so channel c's records start
    // height rows further on per channel.
    channel[c].RowIndex = Data.RowIndex + std::size_t(c) * std::size_t(height);
    at = PsdLoadChannelBlockAt(In, at, height, channel[c]);
  }
  // Each channel gets its own row slot of width + 1 bytes, so the three rows returned for a line
  // can be used together.
  std::vector<Byte> rows(3 * (std::size_t(width) + 1));
  // The CPU is checked once here rather than once per row.
  const bool wide = CpuHasSsse3();
  Integer whole = 0;
  for (Integer y = 0; y < height; ++y) {
    const Byte* src[3];
    for (Integer c = 0; c < 3; ++c) src[c] = PsdReadRow(channel[c], rows.data() + std::size_t(c) * (std::size_t(width) + 1), width);
    // whole only moves while every row before it was whole, so one broken row fixes the result at
    // its line even when later rows decode fully.
    if (whole == y && channel[0].RowWhole && channel[1].RowWhole && channel[2].RowWhole) whole = y + 1;
    Byte* out = Bitmap.Scanline(y);
#if defined(__x86_64__)
    if (wide) {
      InterleaveRgbSsse3(src[0], src[1], src[2], out, width);
      continue;
    }
#endif
    InterleaveRgb(src[0], src[1], src[2], out, width, 0);
  }
  // All three channels' row records are consumed here, and a short read in any channel marks Data
  // as short.
  Data.RowIndex += 3 * std::size_t(height);
  for (const TPsdRows& c : channel) Data.Short = Data.Short || c.Short;
  // This leaves the stream just after the third channel's block.
  In.SeekTo(at);
  return whole;
}

TMXORVPixelFormat PsdPixelFormat(Integer Depth, Integer Mode) {
  switch (Mode) {
    case psdBitmap: return Depth == 1 ? ie1g : ieNoFormat;
    case psdGrayscale:
    case psdDuotone: return Depth == 8 ? ie8g : Depth == 16 ? ie16g : ieNoFormat;
    case psdIndexed: return Depth == 8 ? ie8p : ieNoFormat;
    case psdRGB: return Depth == 8 ? ie24RGB : Depth == 16 ? ieRGB48 : ieNoFormat;
    // Both depths share ieCMYK and ieCIELab, and 16-bit samples are narrowed to their high byte
    // when placed.
    case psdCMYK: return Depth == 8 || Depth == 16 ? ieCMYK : ieNoFormat;
    case psdLab: return Depth == 8 || Depth == 16 ? ieCIELab : ieNoFormat;
    default: return ieNoFormat;
  }
}

// Bitmap, grayscale, duotone and indexed modes each have one colour channel.
Integer PsdColorChannels(Integer Mode) {
  switch (Mode) {
    case psdRGB:
    case psdLab: return 3;
    case psdCMYK: return 4;
    default: return 1;
  }
}

bool PsdChannelPlaced(const TPsdChannelFormat& Format, Integer Channel) {
  return PlacementOf(Format, Channel).Kind != TPlace::None;
}

bool PsdChannelGivesTransparency(const TPsdChannelFormat& Format, Integer Channel) {
  const TPlace kind = PlacementOf(Format, Channel).Kind;
  return kind == TPlace::Alpha || (kind == TPlace::Index && Format.TransparentIndex >= 0);
}

bool PsdDataCanFill(Int64 Available, Integer Width, Integer Height, TMXORVPixelFormat Format) {
  // Int64 keeps large sizes from overflowing. For example, 1000 by 1000 pixels at 24 bits need
  // 3000 bytes a row and 3,000,000 in all, which pass only when Available is at least 22,926.
  const Int64 bytes = (Int64(Width) * PixelFormatBitCount(Format) + 7) / 8 * Height;
  return bytes <= Available * 128 + 65536;
}

bool PsdHasColorTable(const TPsdChannelFormat& Format) {
  // An indexed image needs all 768 bytes, 256 entries in three 256-byte planes. Other modes need
  // no table.
  return Format.Mode != psdIndexed || (Format.ColorTable && Format.ColorTable->size() == 768);
}

Integer PsdReadChannel(TPsdInput& In, TPsdRows& Data, TMXORVBitmap& Bitmap, const TPsdChannelFormat& Format,
                       Integer Channel) {
  const TPlacement place = PlacementOf(Format, Channel);
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  // A channel with no placement is counted as fully read, and the stream is left where it is.
  if (place.Kind == TPlace::None) return height;
  // An indexed image without a full table is refused before its block is loaded, with 0 whole
  // rows.
  if (!PsdHasColorTable(Format)) return 0;
  const Integer rowLen = PsdRowLength(width, Format.Depth);
  PsdLoadChannelBlock(In, height, Data);
  std::vector<Byte> row(std::size_t(rowLen) + 1);
  const bool high = Format.Depth == 16;
  TMXORVBitmap* alpha = nullptr;
  // Transparency is written to the alpha bitmap, which is first marked as not full.
  if (place.Kind == TPlace::Alpha || (place.Kind == TPlace::Index && Format.TransparentIndex >= 0)) {
    alpha = Bitmap.GetAlphaChannel();
    alpha->SetAlphaFull(false);
  }
  if (place.Kind == TPlace::Index) {
    const Byte* table = Format.ColorTable->data();
    // Entry i takes byte i of each plane, passing the last plane first.
    for (Integer i = 0; i < 256; ++i) Bitmap.SetPaletteEntry(i, TRGB{table[i + 512], table[i + 256], table[i]});
  }
  Integer whole = 0;
  for (Integer y = 0; y < height; ++y) {
    const Byte* src = PsdReadRow(Data, row.data(), rowLen);
    if (whole == y && Data.RowWhole) whole = y + 1;
    switch (place.Kind) {
      case TPlace::Bits: {
        Byte* dst = Bitmap.Scanline(y);
        const Integer n = (width + 7) / 8;
        // Each byte is inverted, which also sets the padding bits past the width. ClearPaddingBits
        // clears them again, for example the last 6 bits of the second byte when the width is 10.
        for (Integer i = 0; i < n; ++i) dst[i] = Byte(~src[i]);
        ClearPaddingBits(dst, width);
        break;
      }
      case TPlace::Index:
        std::memcpy(Bitmap.Scanline(y), src, std::size_t(width));
        if (alpha) PsdAlphaFromIndex(src, alpha->Scanline(y), width, Format.TransparentIndex);
        break;
      case TPlace::Bytes:
      case TPlace::High: PlaceBytes(place, high, src, Bitmap.Scanline(y), width); break;
      case TPlace::Words: {
        Word* dst = reinterpret_cast<Word*>(Bitmap.Scanline(y)) + place.Offset;
        if (place.Step == 3)
          PsdCopyChannel16<3>(src, dst, width);
        else
          PsdCopyChannel16<1>(src, dst, width);
        break;
      }
      // A 16-bit alpha channel keeps its high byte, since the alpha bitmap holds bytes.
      case TPlace::Alpha: PlaceBytes({TPlace::Alpha, 0, 1, 0}, high, src, alpha->Scanline(y), width); break;
      case TPlace::None: break;
    }
  }
  return whole;
}

Integer PsdReadLayerTransparency(TPsdInput& In, TPsdRows& Data, TMXORVBitmap& Shape, const TPsdChannelFormat& Format,
                                 Integer Channel) {
  const TPlacement place = PlacementOf(Format, Channel);
  const Integer width = Shape.Width(), height = Shape.Height();
  if (place.Kind == TPlace::None) return height;
  if (!PsdHasColorTable(Format)) return 0;
  // Only transparency channels are read into Shape, and Shape's own scanlines take the alpha
  // values.
  const bool fromIndex = place.Kind == TPlace::Index && Format.TransparentIndex >= 0;
  if (place.Kind != TPlace::Alpha && !fromIndex) {
    // Skipping the block still moves the stream and the row records past it, so the next channel
    // is read from the right place.
    PsdSkipChannelBlock(In, height, Data);
    return height;
  }
  const Integer rowLen = PsdRowLength(width, Format.Depth);
  PsdLoadChannelBlock(In, height, Data);
  std::vector<Byte> row(std::size_t(rowLen) + 1);
  Shape.SetAlphaFull(false);
  Integer whole = 0;
  for (Integer y = 0; y < height; ++y) {
    const Byte* src = PsdReadRow(Data, row.data(), rowLen);
    if (whole == y && Data.RowWhole) whole = y + 1;
    if (fromIndex)
      PsdAlphaFromIndex(src, Shape.Scanline(y), width, Format.TransparentIndex);
    else
      PlaceBytes(place, Format.Depth == 16, src, Shape.Scanline(y), width);
  }
  return whole;
}
