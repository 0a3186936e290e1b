// Pixel-format conversion of the engine bitmap: the setter, the rebuild of the storage and the
// matrix of direct conversions between the nine formats.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/ColorReduction.h"
#include "engine/pixels/PixelRows.h"
#include "engine/pixels/TBitmapCopies.h"
#include "platform/graphics/Bitmap.h"
#include "platform/imaging/Quantizer.h"

namespace {

float LoadFloat(const Byte* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
void StoreFloat(Byte* p, float v) { std::memcpy(p, &v, 4); }

Byte Gray8(Integer r, Integer g, Integer b) {
  return Byte(unsigned(r * GrayWeightRed + g * GrayWeightGreen + b * GrayWeightBlue) / 100u);
}
// The 8-bit channels are widened by 257 (255 becomes 65535) and weighted in thousandths that sum
// to 1000, so white gives 65535 * 1000 / 1000 = 65535.
Word Gray16(Integer r, Integer g, Integer b) { return Word((unsigned(r) * 257 * 212 + unsigned(g) * 257 * 713 + unsigned(b) * 257 * 75) / 1000u); }
// Uses nearly the same weights as Gray16 in floating point, scaled so that white gives 1.0.
float GrayF(Integer r, Integer g, Integer b) { return float((r * 0.2126L + g * 0.7152L + b * 0.0722L) / 255); }

// Bits of an ie1g row from gray levels by the ordered dither: set where the matrix is below g shr 2.
void DitherRow(const Byte* Gray, Byte* d, Integer Width, Integer Y, Integer RowLen) {
  // The row is cleared first because only set bits are ORed in; 8 pixels share each byte, with x
  // >> 3 picking the byte and x & 7 the mask.
  std::memset(d, 0, std::size_t(RowLen));
  for (Integer x = 0; x < Width; ++x)
    if (OrderedDitherMatrix[x & 7][Y & 7] < (Gray[x] >> 2)) d[x >> 3] |= BitMask[x & 7];
}

// The source formats that reach Target only through ie24RGB.
bool ThroughRGB(TMXORVPixelFormat S, TMXORVPixelFormat D, Byte BWMode) {
  // Equal formats, or either side already ie24RGB, never need the detour.
  if (S == D || S == ie24RGB || D == ie24RGB) return false;
  if (D == ieCMYK || D == ieCIELab || S == ieCMYK || S == ieCIELab) return true;
  // Sends ieRGB48 to ie8p through ie24RGB so that it reaches the quantizer path, which needs an
  // ie24RGB source; ie1g in threshold mode takes the same detour.
  return S == ieRGB48 && (D == ie8p || (D == ie1g && BWMode == 1));
}

// Per-entry values of a palette, so that ie8p rows convert by look-up.
struct TPaletteTables {
  TRGB color[256];
  Byte gray8[256];
  Word gray16[256];
  float grayF[256];
  // All 256 entries are filled, with entries past Length as TRGB{}, so any index byte in a row can
  // be looked up.
  explicit TPaletteTables(const TRGB* Palette, Integer Length) {
    for (Integer i = 0; i < 256; ++i) {
      const TRGB c = i < Length ? Palette[i] : TRGB{};
      color[i] = c;
      gray8[i] = Gray8(c.r, c.g, c.b);
      gray16[i] = Gray16(c.r, c.g, c.b);
      grayF[i] = GrayF(c.r, c.g, c.b);
    }
  }
};

// The 8-bit gray levels of a row for the ordered dither.
void GrayRow(TMXORVPixelFormat S, const Byte* s, Byte* g, Integer w, const TPaletteTables* p) {
  switch (S) {
    case ie8p: for (Integer x = 0; x < w; ++x) g[x] = p->gray8[s[x]]; break;
    case ie8g: std::memcpy(g, s, std::size_t(w)); break;
    case ie16g: for (Integer x = 0; x < w; ++x) g[x] = s[2 * x + 1]; break;
    case ie24RGB: RGBRowToGray(s, g, w); break;
    case ie32f: for (Integer x = 0; x < w; ++x) g[x] = Byte(TruncAny(LoadFloat(s + 4 * x) * 255.0L)); break;
    // s[1], s[3] and s[5] are the high bytes of the red, green and blue words.
    case ieRGB48: for (Integer x = 0; x < w; ++x, s += 6) g[x] = Gray8(s[1], s[3], s[5]); break;
    // Formats without a gray rule give an all-zero row instead of leaving the buffer stale.
    default: std::memset(g, 0, std::size_t(w)); break;
  }
}

// One row of a direct conversion to a target other than ie1g (and other than ie8p from ie24RGB).
void ConvertRow(TMXORVPixelFormat S, TMXORVPixelFormat D, const Byte* s, Byte* d, Integer w,
                const TPaletteTables* p) {
  auto bit = [&](Integer x) { return GetBit(s, Cardinal(x)); };
  switch (D) {
    case ie8p:
    case ie8g:
      switch (S) {
        case ie1g:
          // ie8p takes index 1, which ConvertPixels sets to white beforehand; ie8g takes the gray
          // level 255.
          for (Integer x = 0; x < w; ++x) d[x] = bit(x) ? (D == ie8p ? 1 : 255) : 0;
          break;
        // For ie8p the gray level becomes the index, which matches the gray ramp that
        // ConvertPixels writes into the palette.
        default: GrayRow(S, s, d, w, p); break;
      }
      break;
    case ie16g:
      for (Integer x = 0; x < w; ++x) {
        Word v = 0;
        switch (S) {
          case ie1g: v = bit(x) ? 65535 : 0; break;
          case ie8p: v = p->gray16[s[x]]; break;
          case ie8g: v = Word(s[x] * 257); break;
          case ie24RGB: v = Gray16(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
          case ie32f: v = Word(TruncAny(LoadFloat(s + 4 * x) * 65535.0L)); break;
          case ieRGB48: {
            const Byte* q = s + 6 * x;
            // Takes the full 16-bit weighted sum: white gives 65535 * 1000 / 1000 = 65535, and the
            // largest sum of products stays below 2^32.
            v = Word((unsigned(GetLE16(q)) * 212 + unsigned(GetLE16(q + 2)) * 713 + unsigned(GetLE16(q + 4)) * 75) /
                     1000u);
            break;
          }
          default: break;
        }
        PutLE16(d + 2 * x, v);
      }
      break;
    case ie24RGB:
      switch (S) {
        case ie1g:
          for (Integer x = 0; x < w; ++x) std::memset(d + 3 * x, bit(x) ? 255 : 0, 3);
          break;
        case ie8p:
          for (Integer x = 0; x < w; ++x) std::memcpy(d + 3 * x, &p->color[s[x]], 3);
          break;
        case ie8g: GrayRowToRGB(s, d, w); break;
        case ie16g:
          for (Integer x = 0; x < w; ++x) std::memset(d + 3 * x, s[2 * x + 1], 3);
          break;
        case ie32f:
          for (Integer x = 0; x < w; ++x) std::memset(d + 3 * x, Byte(TruncAny(LoadFloat(s + 4 * x) * 255.0L)), 3);
          break;
        case ieCMYK: CMYKRowToRGB(s, d, w); break;
        case ieRGB48:
          // Keeps the high byte of each channel and reverses red, green, blue into the blue,
          // green, red order of ie24RGB.
          for (Integer x = 0; x < w; ++x, s += 6) d[3 * x] = s[5], d[3 * x + 1] = s[3], d[3 * x + 2] = s[1];
          break;
        case ieCIELab: CIELabRowToRGB(s, d, w); break;
        default: break;
      }
      break;
    case ie32f:
      for (Integer x = 0; x < w; ++x) {
        float v = 0;
        switch (S) {
          case ie1g: v = bit(x) ? 1.0f : 0.0f; break;
          case ie8p: v = p->grayF[s[x]]; break;
          case ie8g: v = float(s[x] / 255.0); break;
          case ie16g: v = float(GetLE16(s + 2 * x) / 65535.0); break;
          case ie24RGB: v = GrayF(s[3 * x + 2], s[3 * x + 1], s[3 * x]); break;
          case ieRGB48: {
            const Byte* q = s + 6 * x;
            // The 16-bit channels are brought to the 8-bit range by / 256 before the same / 255
            // scaling that GrayF uses.
            v = float((GetLE16(q) * 0.2126L / 256 + GetLE16(q + 2) * 0.7152L / 256 + GetLE16(q + 4) * 0.0722L / 256) /
                      255);
            break;
          }
          default: break;
        }
        StoreFloat(d + 4 * x, v);
      }
      break;
    case ieRGB48:
      for (Integer x = 0; x < w; ++x) {
        Word r = 0, g = 0, b = 0;
        switch (S) {
          case ie1g: r = g = b = bit(x) ? 65535 : 0; break;
          case ie8p: {
            const TRGB c = p->color[s[x]];
            r = Word(c.r * 257), g = Word(c.g * 257), b = Word(c.b * 257);
            break;
          }
          case ie8g: r = g = b = Word(s[x] * 257); break;
          case ie16g: r = g = b = GetLE16(s + 2 * x); break;
          // Bytes 2, 1 and 0 are red, green and blue; multiplying by 257 maps 255 to 65535 and 128
          // to 32896.
          case ie24RGB: r = Word(s[3 * x + 2] * 257), g = Word(s[3 * x + 1] * 257), b = Word(s[3 * x] * 257); break;
          case ie32f: r = g = b = Word(TruncAny(LoadFloat(s + 4 * x) * 65535.0L)); break;
          default: break;
        }
        PutLE16(d + 6 * x, r);
        PutLE16(d + 6 * x + 2, g);
        PutLE16(d + 6 * x + 4, b);
      }
      break;
    case ieCMYK:
      // Only an ie24RGB source converts here; ThroughRGB sends every other source except ieCMYK
      // itself to ie24RGB first.
      if (S == ie24RGB) RGBRowToCMYK(s, d, w);
      break;
    case ieCIELab:
      if (S == ie24RGB) RGBRowToCIELab(s, d, w);
      break;
    default: break;
  }
}

}  // namespace

void TMXORVBitmap::SetPixelFormat(TMXORVPixelFormat PixelFormat) {
  if (PixelFormat == GetPixelFormat()) return;
  ChangePixelFormat(PixelFormat);
}

void TMXORVBitmap::ChangePixelFormat(TMXORVPixelFormat PixelFormat) {
  if (location_ == ieTBitmap) {
    ChangePlatformPixelFormat(PixelFormat);
    return;
  }
  TMXORVBitmap old;
  // The old pixels move to a local bitmap so that new storage can be allocated at the same size in
  // the new format.
  MoveStorageTo(old);
  width_ = old.width_;
  height_ = old.height_;
  pixelFormat_ = PixelFormat;
  try {
    AllocateStorage();
  } catch (...) {
    // A failed allocation hands the old storage back to this bitmap before the exception goes on.
    old.MoveStorageTo(*this);
    throw;
  }
  if (old.pixelFormat_ != ieNoFormat) ConvertFrom(old);
}

void TMXORVBitmap::ConvertFrom(TMXORVBitmap& Source) {
  // Returns without change for itself, a different size or a platform-bitmap location.
  if (&Source == this || Source.width_ != width_ || Source.height_ != height_ || location_ == ieTBitmap) return;
  ConvertPixels(Source);
  // Unless isAlphaChannel_ is set, the source's alpha channel is moved over, which leaves Source
  // without it.
  if (!isAlphaChannel_) alphaChannel_ = std::move(Source.alphaChannel_);
  UpdateTBitmapPalette();
}

void TMXORVBitmap::ConvertPixels(TMXORVBitmap& Source) {
  const TMXORVPixelFormat S = Source.pixelFormat_, D = pixelFormat_;
  if (IsEmpty() || Source.IsEmpty()) return;
  // Source is converted in place to ie24RGB and the call repeats on a direct pair; if Source could
  // not become ie24RGB, nothing is written.
  if (ThroughRGB(S, D, bwConversionMode_)) {
    Source.ChangePixelFormat(ie24RGB);
    if (Source.pixelFormat_ == ie24RGB) ConvertPixels(Source);
    return;
  }
  // Threshold mode is handled entirely by ThresholdTo1Bit; mode 0 dithers below, and any other
  // mode clears the rows.
  if (D == ie1g && S != ie1g && bwConversionMode_ == 1) {
    ThresholdTo1Bit(Source, *this, -1, nullptr, nullptr);
    return;
  }
  TAccessModeScope reading(Source, AccessRead);
  TAccessModeScope writing(*this, AccessWrite);
  const std::size_t rowBytes = std::size_t(IMin(rowLen_, Source.rowLen_));
  if (D == ie8p && S == ie24RGB) {
    // The quantizer reads Source rows through the callback and works on this bitmap's palette
    // storage with quantizeColors_ and paletteLength_; MapRow then writes each destination row.
    TMXORVQuantizer quantizer(width_, height_, [&](Integer y) -> const Byte* { return Source.Scanline(y); },
                              quantizeColors_, reinterpret_cast<Byte*>(palette_.get()), paletteLength_);
    for (Integer y = 0; y < height_; ++y) quantizer.MapRow(Source.Scanline(y), Scanline(y), width_);
    return;
  }
  if (S == D) {
    for (Integer y = 0; y < height_; ++y) std::memcpy(Scanline(y), Source.Scanline(y), rowBytes);
    // ie8p indices only mean something with the source palette, so the palette is copied as well.
    CopyPaletteFrom(Source);
    return;
  }
  // A 1-bit source writes indices 0 and 1, so those entries become black and white; other sources
  // write gray levels as indices, so the palette becomes a ramp up to paletteLength_.
  if (D == ie8p && S == ie1g && paletteLength_ >= 2) {
    palette_[0] = TRGB{};
    palette_[1] = MakeRGB(255, 255, 255);
  } else if (D == ie8p) {
    for (Integer i = 0; i < paletteLength_; ++i) palette_[std::size_t(i)] = MakeRGB(Byte(i), Byte(i), Byte(i));
  }
  std::unique_ptr<TPaletteTables> tables;
  // Tables are built only for a palette source, because ConvertRow and GrayRow read them only in
  // their ie8p cases.
  if (S == ie8p) tables = std::make_unique<TPaletteTables>(Source.palette_.get(), Source.paletteLength_);
  std::vector<Byte> gray(D == ie1g ? std::size_t(width_) : 0);
  for (Integer y = 0; y < height_; ++y) {
    const Byte* s = Source.Scanline(y);
    Byte* d = Scanline(y);
    if (D != ie1g) {
      ConvertRow(S, D, s, d, width_, tables.get());
    } else if (bwConversionMode_ == 0) {
      GrayRow(S, s, gray.data(), width_, tables.get());
      DitherRow(gray.data(), d, width_, y, rowLen_);
    } else {
      // A mode other than 0 or 1 leaves the ie1g rows all zero.
      std::memset(d, 0, std::size_t(rowLen_));
    }
  }
}

void TMXORVBitmap::ChangePlatformPixelFormat(TMXORVPixelFormat PixelFormat) {
  SyncWithTBitmap();
  // A missing platform bitmap is made through ReshapePlatformBitmap(0, 0, ie24RGB) so that b can
  // be used below.
  if (!vclBitmap_) ReshapePlatformBitmap(0, 0, ie24RGB);
  TBitmap& b = *vclBitmap_;
  if (b.Empty()) {
    // An empty bitmap only takes the 1-bit or 24-bit format; any other request leaves it as it is.
    if (PixelFormat == ie1g) b.SetPixelFormat(pf1bit);
    if (PixelFormat == ie24RGB) b.SetPixelFormat(pf24bit);
  } else if (b.PixelFormat() == pf1bit && PixelFormat == ie24RGB) {
    // The clone is the source of the conversion and b is its target.
    std::unique_ptr<TBitmap> copy = CloneTBitmap(b);
    TBitmap1BitTo24Bit(*copy, b, nullptr, nullptr);
  } else if (b.PixelFormat() == pf24bit && PixelFormat == ie1g && bwConversionMode_ == 0) {
    DitherTo1BitOrdered(*this, nullptr, nullptr);
  } else if (b.PixelFormat() == pf24bit && PixelFormat == ie1g && bwConversionMode_ == 1) {
    ConvertTo1BitThreshold(*this, -1, nullptr, nullptr);
  } else if (b.PixelFormat() == pf24bit && PixelFormat == ie8g) {
    // The 24-bit to gray conversion runs through an in-memory copy, whose SetPixelFormat takes the
    // memory path of ChangePixelFormat; the result is then assigned back.
    TMXORVBitmap copy;
    copy.SetLocation(ieMemory);
    copy.AssignImage(*this);
    copy.SetPixelFormat(ie8g);
    AssignImage(copy);
  }
  // The fields follow what the platform bitmap holds now, so rows are never taken for longer
  // than they are when it could not take the requested format.
  SyncWithTBitmap();
}
