/*
 * Turns bitmaps black and white, either by ordered dither or by one gray threshold, and reduces
 * 24-bit pictures to a palette through TMXORVQuantizer. It also supplies the gray statistics and
 * the per-row depth conversion these rely on. When asked for -1 or -2, ThresholdTo1Bit chooses its
 * threshold from AverageColor or from GrayHistogram through the maximum-entropy search. The
 * in-place converters write into a fresh ie1g bitmap under read and write access scopes, assign it
 * back to the caller's bitmap at the end and report progress after each row.
 */
#include "engine/pixels/ColorReduction.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/pixels/BitmapOps.h"
#include "engine/pixels/PixelRows.h"
#include "platform/imaging/Quantizer.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Percent done after Done of Height rows; the half row in the divisor keeps the last row below
// 100, e.g. 100 of 100 rows gives Trunc(99.5) = 99.
void ReportRow(const TMXORVProgressEvent& OnProgress, TObject* Sender, Integer Done, Integer Height) {
  if (OnProgress) OnProgress(Sender, Integer(Trunc(Done * 100 / (Height + 0.5))));
}

Integer GrayOf(TRGB c) { return RGBToGrayLevel(c); }

// Level 1 .. 255 of the maximum entropy split of the histogram; -2 when no split scores above 0.
Integer MaximumEntropyThreshold(TMXORVBitmap& Source) {
  Integer h[256];
  GrayHistogram(Source, h);
  const double n = double(Source.Width()) * Source.Height();
  // An empty bitmap has no split to score.
  if (n <= 0) return -2;
  double p[256], total = 0;
  for (int i = 0; i < 256; ++i) {
    p[i] = h[i] / n;
    if (p[i] > 0) total -= p[i] * std::log(p[i]);
  }
  Integer threshold = -2;
  double best = 0, score = 0, below = 0, entropy = 0;
  // A split at t puts levels 0 .. t - 1 below; below is their share and entropy their part of the
  // total entropy. The score is the sum of the two classes' entropies, log below + entropy / below
  // plus log(1 - below) + (total - entropy) / (1 - below), with the two logarithms joined. While
  // below is 0 or 1, score keeps its last value.
  for (int t = 1; t < 256; ++t) {
    below += p[t - 1];
    if (p[t - 1] > 0) entropy -= p[t - 1] * std::log(p[t - 1]);
    if (below > 0 && below < 1)
      score = std::log(below - below * below) + entropy / below + (total - entropy) / (1 - below);
    // Strictly greater, so the lowest t among equal scores wins.
    if (score > best) {
      best = score;
      threshold = t;
    }
  }
  return threshold;
}

}  // namespace

void ReduceColors(TMXORVBitmap& Bitmap, Integer ColorCount, TRGB* Palette, Integer PaletteLength,
                  const TMXORVProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap.PixelFormat() != ie24RGB || Bitmap.IsEmpty()) return;
  // ColorCount is clamped to 1 .. MaxColors, e.g. 0 becomes 1.
  const Integer n = ColorCount < 1 ? 1 : ColorCount > TMXORVQuantizer::MaxColors ? TMXORVQuantizer::MaxColors
                                                                                   : ColorCount;
  std::vector<TRGB> temporary;
  // Without a caller palette the colours go to a temporary of n entries, which is gone after the
  // call.
  if (!Palette || PaletteLength <= 0) {
    temporary.resize(std::size_t(n));
    Palette = temporary.data();
    PaletteLength = n;
  }
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  std::unique_ptr<TMXORVQuantizer> quantizer;
  {
    // The quantizer is given the rows through the lambda inside the read scope, and ReleaseAllRows
    // follows before the rows are rewritten below.
    TAccessModeScope reading(Bitmap, AccessRead);
    quantizer = std::make_unique<TMXORVQuantizer>(
        width, height, [&](Integer y) -> const Byte* { return Bitmap.Scanline(y); }, n,
        reinterpret_cast<Byte*>(Palette), PaletteLength);
    Bitmap.ReleaseAllRows();
  }
  std::vector<Word> indices(static_cast<std::size_t>(width));
  for (Integer y = 0; y < height; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(Bitmap.Scanline(y));
    // MapRow gives one palette index per pixel, and that entry replaces the pixel's three bytes in
    // place.
    quantizer->MapRow(reinterpret_cast<const Byte*>(row), indices.data(), width);
    for (Integer x = 0; x < width; ++x) row[x] = Palette[indices[std::size_t(x)]];
    if (OnProgress) OnProgress(Sender, Integer(Trunc((y + 1) * (100 / (height + 0.5)))));
  }
}

