// The player's own effects 1 to 30: fades and row copies work on the raw 24-bit rows through
// the row tables with 10-bit weights; wipes, slides and the centre effects use block copies
// and draw only what changes, over the previous frame.
#include <cstring>
#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics pass _mm512_undefined_epi32 () as the unused merge source, which
// it then reports as maybe uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

#include "engine/base/NumericHelpers.h"
#include "engine/transitions/TransitionEffects.h"
#include "engine/viewbase/BaseView.h"
#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/CpuFeatures.h"
#include "platform/rtl/Random.h"

namespace {
// (p x Size) shr 10 of a non-negative product.
Integer Share(Integer p, Integer Size) { return Integer((std::int64_t(p) * Size) >> 10); }
// Round(p x Size / 1024), halves to even.
Integer RoundShare(Integer p, Integer Size) { return Integer(Round(double(std::int64_t(p) * Size) / 1024)); }
}  // namespace

// Each of the frameHeight_ rows gets frameWidth_ x 3 bytes, the length of a 24-bit row. Both
// tables must hold at least frameHeight_ pointers; BuildRowTables fills them at Start and Stop
// clears them.
void TMXORVTransitionEffects::CopyRows(const std::vector<Byte*>& Target, const std::vector<Byte*>& Source) {
  const std::size_t bytes = std::size_t(frameWidth_) * 3;
  for (Integer y = 0; y < frameHeight_; ++y) std::memcpy(Target[std::size_t(y)], Source[std::size_t(y)], bytes);
}

void TMXORVTransitionEffects::CopyRowsAround(const std::vector<Byte*>& Target, const std::vector<Byte*>& Source,
                                             TRect Hole) {
  // IntersectRect clips Hole to the frame in place; a hole that is empty or wholly outside means
  // every pixel is copied.
  if (!IntersectRect(Hole, Hole, Rect(0, 0, frameWidth_, frameHeight_))) {
    CopyRows(Target, Source);
    return;
  }
  // Byte offsets of the hole's edges. With a width of 10 and a hole from column 3 to 7, rows
  // inside the hole copy bytes 0 to 8 and 21 to 29 and leave bytes 9 to 20 alone.
  const std::size_t bytes = std::size_t(frameWidth_) * 3, left = std::size_t(Hole.Left) * 3,
                    right = std::size_t(Hole.Right) * 3;
  for (Integer y = 0; y < frameHeight_; ++y) {
    Byte* t = Target[std::size_t(y)];
    const Byte* s = Source[std::size_t(y)];
    if (y < Hole.Top || y >= Hole.Bottom) {
      std::memcpy(t, s, bytes);
    } else {
      std::memcpy(t, s, left);
      std::memcpy(t + right, s + right, bytes - right);
    }
  }
}

void TMXORVTransitionEffects::StartFirst(Integer p) {
  // The effects that call this draw only their new block over the previous frame, so the whole
  // start picture goes down once, at progress 0, as their base.
  if (p == 0) CopyRows(frameRows_, fromRows_);
}

void TMXORVTransitionEffects::CopyBlock(TBitmap* Source, Integer x, Integer y, Integer Width, Integer Height) {
  // Source and target coordinates are equal, so the picture must have the frame's size, as Start
  // checks.
  BitBlt(Frame(), x, y, Width, Height, Source->Canvas(), x, y, SRCCOPY);
}

void TMXORVTransitionEffects::RedLine(Integer x1, Integer y1, Integer x2, Integer y2) {
  // The pen colour stays red on the frame canvas after the call.
  Frame()->Pen()->SetColor(clRed);
  Frame()->MoveTo(x1, y1);
  Frame()->LineTo(x2, y2);
}

