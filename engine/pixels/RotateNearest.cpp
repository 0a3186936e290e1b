// Nearest-pixel rotation by inverse mapping.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/pixels/AllRows.h"
#include "engine/pixels/RotateCommon.h"
#include "engine/pixels/RotateFrame.h"
#include "engine/pixels/Rotation.h"
#include "platform/rtl/Arith.h"

namespace {

// 90, -90/270 and 180/-180 move pixels exactly; true when the angle was one of them.
bool TurnExact(TMXORVBitmap& Bitmap, double Angle) {
  // The exact turns build into a local bitmap, which Bitmap then takes. For any other angle Bitmap
  // is left untouched, so the caller goes on to map it. The comparisons are exact: 450 or 90.5 do
  // not match.
  TMXORVBitmap result;
  if (Angle == 90)
    RotateQuarter(Bitmap, result, false);
  else if (Angle == -90 || Angle == 270)
    RotateQuarter(Bitmap, result, true);
  else if (Angle == 180 || Angle == -180)
    RotateHalf(Bitmap, result);
  else
    return false;
  TakeRotated(Bitmap, result);
  return true;
}

// The general path: cosine and sine cut to four decimals, every term truncated on its own.
// Pixel(Row, SourceRow, SourceX, TargetX) writes one pixel into the zeroed row; SourceRow is
// null for a source outside the bitmap.
template <class F>
bool MapGeneral(TMXORVBitmap& Bitmap, TMXORVBitmap& Result, double Angle, F Pixel,
                const TMXORVProgressEvent* OnProgress, TObject* Sender) {
  const Integer W = Bitmap.Width(), H = Bitmap.Height();
  const double r = -Angle / 57.295779513082320877;
  // Truncating cuts the value towards zero to four decimals. For example, the cosine of 30
  // degrees, 0.866025, becomes 0.866.
  const double c = double(Trunc(std::cos(r) * 10000)) / 10000;
  const double s = double(Trunc(std::sin(r) * 10000)) / 10000;
  // Worked example: W 100 and H 50 at 30 degrees give c 0.866 and s -0.5. Then rw is trunc(86.6 +
  // 25) = 111 and rh is trunc(50 + 43.3) = 93.
  const Integer rw = Integer(Trunc(std::fabs(W * c) + std::fabs(H * s)));
  const Integer rh = Integer(Trunc(std::fabs(W * s) + std::fabs(H * c)));
  // When the size is empty, false is returned and the caller leaves Bitmap as it was.
  if (rw < 1 || rh < 1) return false;
  Result.Allocate(rw, rh, Bitmap.PixelFormat());
  for (Integer i = 0; i < Bitmap.PaletteLength() && i < Result.PaletteLength(); ++i)
    Result.SetPaletteEntry(i, Bitmap.Palette()[i]);
  // Each target column's offset from the centre is truncated once here. Each row then adds its own
  // truncated origin, so the two terms round separately.
  std::vector<Integer> colX(static_cast<std::size_t>(rw)), colY(static_cast<std::size_t>(rw));
  for (Integer j = 0; j < rw; ++j) {
    const double u = j - (rw / 2.0 - 0.5);
    colX[std::size_t(j)] = Integer(Trunc(c * u));
    colY[std::size_t(j)] = Integer(Trunc(-s * u));
  }
  TAllRows src(Bitmap, true);
  TAllRows dst(Result, false);
  for (Integer i = 0; i < rh; ++i) {
    const double v = i - (rh / 2.0 - 0.5);
    const Integer rx = Integer(Trunc((W / 2.0 - 0.5) + s * v));
    const Integer ry = Integer(Trunc((H / 2.0 - 0.5) + c * v));
    Byte* out = dst[i];
    // The row is zeroed because the 1-bit pixel only ORs set bits in. Clear bits rely on this
    // zero.
    std::memset(out, 0, std::size_t(Result.RowLen()));
    for (Integer j = 0; j < rw; ++j) {
      const Integer sx = rx + colX[std::size_t(j)], sy = ry + colY[std::size_t(j)];
      if (sx >= 0 && sx < W && sy >= 0 && sy < H)
        Pixel(out, src[sy], sx, j);
      else
        Pixel(out, nullptr, 0, j);
    }
    // Progress is reported after each row, running from 0 up to below 100.
    if (OnProgress && *OnProgress) (*OnProgress)(Sender, Integer(Trunc(i * 100.0 / rh)));
  }
  dst.Commit();
  return true;
}

}  // namespace