void DitherTo1BitOrdered(TMXORVBitmap& Bitmap, const TMXORVProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap.PixelFormat() != ie24RGB) return;
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  TMXORVBitmap bw;
  bw.Allocate(width, height, ie1g);
  TAccessModeScope reading(Bitmap, AccessRead);
  TAccessModeScope writing(bw, AccessWrite);
  for (Integer y = 0; y < height; ++y) {
    const Byte* s = Bitmap.Scanline(y);
    Byte* d = bw.Scanline(y);
    // Bits are ORed in, so each row is cleared first, padding included.
    std::memset(d, 0, std::size_t(bw.RowLen()));
    for (Integer x = 0; x < width; ++x, s += 3) {
      // f runs 0 .. 63 from the gray level over 4; near-white pixels get 64, above every matrix
      // value, so all their bits are set. Example: gray 128 gives f = 32, and 32 of the 64 matrix
      // cells are below it.
      const Integer f = s[0] >= 251 && s[1] >= 251 && s[2] >= 251 ? 64 : RGBToGrayLevel(MakeRGB(s[2], s[1], s[0])) >> 2;
      if (OrderedDitherMatrix[x & 7][y & 7] < f) d[x >> 3] |= BitMask[x & 7];
    }
    ReportRow(OnProgress, Sender, y + 1, height);
  }
  Bitmap.AssignImage(bw);
}

void ConvertTo1BitThreshold(TMXORVBitmap& Bitmap, Integer Threshold, const TMXORVProgressEvent& OnProgress,
                            TObject* Sender) {
  if (Bitmap.PixelFormat() != ie24RGB) return;
  TMXORVBitmap bw;
  bw.Allocate(Bitmap.Width(), Bitmap.Height(), ie1g);
  ThresholdTo1Bit(Bitmap, bw, Threshold, OnProgress, Sender);
  Bitmap.AssignImage(bw);
}

void ThresholdTo1Bit(TMXORVBitmap& Source, TMXORVBitmap& Target, Integer Threshold,
                     const TMXORVProgressEvent& OnProgress, TObject* Sender) {
  // A source that is also the target is left as it is.
  if (&Source == &Target) return;
  // A 1-bit source is copied as it is, whatever the threshold.
  if (Source.PixelFormat() == ie1g) {
    Target.AssignImage(Source);
    return;
  }
  const Integer width = Source.Width(), height = Source.Height();
  // Target keeps its storage when it already is ie1g of Source's size; otherwise it is allocated
  // anew.
  if (Target.Width() != width || Target.Height() != height || Target.PixelFormat() != ie1g || Target.IsEmpty())
    Target.Allocate(width, height, ie1g);
  // Values other than -1 and -2 are used as given.
  if (Threshold == -1) {
    Integer r, g, b;
    AverageColor(Source, r, g, b);
    Threshold = (r * GrayWeightRed + g * GrayWeightGreen + b * GrayWeightBlue) / 100;
  } else if (Threshold == -2) {
    // When no entropy split scores above 0 this stays -2, so every pixel gets 1.
    Threshold = MaximumEntropyThreshold(Source);
  }
  std::vector<TRGB> colors(static_cast<std::size_t>(width));
  TAccessModeScope reading(Source, AccessRead);
  TAccessModeScope writing(Target, AccessWrite);
  for (Integer y = 0; y < height; ++y) {
    RowToRGB(Source.PixelFormat(), Source.Scanline(y), colors.data(), width, Source.Palette(), Source.PaletteLength());
    Byte* d = Target.Scanline(y);
    std::memset(d, 0, std::size_t(Target.RowLen()));
    for (Integer x = 0; x < width; ++x)
      if (GrayOf(colors[std::size_t(x)]) >= Threshold) d[x >> 3] |= BitMask[x & 7];
    ReportRow(OnProgress, Sender, y + 1, height);
  }
}

