/*
 * Turns the pixels of a DIB into engine rows: DibPixelFormat and AllocateForDib choose and
 * allocate the format, then ReadDibRows or DecodeDibRleRows fill it. TRowConverter, built once per
 * picture, converts each stored row, with one TField each for the red, green, blue and alpha bit
 * fields. It keeps a reference to the TDibInfo, which must outlive it. Rows the data never reach
 * are cleared after reading, or before decoding for RLE.
 */
#include "engine/formats/bmp/DibReader.h"

#include <bit>
#include <cstring>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/formats/RowsNotReached.h"
#include "platform/rtl/Arith.h"

namespace {

bool IsLevel(const RGBQUAD& c, Byte Level) { return c.rgbRed == Level && c.rgbGreen == Level && c.rgbBlue == Level; }

// A 1-bit picture of black and white keeps its bits; with white first they are inverted.
enum class TMono { No, Straight, Inverted };

// Only exact black and white in the first two colour-table entries count. Any other pair, such as
// dark grey and white, keeps the picture as a palette with one byte per pixel.
TMono MonoOf(const TDibInfo& Info) {
  if (Info.BitCount != 1) return TMono::No;
  if (IsLevel(Info.Colors[0], 0) && IsLevel(Info.Colors[1], 255)) return TMono::Straight;
  if (IsLevel(Info.Colors[0], 255) && IsLevel(Info.Colors[1], 0)) return TMono::Inverted;
  return TMono::No;
}

// One bit field of 16- and 32-bit pixels and its values scaled to 8 bits, rounded.
class TField {
 public:
  // A zero mask leaves max_ at 0, so every Level is 0.
  explicit TField(std::uint32_t Mask) : mask_(Mask) {
    if (!Mask) return;
    shift_ = std::countr_zero(Mask);
    const int bits = std::popcount(Mask);
    // Shifting a 32-bit value by 32 is undefined, hence the separate case.
    max_ = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // Fields of at most 16 bits get a table of up to 65536 levels, built once; wider fields are
    // scaled pixel by pixel.
    if (bits <= 16) {
      table_.resize(std::size_t(max_) + 1);
      for (std::uint32_t v = 0; v <= max_; ++v) table_[v] = Scale(v);
    }
  }
  Byte Level(std::uint32_t Pixel) const {
    const std::uint32_t v = (Pixel & mask_) >> shift_;
    return table_.empty() ? Scale(v) : table_[v];
  }
  // True only when the field is exactly the byte at Shift, for example 0x00FF0000 for Shift 16.
  bool Is8BitsAt(int Shift) const { return mask_ == 0xFFu << Shift; }

 private:
  Byte Scale(std::uint32_t v) const {
    // Scales with rounding to 0..255: a 5-bit field (max 31) holding 16 gives (16 x 255 + 15) / 31
    // = 132.
    return max_ ? Byte((std::uint64_t(v) * 255 + max_ / 2) / max_) : 0;
  }
  std::uint32_t mask_;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  std::vector<Byte> table_;
};

// Stored rows into engine rows (and alpha rows).
class TRowConverter {
 public:
  TRowConverter(const TDibInfo& Info, std::uint32_t AlphaMask)
      : info_(Info), mono_(MonoOf(Info)), red_(Info.Masks[0]), green_(Info.Masks[1]), blue_(Info.Masks[2]),
        alpha_(AlphaMask) {
    // The fast 32-bit path copies bytes without bit fields. It needs blue, green and red as the
    // first, second and third bytes, and alpha either absent or in the fourth byte.
    plain32_ = Info.BitCount == 32 && red_.Is8BitsAt(16) && green_.Is8BitsAt(8) && blue_.Is8BitsAt(0) &&
               (AlphaMask == 0 || AlphaMask == 0xFF000000u);
  }
  // The engine row holds the stored row's bytes as they are (In may be Out).
  bool Direct() const {
    // These cases keep each pixel at the same byte offset (or, for black-and-white 1-bit pictures,
    // the same bit), so the conversion can run in place.
    return info_.BitCount == 8 || info_.BitCount == 24 || mono_ == TMono::Straight || mono_ == TMono::Inverted;
  }
  void Convert(const Byte* In, Byte* Out, std::size_t OutBytes, Byte* Alpha) const {
    const Integer width = info_.Width;
    switch (info_.BitCount) {
      case 1:
        if (mono_ == TMono::Inverted) {
          // Inverting in place works because each byte is read before it is written; the padding
          // bits past the width are zeroed afterwards.
          for (std::size_t i = 0; i < OutBytes; ++i) Out[i] = Byte(~In[i]);
          ClearPaddingBits(Out, width);
        } else if (mono_ == TMono::Straight) {
          if (In != Out) std::memcpy(Out, In, OutBytes);
          ClearPaddingBits(Out, width);
        } else {
          // For other 1-bit palettes, each bit, most significant first, becomes a one-byte index.
          for (Integer x = 0; x < width; ++x) Out[x] = (In[x >> 3] >> (7 - (x & 7))) & 1;
        }
        break;
      case 4:
        // Even x takes the high nibble, odd x the low one.
        for (Integer x = 0; x < width; ++x) Out[x] = (x & 1) ? In[x >> 1] & 15 : In[x >> 1] >> 4;
        break;
      case 8:
      case 24:
        if (In != Out) std::memcpy(Out, In, std::size_t(width) * std::size_t(info_.BitCount / 8));
        break;
      case 16:
        for (Integer x = 0; x < width; ++x, Out += 3) {
          // A little-endian 16-bit pixel; engine rows hold blue, green, red in that order.
          const std::uint32_t v = In[2 * x] | In[2 * x + 1] << 8;
          Out[0] = blue_.Level(v), Out[1] = green_.Level(v), Out[2] = red_.Level(v);
          if (Alpha) Alpha[x] = alpha_.Level(v);
        }
        break;
      default:
        if (plain32_) {
          for (Integer x = 0; x < width; ++x, Out += 3, In += 4) {
            Out[0] = In[0], Out[1] = In[1], Out[2] = In[2];
            // ReadDibRows passes an alpha row only when the mask is non-zero, and plain32_ allows
            // such a mask only in the fourth byte.
            if (Alpha) Alpha[x] = In[3];
          }
          break;
        }
        for (Integer x = 0; x < width; ++x, Out += 3, In += 4) {
          // The first and last bytes are widened to uint32 before shifting; In[3] << 24 on an int
          // would overflow for bytes of 128 and above.
          const std::uint32_t v = std::uint32_t(In[0]) | In[1] << 8 | In[2] << 16 | std::uint32_t(In[3]) << 24;
          Out[0] = blue_.Level(v), Out[1] = green_.Level(v), Out[2] = red_.Level(v);
          if (Alpha) Alpha[x] = alpha_.Level(v);
        }
        break;
    }
  }