#if defined(__x86_64__)
namespace {
// (a x (1024 - p) + b x p) shr 10 = a + floor((b - a) x p / 1024), and with (b - a) x 64
// in 16 bits that floor is the high half of one 16 x 16-bit product. The unpacks and the
// pack both work within 128-bit lanes, so the bytes come back in order.
__attribute__((target("avx2"))) std::size_t MixRowWider(const Byte* a, const Byte* b, Byte* out, std::size_t n,
                                                        std::int16_t w) {
  const __m256i zero = _mm256_setzero_si256(), weight = _mm256_set1_epi16(w);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i alo = _mm256_unpacklo_epi8(va, zero), ahi = _mm256_unpackhi_epi8(va, zero);
    // (b - a) lies from -255 to 255, so times 64 it stays within -16320 to 16320 and fits a signed
    // 16-bit lane.
    const __m256i dlo = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(vb, zero), alo), 6);
    const __m256i dhi = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(vb, zero), ahi), 6);
    // For p from 0 to 1024 the sum stays between a and b, so the saturating pack never clips. For
    // example, a 100, b 200 and p 512 give 100 + 50 = 150.
    const __m256i lo = _mm256_add_epi16(alo, _mm256_mulhi_epi16(dlo, weight));
    const __m256i hi = _mm256_add_epi16(ahi, _mm256_mulhi_epi16(dhi, weight));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  // Returns the count of bytes mixed, a multiple of 32; the caller mixes the rest.
  return i;
}

// Same arithmetic as MixRowWider on 64 bytes a step. The 512-bit unpacks and pack also stay within
// 128-bit lanes, so the byte order holds. Returns the multiple of 64 mixed.
__attribute__((target("avx512f,avx512bw"))) std::size_t MixRowWidest(const Byte* a, const Byte* b, Byte* out,
                                                                      std::size_t n, std::int16_t w) {
  const __m512i zero = _mm512_setzero_si512(), weight = _mm512_set1_epi16(w);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i va = _mm512_loadu_si512(a + i), vb = _mm512_loadu_si512(b + i);
    const __m512i alo = _mm512_unpacklo_epi8(va, zero), ahi = _mm512_unpackhi_epi8(va, zero);
    const __m512i dlo = _mm512_slli_epi16(_mm512_sub_epi16(_mm512_unpacklo_epi8(vb, zero), alo), 6);
    const __m512i dhi = _mm512_slli_epi16(_mm512_sub_epi16(_mm512_unpackhi_epi8(vb, zero), ahi), 6);
    const __m512i lo = _mm512_add_epi16(alo, _mm512_mulhi_epi16(dlo, weight));
    const __m512i hi = _mm512_add_epi16(ahi, _mm512_mulhi_epi16(dhi, weight));
    _mm512_storeu_si512(out + i, _mm512_packus_epi16(lo, hi));
  }
  return i;
}

// The 16-byte form needs no target attribute, since SSE2 belongs to the x86-64 baseline. Returns
// the multiple of 16 mixed.
std::size_t MixRowWide(const Byte* a, const Byte* b, Byte* out, std::size_t n, std::int16_t w) {
  const __m128i zero = _mm_setzero_si128(), weight = _mm_set1_epi16(w);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const __m128i alo = _mm_unpacklo_epi8(va, zero), ahi = _mm_unpackhi_epi8(va, zero);
    const __m128i dlo = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(vb, zero), alo), 6);
    const __m128i dhi = _mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(vb, zero), ahi), 6);
    const __m128i lo = _mm_add_epi16(alo, _mm_mulhi_epi16(dlo, weight));
    const __m128i hi = _mm_add_epi16(ahi, _mm_mulhi_epi16(dhi, weight));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}

}  // namespace
#endif

void TransitionMixRow(const Byte* a, const Byte* b, Byte* out, std::size_t n, Integer p) {
  // p up to 1024 fits the 16-bit weight. At 1024 the kernels give (b - a) x 64 x 1024 shr 16 = b -
  // a exactly, so the output is b.
  const std::int16_t w = std::int16_t(p);
  std::size_t i = 0;
#if defined(__x86_64__)
  // The kernels run widest first, each taking whole blocks of what is left. With all three
  // features reported and n of 100, 64 bytes go to MixRowWidest, 32 to MixRowWider, none to
  // MixRowWide (only 4 remain) and 4 to the scalar loop.
  if (CpuHasAvx512())
    i = MixRowWidest(a, b, out, n, w);
  if (CpuHasAvx2()) i += MixRowWider(a + i, b + i, out + i, n - i, w);
  if (CpuHasSse2()) i += MixRowWide(a + i, b + i, out + i, n - i, w);
#endif
  // Scalar tail with the same formula; the signed shift floors. For a 200, b 100 and p 1: 200 +
  // (-6400 shr 16) = 200 - 1 = 199.
  for (; i < n; ++i) {
    const std::int16_t d = std::int16_t((std::int16_t(b[i]) - std::int16_t(a[i])) * 64);
    out[i] = Byte(a[i] + std::int16_t((std::int32_t(d) * w) >> 16));
  }
}