void AverageColor(TMXORVBitmap& Bitmap, Integer& Red, Integer& Green, Integer& Blue) {
  Red = Green = Blue = 128;
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  if (width <= 0 || height <= 0 || Bitmap.PixelFormat() == ieNoFormat) return;
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  std::vector<TRGB> colors(static_cast<std::size_t>(width));
  Int64 sumR = 0, sumG = 0, sumB = 0;
  try {
    TAccessModeScope reading(Bitmap, AccessRead);
    for (Integer y = 0; y < height; ++y) {
      const Byte* s = Bitmap.Scanline(y);
      // A row that cannot be had ends the call with the 128 defaults.
      if (!s) return;
      Int64 r = 0, g = 0, b = 0;
      if (format == ie32f) {
        // Values outside 0..1 count as they are; one that no integer holds fails the whole call.
        for (Integer x = 0; x < width; ++x) {
          float f;
          std::memcpy(&f, s + 4 * x, 4);
          r += Trunc(double(f) * 255);
        }
        // A float bitmap is one gray channel, so its mean goes to all three.
        g = b = r;
      } else {
        RowToRGB(format, s, colors.data(), width, Bitmap.Palette(), Bitmap.PaletteLength());
        for (const TRGB& c : colors) r += c.r, g += c.g, b += c.b;
      }
      // Each row mean is truncated before it is added, e.g. a row of 3 pixels with a red sum of 5
      // adds 1.
      sumR += r / width, sumG += g / width, sumB += b / width;
    }
  } catch (const Exception&) {
    return;
  }
  // The row means are averaged again with truncation.
  Red = Integer(sumR / height);
  Green = Integer(sumG / height);
  Blue = Integer(sumB / height);
}

void GrayHistogram(TMXORVBitmap& Bitmap, Integer (&Histogram)[256]) {
  std::memset(Histogram, 0, sizeof Histogram);
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  if (width <= 0 || height <= 0 || format == ieNoFormat) return;
  std::vector<TRGB> colors(static_cast<std::size_t>(width));
  TAccessModeScope reading(Bitmap, AccessRead);
  for (Integer y = 0; y < height; ++y) {
    const Byte* s = Bitmap.Scanline(y);
    switch (format) {
      case ie1g:
        // A 1-bit pixel counts at level 0 or 1, not at 255.
        for (Integer x = 0; x < width; ++x) ++Histogram[GetBit(s, Cardinal(x)) ? 1 : 0];
        break;
      case ie8g:
        for (Integer x = 0; x < width; ++x) ++Histogram[s[x]];
        break;
      case ie16g:
        // The second byte of each 16-bit sample is the one counted.
        for (Integer x = 0; x < width; ++x) ++Histogram[s[2 * x + 1]];
        break;
      case ie32f:
        for (Integer x = 0; x < width; ++x) {
          float f;
          std::memcpy(&f, s + 4 * x, 4);
          // NaN fails f > 0 and counts at level 0.
          ++Histogram[!(f > 0.0f) ? 0 : f >= 1.0f ? 255 : Integer(f * 255)];
        }
        break;
      default:
        // ieRGB48's gray of the high bytes is the gray of RowToRGB's colour.
        RowToRGB(format, s, colors.data(), width, Bitmap.Palette(), Bitmap.PaletteLength());
        for (const TRGB& c : colors) ++Histogram[GrayOf(c)];
        break;
    }
  }
}

std::unique_ptr<TMXORVBitmap> TwoColorTo1Bit(TMXORVBitmap& Bitmap, TRGB& Color0, TRGB& Color1) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  if (width <= 0 || height <= 0) return nullptr;
  auto bw = std::make_unique<TMXORVBitmap>(width, height, ie1g);
  std::vector<TRGB> colors(static_cast<std::size_t>(width));
  TRGB found[3];
  Integer count = 0;
  TAccessModeScope reading(Bitmap, AccessRead);
  // Scanning stops after the row in which a third colour turns up, and the result is then null.
  for (Integer y = 0; y < height && count <= 2; ++y) {
    RowToRGB(Bitmap.PixelFormat(), Bitmap.Scanline(y), colors.data(), width, Bitmap.Palette(), Bitmap.PaletteLength());
    Byte* d = bw->Scanline(y);
    std::memset(d, 0, std::size_t(bw->RowLen()));
    for (Integer x = 0; x < width; ++x) {
      const TRGB c = colors[std::size_t(x)];
      bool known = false;
      for (Integer i = 0; i < count && !known; ++i) known = found[i] == c;
      if (!known && count < 3) {
        found[count++] = c;
        // Color0 is the first pixel's colour, Color1 the first different one.
        if (count == 1) Color0 = c;
        if (count == 2) Color1 = c;
      }
      // Bit 1 marks any pixel that differs from Color0.
      if (!(c == Color0)) d[x >> 3] |= BitMask[x & 7];
    }
  }
  if (count > 2) return nullptr;
  auto level = [](TRGB c) {
    return Round((c.r * GrayWeightRed + c.g * GrayWeightGreen + c.b * GrayWeightBlue) / 100.0);
  };
  // One colour keeps the bit black and white would give it; the other end of the two stands
  // beside it, so that a palette of the two holds it and a black-and-white file shows it by its
  // brightness.
  if (count == 1) Color1 = level(Color0) >= 128 ? MakeRGB(0, 0, 0) : MakeRGB(255, 255, 255);
  // Swapping keeps bit 0 for the darker colour; equal levels keep the order found. Example: one
  // colour of level 200 gets Color1 black, which is darker, so the bitmap turns all 1 and Color0
  // becomes black.
  if (level(Color1) < level(Color0)) {
    InvertBitmap(*bw);
    std::swap(Color0, Color1);
  }
  return bw;
}

