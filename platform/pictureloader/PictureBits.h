// A decoded picture of the picture loader: rows top-down, each pixel a 32-bit
// word 0xAARRGGBB with its colour premultiplied by its alpha (in memory the
// bytes blue, green, red, alpha), ready to blend onto a canvas.
#pragma once

#include <cstdint>
#include <vector>

struct TPictureBits {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

constexpr std::uint32_t OpaquePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

// The largest side and area the loader decodes; larger headers are refused
// before anything is allocated.
constexpr int kMaxPictureSide = 32768;
constexpr std::int64_t kMaxPicturePixels = std::int64_t(1) << 26;

inline bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}