void TMXORVTransitionEffects::CrossFade(Integer p) {
  // The weight p goes to the end picture: p 0 gives the start picture, p 1024 the end picture.
  const std::size_t bytes = std::size_t(frameWidth_) * 3;
  for (std::size_t y = 0; y < frameRows_.size(); ++y) TransitionMixRow(fromRows_[y], toRows_[y], frameRows_[y], bytes, p);
}

void TMXORVTransitionEffects::FadeToColor(const std::vector<Byte*>& A, bool ColorFirst, Integer p) {
  // Resolved at every frame, so a system colour follows its current value.
  const TRGB c = ColorToTRGB(owner_->Background());
  // One row of the background colour, written blue first as 24-bit rows store it; resize keeps the
  // buffer between frames.
  colorRow_.resize(std::size_t(frameWidth_) * 3);
  for (std::size_t i = 0; i < colorRow_.size(); i += 3) {
    colorRow_[i] = c.b;
    colorRow_[i + 1] = c.g;
    colorRow_[i + 2] = c.r;
  }
  for (std::size_t y = 0; y < frameRows_.size(); ++y) {
    // With ColorFirst, p 0 shows the plain colour and p 1024 picture A; otherwise A fades towards
    // the colour.
    if (ColorFirst)
      TransitionMixRow(colorRow_.data(), A[y], frameRows_[y], colorRow_.size(), p);
    else
      TransitionMixRow(A[y], colorRow_.data(), frameRows_[y], colorRow_.size(), p);
  }
}

void TMXORVTransitionEffects::FadeOut(Integer p) { FadeToColor(fromRows_, false, p); }
void TMXORVTransitionEffects::FadeIn(Integer p) { FadeToColor(toRows_, true, p); }
// Each half runs a whole fade at double speed. p 256 becomes FadeOut(512), halfway to the colour,
// and p 512 becomes FadeIn(0), the plain colour.
void TMXORVTransitionEffects::FadeOutThenIn(Integer p) {
  if (p < 512)
    FadeOut(2 * p);
  else
    FadeIn(2 * p - 1024);
}

void TMXORVTransitionEffects::WipeLeftToRight(Integer p) {
  StartFirst(p);
  // Share floors, so at p 512 an 801-wide frame reveals 400 columns. The block always starts at x
  // 0, so it covers every earlier block.
  CopyBlock(to_.get(), 0, 0, Share(p, frameWidth_), frameHeight_);
}
void TMXORVTransitionEffects::WipeLeftToRight2(Integer p) {
  WipeLeftToRight(p);
  const Integer x = Share(p, frameWidth_);
  // The line lies in column x, just right of the revealed block; a later, wider block paints over
  // it.
  RedLine(x, 0, x, frameHeight_);
}
void TMXORVTransitionEffects::WipeRightToLeft(Integer p) {
  StartFirst(p);
  // RoundShare for both the left edge and the width keeps the block against the right side. With a
  // width of 100 and p 100, x is round(90.23) = 90 and the width is round(9.77) = 10.
  CopyBlock(to_.get(), RoundShare(1024 - p, frameWidth_), 0, RoundShare(p, frameWidth_), frameHeight_);
}
void TMXORVTransitionEffects::WipeRightToLeft2(Integer p) {
  WipeRightToLeft(p);
  const Integer x = RoundShare(1024 - p, frameWidth_);
  RedLine(x, 0, x, frameHeight_);
}
void TMXORVTransitionEffects::WipeTopToBottom(Integer p) {
  StartFirst(p);
  CopyBlock(to_.get(), 0, 0, frameWidth_, RoundShare(p, frameHeight_));
}
void TMXORVTransitionEffects::WipeTopToBottom2(Integer p) {
  WipeTopToBottom(p);
  const Integer y = RoundShare(p, frameHeight_);
  RedLine(0, y, frameWidth_, y);
}
void TMXORVTransitionEffects::WipeBottomToTop(Integer p) {
  StartFirst(p);
  // The top is RoundShare(1024 - p) and the height RoundShare(p), so the block grows up from the
  // bottom edge.
  CopyBlock(to_.get(), 0, RoundShare(1024 - p, frameHeight_), frameWidth_, RoundShare(p, frameHeight_));
}
void TMXORVTransitionEffects::WipeBottomToTop2(Integer p) {
  WipeBottomToTop(p);
  const Integer y = RoundShare(1024 - p, frameHeight_);
  RedLine(0, y, frameWidth_, y);
}