Integer NearestPaletteIndex(const TRGB* Palette, Integer Count, Integer Color) {
  const Integer r = Color >> 16 & 255, g = Color >> 8 & 255, b = Color & 255;
  // 1000 exceeds the largest possible sum, 3 x 255 = 765, so the first entry is taken whenever
  // Count is above 0.
  Integer best = 0, bestDistance = 1000;
  for (Integer i = 0; i < Count; ++i) {
    const Integer d = std::abs(Palette[i].r - r) + std::abs(Palette[i].g - g) + std::abs(Palette[i].b - b);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

Integer ConvertRowBits(const Byte* s, Byte* t, Integer SourceBits, TMXORVQuantizer* Quantizer, const TRGB* Palette,
                       Integer PaletteLength, Integer Width, Integer TargetBits) {
  auto entry = [&](Integer i) { return Palette && i < PaletteLength ? Palette[i] : TRGB{}; };
  auto bit = [&](Integer x) { return Integer(GetBit(s, Cardinal(x))); };
  // Even pixels are in the high nibble, odd ones in the low.
  auto nibble = [&](Integer x) { return Integer(x & 1 ? s[x >> 1] & 15 : s[x >> 1] >> 4); };
  auto orNibble = [&](Integer x, Integer v) { t[x >> 1] |= Byte(x & 1 ? v & 15 : (v & 15) << 4); };
  auto quantized = [&](Integer x) {
    // The three bytes of a 24-bit pixel are packed with the third byte highest and the first
    // lowest.
    return Quantizer->RGBIndex(DWORD(s[3 * x + 2]) << 16 | DWORD(s[3 * x + 1]) << 8 | s[3 * x]);
  };
  TRGB* rgb = reinterpret_cast<TRGB*>(t);
  // Source and target depths form one code, e.g. 8 to 1 bits is 801; pairs not listed write
  // nothing but still return the target length.
  const Integer pair = SourceBits * 100 + TargetBits;
  switch (pair) {
    case 101: std::memcpy(t, s, std::size_t((Width + 7) / 8)); break;
    case 104: for (Integer x = 0; x < Width; ++x) orNibble(x, bit(x)); break;
    case 108: for (Integer x = 0; x < Width; ++x) t[x] = Byte(bit(x)); break;
    case 124: for (Integer x = 0; x < Width; ++x) rgb[x] = entry(bit(x)); break;
    case 404: std::memcpy(t, s, std::size_t((Width + 1) / 2)); break;
    case 408: for (Integer x = 0; x < Width; ++x) t[x] = Byte(nibble(x)); break;
    case 424: for (Integer x = 0; x < Width; ++x) rgb[x] = entry(nibble(x)); break;
    case 801:
      // Any value other than 0 is a set bit.
      std::memset(t, 0, std::size_t((Width + 7) / 8));
      for (Integer x = 0; x < Width; ++x)
        if (s[x]) t[x >> 3] |= BitMask[x & 7];
      break;
    case 808: std::memcpy(t, s, std::size_t(Width)); break;
    case 824: for (Integer x = 0; x < Width; ++x) rgb[x] = entry(s[x]); break;
    case 2404:
      // Without a quantizer the row is left as it was.
      if (Quantizer)
        for (Integer x = 0; x < Width; ++x) orNibble(x, quantized(x));
      break;
    case 2408:
      if (Quantizer)
        for (Integer x = 0; x < Width; ++x) t[x] = Byte(quantized(x));
      break;
    case 2424: std::memcpy(t, s, std::size_t(Width) * 3); break;
    case 3224:
      // The fourth byte of each 32-bit pixel is dropped.
      for (Integer x = 0; x < Width; ++x) std::memcpy(t + 3 * x, s + 4 * x, 3);
      break;
    default: break;
  }
  switch (TargetBits) {
    case 1: return (Width + 7) / 8;
    case 4: return (Width + 1) / 2;
    case 8: return Width;
    case 24: return 3 * Width;
    // Any target other than 1, 4, 8 or 24 bits returns 0.
    default: return 0;
  }
}
