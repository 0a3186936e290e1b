/*
 * Implements the buffer target the GDI+ tests draw into. The constructor fills every pixel with
 * the premultiplied background. BlendPremultiplied shifts premultiplied BGRA rows by the origin,
 * clips them to the clip rectangle and the buffer, and composites them source-over. Pixel and
 * SavePng read the result back unpremultiplied, and ColorDistance gives the largest per-channel
 * difference.
 */
#include "tests/platform/gdiplus/TestTarget.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TBufferTarget::TBufferTarget(int width, int height, ARGB background)
    : width_(width), height_(height), clip_{0, 0, width, height} {
  // Premultiplies the background: (128, 255, 0, 0) is stored as alpha 128 and red 255 × 128 / 255
  // = 128.
  std::uint32_t a = GetAlpha(background);
  std::uint32_t p = a << 24 | (GetRed(background) * a / 255) << 16 | (GetGreen(background) * a / 255) << 8 |
                    GetBlue(background) * a / 255;
  pixels_.assign(std::size_t(width) * height, p);
}

// The clip is kept in buffer coordinates; subtracting the origin reports it in the logical
// coordinates callers draw in.
TRect TBufferTarget::TargetBounds() const {
  TRect r = clip_;
  OffsetRect(r, -origin_.X, -origin_.Y);
  return r;
}

void TBufferTarget::BlendPremultiplied(int x, int y, int width, int height, const std::uint8_t* bgra, int stride) {
  // Counts every call, including calls that end up fully clipped.
  ++blends_;
  x += origin_.X;
  y += origin_.Y;
  for (int j = 0; j < height; ++j) {
    int ty = y + j;
    // Rows and columns outside the clip or the buffer are skipped, so callers may pass rectangles
    // that overhang either.
    if (ty < clip_.Top || ty >= clip_.Bottom || ty < 0 || ty >= height_) continue;
    for (int i = 0; i < width; ++i) {
      int tx = x + i;
      if (tx < clip_.Left || tx >= clip_.Right || tx < 0 || tx >= width_) continue;
      const std::uint8_t* s = bgra + std::size_t(j) * stride + 4 * std::size_t(i);
      std::uint32_t& d = pixels_[std::size_t(ty) * width_ + tx];
      // Source-over on premultiplied data: each channel is source + destination × (255 − source
      // alpha) / 255, rounded and clamped. Half-transparent red (128, 128, 0, 0) over white gives
      // red 128 + 127 = 255 and green 0 + 127.
      std::uint32_t inv = 255 - s[3];
      auto mix = [&](int shift, std::uint32_t src) {
        return std::min<std::uint32_t>(255, src + (((d >> shift) & 255) * inv + 127) / 255) << shift;
      };
      d = mix(24, s[3]) | mix(16, s[2]) | mix(8, s[1]) | mix(0, s[0]);
    }
  }
}

ARGB TBufferTarget::Pixel(int x, int y) const {
  std::uint32_t p = pixels_[std::size_t(y) * width_ + x];
  std::uint32_t a = p >> 24;
  // Fully transparent pixels read as 0; otherwise each channel is divided by alpha with rounding
  // and clamped to 255.
  if (a == 0) return 0;
  auto un = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 255) * 255 + a / 2) / a); };
  return MakeColor(std::uint8_t(a), std::uint8_t(un(16)), std::uint8_t(un(8)), std::uint8_t(un(0)));
}

bool TBufferTarget::SavePng(const std::string& fileName) const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width_);
  image.height = png_uint_32(height_);
  image.format = PNG_FORMAT_BGRA;
  // The PNG is written with straight colour, so each pixel goes through Pixel(). On a
  // little-endian host the 0xAARRGGBB words are B, G, R, A bytes, matching PNG_FORMAT_BGRA.
  std::vector<std::uint32_t> straight(pixels_.size());
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) straight[std::size_t(y) * width_ + x] = Pixel(x, y);
  return png_image_write_to_file(&image, fileName.c_str(), 0, straight.data(), 0, nullptr) != 0;
}

int ColorDistance(ARGB a, ARGB b) {
  int d = 0;
  for (int shift : {24, 16, 8, 0}) d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return d;
}
