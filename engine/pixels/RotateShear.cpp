// Rotation by three shears: horizontal, vertical, horizontal, each a whole-row pass over plain
// buffers, with linear blending on a scale of 4096 when antialiased.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/pixels/AllRows.h"
#include "engine/pixels/RotateCommon.h"
#include "engine/pixels/Rotation.h"
#include "platform/rtl/Arith.h"

namespace {

template <int N>
struct TShear {
  const Byte* Bg;  // N bytes
  bool Antialias;

  static void Blend(Byte* Out, const Byte* P, const Byte* Q, Integer C, Integer D) {
    for (int k = 0; k < N; ++k) Out[k] = ClampByte((P[k] * C + Q[k] * D + 2048) >> 12);
  }
  void FillBg(Byte* Row, Integer Count) const {
    for (Integer i = 0; i < Count; ++i) std::memcpy(Row + std::size_t(i) * N, Bg, N);
  }

  // Source pixels 0 .. Count - 1 land on columns B .. B + Count - 1 of Out (Width pixels, already
  // background); with blending each is mixed with the one before it, and the pixel after the
  // last one, when there is room, with the background. The first pixel that lands mixes with
  // the background.
  void Place(Byte* Out, Integer Width, const Byte* In, Integer Count, Integer B, Integer C) const {
    const Integer first = B < 0 ? -B : 0;
    const Integer last = B + Count > Width ? Width - B : Count;  // exclusive
    if (first >= last) return;  // nothing lands: the row stays background
    if (!Antialias) {
      std::memcpy(Out + std::size_t(B + first) * N, In + std::size_t(first) * N, std::size_t(last - first) * N);
      return;
    }
    const Integer D = 4096 - C;
    Byte* o = Out + std::size_t(B + first) * N;
    const Byte* q = In + std::size_t(first) * N;
    Blend(o, Bg, q, C, D);  // the one before did not land
    for (Integer i = first + 1; i < last; ++i) {
      o += N;
      q += N;
      Blend(o, q - N, q, C, D);
    }
    if (C > 0 && last == Count && B + Count < Width) Blend(o + N, q, Bg, C, D);
  }

