/*
 * Keeps a global list of 3 x 3 filter presets with a parallel list of names, applies a preset to a
 * rectangle of an 8-bit gray bitmap, turns a bitmap's alpha channel into a blurred and shifted
 * soft shadow, and reshapes colour channels to follow a reference histogram. FeatherAlpha depends
 * on the preset list: it builds the list if it has fewer than two entries, then uses index 1 for
 * its box blur and GaussianBlurGray8 for any other radius. MatchHistogram counts the three byte
 * channels of an ie24RGB reference and passes each count to MatchChannelHistogram.
 */
#include "engine/pixels/Filters.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/pixels/AllRows.h"
#include "engine/pixels/GaussianBlur.h"
#include "platform/rtl/Arith.h"

// Index i of FilterPresetNames names index i of FilterPresetList; AddFilterPreset and
// FreeFilterPresets are the only functions here that change them, and each changes both together.
std::vector<TMXORVFilterPreset> FilterPresetList;
std::vector<std::string> FilterPresetNames;

void AddFilterPreset(const TMXORVFilterPreset& Preset, const std::string& Name) {
  FilterPresetList.push_back(Preset);
  FilterPresetNames.push_back(Name);
}

void BuildFilterPresets() {
  // Clearing first means a second call rebuilds the list instead of appending duplicates; the
  // order of the calls below fixes each preset's index.
  FreeFilterPresets();
  // A divisor of 0 is read as 1 by ConvolveGray8, so this copies each pixel unchanged.
  AddFilterPreset({{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0}, "None");
  AddFilterPreset({{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9}, "Blur");
  // The weights sum to 0, so a flat area gives 0; negative sums are made positive by the abs in
  // ConvolveGray8.
  AddFilterPreset({{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1}, "Edges");
  AddFilterPreset({{-1, 0, 1, -1, 1, 1, -1, 0, 1}, 1}, "Emboss");
  AddFilterPreset({{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1}, "High Pass 1");
  AddFilterPreset({{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1}, "High Pass 2");
  AddFilterPreset({{1, -2, 1, -2, 5, -2, 1, -2, 1}, 1}, "High Pass 3");
  // Dividing by 10 rather than 9 darkens flat areas slightly: a flat area of 100 gives 900 / 10 =
  // 90.
  AddFilterPreset({{1, 1, 1, 1, 1, 1, 1, 1, 1}, 10}, "Low Pass 1");
  AddFilterPreset({{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16}, "Low Pass 2");
}

void FreeFilterPresets() {
  FilterPresetList.clear();
  FilterPresetNames.clear();
}

void ConvolveGray8(TMXORVBitmap& Bitmap, const TMXORVFilterPreset& Preset, Integer X1, Integer Y1, Integer X2,
                   Integer Y2) {
  // Only ie8g is handled. X2 and Y2 are exclusive and the rectangle is clipped to the bitmap
  // below.
  if (Bitmap.PixelFormat() != ie8g || Bitmap.IsEmpty()) return;
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  X1 = X1 < 0 ? 0 : X1;
  Y1 = Y1 < 0 ? 0 : Y1;
  X2 = X2 > w ? w : X2;
  Y2 = Y2 > h ? h : Y2;
  // A rectangle that is empty after clipping leaves the bitmap untouched.
  if (X1 >= X2 || Y1 >= Y2) return;
  const Integer divisor = Preset.Divisor == 0 ? 1 : Preset.Divisor;
  // For each of the nine taps, the weight times each possible byte value is worked out in advance,
  // so the inner loop only looks values up and adds them.
  Integer table[9][256];
  for (Integer k = 0; k < 9; ++k)
    for (Integer v = 0; v < 256; ++v) table[k][v] = Preset.Weights[k] * v;
  const Integer rw = X2 - X1;
  // Results go to a separate buffer because every sum must read unfiltered neighbours; writing in
  // place would feed already-filtered pixels into the next pixel and the next row.
  std::vector<Byte> out(std::size_t(rw) * std::size_t(Y2 - Y1));
  {
    TAllRows rows(Bitmap, true);
    for (Integer y = Y1; y < Y2; ++y) {
      // Rows outside the bitmap repeat the first or last row, so the top and bottom rows read
      // themselves as their missing neighbour.
      const Byte* up = rows[y > 0 ? y - 1 : 0];
      const Byte* mid = rows[y];
      const Byte* down = rows[y + 1 < h ? y + 1 : h - 1];
      Byte* o = &out[std::size_t(rw) * std::size_t(y - Y1)];
      for (Integer x = X1; x < X2; ++x) {
        // Columns clamp in the same way: at x = 0 the left neighbour is x itself.
        const Integer l = x > 0 ? x - 1 : 0, r = x + 1 < w ? x + 1 : w - 1;
        // For "Blur" over a flat area of 100, sum = 9 * 100 = 900, and 900 / 9 = 100.
        const Integer sum = table[0][up[l]] + table[1][up[x]] + table[2][up[r]] + table[3][mid[l]] +
                            table[4][mid[x]] + table[5][mid[r]] + table[6][down[l]] + table[7][down[x]] +
                            table[8][down[r]];
        *o++ = ClampByte(std::abs(sum) / divisor);
      }
    }
  }
  // Copied back only after every sum in the rectangle has been computed.
  for (Integer y = Y1; y < Y2; ++y)
    std::memcpy(Bitmap.GetScanline(y) + X1, &out[std::size_t(rw) * std::size_t(y - Y1)], std::size_t(rw));
}

Integer FeatherAlpha(TMXORVBitmap& Bitmap, Integer Dx, Integer Dy, double Radius, Integer Left, Integer Top,
                     Integer Right, Integer Bottom) {
  if (Bitmap.IsEmpty()) return 0;
  // With radius 0 the box blur "Blur" is used; Radius is set to 2 only so that the margin below
  // has a size.
  const bool box = Radius == 0;
  if (box) Radius = 2;
  // For Dx = 3, Dy = -4 and Radius = 2, margin = 2 * 4 + 10 = 18, and the blur area reaches 9
  // pixels past the object box.
  const Integer margin = IMax(2 * IMax(std::abs(Dx), std::abs(Dy)) + Integer(Trunc(Radius * 5)), 1);
  TMXORVBitmap& alpha = *Bitmap.GetAlphaChannel();
  alpha.SetAlphaFull(false);
  TMXORVBitmap kept;
  // A copy of the alpha channel before blurring, used below to tell original opacity from added
  // shadow.
  kept.Assign(&alpha);
  const Integer lastX = Bitmap.Width() - 1, lastY = Bitmap.Height() - 1;
  const Integer half = margin / 2;
  // The blur area is the object box widened by half the margin and clamped to valid pixel indices.
  const Integer l = ClampInt(Left - half, 0, lastX), t = ClampInt(Top - half, 0, lastY);
  const Integer r = ClampInt(Right + half, 0, lastX), b = ClampInt(Bottom + half, 0, lastY);
  if (box) {
    // The presets are built on demand so that index 1 ("Blur") exists.
    if (FilterPresetList.size() < 2) BuildFilterPresets();
    ConvolveGray8(alpha, FilterPresetList[1], l, t, r, b);
  } else {
    GaussianBlurGray8(alpha, l, t, r, b, Radius);
  }
  // Shifts the blurred area by the shadow offset.
  if (Dx != 0 || Dy != 0) alpha.MoveRect(l, t, r, b, l + Dx, t + Dy, 0);
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  // The colour fix-up runs only for ie24RGB and ie1g; other formats keep the blurred alpha as it
  // is.
  if (format == ie24RGB || format == ie1g) {
    const Integer x1 = ClampInt(Left - margin, 0, lastX), y1 = ClampInt(Top - margin, 0, lastY);
    const Integer x2 = ClampInt(Right + margin, 0, lastX), y2 = ClampInt(Bottom + margin, 0, lastY);
    for (Integer y = y1; y <= y2; ++y) {
      const Byte* old = kept.GetScanline(y);
      Byte* now = alpha.GetScanline(y);
      Byte* pixels = Bitmap.GetScanline(y);
      for (Integer x = x1; x <= x2; ++x) {
        // A pixel that was opaque, or whose alpha did not change, gets its original alpha back. A
        // pixel that was fully transparent and now carries shadow keeps the new alpha and has its
        // colour cleared to black.
        if (old[x] != 0 || old[x] == now[x]) {
          now[x] = old[x];
        } else if (format == ie24RGB) {
          std::memset(pixels + std::size_t(x) * 3, 0, 3);
        } else {
          SetBit(pixels, Cardinal(x), false);
        }
      }
    }
  }
  return margin;
}

void MatchChannelHistogram(TMXORVBitmap& Bitmap, Integer Channel, const Integer (&Reference)[256],
                           Int64 ReferenceCount) {
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  // Only channels 0 to 2 are valid, and a nonpositive reference count would make the scale below
  // meaningless.
  if (Bitmap.IsEmpty() || ReferenceCount <= 0 || Channel < 0 || Channel > 2) return;
  if (format != ie24RGB && format != ieRGB48) return;
  const Integer w = Bitmap.Width(), h = Bitmap.Height();
  // ieRGB48 keeps red, green, blue; channel numbers count from blue.
  const Integer sample = format == ie24RGB ? Channel : 2 - Channel;
  // Gives the channel's 8-bit level; a 16-bit sample keeps its top byte, so 51400 becomes 200.
  auto level = [&](Byte* Row, Integer X) -> Integer {
    if (format == ie24RGB) return Row[std::size_t(X) * 3 + std::size_t(sample)];
    Word v;
    std::memcpy(&v, Row + std::size_t(X) * 6 + std::size_t(sample) * 2, 2);
    return v / 256;
  };
  Int64 hist[256] = {};
  for (Integer y = 0; y < h; ++y) {
    Byte* row = Bitmap.GetScanline(y);
    for (Integer x = 0; x < w; ++x) ++hist[level(row, x)];
  }
  double own[256], ref[256];
  // Both cumulative counts are scaled to 0..255, so the last entry of each is 255 whatever the
  // pixel counts are.
  const double ownScale = 255.0 / (double(w) * h), refScale = 255.0 / double(ReferenceCount);
  Int64 a = 0, c = 0;
  for (Integer i = 0; i < 256; ++i) {
    a += hist[i];
    c += Reference[i];
    own[i] = double(a) * ownScale;
    ref[i] = double(c) * refScale;
  }
  Integer match[256];
  // match[i] is the reference level whose cumulative value lies closest to i; the strict < means
  // the lower level wins a tie.
  for (Integer i = 0; i < 256; ++i) {
    Integer best = 0;
    for (Integer j = 1; j < 256; ++j)
      if (std::fabs(i - ref[j]) < std::fabs(i - ref[best])) best = j;
    match[i] = best;
  }
  Integer map[256];
  // Each level goes through its own cumulative value: if own[v] is 127.6, it becomes match[127].
  for (Integer v = 0; v < 256; ++v) map[v] = match[ClampInt(Integer(Trunc(own[v])), 0, 255)];
  for (Integer y = 0; y < h; ++y) {
    Byte* row = Bitmap.GetScanline(y);
    for (Integer x = 0; x < w; ++x) {
      if (format == ie24RGB) {
        Byte& p = row[std::size_t(x) * 3 + std::size_t(sample)];
        p = Byte(map[p]);
      } else {
        // Multiplying by 257 spreads the 8-bit result over 16 bits, so 255 becomes 65535.
        const Word v = Word(map[level(row, x)] * 257);
        std::memcpy(row + std::size_t(x) * 6 + std::size_t(sample) * 2, &v, 2);
      }
    }
  }
}

void MatchHistogram(TMXORVBitmap& Reference, TMXORVBitmap& Target) {
  // Only the Reference format is checked here; the Target format is checked by
  // MatchChannelHistogram.
  if (Reference.PixelFormat() != ie24RGB || Reference.IsEmpty() || Target.IsEmpty()) return;
  Integer hist[3][256] = {};
  for (Integer y = 0; y < Reference.Height(); ++y) {
    const Byte* row = Reference.GetScanline(y);
    for (Integer x = 0; x < Reference.Width(); ++x)
      for (Integer k = 0; k < 3; ++k) ++hist[k][row[std::size_t(x) * 3 + std::size_t(k)]];
  }
  const Int64 count = Int64(Reference.Width()) * Reference.Height();
  // Byte k of each pixel is passed as channel k, so byte 0 is channel 0, which Filters.h calls
  // blue.
  for (Integer k = 0; k < 3; ++k) MatchChannelHistogram(Target, k, hist[k], count);
}
