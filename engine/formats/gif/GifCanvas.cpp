/*
 * Composes the frames of an animation on one canvas and keeps, between calls, the last frame's
 * clipped rectangle, its disposal and, for disposal 3, the pixels it covered. DrawFrame records
 * that state and saves what disposal 3 needs before it draws. The next BeginFrame uses that state
 * to undo the frame, then makes or grows the canvas, so BeginFrame must come before each
 * DrawFrame.
 */
#include "engine/formats/gif/GifCanvas.h"

#include <algorithm>
#include <cstring>

void TGifCanvas::BeginFrame(Integer Width, Integer Height, TRGB Background) {
  const TColor background = TRGBToColor(Background);
  // width_ and height_ are 0 before the first frame and after a frame that lay wholly off the
  // canvas, so there is nothing to undo.
  if (width_ > 0 && height_ > 0) {
    TMXORVBitmap& alpha = *canvas_.GetAlphaChannel();
    if (disposal_ == 2) {
      canvas_.FillRect(left_, top_, left_ + width_ - 1, top_ + height_ - 1, background);
      alpha.FillRect(left_, top_, left_ + width_ - 1, top_ + height_ - 1, 0);
    } else if (disposal_ == 3) {
      // The saved buffers are width_ wide, so row y of the rectangle starts at y * width_.
      for (Integer y = 0; y < height_; ++y) {
        std::memcpy(reinterpret_cast<TRGB*>(canvas_.Scanline(top_ + y)) + left_, &savedPixels_[std::size_t(y * width_)],
                    std::size_t(width_) * sizeof(TRGB));
        std::memcpy(alpha.Scanline(top_ + y) + left_, &savedAlpha_[std::size_t(y * width_)], std::size_t(width_));
      }
    }
  }
  if (canvas_.IsEmpty()) {
    canvas_.Allocate(Width, Height, ie24RGB);
    canvas_.Fill(background);
    canvas_.GetAlphaChannel()->Fill(0);
  } else if (canvas_.Width() < Width || canvas_.Height() < Height) {
    // Each side grows to the larger of the two and never shrinks: a 100x50 canvas and an 80x60
    // frame give 100x60.
    canvas_.ResizeCanvas(std::max(canvas_.Width(), Width), std::max(canvas_.Height(), Height), background, 255, 0, 0);
  }
}

bool TGifCanvas::DrawFrame(TGifDecoder& Gif, const TGifFrame& Frame, TMXORVProgressRec& Progress) {
  TMXORVBitmap& alpha = *canvas_.GetAlphaChannel();
  left_ = Frame.Left;
  top_ = Frame.Top;
  // Clipped to the canvas: with a canvas 100 wide, Left 90 and Width 20, this gives clamp(10, 0,
  // 20) = 10; a Left past the right edge gives 0.
  width_ = std::clamp(canvas_.Width() - left_, 0, Frame.Width);
  height_ = std::clamp(canvas_.Height() - top_, 0, Frame.Height);
  disposal_ = Frame.Disposal;
  if (disposal_ == 3 && width_ > 0 && height_ > 0) {
    savedPixels_.resize(std::size_t(width_) * std::size_t(height_));
    savedAlpha_.resize(savedPixels_.size());
    for (Integer y = 0; y < height_; ++y) {
      std::memcpy(&savedPixels_[std::size_t(y * width_)], reinterpret_cast<TRGB*>(canvas_.Scanline(top_ + y)) + left_,
                  std::size_t(width_) * sizeof(TRGB));
      std::memcpy(&savedAlpha_[std::size_t(y * width_)], alpha.Scanline(top_ + y) + left_, std::size_t(width_));
    }
  }
  // Indices past the colour table are black.
  TRGB colors[256] = {};
  std::copy_n(Frame.Colors.begin(), std::min<std::size_t>(Frame.Colors.size(), 256), colors);
  const Integer transparent = Frame.Transparent;
  // The width is clipped, but progress counts against the frame's full height, because the decoder
  // sends every row, also those below the canvas.
  const Integer width = width_, height = Frame.Height;
  Integer rows = 0;
  return Gif.DecodeRows([&](Integer Y, const Byte* Indices) {
    // Rows past the clipped height are decoded but not drawn.
    if (Y < height_ && width > 0) {
      TRGB* out = reinterpret_cast<TRGB*>(canvas_.Scanline(top_ + Y)) + left_;
      Byte* a = alpha.Scanline(top_ + Y) + left_;
      if (transparent < 0) {
        for (Integer x = 0; x < width; ++x) out[x] = colors[Indices[x]];
        std::memset(a, 255, std::size_t(width));
      } else {
        for (Integer x = 0; x < width; ++x) {
          // Transparent pixels keep the colour and alpha left by earlier frames.
          if (Indices[x] == transparent) continue;
          out[x] = colors[Indices[x]];
          a[x] = 255;
        }
      }
    }
    // Row 3 of 12 reports 3 * 100 / 12 = 25.
    Progress.Report(Integer(Int64(++rows) * 100 / height));
    return !Progress.IsAborting();
  });
}