  void Run(TMXORVBitmap& Image, TMXORVBitmap& T, double A, TObject* Sender, const TMXORVProgressEvent& OnProgress) {
    const double theta = A * M_PI / 180;
    const double t = std::fabs(std::sin(theta / 2) / std::cos(theta / 2));
    const double s = std::fabs(std::sin(theta));
    const Integer W = T.Width(), H = T.Height();
    const Integer W1 = Integer(Round(H * t + W + 1));
    const Integer dy = Integer(Round((W1 - W) * s));
    const Integer H2a = Integer(Round(s * W1 + H + 1));
    const Integer dx = Integer(Round(t * (H2a - H - dy)));
    const Integer H2 = H2a - 2 * dy;
    const Integer W3 = Integer(Round(t * H2 + W1 + 1 - 2 * dx));
    if (W1 <= 0 || H2 <= 0 || W3 <= 0) return;
    const double F = 100.0 / (H + W1 + H2);
    const bool positive = theta > 0;
    auto progress = [&](double Done) {
      if (OnProgress) OnProgress(Sender, Integer(Trunc(Done * F)));
    };
    const std::size_t stride = std::size_t(W1) * N;

    // Pass 1: rows of T, shifted right, into W1 x H.
    std::vector<Byte> buf1(stride * std::size_t(H));
    {
      TAllRows src(T, true);
      for (Integer y = 0; y < H; ++y) {
        const double a = positive ? t * y : t * (H - y);
        const Integer n = Integer(Round(a));
        Byte* out = &buf1[stride * std::size_t(y)];
        FillBg(out, W1);
        Place(out, W1, src[y], W, n, Integer(Trunc((a - n) * 4096)));
        progress(y);
      }
    }

    // Pass 2: columns shifted down, into W1 x H2, walked one target row at a time.
    std::vector<Integer> shift(static_cast<std::size_t>(W1)), weight(static_cast<std::size_t>(W1));
    for (Integer x = 0; x < W1; ++x) {
      const double a = positive ? s * (W1 - x) : s * x;
      const Integer m = Integer(Round(a));
      weight[std::size_t(x)] = Integer(Round((a - m) * 4096));
      shift[std::size_t(x)] = m - dy;
    }
    std::vector<Byte> buf2(stride * std::size_t(H2));
    for (Integer r = 0; r < H2; ++r) {
      Byte* out = &buf2[stride * std::size_t(r)];
      for (Integer x = 0; x < W1; ++x) {
        const Integer y = r - shift[std::size_t(x)];
        Byte* o = out + std::size_t(x) * N;
        const std::size_t col = std::size_t(x) * N;
        if (y >= 0 && y < H) {
          const Byte* q = &buf1[stride * std::size_t(y) + col];
          if (!Antialias)
            std::memcpy(o, q, N);
          else {
            const Integer c = weight[std::size_t(x)];
            Blend(o, r >= 1 && y >= 1 ? q - stride : Bg, q, c, 4096 - c);
          }
        } else if (Antialias && y == H && weight[std::size_t(x)] > 0) {
          const Integer c = weight[std::size_t(x)];
          Blend(o, r >= 1 ? &buf1[stride * std::size_t(H - 1) + col] : Bg, Bg, c, 4096 - c);
        } else {
          std::memcpy(o, Bg, N);
        }
      }
      progress(H + double(r + 1) * W1 / H2);
    }
    buf1 = std::vector<Byte>();

    // Pass 3: rows shifted left into the W3 x H2 result.
    TMXORVBitmap result(W3, H2, Image.PixelFormat());
    for (Integer i = 0; i < Image.PaletteLength() && i < result.PaletteLength(); ++i)
      result.SetPaletteEntry(i, Image.Palette()[i]);
    {
      TAllRows dst(result, false);
      for (Integer y = 0; y < H2; ++y) {
        const double a = positive ? t * y : t * (H2 - y);
        const Integer n = Integer(Round(a));
        Byte* out = dst[y];
        FillBg(out, W3);
        Place(out, W3, &buf2[stride * std::size_t(y)], W1, n - dx, Integer(Round((a - n) * 4096)));
        progress(H + W1 + y);
      }
      dst.Commit();
    }
    TakeRotated(Image, result);
  }
};

// Angle reduction and quarter turns, then the shears; N bytes per pixel.
template <int N>
void RotateShearBitmap(TMXORVBitmap& Image, bool Antialias, const Byte* Bg, double Angle, TObject* Sender,
                       const TMXORVProgressEvent& OnProgress) {
  if (Image.IsEmpty()) return;
  double a = double(Trunc(Angle * 1000) % 360000) / 1000;
  std::unique_ptr<TMXORVBitmap> T;
  if (a >= -45 && a <= 45) T = PlainCopy(Image);
  auto turn = [&](bool Clockwise) {
    T = std::make_unique<TMXORVBitmap>();
    if (N == 3)
      Clockwise ? RotateRGB90CW(Image, *T) : RotateRGB90CCW(Image, *T);
    else
      Clockwise ? RotateGray90CW(Image, *T) : RotateGray90CCW(Image, *T);
  };
  while (a > 45) {
    a -= 90;
    turn(false);
    if (a > 45) TakeRotated(Image, *T);
  }
  while (a < -45) {
    a += 90;
    turn(true);
    if (a < -45) TakeRotated(Image, *T);
  }
  if (a == 0) {
    TakeRotated(Image, *T);
    return;
  }
  TShear<N>{Bg, Antialias}.Run(Image, *T, a, Sender, OnProgress);
}

}  // namespace

void RotateBitmap(TMXORVBitmap& Bitmap, bool Antialias, TObject* Sender, double Angle, TRGB Background,
                  const TMXORVProgressEvent& OnProgress) {
  if (Angle == 0) return;
  if (Bitmap.PixelFormat() != ie24RGB) {
    RotateBitmap1BitNearest(Bitmap, Background.r != 0 && Background.g != 0 && Background.b != 0, OnProgress, Sender,
                            Angle);
    return;
  }
  const Byte bg[3] = {Background.b, Background.g, Background.r};
  RotateShearBitmap<3>(Bitmap, Antialias, bg, Angle, Sender, OnProgress);
}

void RotateBitmap8(TMXORVBitmap& Bitmap, bool Antialias, Byte Background, double Angle,
                   const TMXORVProgressEvent& OnProgress, TObject* Sender) {
  if (Angle == 0 || (Bitmap.PixelFormat() != ie8g && Bitmap.PixelFormat() != ie8p)) return;
  RotateShearBitmap<1>(Bitmap, Antialias, &Background, Angle, Sender, OnProgress);
}