void TMXORVTransitionEffects::SlideFromTopLeft(Integer p) {
  StartFirst(p);
  // The end picture is drawn shifted up and left by the share still to go. A width of 800 at p 256
  // gives Share(768, 800) = 600, so x is -600; at p 1024 the offset is 0. What the picture does
  // not yet cover keeps earlier frames.
  Frame()->Draw(-Share(1024 - p, frameWidth_), -Share(1024 - p, frameHeight_), to_.get());
}
void TMXORVTransitionEffects::SlideFromTopRight(Integer p) {
  StartFirst(p);
  // The signs choose the entry corner: a positive x starts the picture off to the right, a
  // negative y starts it above.
  Frame()->Draw(Share(1024 - p, frameWidth_), -Share(1024 - p, frameHeight_), to_.get());
}
void TMXORVTransitionEffects::SlideFromBottomLeft(Integer p) {
  StartFirst(p);
  Frame()->Draw(-Share(1024 - p, frameWidth_), Share(1024 - p, frameHeight_), to_.get());
}
void TMXORVTransitionEffects::SlideFromBottomRight(Integer p) {
  StartFirst(p);
  Frame()->Draw(Share(1024 - p, frameWidth_), Share(1024 - p, frameHeight_), to_.get());
}

namespace {
// Each frame row: pixels 0 to c - 1 from Left's pixels LeftFrom on, the rest from Right's
// pixels RightFrom on.
void SplitRows(std::vector<Byte*>& Frame, const std::vector<Byte*>& Left, Integer LeftFrom,
               const std::vector<Byte*>& Right, Integer RightFrom, Integer c, Integer W) {
  // a and b are the byte lengths of the two parts and together span W pixels. c must lie from 0 to
  // W, and both From offsets must leave their part inside the source row.
  const std::size_t a = std::size_t(c) * 3, b = std::size_t(W - c) * 3;
  for (std::size_t y = 0; y < Frame.size(); ++y) {
    std::memcpy(Frame[y], Left[y] + std::size_t(LeftFrom) * 3, a);
    std::memcpy(Frame[y] + a, Right[y] + std::size_t(RightFrom) * 3, b);
  }
}
// Frame rows 0 to n - 1 from Top's rows TopFrom on, the rest from Bottom's rows BottomFrom on.
void SplitColumns(std::vector<Byte*>& Frame, const std::vector<Byte*>& Top, Integer TopFrom,
                  const std::vector<Byte*>& Bottom, Integer BottomFrom, Integer n, Integer W) {
  const std::size_t bytes = std::size_t(W) * 3;
  for (Integer y = 0; y < Integer(Frame.size()); ++y) {
    // Below the split, frame row y reads Bottom row BottomFrom + y - n, so Bottom's rows from
    // BottomFrom on appear from frame row n down.
    const Byte* s = y < n ? Top[std::size_t(TopFrom + y)] : Bottom[std::size_t(BottomFrom + y - n)];
    std::memcpy(Frame[std::size_t(y)], s, bytes);
  }
}
}  // namespace

