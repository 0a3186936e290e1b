// Rotation by inverse mapping with bilinear or bicubic sampling.
#include "engine/pixels/RotateFrame.h"
#include "engine/pixels/RotateSampling.h"
#include "engine/pixels/Rotation.h"

namespace {

template <int N>
void RotateSampledFrame(TMXORVBitmap& Bitmap, double Fill, const Byte* Background, Byte Method, double Angle,
                        TMXORVPixelFormat ResultFormat, const TMXORVProgressEvent* OnProgress, TObject* Sender) {
  TRotateFrame frame(Bitmap, Fill, Angle, ResultFormat);
  {
    TAllRows src(*frame.Bordered, true);
    TAllRows dst(*frame.Result, true);
    const TSampleSource<N> source{src, frame.W, frame.H, Background};
    for (Integer j = 0; j < frame.RH; ++j) {
      Byte* out = dst[j];
      const double dj = j - frame.Oy;
      const double rowX = frame.Cx - dj * frame.Sin, rowY = frame.Cy + dj * frame.Cos;
      if (Method == 1 || Method == 2) {
        for (Integer i = 0; i < frame.RW; ++i, out += N) {
          const double di = i - frame.Ox;
          const double sx = rowX + di * frame.Cos, sy = rowY + di * frame.Sin;
          if (Method == 1)
            SampleBilinear<N>(source, sx, sy, out);
          else
            SampleBicubic<N>(source, sx, sy, out);
        }
      }
      if (OnProgress && *OnProgress) (*OnProgress)(Sender, Integer(Trunc(j * 100.0 / frame.RH)));
    }
    dst.Commit();
  }
  frame.Finish(Bitmap);
}

}  // namespace

void RotateBitmapSampled(TMXORVBitmap& Bitmap, TColor Background, Byte Method, double Angle,
                         const TMXORVProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap.PixelFormat() != ie24RGB || Bitmap.IsEmpty()) return;
  const TRGB bg = ColorToTRGB(Background);
  const Byte bytes[3] = {bg.b, bg.g, bg.r};
  RotateSampledFrame<3>(Bitmap, double(Background), bytes, Method, Angle, ie24RGB, &OnProgress, Sender);
}

void RotateBitmap8Sampled(TMXORVBitmap& Bitmap, Byte Background, Byte Method, double Angle) {
  if ((Bitmap.PixelFormat() != ie8g && Bitmap.PixelFormat() != ie8p) || Bitmap.IsEmpty()) return;
  RotateSampledFrame<1>(Bitmap, double(Background), &Background, Method, Angle, Bitmap.PixelFormat(), nullptr,
                        nullptr);
}