 private:
  const TDibInfo& info_;
  TMono mono_;
  TField red_, green_, blue_, alpha_;
  bool plain32_ = false;
};

}  // namespace

TMXORVPixelFormat DibPixelFormat(const TDibInfo& Info) {
  // Pictures of 16, 24 and 32 bits all become ie24RGB. 4-bit pictures, and 1-bit pictures that are
  // not black and white, widen to one byte per index.
  if (Info.BitCount > 8) return ie24RGB;
  return MonoOf(Info) == TMono::No ? ie8p : ie1g;
}

std::uint32_t DibAlphaMask(const TDibInfo& Info) {
  if (Info.Masks[3]) return Info.Masks[3];
  // A 32-bit BI_RGB file without masks takes its fourth byte as alpha.
  return Info.BitCount == 32 && Info.Compression == BI_RGB ? 0xFF000000u : 0;
}

void AllocateForDib(const TDibInfo& Info, TMXORVBitmap& Bitmap) {
  const TMXORVPixelFormat format = DibPixelFormat(Info);
  Bitmap.Allocate(Info.Width, Info.Height, format);
  if (format != ie8p) return;
  for (Integer i = 0; i < Bitmap.PaletteLength(); ++i) {
    // Palette entries beyond the colour table become black.
    const RGBQUAD c = std::size_t(i) < Info.Colors.size() ? Info.Colors[std::size_t(i)] : RGBQUAD{};
    Bitmap.SetPaletteEntry(i, MakeRGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
  }
}

Integer ReadDibRows(TStream& Stream, const TDibInfo& Info, TMXORVBitmap& Bitmap, TMXORVMask* Alpha,
                    TMXORVProgressRec& Progress) {
  const Integer height = Info.Height;
  const std::int64_t stride = DibStride(Info);
  // Alpha is allocated whenever it is given, even without a mask, so the caller always gets a mask
  // of the picture's size.
  const std::uint32_t alphaMask = Alpha ? DibAlphaMask(Info) : 0;
  if (Alpha) Alpha->Allocate(Info.Width, height, 8);
  const TRowConverter convert(Info, alphaMask);
  // Rows whose bytes the engine keeps as they are go straight into the bitmap.
  const bool direct = convert.Direct() && Bitmap.RowLen() >= stride;
  std::vector<Byte> row(direct ? 0 : std::size_t(stride));
  const double factor = 100.0 / height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope writing(Bitmap, AccessWrite);
  Integer done = 0;
  for (; done < height; ++done) {
    // Bottom-up files store the last row first: with a height of 10, the first stored row goes to
    // y 9.
    const Integer y = Info.TopDown ? done : height - 1 - done;
    Byte* out = Bitmap.Scanline(y);
    Byte* in = direct ? out : row.data();
    // A short read stops the loop without counting the row; in direct mode, the partly read
    // scanline is then among the rows cleared below.
    if (Stream.Read(in, stride) != stride) break;
    convert.Convert(in, out, std::size_t(Bitmap.RowLen()), alphaMask ? Alpha->GetScanline(y) : nullptr);
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
    if (Progress.IsAborting()) {
      // The row just converted counts as done before an abort ends the read.
      ++done;
      break;
    }
  }
  // The stored rows not read; the mask was allocated clear.
  if (Info.TopDown)
    ClearRowsNotReached(Bitmap, done, height);
  else
    ClearRowsNotReached(Bitmap, 0, height - done);
  return done;
}

bool DecodeDibRleRows(const Byte* Data, std::size_t Size, const TDibInfo& Info, TMXORVBitmap& Bitmap) {
  const Integer height = Info.Height;
  // The runs write only the pixels they code.
  ClearRowsNotReached(Bitmap, 0, height);
  return DecodeDibRle(Data, Size, Info.BitCount, Info.Width, height,
                      [&](int y) { return Bitmap.Scanline(height - 1 - y); });
}