void TMXORVTransitionEffects::PushLeftToRight(Integer p) {
  // The end picture's last c pixels enter at the left while the start picture's first W - c pixels
  // are pushed right. At a width of 800 and p 256, c is 200, so end-picture pixels 600 to 799 fill
  // frame columns 0 to 199.
  const Integer c = Share(p, frameWidth_);
  SplitRows(frameRows_, toRows_, frameWidth_ - c, fromRows_, 0, c, frameWidth_);
}
void TMXORVTransitionEffects::SlideOutLeftToRight(Integer p) {
  const Integer c = Share(p, frameWidth_);
  // The end picture's first c pixels stay in place at the left while the start picture shifts
  // right by c.
  SplitRows(frameRows_, toRows_, 0, fromRows_, 0, c, frameWidth_);
}
void TMXORVTransitionEffects::PushRightToLeft(Integer p) {
  const Integer c = Share(1024 - p, frameWidth_);
  // c shrinks from W to 0 as p grows. The start picture's last c pixels sit at the left edge, and
  // the end picture's first W - c pixels follow them.
  SplitRows(frameRows_, fromRows_, frameWidth_ - c, toRows_, 0, c, frameWidth_);
}
void TMXORVTransitionEffects::SlideOutRightToLeft(Integer p) {
  const Integer c = Share(1024 - p, frameWidth_);
  SplitRows(frameRows_, fromRows_, 0, toRows_, 0, c, frameWidth_);
}
void TMXORVTransitionEffects::PushTopToBottom(Integer p) {
  const Integer n = Share(p, frameHeight_);
  // The end picture's last n rows enter at the top and the start picture's rows move down by n.
  SplitColumns(frameRows_, toRows_, frameHeight_ - n, fromRows_, 0, n, frameWidth_);
}
void TMXORVTransitionEffects::SlideOutTopToBottom(Integer p) {
  const Integer n = Share(p, frameHeight_);
  SplitColumns(frameRows_, toRows_, 0, fromRows_, 0, n, frameWidth_);
}
void TMXORVTransitionEffects::PushBottomToTop(Integer p) {
  const Integer n = Share(1024 - p, frameHeight_);
  // The start picture's last n rows sit at the top, n shrinking from H to 0, and the end picture
  // follows from its row 0.
  SplitColumns(frameRows_, fromRows_, frameHeight_ - n, toRows_, 0, n, frameWidth_);
}
void TMXORVTransitionEffects::SlideOutBottomToTop(Integer p) {
  const Integer n = Share(1024 - p, frameHeight_);
  // A BottomFrom of n keeps the end picture in place: frame row y at or below n is its row y,
  // while the start picture's last n rows rise above it.
  SplitColumns(frameRows_, fromRows_, frameHeight_ - n, toRows_, n, n, frameWidth_);
}

void TMXORVTransitionEffects::RandomPoints(Integer p) {
  if (p == 0) {
    // Progress 0 shows the start picture whole; the picks of later frames land over it.
    CopyRows(frameRows_, fromRows_);
    return;
  }
  // The running total of picks per row grows with the square of p. A width of 100 gives 142 at p
  // 512 and 569 at p 1024, nearly 5.7 per pixel.
  const Integer total = Integer(Round(double(std::int64_t(frameWidth_) * p) * (p / 180.0) / 1024));
  // Only picks beyond those of earlier frames are new; IMax turns a negative count into no picks.
  const Integer n = total - randomDone_;
  randomDone_ = total;
  const std::size_t rowBytes = std::size_t(frameWidth_) * 3;
  picks_.resize(std::size_t(IMax(n, 0)));
  for (Integer y = 0; y < frameHeight_; ++y) {
    Byte* f = frameRows_[std::size_t(y)];
    const Byte* e = toRows_[std::size_t(y)];
    // The picks land all over a row, where the processor cannot guess the next read: the rows
    // two ahead are fetched meanwhile.
    if (y + 2 < frameHeight_ && n > 0) {
      for (std::size_t x = 0; x < rowBytes; x += 64) {
        __builtin_prefetch(frameRows_[std::size_t(y) + 2] + x, 1);
        __builtin_prefetch(toRows_[std::size_t(y) + 2] + x);
      }
    }
    // The row's picks drawn first: the generator's chain then runs apart from the copies.
    RandomFill(frameWidth_, picks_.data(), picks_.size());
    for (const std::int32_t pick : picks_) {
      // Each pick is a pixel index, times 3 for its three bytes, copied from the end picture.
      const std::size_t x = std::size_t(pick) * 3;
      f[x] = e[x];
      f[x + 1] = e[x + 1];
      f[x + 2] = e[x + 2];
    }
  }
}

void TMXORVTransitionEffects::RandomBoxes(Integer p) {
  if (p == 0) {
    CopyRows(frameRows_, fromRows_);
    return;
  }
  // In 64 bits: the 32-bit product overflows from about 2 megapixels on.
  const std::int64_t cells = std::int64_t(frameWidth_) * frameHeight_ / 64;
  // The same squared curve as RandomPoints, but counted in 8 x 8 boxes. A 640 x 480 frame holds
  // 4800 boxes, giving 27307 in all by p 1024.
  const std::int64_t total = Round(double(cells * p) * (p / 180.0) / 1024);
  const std::int64_t n = total - randomDone_;
  randomDone_ = Integer(total);
  for (std::int64_t i = 0; i < n; ++i) {
    // Clearing the low three bits puts each box on the 8-pixel grid; 13 becomes 8.
    const Integer x = Random(frameWidth_) & ~7;
    const Integer y = Random(frameHeight_) & ~7;
    // Boxes at the right and bottom edges are cut to the frame.
    const std::size_t bytes = std::size_t(IMin(8, frameWidth_ - x)) * 3;
    for (Integer r = y; r < IMin(y + 8, frameHeight_); ++r)
      std::memcpy(frameRows_[std::size_t(r)] + std::size_t(x) * 3, toRows_[std::size_t(r)] + std::size_t(x) * 3,
                  bytes);
  }
}