void RotateBitmap1BitNearest(TMXORVBitmap& Bitmap, bool WhiteBackground, const TMXORVProgressEvent& OnProgress,
                             TObject* Sender, double Angle) {
  // Bitmaps that are not ie1g, or are empty, are left as they are. Half and quarter turns return
  // once TurnExact has handed Bitmap its result.
  if (Bitmap.PixelFormat() != ie1g || Bitmap.IsEmpty() || TurnExact(Bitmap, Angle)) return;
  TMXORVBitmap result;
  auto pixel = [&](Byte* Out, const Byte* In, Integer Sx, Integer X) {
    // A bit is set when the source bit is set, or, outside the source, when WhiteBackground is
    // true. Bit X lives in byte X shr 3.
    if (In ? GetBit(In, Cardinal(Sx)) : WhiteBackground) Out[X >> 3] |= BitMask[X & 7];
  };
  if (MapGeneral(Bitmap, result, Angle, pixel, &OnProgress, Sender)) TakeRotated(Bitmap, result);
}

void RotateBitmap8Nearest(TMXORVBitmap& Bitmap, Byte Background, double Angle) {
  // Only ie8g and ie8p are handled. For ie8p, Background is written as a palette index, just as
  // the source bytes are copied.
  if ((Bitmap.PixelFormat() != ie8g && Bitmap.PixelFormat() != ie8p) || Bitmap.IsEmpty() || TurnExact(Bitmap, Angle))
    return;
  TMXORVBitmap result;
  auto pixel = [&](Byte* Out, const Byte* In, Integer Sx, Integer X) { Out[X] = In ? In[Sx] : Background; };
  if (MapGeneral(Bitmap, result, Angle, pixel, nullptr, nullptr)) TakeRotated(Bitmap, result);
}

void RotateBitmapNearest(TMXORVBitmap& Bitmap, TColor Background, TObject* Sender, double Angle,
                         const TMXORVProgressEvent& OnProgress) {
  const Integer n = PixelFormatBytes(Bitmap.PixelFormat());
  // A format with no whole-byte pixel size gives n 0 and is left alone.
  if (n == 0 || Bitmap.IsEmpty()) return;
  // FillResult is true because only pixels that land inside the bordered source are copied; every
  // other pixel keeps the background.
  TRotateFrame frame(Bitmap, double(Background), Angle, Bitmap.PixelFormat(), true);
  TAllRows src(*frame.Bordered, true);
  TAllRows dst(*frame.Result, true);
  const std::size_t bytes = std::size_t(n);
  std::vector<Integer> colX(static_cast<std::size_t>(frame.KeptW)), colY(static_cast<std::size_t>(frame.KeptW));
  // Kept column k is mapping column KeptX + k. Its rotated offset from the centre is fixed for
  // every row.
  for (Integer k = 0; k < frame.KeptW; ++k) {
    const Integer i = frame.KeptX + k;
    colX[std::size_t(k)] = Integer(Trunc(frame.Cx + (i - frame.Ox) * frame.Cos));
    colY[std::size_t(k)] = Integer(Trunc(frame.Cy + (i - frame.Ox) * frame.Sin));
  }
  // The loop walks all RH mapping rows, including those outside the kept band, so that progress is
  // reported on each of them.
  for (Integer j = 0; j < frame.RH; ++j) {
    if (j >= frame.KeptY && j < frame.KeptY + frame.KeptH) {
      const Integer rowX = Integer(Trunc((j - frame.Oy) * frame.Sin));
      const Integer rowY = Integer(Trunc((j - frame.Oy) * frame.Cos));
      Byte* out = dst[j - frame.KeptY];
      for (Integer k = 0; k < frame.KeptW; ++k) {
        // The column and row terms are each truncated on their own: x subtracts the row's sine
        // term, and y adds its cosine term.
        const Integer sx = colX[std::size_t(k)] - rowX, sy = rowY + colY[std::size_t(k)];
        // The bounds are those of the bordered source. Near the image's edges the pixels therefore
        // come from the background border.
        if (sx >= 0 && sx < frame.W && sy >= 0 && sy < frame.H)
          std::memcpy(out + std::size_t(k) * bytes, src[sy] + std::size_t(sx) * bytes, bytes);
      }
    }
    if (OnProgress) OnProgress(Sender, Integer(Trunc(j * 100.0 / frame.RH)));
  }
  dst.Commit();
  frame.Finish(Bitmap);
}