void TMXORVTransitionEffects::WipeOutFromCenter(Integer p) {
  StartFirst(p);
  const Integer W = frameWidth_, H = frameHeight_;
  // The block grows out from the centre. A width of 800 at p 256 gives Share(256, 400) = 100 and
  // Share(256, 800) = 200, so it spans x 300 to 499.
  CopyBlock(to_.get(), W / 2 - Share(p, W / 2), H / 2 - Share(p, H / 2), Share(p, W), Share(p, H));
}
void TMXORVTransitionEffects::WipeInToCenter(Integer p) {
  const Integer W = frameWidth_, H = frameHeight_, q = 1024 - p;
  // q shrinks, so middle shrinks to the centre. Every frame is redrawn whole: the end picture
  // around middle, the start picture inside it.
  const TRect middle = Bounds(W / 2 - Share(q, W / 2), H / 2 - Share(q, H / 2), Share(q, W), Share(q, H));
  CopyRowsAround(frameRows_, toRows_, middle);
  CopyBlock(from_.get(), middle.Left, middle.Top, middle.Width(), middle.Height());
}
void TMXORVTransitionEffects::ExpandOutFromCenter(Integer p) {
  StartFirst(p);
  const Integer W = frameWidth_, H = frameHeight_;
  // HALFTONE averages source pixels as the whole end picture is shrunk into the growing centred
  // rectangle.
  SetStretchBltMode(Frame(), HALFTONE);
  StretchBlt(Frame(), W / 2 - Share(p, W / 2), H / 2 - Share(p, H / 2), Share(p, W), Share(p, H), to_->Canvas(), 0,
             0, W, H, SRCCOPY);
}
void TMXORVTransitionEffects::ExpandInToCenter(Integer p) {
  const Integer W = frameWidth_, H = frameHeight_, q = 1024 - p;
  const TRect middle = Bounds(W / 2 - Share(q, W / 2), H / 2 - Share(q, H / 2), Share(q, W), Share(q, H));
  CopyRowsAround(frameRows_, toRows_, middle);
  // The whole start picture is shrunk into middle, and CopyRowsAround has already put the end
  // picture around it.
  SetStretchBltMode(Frame(), HALFTONE);
  StretchBlt(Frame(), middle.Left, middle.Top, middle.Width(), middle.Height(), from_->Canvas(), 0, 0, W, H, SRCCOPY);
}

void TMXORVTransitionEffects::DrawBuiltIn(Integer p) {
  // Codes 1 to 30 pick a built-in effect; any other code draws nothing here.
  switch (effectCode_) {
    case 1: CrossFade(p); break;
    case 2: FadeOut(p); break;
    case 3: FadeIn(p); break;
    case 4: FadeOutThenIn(p); break;
    case 5: WipeLeftToRight(p); break;
    case 6: WipeLeftToRight2(p); break;
    case 7: WipeRightToLeft(p); break;
    case 8: WipeRightToLeft2(p); break;
    case 9: WipeTopToBottom(p); break;
    case 10: WipeTopToBottom2(p); break;
    case 11: WipeBottomToTop(p); break;
    case 12: WipeBottomToTop2(p); break;
    case 13: SlideFromTopLeft(p); break;
    case 14: SlideFromTopRight(p); break;
    case 15: SlideFromBottomLeft(p); break;
    case 16: SlideFromBottomRight(p); break;
    case 17: PushLeftToRight(p); break;
    case 18: SlideOutLeftToRight(p); break;
    case 19: PushRightToLeft(p); break;
    case 20: SlideOutRightToLeft(p); break;
    case 21: PushTopToBottom(p); break;
    case 22: SlideOutTopToBottom(p); break;
    case 23: PushBottomToTop(p); break;
    case 24: SlideOutBottomToTop(p); break;
    case 25: RandomPoints(p); break;
    case 26: RandomBoxes(p); break;
    case 27: WipeOutFromCenter(p); break;
    case 28: WipeInToCenter(p); break;
    case 29: ExpandOutFromCenter(p); break;
    case 30: ExpandInToCenter(p); break;
    default: break;
  }
}
